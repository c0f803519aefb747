// The earth-tester document end to end: the real document, reader, Modbus master and serial
// port against the tester simulator on a pseudo-terminal.
#include "document/configurationfieldsmodel.h"
#include "instdocrig.h"
#include "notificationlog.h"
#include "scriptedprompts.h"

#include "common/settingskeys.h"
#include "common/stringtable.h"
#include "link/porttable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString text(int id)
{
    return loadString(id);
}

// googletest builds a new fixture for each test, so every test has its own directory, simulator
// and document. The folder is declared before the rig and is therefore destroyed after it, which
// keeps the download directory in place until the document is gone.
class InstDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body. The path is stored after
        // the rig has already initialised its document, so the document has to pick it up from the
        // settings later than InitDocument.
        ASSERT_TRUE(folder.isValid());
        SettingsKeys::DownloadDirectory.write(folder.path());
    }

    void start(const testersim::SimulatorOptions& options = {}) { ASSERT_GT(rig.startSimulator(options), 0); }
    // The order matters: rememberPort stores the number that startSimulator assigned, and connect
    // runs the start-up that reads it back from the settings.
    void startAndConnect(const testersim::SimulatorOptions& options = {})
    {
        start(options);
        rig.rememberPort();
        ASSERT_TRUE(rig.connect());
    }

    CInstDoc& doc() { return *rig.document; }
    QStringList lines() { return doc().GetStatusLines(); }

    QTemporaryDir folder;
    DocumentRig rig;
};

// Builds the answer a user would give in the connection dialog. The port is counted from 1 here
// while the settings hold it less one, so port number 5 is stored as 4.
ConnectionRequest choice(int port, bool autoConnect = true)
{
    ConnectionRequest request;
    request.port = port;
    request.baud = 38400;
    request.address = 1;
    request.autoConnect = autoConnect;
    return request;
}

} // namespace

TEST_F(InstDocTest, FirstStartAsksForThePortAndRemembersTheChoice)
{
    // The port is not remembered, so start-up has nothing to connect to and must ask. The answer
    // has to be queued before connect, because the dialog is run within that call.
    start();
    scriptedPrompts().connectionAnswers = {choice(rig.portNumber())};
    ASSERT_TRUE(rig.connect());

    ASSERT_EQ(scriptedPrompts().connectionRequests.size(), 1);
    const ConnectionRequest& asked = scriptedPrompts().connectionRequests.front();
    // Port 0 in a request stands for no known port.
    EXPECT_EQ(asked.port, 0);
    EXPECT_TRUE(asked.preferFoundDevice);
    EXPECT_EQ(asked.minBaud, 9600u);
    EXPECT_EQ(asked.maxBaud, 38400u);
    EXPECT_EQ(SettingsKeys::PreferredPort.read(), rig.portNumber() - 1);
    EXPECT_EQ(SettingsKeys::PreferredRate.read(), 38400);
    EXPECT_EQ(scriptedPrompts().statusTexts[1].last(), text(1745));
}

TEST_F(InstDocTest, AutoConnectUncheckedInTheDialogClearsThePaneThoughConnected)
{
    start();
    scriptedPrompts().connectionAnswers = {choice(rig.portNumber(), false)};
    ASSERT_TRUE(rig.connect());
    // The answer to the auto-connect box decides the final pane text, not the state of the link:
    // connect has just confirmed an open link with its base registers read, yet the pane ends up
    // empty.
    EXPECT_EQ(scriptedPrompts().statusTexts[1].last(), QString());
    EXPECT_EQ(SettingsKeys::AutoConnect.read(), 0);
}

TEST_F(InstDocTest, CancelledDialogLeavesTheLinkClosed)
{
    start();
    // No answer is queued, which the scripted dialog treats as a cancel. connect then returns
    // false because the reader was not opened.
    EXPECT_FALSE(rig.connect());
    EXPECT_EQ(scriptedPrompts().connectionRequests.size(), 1);
    EXPECT_EQ(scriptedPrompts().statusTexts[1].last(), QString());
    EXPECT_EQ(lines(), QStringList{text(949)});
}

