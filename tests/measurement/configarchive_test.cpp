#include "measurement/cinstconfig.h"
#include "measurement/cprojectarchive.h"
#include "recordinglistener.h"
#include "scriptedprompts.h"

#include <QBuffer>
#include <QLocale>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

QByteArray saved(const CInstConfig& config, bool full)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    config.saveToArchive(buffer, full);
    return buffer.data();
}

// QBuffer ignores setData() while it is open, so the text has to go in before open(). The result
// is the loader's own answer: false means that the text was refused.
bool load(CInstConfig& config, const QByteArray& text, bool full)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return config.loadFromArchive(buffer, full);
}

class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    // Goes back to the C locale and not to the one found before, which matches SetUp() but means
    // that nested scopes would not restore the outer one.
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

class ConfigArchiveTest : public ::testing::Test {
protected:
    // The default locale belongs to the process, so a test that ran earlier could otherwise change
    // how decimals are written here.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

// Picks values that strain the format: a serial number and a calibration date above 2^31, the
// largest 64-bit number, and lengths with decimals. The plain fields are assigned last, so
// whatever setIdentification and setFunction do to them is overwritten.
void fillIdentifiedConfiguration(CInstConfig& config)
{
    CBaseInstConfig::Identification id;
    id.regModel = 5711;
    id.serial = 0x98765432; // above 2^31: stored as a negative long
    id.subFab = 0x0A0B;
    id.firmware = 0x0202;
    id.hasCalibration = true;
    id.calibrationSite = 12;
    id.calibrationDate = 0xF0000001;
    id.nextCalibrationDate = 0x00100020;
    id.hasHardware = true;
    id.hardware = 0x0203;
    config.setIdentification(id, true);
    config.setFunction(MeasurementFunction::FourPoleSchlumberger, false);
    config.fDistanceDMeters = 12.5;
    config.fDistanceAMeters = 0.25;
    config.n64SweepFrequenciesPart1 = std::numeric_limits<quint64>::max();
    config.n64SweepFrequenciesPart2 = 5;
    config.nLeadCompensationMilliOhms = 1234;
    config.nFreq = 94;
    config.nUVAR = 16;
}

TEST_F(ConfigArchiveTest, ConfigurationFileTextIsExact)
{
    CInstConfig config;
    config.fDistanceDMeters = 12.5;
    config.fDistanceAMeters = 0.25;
    config.n64SweepFrequenciesPart1 = std::numeric_limits<quint64>::max();
    // The whole text is compared, so key order, spelling and the CR LF line ends all count. Only
    // the two distances and Part1 were set; the other lines show defaults. 18446744073709551615 is
    // 2^64 - 1, which shows that the sweep masks are written unsigned.
    const QByteArray expected = "[Configuration]\r\n"
                                "InstrumentSeries=BV\r\n"
                                "SystBeeperStatus=0\r\n"
                                "UnitsAreMetric=0\r\n"
                                "RhoUnitsM_Ft_Cm=2\r\n"
                                "b4Pole=0\r\n"
                                "bAlarmEnabled=0\r\n"
                                "nAlarmLimitOhms=0\r\n"
                                "bAlarmIsLessThan=0\r\n"
                                "bAutoMode=1\r\n"
                                "bCalculationIsSchlumberger=0\r\n"
                                "bDCPlusDirection=0\r\n"
                                "bLongMeasurement=0\r\n"
                                "bUIN_S_Plug=1\r\n"
                                "nFreq=128\r\n"
                                "nUVAR=32\r\n"
                                "nVariableFreqTable=0\r\n"
                                "fDistanceDMeters=12.5\r\n"
                                "fDistanceAMeters=0.25\r\n"
                                "bUseSweep=0\r\n"
                                "n64SweepFrequenciesPart1=18446744073709551615\r\n"
                                "n64SweepFrequenciesPart2=0\r\n"
                                "nInitialSweepFreq=128\r\n"
                                "bUsesSmoothing=0\r\n"
                                "bUseESNames=0\r\n"
                                "nLeadCompensationMilliOhms=0\r\n"
                                "efs=0\r\n";
    EXPECT_EQ(saved(config, false), expected);
}

TEST_F(ConfigArchiveTest, FullArchiveCarriesIdentificationAndLists)
{
    CInstConfig config;
    fillIdentifiedConfiguration(config);
    const QByteArray text = saved(config, true);
    // What the full archive adds after efs. 32-bit values are written signed: 0x98765432 is
    // 2557891634, and less 2^32 that is -1737075662. The defaults are zero-based indexes into the
    // lists below: entry 21 of the 48 frequencies is 128, and entry 2 of the clamp list is 1611.
    const QByteArray tail =
        "efs=13\r\n"
        "HaveReadBaseRegs=1\r\n"
        "RegSubFabID=2571\r\n"
        "RegModelNum=5711\r\n"
        "ModelNum=5711\r\n"
        "RegSerialNum=-1737075662\r\n"
        "HasCalibrationInfo=1\r\n"
        "RegCalibrationSite=12\r\n"
        "RegCalibrationDate=-268435455\r\n"
        "RegCalibrationNextDate=1048608\r\n"
        "RegFirmwareVersion=514\r\n"
        "HasHardwareVersion=1\r\n"
        "RegHardwareVersion=515\r\n"
        "numDefinedChannels=28\r\n"
        "numFreqsTotalForInstrument=48\r\n"
        "nFreqNumOfDefault=21\r\n"
        "numFreqsResistivity=22\r\n"
        "numFreqsAC2Clamp=4\r\n"
        "nDefaultFreqAC2Clamp=1611\r\n"
        "nFreqNumOfDefaultIn2ClampList=2\r\n"
        "nFreqList=41,43,46,49,50,55,60,61,64,67,69,73,79,82,85,92,98,101,110,119,122,128,134,137,146,159,165,"
        "171,183,195,201,220,238,244,256,269,275,293,317,330,342,366,391,403,439,476,488,513\r\n"
        "nFreq2Clamp=128,1367,1611,1758\r\n";
    EXPECT_TRUE(text.endsWith(tail)) << text.constData();
    EXPECT_FALSE(saved(config, false).contains("RegModelNum"));
}

TEST_F(ConfigArchiveTest, CloneMatchesItsSourceInEveryStoredKey)
{
    CInstConfig source;
    fillIdentifiedConfiguration(source);
    source.nFreq2Clamp[3] = -758; // as a hostile archive may leave it; lists are written with "%u"
    CInstConfig clone;
    clone.cloneFrom(source);
    // A second generation shows up a field that cloneFrom fails to carry over although it is
    // needed for the next copy or for saving.
    CInstConfig cloneOfClone;
    cloneOfClone.cloneFrom(clone);
    EXPECT_EQ(saved(clone, true), saved(source, true));
    EXPECT_EQ(saved(cloneOfClone, true), saved(source, true));
    EXPECT_EQ(cloneOfClone.RegSerialNum, 0x98765432u);
    EXPECT_EQ(cloneOfClone.RegCalibrationDate, 0xF0000001u);
    // Read from memory as well as through the text, because the number has to survive as a
    // negative one and not only print the same.
    EXPECT_EQ(cloneOfClone.clampFrequencyAt(3), -758);
    EXPECT_EQ(cloneOfClone.serialText(), QStringLiteral("98765432"));
    EXPECT_EQ(cloneOfClone.efs, 13);
    EXPECT_EQ(cloneOfClone.effectiveFunction(), 13);
    // 513 is the last of the 48 frequencies, hence index 47. A value too far beyond it, 537, is
    // not pulled back to the last entry but gives -1.
    EXPECT_EQ(cloneOfClone.nearestFrequencyIndex(6, 513), 47);
    EXPECT_EQ(cloneOfClone.nearestFrequencyIndex(6, 537), -1);
    // Both flags follow from the firmware number 0x0202, which reaches 2.02 but not 2.05.
    EXPECT_TRUE(cloneOfClone.bFirmwareAtLeast_2_02);
    EXPECT_FALSE(cloneOfClone.bFirmwareAtLeast_2_05);

    source.nFreqList[0] = 40; // the clone shares nothing
    EXPECT_EQ(clone.frequencyAt(0), 41);
}

TEST_F(ConfigArchiveTest, DecimalsTravelBetweenLocales)
{
    CInstConfig config;
    config.fDistanceDMeters = 12.5;
    config.fDistanceAMeters = 299;
    QByteArray text;
    {
        // The inner block ends the Italian locale before the loop starts; text keeps its decimal
        // comma and is then read under both locales.
        LocaleScope italian(QLocale(QLocale::Italian, QLocale::Italy));
        text = saved(config, false);
        EXPECT_TRUE(text.contains("fDistanceDMeters=12,5\r\n"));
    }
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Italian, QLocale::Italy)}) {
        LocaleScope scope(locale);
        CInstConfig reread;
        // Loaded as a full archive although the text is the short form: missing identification
        // keys and lists are no reason for refusal.
        ASSERT_TRUE(load(reread, text, true));
        EXPECT_DOUBLE_EQ(reread.fDistanceDMeters, 12.5) << locale.name().toStdString();
        EXPECT_DOUBLE_EQ(reread.fDistanceAMeters, 299);
        CInstConfig fromEnglish;
        // Turns each comma into a point, which is harmless because the short form contains no
        // lists and so has commas only in decimals. Under the Italian locale 12.5 must still be
        // read as a decimal, not with the point as a thousands separator, which would give 125.
        load(fromEnglish, saved(reread, false).replace(",", "."), true);
        EXPECT_DOUBLE_EQ(fromEnglish.fDistanceDMeters, 12.5);
    }
}

