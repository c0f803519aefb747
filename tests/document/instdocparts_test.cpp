// The document's parts that need no instrument: port settings from the profile, the sweep
// table, channel names and labels, the model text, the serial number and the stored options.
#include "scriptedprompts.h"

#include "common/distribution.h"
#include "common/settingskeys.h"
#include "common/settingsstore.h"
#include "common/stringtable.h"
#include "document/channelnaming.h"
#include "document/cinstdoc.h"
#include "measurement/csaveddownloaddata.h"
#include "measurement/structrecordindextype.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>

namespace {

QString text(int id)
{
    return loadString(id);
}

} // namespace

// Both speeds are limited to 9600 to 38400. currentBaud comes from the preferred rate. linkBaud
// comes from the last link's rate if that link used the preferred port, otherwise it equals
// currentBaud. With ports 2 and 2, rates 19200 and 115200 give 19200 and 38400; with ports 2 and
// 5, rates 4800 and 38400 give 9600 twice.
TEST(PortSettingsTest, ProfileValuesAreBroughtIntoRange)
{
    struct Case {
        const char* name;
        int preferredPort, comPort, preferredRate, bpsRate;
        quint32 currentBaud, linkBaud;
    };
    const Case cases[] = {
        {"nothing stored", -1, -1, 38400, 38400, 38400, 38400},
        {"slow preferred rate", 2, 5, 4800, 38400, 9600, 9600},
        {"fast last link on the same port", 2, 2, 19200, 115200, 19200, 38400},
        {"last link on the same port", 2, 2, 38400, 19200, 38400, 19200},
        {"slow last link", 2, 2, 38400, 1200, 38400, 9600},
        {"fast preferred rate", 2, 5, 57600, 9600, 38400, 38400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsKeys::PreferredPort.write(c.preferredPort);
        SettingsKeys::ComPort.write(c.comPort);
        SettingsKeys::PreferredRate.write(c.preferredRate);
        SettingsKeys::BpsRate.write(c.bpsRate);
        CInstDoc doc;
        doc.Ports().LoadPortSettings();
        EXPECT_EQ(doc.Ports().portIndex, c.preferredPort);
        EXPECT_EQ(doc.Ports().currentBaud, c.currentBaud);
        EXPECT_EQ(doc.Ports().linkBaud, c.linkBaud);
        // The reader's upper limit follows the preferred rate, even where linkBaud is higher.
        EXPECT_EQ(doc.Reader().GetMaxBaud(), c.currentBaud);
    }
}

TEST(PortSettingsTest, AutoConnectIsWrittenOnlyWhenItChanges)
{
    CInstDoc doc;
    doc.Ports().LoadPortSettings();
    doc.Ports().SetAutoConnect(true);
    // Auto-connect is already on by default, so setting it to true is no change and leaves no
    // entry in the store.
    EXPECT_FALSE(SettingsStore::contains(SettingsStore::programSection(), "AutoConnect"));
    doc.Ports().SetAutoConnect(false);
    EXPECT_EQ(SettingsKeys::AutoConnect.read(), 0);
}

TEST(InstDocOptionsTest, StoredOptionsOutsideTheirRangeFallBackToTheDefaults)
{
    struct Case {
        int storedKA, expectedKA, storedRho, expectedRho;
    };
    // The default depends on the distribution, so it is asked from the key and not written as a
    // number.
    const int defaultRho = SettingsKeys::RhoUnitsM_Ft_Cm.defaultFor(distributionFlag());
    // Fault currents from 1 to 999 are kept, shown by 7 and 999, while 0 and 1000 fall back to 50.
    // For the resistivity unit 0 and 2 are kept, whereas 1 and 5 give the default, so this is not
    // a plain range.
    for (const Case& c :
         {Case{0, 50, 1, defaultRho}, Case{1000, 50, 0, 0}, Case{7, 7, 2, 2}, Case{999, 999, 5, defaultRho}}) {
        SCOPED_TRACE(c.storedKA);
        SettingsKeys::StepVCurrentKA.write(c.storedKA);
        SettingsKeys::RhoUnitsM_Ft_Cm.write(c.storedRho);
        CInstDoc doc;
        doc.InitDocument();
        EXPECT_EQ(doc.GetFaultCurrentKA(), c.expectedKA);
        EXPECT_EQ(doc.Configuration().RhoUnitsM_Ft_Cm, c.expectedRho);
    }
}

// The connected tester's model and units are the user's and are kept as they change; a decoded
// session's copy of the configuration, and a poll that finds nothing new, leave the file alone.
TEST(InstDocOptionsTest, OnlyTheConnectedTestersChangesReachTheSettings)
{
    CInstDoc doc;
    doc.InitDocument();
    CInstConfig& live = doc.Configuration();
    CBaseInstConfig::Identification id;
    id.regModel = 5711;
    id.firmware = 0x0205;
    live.setIdentification(id, true);
    const quint16 feet[] = {quint16(1u << 12)};
    live.decodeSystemWord(feet);
    EXPECT_EQ(SettingsKeys::Model.read(), 5711);
    EXPECT_EQ(SettingsKeys::UnitsAreMetric.read(), 0);

    // A rewrite replaces the file, so it gets a new inode.
    const QByteArray file = QFile::encodeName(SettingsStore::fileName());
    auto inode = [&] {
        struct stat info {};
        return ::stat(file.constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t written = inode();
    ASSERT_NE(written, ino_t(0));
    live.setIdentification(id, true);
    live.decodeSystemWord(feet);
    CSavedDownloadData session(live);
    id.regModel = id.model = 5712;
    session.setSource(1, id, QStringLiteral("memory.icp"), 64);
    session.configuration().decodeSystemWord(std::array<quint16, 1>{0});
    EXPECT_EQ(inode(), written);
    EXPECT_EQ(SettingsKeys::Model.read(), 5711);
    EXPECT_EQ(session.configuration().ModelNum, 5712);
    EXPECT_TRUE(session.configuration().UnitsAreMetric);
}

TEST(SweepListTest, InitialFrequencyLeadsTheSelectedOnes)
{
    CInstDoc doc;
    CInstConfig& config = doc.Configuration();
    config.setModel(5712);
    // The function must be set before the bits are, because it determines the frequency list that
    // the indexes refer to.
    config.efs = MeasurementFunction::ThreePole;
    quint64 part1 = 0, part2 = 0;
    for (int hz : {41, 128, 221})
        setSweepBit(part1, part2, config.nearestFrequencyIndex(config.efs, hz));

    doc.Setters().SetSweepSelection(part1, part2, 128); // refused without a link, kept all the same
    std::array<quint16, 8> words{};
    ASSERT_EQ(doc.BuildSweepList(words.data(), int(words.size())), 3);
    const quint16 near221 = quint16(config.frequencyAt(config.nearestFrequencyIndex(config.efs, 221)));
    // The initial frequency moves to the front and is not repeated in its old place: 41, 128 and
    // 221 with 128 as the start give 128, 41 and the listed value nearest 221.
    EXPECT_EQ((std::vector<quint16>(words.begin(), words.begin() + 3)), (std::vector<quint16>{128, 41, near221}));

    part1 = part2 = 0;
    setSweepBit(part1, part2, config.nearestFrequencyIndex(config.efs, 221));
    doc.Setters().SetSweepSelection(part1, part2, 221);
    // A single selected frequency that is also the initial one makes no sweep, so the list is
    // empty.
    EXPECT_EQ(doc.BuildSweepList(words.data(), int(words.size())), 0);
}

TEST(ChannelNamingTest, StoredChannelsAreNamedBySourceAndFunction)
{
    CInstConfig config;
    // The 3, the 7 and the fault current of 50 reappear in the name in that order. The closing
    // blank belongs to the name.
    const auto step = ChannelNaming::DescribeChannel(config, 0, 5, 15, 3, 7, 50);
    EXPECT_EQ(step.name, text(1301) + ":3 " + text(1289) + ":7  " + text(2187) + " 50 " + text(2189) + " ");
    EXPECT_EQ(step.unit, text(1608));

    const auto live = ChannelNaming::DescribeChannel(config, 0, 2, 15, 0, 0, 50);
    EXPECT_TRUE(live.name.startsWith(text(1254) + " ")) << live.name.toStdString();
    EXPECT_TRUE(live.name.endsWith(" ")) << live.name.toStdString();

    // An index of 28 lies outside the known channels and gives an empty name and unit instead of
    // an error.
    const auto outside = ChannelNaming::DescribeChannel(config, 28, 0, 6, 1, 1, 50);
    EXPECT_TRUE(outside.name.isEmpty() && outside.unit.isEmpty());
}

TEST(ChannelNamingTest, ModelTextSerialNumberAndLabels)
{
    EXPECT_EQ(ChannelNaming::FormatModelText(5711, 0), text(975).replace("%s", "5711"));
    EXPECT_EQ(ChannelNaming::FormatModelText(5711, 1), text(976).replace("%s", "5711"));
    // Kept between calls, the text is made again for another language or model.
    const TextLanguage before = textLanguage();
    for (const TextLanguage language : {TextLanguage::English, TextLanguage::Italian}) {
        setTextLanguage(language);
        for (const int model : {5711, 5710, 5711})
            EXPECT_EQ(ChannelNaming::FormatModelText(model, 0), loadString(975).replace("%s", QString::number(model)));
    }
    setTextLanguage(before);

    struct Serial {
        quint32 number, packed;
    };
    for (const Serial& s : {Serial{23456789, 0x23456789}, Serial{0, 0}, Serial{1234567890, 0x34567890}, Serial{7, 7}})
        EXPECT_EQ(ChannelNaming::ConvertSerialNumber(s.number), s.packed) << s.number;

    CInstConfig config;
    structRecordIndexType entry;
    entry.nFunction = 6;
    entry.tRecorded = 1767225600;
    const QString byFile = ChannelNaming::GetChannelLabel(config, 0, entry, false, "/data/a.icp", false);
    EXPECT_TRUE(byFile.endsWith(" /data/a.icp")) << byFile.toStdString();
    const QString byTime = ChannelNaming::GetChannelLabel(config, 0, entry, true, {}, false);
    EXPECT_FALSE(byTime.endsWith(" ")) << byTime.toStdString();
}

TEST(InstDocCommandsTest, RefusedWhileAResultIsPendingWithNothingAsked)
{
    CInstDoc doc;
    // No link is needed: the pending result alone makes the three commands refuse, each with its
    // own message. The messages carry only the error icon, so they inform and do not ask.
    doc.Configuration().bResultPending = true;
    EXPECT_EQ(doc.EraseInstrumentMemory(), OperationResult::Refused);
    EXPECT_EQ(doc.SetInstrumentClock(), OperationResult::Refused);
    EXPECT_FALSE(doc.MayDownload());
    EXPECT_EQ(scriptedPrompts().messageTexts(), (QStringList{text(2146), text(2145), text(2147)}));
    for (const auto& message : scriptedPrompts().messages)
        EXPECT_EQ(message.flags, MessageFlags::IconError);
    EXPECT_TRUE(scriptedPrompts().dateTimeRequests.isEmpty());
    EXPECT_EQ(doc.Reader().QueuedCount(), 0);
}

TEST(ConnectionLifecycleTest, DialogWithoutAPortGivesTheFirstPortOnConnectButNoneOnAChangeOfSpeed)
{
    CInstDoc doc;
    ConnectionRequest noPort;
    noPort.port = 0;
    noPort.baud = 19200;
    noPort.address = 1;
    // Each of the two commands takes one answer from the queue.
    scriptedPrompts().connectionAnswers = {noPort, noPort};

    doc.ConnectCommand();
    EXPECT_EQ(doc.Ports().portIndex, 0);
    EXPECT_EQ(SettingsKeys::PreferredPort.read(), 0); // kept although the port did not open
    EXPECT_FALSE(doc.Reader().IsOpen());
    EXPECT_EQ(scriptedPrompts().statusTexts[1].last(), text(949));

    doc.ChangeBaudRate();
    ASSERT_EQ(scriptedPrompts().connectionRequests.size(), 2);
    EXPECT_FALSE(scriptedPrompts().connectionRequests[1].preferFoundDevice);
    // The same answer is read differently here: port 0 less one is stored as -1, no port, whereas
    // connecting turned it into the first port, index 0. The chosen speed is kept all the same.
    EXPECT_EQ(doc.Ports().portIndex, -1);
    EXPECT_EQ(SettingsKeys::PreferredPort.read(), -1);
    EXPECT_EQ(SettingsKeys::PreferredRate.read(), 19200);
}

TEST(StatusLinesTest, ConditionLinesFollowTheLinkLinesInOrderAndVanishWhenCleared)
{
    CInstDoc doc;
    CInstConfig& c = doc.Configuration();
    // Stands in for a completed read of the base registers, so the identification appears although
    // no link was ever open.
    c.setHaveReadBaseRegs(true);
    c.bHeaderFlag5 = true;
    c.bCalibrationError = true;
    c.bMeasurementInProgress = true;
    c.bAlarmActive = true;
    c.bFlexWordFlags[1] = true;
    c.nInstrumentError = 129;
    c.bConnectorFault[0] = true;
    doc.RefreshAll();

    const QStringList lines = doc.GetStatusLines();
    // Three lines on link and instrument come first, then one for each of the seven conditions set
    // above.
    ASSERT_EQ(lines.size(), 10) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines[0], text(949) + " " + text(955)); // never connected in this run
    EXPECT_TRUE(lines[1].startsWith(text(1090) + " ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(text(1714) + " ")) << lines[2].toStdString();
    // The error line again uses 3800 plus the number, so 129 gives 3929. The alarm line sits at
    // index 6 and is the one line with the alarm style.
    EXPECT_EQ(lines.mid(3, 6),
              (QStringList{"***" + text(2086) + "***", text(2155), text(1707), text(1711), text(2151), text(3929)}));
    EXPECT_TRUE(lines[9].startsWith(text(2156))) << lines[9].toStdString();
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(doc.GetStatusStyle(i), i == 6 ? CBaseInstDoc::statusStyleAlarm : CBaseInstDoc::statusStyleOrdinary);

    c.bHeaderFlag5 = c.bCalibrationError = c.bMeasurementInProgress = c.bAlarmActive = false;
    c.bFlexWordFlags = {};
    c.nInstrumentError = CInstConfig::noInstrumentError;
    c.bConnectorFault = {};
    doc.RefreshAll();
    // Only the conditions vanish; the first three lines do not depend on them.
    EXPECT_EQ(doc.GetStatusLines().size(), 3);
}