TEST_F(InstDocTest, KnownPortConnectsWithoutTheDialog)
{
    startAndConnect();
    EXPECT_TRUE(scriptedPrompts().connectionRequests.isEmpty());
    // The scripted prompts keep the texts of pane 1 in the order they were shown, so both the
    // first text of the attempt and the one left standing can be checked.
    const QStringList pane = scriptedPrompts().statusTexts[1];
    ASSERT_FALSE(pane.isEmpty());
    EXPECT_EQ(pane.first(), text(952));
    EXPECT_EQ(pane.last(), text(1745));
    EXPECT_EQ(doc().Configuration().ModelNum, 5712);
}

TEST_F(InstDocTest, WithoutAutoConnectStartUpOnlyClearsThePane)
{
    start();
    rig.rememberPort();
    // Written after rememberPort, so the port is known and this setting alone holds the connection
    // back.
    SettingsKeys::AutoConnect.write(0);
    EXPECT_FALSE(rig.connect());
    EXPECT_FALSE(doc().Reader().IsOpen());
    // Comparing the whole list shows that the pane was written exactly once, with an empty text.
    EXPECT_EQ(scriptedPrompts().statusTexts[1], QStringList{QString()});
}

TEST_F(InstDocTest, StatusLinesBeforeWhileAndAfterTheLink)
{
    doc().RefreshAll();
    EXPECT_EQ(lines(), QStringList{text(949)});

    startAndConnect();
    // The lines are rebuilt while ticks run, so the connected text may need some ticks to appear.
    // The emptiness check guards the index.
    ASSERT_TRUE(rig.tickUntil([&] { return !lines().isEmpty() && lines()[0] == text(946); }));
    const QString speed = text(1115).replace("%d", "38400");
    const QString port = PortTable::withPortName(text(1114), rig.portNumber());
    ASSERT_GE(lines().size(), 4);
    EXPECT_EQ(lines()[1], text(1111) + " " + port + ", " + speed);
    const CInstConfig& c = doc().Configuration();
    const QString identification =
        text(1090) + " " + c.modelText() + ", " + text(977) + " " + c.serialText() + ", " + c.firmwareText();
    EXPECT_EQ(lines()[2], identification);
    EXPECT_TRUE(lines()[3].startsWith(text(1714) + " ")) << lines()[3].toStdString();
    EXPECT_EQ(doc().GetStatusStyle(0), CBaseInstDoc::statusStyleOrdinary);

    rig.simulator.vanish();
    // The reader has to notice by itself that the tester has stopped answering, hence the long
    // limit of 30 seconds.
    ASSERT_TRUE(rig.tickUntil([&] { return !doc().Reader().IsOpen(); }, 30000));
    // One more tick gives the document the chance to rebuild its lines after the reader has
    // closed.
    rig.tick();
    const QString suffix = " " + text(955);
    const QString first = lines().value(0);
    // The first line may carry one of three texts, but the suffix must follow whichever it is. The
    // port and speed line is gone by now, so the identification, kept from the last configuration
    // read, moves up from index 2 to index 1.
    EXPECT_TRUE(first == text(951) + suffix || first == text(948) + suffix || first == text(949) + suffix)
        << first.toStdString();
    EXPECT_EQ(lines().value(1), identification);
    EXPECT_FALSE(doc().IsConnectionAnnounced());
}