TEST_F(ConfigArchiveTest, AnotherSeriesIsRefused)
{
    struct Case {
        QByteArray text;
        QString shownSeries;
    };
    // The series is compared exactly, so lower-case bv is refused too. A missing key and an empty
    // text are refused alike, with nothing in the place of the series name.
    const Case cases[] = {
        {"[Configuration]\r\nInstrumentSeries=XY\r\nnFreq=55\r\n", QStringLiteral("XY")},
        {"[Configuration]\r\nnFreq=55\r\n", QString()},
        {"[Configuration]\r\nInstrumentSeries=bv\r\nnFreq=55\r\n", QStringLiteral("bv")},
        {"", QString()},
    };
    for (const Case& c : cases) {
        // Messages pile up across the cases, so without this the count of one below would hold for
        // the first case only.
        scriptedPrompts().clear();
        CInstConfig config;
        EXPECT_FALSE(load(config, c.text, false));
        // The text says 55, but the series is checked before any setting is taken over, so a
        // refused file leaves the configuration as it was.
        EXPECT_EQ(config.nFreq, 128);
        ASSERT_EQ(scriptedPrompts().messages.size(), 1);
        EXPECT_EQ(
            scriptedPrompts().messages[0].text,
            QStringLiteral("Questo file di configurazione è per la serie di strumenti %1 e non può essere caricato.")
                .arg(c.shownSeries));
        EXPECT_EQ(scriptedPrompts().messages[0].flags & MessageFlags::IconMask, MessageFlags::IconWarning);
    }
}