// Runs the setters one after another over a single connection, so their effects add up in the
// simulator; the state checks after the loop rely on that. Each case starts with a cleared log,
// and the first word of the last write to its register is what gets compared.
TEST_F(InstDocTest, EachSetterWritesItsRegisterAtTheSimulator)
{
    testersim::SimulatorOptions options;
    options.instrument.function = 12;
    startAndConnect(options);
    ASSERT_EQ(doc().Configuration().effectiveFunction(), 12);

    struct Case {
        const char* name;
        std::function<void(CInstDoc&)> change;
        uint16_t registerNumber;
        uint16_t value;
    };
    // The setters take metres in either unit system; the flag decides what the register holds.
    // 12.34 m goes out as 123 tenths of a metre, or as 40.49 ft, rounded to 405 tenths of a foot.
    auto metric = [](CInstDoc& d, bool on) { d.Configuration().UnitsAreMetric = on; };
    // Frequency and distance do not refuse bad input but send 0 for it: 70000, which does not fit
    // a 16-bit register, and -1 both end up as 0. The values expected in register 1024 have a
    // single bit set each, one command per write.
    const Case cases[] = {
        {"frequency", [](CInstDoc& d) { d.Setters().SetFrequency(1367, false); }, 1026, 1367},
        {"frequency out of range", [](CInstDoc& d) { d.Setters().SetFrequency(70000, false); }, 1026, 0},
        {"distance d metric",
         [&](CInstDoc& d) {
             metric(d, true);
             d.Setters().SetDistanceD(12.34);
         },
         1027, 123},
        {"distance d feet",
         [&](CInstDoc& d) {
             metric(d, false);
             d.Setters().SetDistanceD(12.34);
         },
         1027, 405},
        {"negative distance",
         [&](CInstDoc& d) {
             metric(d, true);
             d.Setters().SetDistanceD(-1);
         },
         1027, 0},
        {"distance A",
         [&](CInstDoc& d) {
             metric(d, true);
             d.Setters().SetDistanceA(5);
         },
         1028, 50},
        {"long measurement", [](CInstDoc& d) { d.Setters().SetLongMeasurement(true); }, 1024, 16},
        {"16 V", [](CInstDoc& d) { d.Setters().SetTestVoltage(false); }, 1024, 2048},
        {"smoothing", [](CInstDoc& d) { d.Setters().SetSmoothing(true); }, 1024, 8192},
        {"DC direction", [](CInstDoc& d) { d.Setters().SetDcPlusDirection(false); }, 1024, 256},
        {"S plug", [](CInstDoc& d) { d.Setters().SetSPlug(false); }, 1024, 1024},
        {"manual mode", [](CInstDoc& d) { d.Setters().SetAutoMode(false); }, 1024, 32},
        {"flexible sensor",
         [](CInstDoc& d) {
             // The three setters share register 1029. Only the last write is compared, so its word
             // must combine the inputs, the sensitivity and the turns instead of carrying just the
             // latest change.
             d.Setters().SetFlexInputs({false, true, false, false});
             d.Setters().SetFlexSensitivity(1);
             d.Setters().SetFlexTurns(3);
         },
         1029, 0x0233},
        {"alarm limit", [](CInstDoc& d) { d.Setters().SetAlarmLimit(25); }, 256, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.simulator.clearRequestLog();
        c.change(doc());
        // Setters only queue their requests. The ticks run in drainQueue send them, so the log can
        // be judged only after it returns.
        ASSERT_TRUE(rig.drainQueue());
        const auto writes = rig.writesTo(c.registerNumber);
        ASSERT_FALSE(writes.empty());
        ASSERT_FALSE(writes.back().values.empty());
        // For register 256 the test asks only that something was written; the 0 in the alarm case
        // is a filler and not an expected value.
        if (c.registerNumber != 256) {
            EXPECT_EQ(writes.back().values[0], c.value);
        }
    }
    // Read after all cases, this shows that the tester acted on the writes and that later commands
    // did not undo earlier ones. Passing false to SetTestVoltage selects 16 V, and distance A
    // stands at 50 tenths for 5 m.
    const testersim::InstrumentState state = rig.simulator.state();
    EXPECT_EQ(state.distanceATenths, 50);
    EXPECT_TRUE(state.longMeasurement);
    EXPECT_EQ(state.testVoltage, 16);
    EXPECT_TRUE(state.smoothing);
    EXPECT_FALSE(state.sPlug);
    EXPECT_FALSE(state.autoMode);
    EXPECT_EQ(state.flexWord, 0x0233);

    // Values outside a setter's range send nothing.
    rig.simulator.clearRequestLog();
    // Unlike a frequency or distance out of range, which is sent as 0, these values are dropped.
    // The queue is drained before the check, so an empty log means that nothing was sent, not that
    // a request is still waiting.
    doc().Setters().SetAlarmLimit(0);
    doc().Setters().SetFlexTurns(5);
    doc().Setters().SetFlexSensitivity(2);
    ASSERT_TRUE(rig.drainQueue());
    EXPECT_TRUE(rig.writesTo(256).empty());
    EXPECT_TRUE(rig.writesTo(1029).empty());
}

TEST_F(InstDocTest, OlderFirmwareUsesItsRegistersAndSkipsDistances)
{
    testersim::SimulatorOptions options;
    options.instrument.generation = testersim::FirmwareGeneration::Old;
    options.instrument.function = 12;
    startAndConnect(options);
    ASSERT_TRUE(doc().Configuration().bOldFirmware);

    rig.simulator.clearRequestLog();
    doc().Setters().SetFrequency(513, false);
    doc().Setters().SetDistanceD(3);
    doc().Setters().SetSmoothing(true);
    ASSERT_TRUE(rig.drainQueue());
    // Older firmware takes the frequency in register 771 instead of 1026. The value sent may
    // differ from the value kept: 513 goes out as 512 while the configuration still holds 513.
    const auto frequency = rig.writesTo(771);
    ASSERT_EQ(frequency.size(), 1u);
    EXPECT_EQ(frequency[0].values, std::vector<uint16_t>{512});
    EXPECT_EQ(doc().Configuration().nFreq, 513);
    // The distance is kept in the document although no write carries it to the tester.
    EXPECT_EQ(doc().Configuration().fDistanceDMeters, 3.0);
    EXPECT_TRUE(rig.writesTo(1027).empty());
    EXPECT_TRUE(rig.writesTo(769).empty());
}

TEST_F(InstDocTest, EraseAsksFirstAndResetsTheMemory)
{
    startAndConnect();
    rig.simulator.clearRequestLog();
    // The first attempt is cancelled, so nothing may reach register 256. The flags matter too:
    // with OK and Cancel shown, making the second button the default means that a careless Enter
    // does not erase.
    scriptedPrompts().messageAnswers = {AnswerCancel};
    EXPECT_EQ(doc().EraseInstrumentMemory(), OperationResult::Refused);
    EXPECT_TRUE(rig.writesTo(256).empty());
    ASSERT_EQ(scriptedPrompts().messages.size(), 1);
    EXPECT_EQ(scriptedPrompts().messages[0].text, text(1147));
    EXPECT_EQ(scriptedPrompts().messages[0].flags,
              MessageFlags::OkCancel | MessageFlags::IconWarning | MessageFlags::DefaultButton2);

    scriptedPrompts().messageAnswers = {AnswerOk};
    EXPECT_EQ(doc().EraseInstrumentMemory(), OperationResult::Done);
    const auto writes = rig.writesTo(256);
    ASSERT_EQ(writes.size(), 1u);
    // The erase command goes to the same register as the alarm limit, so the exact value is
    // checked here.
    EXPECT_EQ(writes[0].values, std::vector<uint16_t>{0x8000});
    EXPECT_EQ(rig.simulator.state().eraseCount, 1);
    EXPECT_EQ(rig.simulator.state().recordCount, 0);
}

TEST_F(InstDocTest, SetClockWritesTheChosenTimeHighWordFirst)
{
    startAndConnect();
    rig.simulator.clearRequestLog();
    // With no answer queued the dialog counts as cancelled, but its request is still recorded and
    // is examined below: it starts from the tester's own clock and carries a lower bound.
    EXPECT_EQ(doc().SetInstrumentClock(), OperationResult::Refused); // dialog cancelled
    EXPECT_TRUE(rig.writesTo(15).empty());
    // The bound is midnight in local time, so its value in seconds depends on the time zone of the
    // machine running the test.
    const qint64 lowerBound = QDateTime(QDate(2004, 1, 2), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
    ASSERT_EQ(scriptedPrompts().dateTimeRequests.size(), 1);
    EXPECT_EQ(scriptedPrompts().dateTimeRequests[0].first, doc().Configuration().tInstrumentClock);
    EXPECT_EQ(scriptedPrompts().dateTimeRequests[0].second, lowerBound);

    // The sum, 1767237945, needs both registers: the high word is 26965 and the low word 59705,
    // since 26965 * 65536 + 59705 gives the sum again.
    const qint64 chosen = 1767225600 + 12345;
    scriptedPrompts().dateTimeAnswers = {chosen};
    EXPECT_EQ(doc().SetInstrumentClock(), OperationResult::Done);
    const auto writes = rig.writesTo(15);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].values, (std::vector<uint16_t>{uint16_t(chosen >> 16), uint16_t(chosen & 0xFFFF)}));
    // The simulated clock runs on after the write, so a few seconds of difference are allowed.
    EXPECT_NEAR(double(rig.simulator.state().clockSeconds), double(chosen), 5);
    // One countdown for the two attempts together: the cancelled one adds none.
    EXPECT_EQ(rig.frame.countdowns, 1);
}

TEST_F(InstDocTest, SecondDownloadInOneConnectionCopiesTheFirstArchive)
{
    startAndConnect();
    // Created after connecting, so that it hears the download and not the notifications of the
    // connection.
    NotificationLog log(doc().Notifications());
    ASSERT_EQ(doc().DownloadAllToArchive(false), OperationResult::Done);
    EXPECT_GT(doc().Lists().sessionCount(), 0);
    // The views heard the records come in and the lists fill.
    const QStringList progress = log.heard.filter("downloadProgress");
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(progress.first().startsWith("downloadProgress 1/")) << progress.first().toStdString();
    EXPECT_EQ(log.heard.last(), "recordingListChanged");

    rig.simulator.clearRequestLog();
    ASSERT_EQ(doc().DownloadAllToArchive(false), OperationResult::Done);
    // Record memory is read at 32768 and above, as the check after the reconnect shows. Requests
    // to lower registers, such as those of normal polling, may still occur during the second
    // download.
    for (const testersim::LoggedRequest& request : rig.simulator.requestLog())
        EXPECT_LT(request.start, 32752) << "memory read again at " << request.start;

    const QDir archives(folder.filePath(text(1835)));
    const QStringList files = archives.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString();
    QFile first(archives.filePath(files[0]));
    QFile second(archives.filePath(files[1]));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_GT(first.size(), 0);
    // Two files with identical bytes, although the second download did not read the memory, show
    // that the second archive was made from the first.
    EXPECT_EQ(first.readAll(), second.readAll());

    // A new connection reads the tester again.
    doc().Disconnect();
    ASSERT_TRUE(doc().ConnectAndCheck(false));
    rig.simulator.clearRequestLog();
    ASSERT_EQ(doc().DownloadAllToArchive(false), OperationResult::Done);
    EXPECT_FALSE(rig.simulator.requestLog().empty());
    bool memoryRead = false;
    for (const testersim::LoggedRequest& request : rig.simulator.requestLog())
        memoryRead = memoryRead || request.start >= 32768;
    EXPECT_TRUE(memoryRead);
}