TEST_F(ConfigArchiveTest, ConfigurationFileHandsItsSettingsToTheDocument)
{
    RecordingListener listener;
    CInstConfig config;
    config.attach(&listener);
    config.reset();
    config.setModel(5712);
    // Drops the calls caused by reset() and setModel(), so that the list below holds only what the
    // load itself triggers.
    listener.clear();
    // The last two keys belong to the full archive and are there to be ignored: the model stays
    // 5712 and the frequency list still starts with 41.
    const QByteArray text = "[Configuration]\r\n"
                            "InstrumentSeries=BV\r\n"
                            "efs=2\r\n"
                            "b4Pole=0\r\n"
                            "bDCPlusDirection=1\r\n"
                            "bLongMeasurement=1\r\n"
                            "bUIN_S_Plug=0\r\n"
                            "nFreq=94\r\n"
                            "nUVAR=16\r\n"
                            "bUsesSmoothing=1\r\n"
                            "bAutoMode=0\r\n"
                            "RegModelNum=5000\r\n"
                            "nFreqList=1,2,3\r\n";
    ASSERT_TRUE(load(config, text, false));
    EXPECT_EQ(config.efs, 2);
    EXPECT_EQ(listener.requestedFunctions, QList<int>{2});
    EXPECT_TRUE(config.bUIN_S_Plug); // left to the document's setter
    EXPECT_EQ(config.nFreq, 94);
    EXPECT_EQ(config.RegModelNum, 5712); // never from a configuration file
    EXPECT_EQ(config.frequencyAt(0), 41);
    QStringList handed = listener.calls;
    // These two may come in between any number of times and are taken out; what remains is
    // compared in its exact order, with writeConfiguration after the last setter. The argument of
    // a setter need not be the stored number: nUVAR=16 arrives as SetTestVoltage 0.
    handed.removeAll(QStringLiteral("modeChanged"));
    handed.removeAll(QStringLiteral("sendMeasurementConfiguration"));
    EXPECT_EQ(handed,
              (QStringList{QStringLiteral("SetFourPole 0"), QStringLiteral("SetDcPlusDirection 1"),
                           QStringLiteral("SetLongMeasurement 1"), QStringLiteral("SetSPlug 0"),
                           QStringLiteral("SetFrequency 94"), QStringLiteral("SetTestVoltage 0"),
                           QStringLiteral("SetSmoothing 1"), QStringLiteral("SetAutoMode 0"),
                           QStringLiteral("writeConfiguration")}));
    EXPECT_EQ(listener.notices.last(), "configurationChanged");

    // Outside the DC functions the direction is not handed on; an unchanged S plug neither.
    listener.clear();
    // The listener only recorded the earlier SetSPlug 0, so the configuration still has the S plug
    // set and a 1 counts as unchanged.
    ASSERT_TRUE(load(
        config, "[Configuration]\r\nInstrumentSeries=BV\r\nefs=6\r\nbDCPlusDirection=1\r\nbUIN_S_Plug=1\r\n", false));
    EXPECT_FALSE(listener.calls.contains(QStringLiteral("SetDcPlusDirection 1")));
    EXPECT_FALSE(listener.calls.contains(QStringLiteral("SetSPlug 1")));
}

TEST_F(ConfigArchiveTest, HostileValuesAreClampedOrIgnored)
{
    CInstConfig config;
    config.setModel(5712);
    // Distances that differ from the defaults, so that keeping them can be told apart from
    // resetting them when nan and 1e999 are rejected.
    config.fDistanceDMeters = 7;
    config.fDistanceAMeters = 8;
    const QByteArray text = "[Configuration]\r\n"
                            "InstrumentSeries=BV\r\n"
                            "efs=25\r\n"
                            "nFreq=99999999999999999999999\r\n"
                            "nUVAR=-99999999999999999999\r\n"
                            "fDistanceDMeters=nan\r\n"
                            "fDistanceAMeters=1e999\r\n"
                            "nAlarmLimitOhms=abc\r\n"
                            "nInitialSweepFreq=\r\n"
                            "n64SweepFrequenciesPart1=-1\r\n"
                            "n64SweepFrequenciesPart2=999999999999999999999999\r\n"
                            "RegModelNum=70000\r\n"
                            "RegSerialNum=99999999999\r\n"
                            "numDefinedChannels=1000\r\n"
                            "numFreqsTotalForInstrument=500\r\n"
                            "nFreqNumOfDefault=-5\r\n"
                            "numFreqsResistivity=100\r\n"
                            "numFreqsAC2Clamp=-2\r\n"
                            "nFreqNumOfDefaultIn2ClampList=9\r\n"
                            "nFreqList=10,20,30,4000000000000000000000,abc,000000000000000001999\r\n";
    ASSERT_TRUE(load(config, text, true));
    EXPECT_EQ(config.efs, 19);
    EXPECT_EQ(config.nFunctionOnInstrument, 19);
    EXPECT_EQ(config.nFreq, std::numeric_limits<int>::max());
    EXPECT_EQ(config.nUVAR, std::numeric_limits<int>::min());
    EXPECT_EQ(config.fDistanceDMeters, 7);
    EXPECT_EQ(config.fDistanceAMeters, 8);
    EXPECT_EQ(config.nAlarmLimitOhms, 0);
    EXPECT_EQ(config.nInitialSweepFreq, 128);
    // Two ways to the same number: -1 wraps round to 2^64 - 1, while the overlong value of Part2
    // is held at the maximum.
    EXPECT_EQ(config.n64SweepFrequenciesPart1, std::numeric_limits<quint64>::max());
    EXPECT_EQ(config.n64SweepFrequenciesPart2, std::numeric_limits<quint64>::max());
    // Held at the 16-bit limit and not cut to its low bits, which would have made 4464 out of
    // 70000.
    EXPECT_EQ(config.RegModelNum, 65535);
    // Counts are limited to the room there is: 1000 channels become 28, 500 and 100 frequencies
    // become 91, and negative ones become 0. An index is limited to the last position instead, so
    // 9 becomes 3 in the clamp list of four.
    EXPECT_EQ(config.numDefinedChannels, 28);
    EXPECT_EQ(config.numFreqsTotalForInstrument, 91);
    EXPECT_EQ(config.nFreqNumOfDefault, 0);
    EXPECT_EQ(config.numFreqsResistivity, 91);
    EXPECT_EQ(config.numFreqsAC2Clamp, 0);
    EXPECT_EQ(config.nFreqNumOfDefaultIn2ClampList, 3);
    EXPECT_EQ(config.frequencyAt(2), 30);
    // List elements follow the rules for single numbers: one that is too large is held at the int
    // maximum, and one that is not a number reads as 0 but still takes up its place.
    EXPECT_EQ(config.frequencyAt(3), std::numeric_limits<int>::max());
    EXPECT_EQ(config.frequencyAt(4), 0);
    EXPECT_EQ(config.frequencyAt(5), 1);  // each element is cut at 18 characters
    // The element has 21 characters; the first 18 are seventeen zeros and a 1, so the 999 after
    // them is lost.
    EXPECT_EQ(config.frequencyAt(6), 60); // beyond the list value: kept from before
    EXPECT_EQ(config.frequencyCount(13), 91);

    ASSERT_TRUE(load(config, "[Configuration]\r\nInstrumentSeries=BV\r\nefs=-3\r\n", true));
    EXPECT_EQ(config.efs, 0);
}