TEST_F(InstDocTest, NegotiatedSpeedIsWrittenToTheSettingsOnce)
{
    testersim::SimulatorOptions options;
    options.instrument.baud = 9600;
    start(options);
    // Tester and profile both start at 9600, so the first connection succeeds at that speed and
    // the later rise can come only from ChangeBaudRate.
    rig.rememberPort(9600);
    ASSERT_TRUE(rig.connect());
    ASSERT_EQ(doc().Reader().GetBaud(), 9600u);

    // A faster speed on the same port: the reader negotiates it, the next ticks store it.
    ConnectionRequest faster = choice(rig.portNumber());
    faster.baud = 38400;
    scriptedPrompts().connectionAnswers = {faster};
    doc().ChangeBaudRate();
    ASSERT_EQ(scriptedPrompts().connectionRequests.size(), 1);
    EXPECT_FALSE(scriptedPrompts().connectionRequests[0].preferFoundDevice);
    EXPECT_EQ(scriptedPrompts().connectionRequests[0].baud, 9600u);
    // BpsRate is stored by a tick after the link has changed its speed, so waiting for the setting
    // covers the negotiation as well. The message prints both values to tell which half stalled.
    ASSERT_TRUE(rig.tickUntil([&] { return SettingsKeys::BpsRate.read() == 38400; }))
        << "link " << doc().Reader().GetBaud() << " bps " << SettingsKeys::BpsRate.read();
    EXPECT_EQ(rig.simulator.baud(), 38400);
    EXPECT_EQ(doc().Reader().GetBaud(), 38400u);
    EXPECT_EQ(SettingsKeys::PreferredRate.read(), 38400);
    EXPECT_EQ(SettingsKeys::ComPort.read(), rig.portNumber() - 1);
    EXPECT_EQ(SettingsKeys::PreferredPort.read(), rig.portNumber() - 1);
    EXPECT_TRUE(doc().Reader().IsOpen());

    // Once in step, later ticks leave the profile alone.
    SettingsKeys::BpsRate.write(19200);
    for (int i = 0; i < 200; ++i)
        rig.tick();
    EXPECT_EQ(SettingsKeys::BpsRate.read(), 19200);
}

TEST_F(InstDocTest, MeasurementStartsSendsTheDistancesAndStopsOnToggle)
{
    testersim::SimulatorOptions options;
    options.instrument.function = 15;
    startAndConnect(options);
    CInstConfig& c = doc().Configuration();
    ASSERT_EQ(c.effectiveFunction(), 15);
    c.UnitsAreMetric = true;
    c.fDistanceDMeters = 1.5;

    // An error that interrupted the last measurement is shown instead of starting.
    c.nInstrumentError = 31;
    rig.simulator.clearRequestLog();
    EXPECT_EQ(doc().ToggleMeasurement(), OperationResult::Refused);
    ASSERT_EQ(scriptedPrompts().messages.size(), 1);
    EXPECT_EQ(scriptedPrompts().messages[0].text, text(3831));
    c.nInstrumentError = CInstConfig::noInstrumentError;

    // A distance left at 0 that the user does not accept brings the configuration forward.
    EXPECT_EQ(doc().ToggleMeasurement(), OperationResult::Refused);
    EXPECT_EQ(rig.frame.configurationViewsShown, 1);

    c.fDistanceAMeters = 2.5;
    ASSERT_EQ(doc().ToggleMeasurement(), OperationResult::Done)
        << scriptedPrompts().messageTexts().join(" | ").toStdString();
    // Waiting for two live values makes sure that the measurement is really delivering before the
    // state is examined.
    ASSERT_TRUE(rig.tickUntil([&] { return doc().LiveData().GetCount() >= 2; }));
    EXPECT_TRUE(doc().IsMeasuring());
    // The distances are sent as part of the start, in tenths of a metre: 1.5 m becomes 15 and 2.5
    // m becomes 25.
    EXPECT_EQ(rig.simulator.state().distanceDTenths, 15);
    EXPECT_EQ(rig.simulator.state().distanceATenths, 25);
    doc().RefreshAll();
    EXPECT_TRUE(lines().contains(text(1707))) << lines().join(" | ").toStdString();

    NotificationLog log(doc().Notifications());
    // Done means here that the stop was accepted; the measurement ends some ticks later, so its
    // end is awaited.
    EXPECT_EQ(doc().ToggleMeasurement(), OperationResult::Done);
    ASSERT_TRUE(rig.tickUntil([&] { return !doc().IsMeasuring(); }));
    // The distance-profile result joined its series, in a session opened for it.
    EXPECT_TRUE(log.heard.contains("sweepPointAdded 2")) << log.heard.join(", ").toStdString();
    ASSERT_TRUE(log.opened);
    EXPECT_EQ(log.opened->recordCount(), 1);
    // The log was last cleared before the start, so it may hold earlier writes to this register.
    // The last one must be the stop.
    const auto stops = rig.writesTo(18);
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.back().values, std::vector<uint16_t>{2});
    EXPECT_FALSE(rig.simulator.state().measuring);
}