TEST(ProjectArchive, TextValuesEscapeAndReadBack)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    CProjectArchive writer(buffer);
    writer.writeSectionHeader(QStringLiteral("Configuration"));
    // A line break inside a value would end the entry, so CR and LF are written as backslash pairs
    // and the backslash itself is doubled. That doubling is what lets the reader tell a written
    // backslash from an escape.
    writer.writeText(QStringLiteral("Notes"), QStringLiteral("a\r\nb\\c"));
    writer.writeText(QString(), QStringLiteral("bare"));
    writer.writeList(QStringLiteral("Empty"), {});
    EXPECT_EQ(buffer.data(), QByteArray("[Configuration]\r\nNotes=a\\r\\nb\\\\c\r\nbare\r\nEmpty=\r\n"));

    // Writer and reader share one buffer with one position, which writing has left at the end.
    buffer.seek(0);
    CProjectArchive reader(buffer);
    ASSERT_TRUE(reader.readSection());
    QString notes;
    // The key was written as Notes, so this also shows that keys are matched without regard to
    // case.
    EXPECT_TRUE(reader.readText(QStringLiteral("notes"), notes));
    EXPECT_EQ(notes, QStringLiteral("a\r\nb\\c"));
    QString bare = QStringLiteral("unchanged");
    EXPECT_FALSE(reader.readText(QStringLiteral("bare"), bare)); // a key without a value
    EXPECT_EQ(bare, QStringLiteral("unchanged"));
    int list[2] = {7, 7};
    // An empty list gives -1 and leaves the array as it was, so the caller's earlier values, here
    // the 7s, stay in force.
    EXPECT_EQ(reader.readList(QStringLiteral("Empty"), list), -1);
    EXPECT_EQ(list[0], 7);
}

TEST(ProjectArchive, NumbersAtTheirEndsAndKeysOfAnyLength)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CProjectArchive writer(buffer);
    writer.writeInt(QStringLiteral("a"), std::numeric_limits<int>::min());
    writer.writeInt(QStringLiteral("b"), std::numeric_limits<int>::max());
    writer.writeUnsigned(QStringLiteral("c"), std::numeric_limits<unsigned>::max());
    writer.writeLong(QStringLiteral("d"), -1);
    writer.writeUInt64(QStringLiteral("e"), std::numeric_limits<quint64>::max());
    writer.writeInt(QString(), 0);
    writer.writeInt(QStringLiteral("k\u00e9\u20ac"), 5); // beyond Latin-1 a character is '?'
    const QString longKey(300, QLatin1Char('K'));        // longer than a line kept on the stack
    writer.writeInt(longKey, 12);
    // Each digit count, and list elements written as their bit patterns.
    const std::array list{0, 9, 10, 99, 100, 1000, 98765, -1, std::numeric_limits<int>::min()};
    writer.writeList(QStringLiteral("f"), list);
    EXPECT_EQ(buffer.data(),
              "a=-2147483648\r\nb=2147483647\r\nc=4294967295\r\nd=-1\r\ne=18446744073709551615\r\n0\r\n"
              "k\xe9?=5\r\n"
                  + longKey.toLatin1()
                  + "=12\r\n"
                    "f=0,9,10,99,100,1000,98765,4294967295,2147483648\r\n");
}

TEST(ProjectArchive, SectionsEntriesAndLines)
{
    const QByteArray longValue(300, 'x');
    // Covers several line forms at once: text before the first header, which is skipped, a line
    // ended by LF alone, a key without an equals sign and a value of 300 characters.
    QByteArray text = "junk before\r\n[First]\r\nKey=1\r\nkey=2\nHex==41625c6e7\r\nNoEquals\r\nLong=" + longValue
        + "\r\n[Second]\r\nOther=3\r\n\r\nAfter=4\r\n";
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    CProjectArchive archive(buffer);

    ASSERT_TRUE(archive.readSection());
    // Both spellings of Key count separately, and so does NoEquals, although it has no value to
    // read.
    EXPECT_EQ(archive.entryCount(), 5);
    int first = 0, second = 0, third = 9;
    // KEY and Key match either spelling in the text, and each successful read uses up one entry in
    // file order: first 1, then 2. The third call finds none left and does not touch its variable.
    EXPECT_TRUE(archive.readInt(QStringLiteral("KEY"), first));
    EXPECT_TRUE(archive.readInt(QStringLiteral("Key"), second));
    EXPECT_FALSE(archive.readInt(QStringLiteral("Key"), third)); // each occurrence is taken once
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 9);
    QString hex, longText;
    EXPECT_TRUE(archive.readText(QStringLiteral("Hex"), hex));
    // A second equals sign marks the value as hex digits, read in pairs: 41 is A, 62 is b, 5c is a
    // backslash and 6e is n. The last two stay separate characters, so hex values do not go
    // through the unescaping that plain text gets.
    EXPECT_EQ(hex, QStringLiteral("Ab\\n")); // raw bytes; the odd trailing digit is ignored
    EXPECT_TRUE(archive.readText(QStringLiteral("Long"), longText));
    EXPECT_EQ(longText, QString::fromLatin1(longValue));

    ASSERT_TRUE(archive.readSection()); // the header met at the end of the first read
    int other = 0, after = 0;
    EXPECT_TRUE(archive.readInt(QStringLiteral("Other"), other));
    EXPECT_EQ(other, 3);
    // An empty line closes the section. After=4 is therefore dropped, and as no header follows,
    // the next readSection() fails.
    EXPECT_FALSE(archive.readInt(QStringLiteral("After"), after)); // past the empty line
    EXPECT_FALSE(archive.readSection());
}

TEST(ProjectArchive, ALineTooLongToHoldIsReported)
{
    QByteArray text = "[Configuration]\r\nA=1\r\nHuge=";
    // The value alone is longer than the limit, so the line is too long whatever the key adds to
    // it.
    text.append(QByteArray(CProjectArchive::maxLineLength + 10, '7'));
    text.append("\r\nB=2\r\n");
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    CProjectArchive archive(buffer);
    // The section still counts as read: entries before the long line can be used, while reading
    // stops there and B is lost. The message is the only sign of this, since the return value is
    // the same as for a complete section.
    EXPECT_TRUE(archive.readSection());
    int a = 0, b = 0;
    EXPECT_TRUE(archive.readInt(QStringLiteral("A"), a));
    EXPECT_FALSE(archive.readInt(QStringLiteral("B"), b));
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{QStringLiteral("Impossibile allocare memoria.")});
}

} // namespace