// Functions 1 and 2 as well as 4 and 5 are manual and automatic partners. Switching between
// partners changes the function and sends no mode command. The other functions keep their number
// and send 64 for automatic or 32 for manual; 16 and 12 have their frequency set first.
TEST_F(InstDocTest, AutoModeMovesWithinTheDcPairsOrSendsTheModeCommand)
{
    startAndConnect();
    struct Case {
        int function;
        bool automatic;
        int functionAfter;
        std::vector<uint16_t> commands;    // register 1024
        std::vector<uint16_t> frequencies; // register 1026, before the command
    };
    const int twoClampFrequency = doc().Configuration().nDefaultFreqAC2Clamp;
    const Case cases[] = {
        {16, true, 16, {64}, {uint16_t(twoClampFrequency)}},
        {12, true, 12, {64}, {128}},
        {9, true, 9, {64}, {}},
        {1, true, 2, {}, {}},
        {5, false, 4, {}, {}},
        {3, false, 3, {32}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // The function is selected and confirmed before the log is cleared, so the writes of the
        // selection are not counted as part of the mode change.
        doc().Setters().SelectFunction(c.function);
        ASSERT_TRUE(rig.drainQueue());
        ASSERT_EQ(doc().Configuration().effectiveFunction(), c.function);
        rig.simulator.clearRequestLog();
        doc().Setters().SetAutoMode(c.automatic);
        ASSERT_TRUE(rig.drainQueue());
        EXPECT_EQ(doc().Configuration().effectiveFunction(), c.functionAfter);
        std::vector<uint16_t> commands, frequencies;
        for (const auto& write : rig.writesTo(1024))
            commands.insert(commands.end(), write.values.begin(), write.values.end());
        for (const auto& write : rig.writesTo(1026))
            frequencies.insert(frequencies.end(), write.values.begin(), write.values.end());
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(frequencies, c.frequencies);
        if (!c.frequencies.empty() && !c.commands.empty()) {
            // The times are in milliseconds and two writes can share one, so equal times are
            // accepted.
            EXPECT_LE(rig.writesTo(1026).front().timeMs, rig.writesTo(1024).front().timeMs);
        }
    }

    // Four-pole moves only within the DC pairs.
    doc().Setters().SelectFunction(3);
    ASSERT_TRUE(rig.drainQueue());
    doc().Setters().SetFourPole(true);
    // Checked without a tick in between, while a request would still be waiting in the queue.
    EXPECT_EQ(doc().Reader().QueuedCount(), 0);
    EXPECT_EQ(doc().Configuration().effectiveFunction(), 3);
}

TEST_F(InstDocTest, TheConfigurationModelSwitchesTheTesterToFourWires)
{
    testersim::SimulatorOptions options;
    options.instrument.function = MeasurementFunction::DcTwoWireManual;
    startAndConnect(options);
    ConfigurationFieldsModel model(doc());
    const QModelIndex wiring = model.index(model.rowOf(ConfigurationFieldsModel::Field::Slot0), 1);
    // What a slot shows depends on the function, so the test first makes sure that Slot0 holds the
    // wiring for this one. Value 0 means two wires and 1 means four.
    ASSERT_EQ(wiring.data(ConfigurationFieldsModel::SlotKindRole).toInt(), int(ConfigurationSlots::Kind::Wiring));
    EXPECT_EQ(wiring.data(Qt::EditRole).toInt(), 0);

    ASSERT_TRUE(model.setData(wiring, 1));
    ASSERT_TRUE(rig.drainQueue());
    EXPECT_EQ(rig.simulator.state().function, MeasurementFunction::DcFourWireManual);
    EXPECT_EQ(doc().Configuration().effectiveFunction(), MeasurementFunction::DcFourWireManual);
    // The index is fetched anew because a QModelIndex should not be held across changes to the
    // model.
    EXPECT_EQ(model.index(model.rowOf(ConfigurationFieldsModel::Field::Slot0), 1).data(Qt::EditRole).toInt(), 1);
}
