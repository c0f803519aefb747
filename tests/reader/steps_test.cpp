// The earth tester's register map and operations against a scripted register bank: the
// layout of both firmware generations, identification, the polling cycle's repairs, measurement
// start in its exact order, the sweep, the start/stop watch, verify, sweep table and close.
#include "readerrig.h"

#include "common/stringtable.h"
#include "scriptedprompts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Write = RegisterBank::Write;

constexpr quint16 statusUnderControl = 0x0004; // bit 2
constexpr quint16 statusMeasuring = 0x0002;    // bit 1
constexpr quint16 statusResultReady = 0x0001;  // bit 0
constexpr quint16 statusLong = 0x0010;         // bit 4
// setStatus adds this bit to every status it scripts, so a cycle finds the S terminal as the
// program expects unless a test changes bUIN_S_Plug.
constexpr quint16 statusSPlug = 0x0100;        // bit 8, as the program's S-plug setting

// Tests start with an open link at 38400 and a scripted bank behind it. They change the bank
// between cycles to play the instrument, then compare the writes it recorded and the frames sent.
class TesterSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.open(38400));
        responder = [this](const PtyPeer::Frame& frame) { bank.respond(rig.peer, frame); };
        // Operations such as Identify or StartMeasurement return only when finished, so the
        // answers have to come from the pump that runs during them.
        rig.pumpTransfers(responder);
    }

    // The header, status block and system word of a tester with the given firmware, running
    // function `function`; then the reader identifies it.
    void identify(quint16 firmware, int function = MeasurementFunction::FourPoleEarth,
                  quint16 flags = statusUnderControl)
    {
        std::vector<quint16> header(17, 0);
        header[0] = 3;
        header[2] = 5712;
        header[10] = firmware;
        bank.set(CInstReader::headerRegister, header);
        setStatus(firmware < 0x0200, function, flags);
        bank.set(CInstReader::systemWordRegister, {0});
        ASSERT_EQ(rig.reader->Identify(false), OperationResult::Done);
        ASSERT_TRUE(rig.config.haveReadBaseRegs());
        // Identification also sends requests of its own, such as the one that takes control.
        // Clearing both records lets a test compare exact lists of what its own steps caused.
        bank.writes.clear();
        rig.frames.clear();
    }

    void setStatus(bool oldFirmware, int function, quint16 flags)
    {
        flags |= statusSPlug;
        // Older blocks have five words with the flags first, newer ones four words with the flags
        // second. The function is the third word in both.
        if (oldFirmware)
            bank.set(CInstReader::statusBlockRegister, {flags, 0, static_cast<quint16>(function), 0, 0});
        else
            bank.set(CInstReader::statusBlockRegister, {0, flags, static_cast<quint16>(function), 0});
    }

    // One full polling cycle. StartPollCycle must report true here: it returns false when a
    // waiting configuration write ran in place of the cycle.
    void runCycle()
    {
        ASSERT_TRUE(rig.reader->StartPollCycle());
        rig.runUntilIdle(responder);
    }

    // Keeps the order of the writes. A write counts by its first register only, even if it runs on
    // across a listed one.
    std::vector<Write> writesTo(std::initializer_list<quint16> registers) const
    {
        std::vector<Write> selected;
        for (const Write& write : bank.writes) {
            if (std::find(registers.begin(), registers.end(), write.start) != registers.end())
                selected.push_back(write);
        }
        return selected;
    }

    ReaderRig rig;
    RegisterBank bank;
    ReaderRig::Responder responder;
};

struct Layout {
    quint16 firmware;
    quint16 statusWords;
    quint16 commandRegister;
};

class FirmwareLayout : public TesterSteps, public ::testing::WithParamInterface<Layout> {};

TEST_P(FirmwareLayout, StatusBlockAndCommandsUseTheGenerationsRegisters)
{
    const Layout layout = GetParam();
    identify(layout.firmware, MeasurementFunction::FourPoleEarth, 0); // not under control

    // With the control bit clear in the scripted status, each cycle has to take control anew; the
    // bank keeps showing it clear, so the second cycle repeats the command.
    runCycle();
    runCycle();

    const auto statusReads = std::count_if(rig.frames.begin(), rig.frames.end(), [&](const PtyPeer::Frame& frame) {
        return frame.function() == 3 && frame.start() == CInstReader::statusBlockRegister
            && frame.count() == layout.statusWords;
    });
    EXPECT_EQ(statusReads, 2);
    // Taken under control again in every cycle.
    EXPECT_EQ(bank.writes, (std::vector<Write>{{layout.commandRegister, {2}}, {layout.commandRegister, {2}}}));
}

INSTANTIATE_TEST_SUITE_P(Generations, FirmwareLayout,
                         ::testing::Values(Layout{0x0205, 4, 1024}, Layout{0x0120, 5, 769}));

// The bank is filled by hand because identify() calls Identify(false) and clears the frames, while
// this test needs Identify(true) and the frames it causes.
TEST_F(TesterSteps, QuietIdentificationReadsTheInstrumentsFrequencyList)
{
    std::vector<quint16> header(17, 0);
    header[0] = 3;
    header[2] = 5712;
    header[10] = 0x0205;
    bank.set(CInstReader::headerRegister, header);
    setStatus(false, MeasurementFunction::FourPoleEarth, 0);
    bank.set(CInstReader::frequencyCountRegister, {0, 40});
    // Each entry takes two words, value first, in tenths of a hertz: entry 1 is 410 + 100 = 510,
    // which the configuration gives as 51. The largest, 4310, still fits the first word, so the
    // second stays 0.
    std::vector<quint16> list;
    for (int i = 0; i < 40; ++i)
        list.insert(list.end(), {static_cast<quint16>(410 + 100 * i), 0});
    bank.set(CInstReader::frequencyListRegister, list);

    ASSERT_EQ(rig.reader->Identify(true), OperationResult::Done);

    const std::vector<PtyPeer::Frame>& frames = rig.frames;
    ASSERT_TRUE(std::any_of(frames.begin(), frames.end(), [](const PtyPeer::Frame& frame) {
        return frame.function() == 3 && frame.start() == CInstReader::frequencyListRegister && frame.count() == 80;
    }));
    EXPECT_EQ(rig.config.numFreqsTotalForInstrument, 40);
    EXPECT_EQ(rig.config.frequencyAt(1), 51);
}

// A reader whose operation a test may set, to run one step of it on its own.
class StepReader : public CInstReader {
public:
    using CInstReader::CInstReader;
    using CInstReader::SetOperation;
};

TEST_F(TesterSteps, FrequencyListReadNeverAsksBeyondNinetyOneEntries)
{
    auto reader = std::make_unique<StepReader>(&rig.config);
    StepReader& stepReader = *reader;
    // This destroys the reader opened in SetUp, so the new one needs the host attached and the
    // port opened again before use. The reference stays valid because moving the pointer does not
    // move the object.
    rig.reader = std::move(reader);
    rig.reader->AttachHost(&rig.host);
    ASSERT_TRUE(rig.open(38400));
    identify(0x0205);
    rig.config.nFreqCountPending = 120;

    stepReader.SetOperation(CBaseInstReader::OpIdentify);
    ASSERT_TRUE(stepReader.StartStep(ReaderStep::FrequencyList));
    rig.runUntilIdle(responder);

    // Each read has to start where the one before ended, however the list is split. The total is
    // 182 registers, two for each of 91 entries, not the 240 that 120 entries would take.
    quint32 asked = 0;
    for (const PtyPeer::Frame& frame : rig.frames) {
        EXPECT_EQ(frame.start(), CInstReader::frequencyListRegister + asked);
        asked += frame.count();
    }
    EXPECT_EQ(asked, 2u * 91);
}

// The instrument reports a long measurement while the program has it off. The cycle has to correct
// the instrument and leave the program's setting alone.
TEST_F(TesterSteps, CycleGivesTheInstrumentTheProgramsMeasurementLengthBack)
{
    identify(0x0205, MeasurementFunction::FourPoleEarth, statusUnderControl);
    rig.config.bLongMeasurement = false;
    setStatus(false, MeasurementFunction::FourPoleEarth, statusUnderControl | statusLong);

    runCycle();

    const auto commandAt = std::find_if(rig.frames.begin(), rig.frames.end(), [](const PtyPeer::Frame& frame) {
        return frame.function() == 16 && frame.start() == 1024;
    });
    const auto systemWordAt = std::find_if(rig.frames.begin(), rig.frames.end(), [](const PtyPeer::Frame& frame) {
        return frame.function() == 3 && frame.start() == CInstReader::systemWordRegister;
    });
    ASSERT_NE(commandAt, rig.frames.end());
    EXPECT_EQ(commandAt->values(), std::vector<quint16>{8});
    EXPECT_LT(commandAt, systemWordAt);
    EXPECT_FALSE(rig.config.bLongMeasurement);
    // The live block was read and handed on.
    EXPECT_EQ(rig.host.liveBlocks.size(), 1u);
    EXPECT_EQ(rig.host.liveBlocks.front().size(), CInstReader::liveBlockWords);
}

struct StartCase {
    const char* name;
    int function;
    bool automatic;
    int testVoltage;
    std::vector<Write> writes;
    quint16 firmware = 0x0205;
    int frequency = 128;
};

class MeasurementStart : public TesterSteps, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MeasurementStart, SendsTheSettingsThenTheStartInOrder)
{
    const StartCase& start = GetParam();
    identify(start.firmware, start.function);
    rig.config.setFunction(start.function, false);
    rig.config.bAutoMode = start.automatic;
    rig.config.nFreq = start.frequency;
    rig.config.nUVAR = start.testVoltage;
    rig.config.UnitsAreMetric = true;
    // Distances go out in tenths of a metre, D first: 10 m and 20 m become 100 and 200. The Wenner
    // row sends only D.
    rig.config.fDistanceDMeters = 10;
    rig.config.fDistanceAMeters = 20;

    EXPECT_EQ(rig.reader->StartMeasurement(), OperationResult::Done);
    EXPECT_EQ(bank.writes, start.writes);
    EXPECT_EQ(rig.host.trendViewsShown, start.automatic ? 0 : 1);
    // The live data restarts with the measurement.
    EXPECT_GE(rig.host.timeBaseRestarts, 1);
    ASSERT_FALSE(rig.host.notices.empty());
    EXPECT_EQ(rig.host.notices.back(), "liveDataRestarted");
}

// In these rows a test voltage of 32 gives the command 4096 and 16 gives 2048. The automatic row
// also sends 64 after the frequency. The start, 1 to register 18, is the last write in each row.
// Row names become part of the test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Functions, MeasurementStart,
    ::testing::Values(
        StartCase{"SchlumbergerAutomatic",
                  MeasurementFunction::FourPoleSchlumberger,
                  true,
                  32,
                  {{1024, {32}}, {1026, {128}}, {1024, {64}}, {1027, {100, 200}}, {1024, {4096}}, {18, {1}}}},
        StartCase{"WennerManual",
                  MeasurementFunction::FourPoleWenner,
                  false,
                  16,
                  {{1024, {32}}, {1026, {128}}, {1027, {100}}, {1024, {2048}}, {18, {1}}}},
        StartCase{"ThreePoleSendsNoDistances",
                  MeasurementFunction::ThreePole,
                  false,
                  32,
                  {{1024, {32}}, {1026, {128}}, {1024, {4096}}, {18, {1}}}},
        StartCase{"CompensationStartsDirectly", MeasurementFunction::DcTwoWireCompensation, false, 32, {{18, {1}}}},
        // Older firmware: its own registers, no distances, and 513 Hz goes out as 512.
        StartCase{"OldFirmware",
                  MeasurementFunction::FourPoleWenner,
                  false,
                  16,
                  {{769, {32}}, {771, {512}}, {769, {2048}}, {18, {1}}},
                  0x0120,
                  513}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// With a new result in each cycle, the sweep changes frequency in cycles 4 and 8 and stops in
// cycle 12: three frequencies of four results each.
TEST_F(TesterSteps, SweepMovesOnAfterFourResultsAndStopsAfterTheLast)
{
    identify(0x0205, MeasurementFunction::FourPoleEarth);
    rig.config.setFunction(MeasurementFunction::FourPoleEarth, false);
    rig.config.bAutoMode = true;
    rig.config.n64SweepFrequenciesPart1 = (1ull << 0) | (1ull << 11) | (1ull << 21); // 41, 73, 128 Hz
    rig.config.n64SweepFrequenciesPart2 = 0;
    ASSERT_EQ(rig.config.nextSweptFrequencyAbove(0), 41);

    ASSERT_EQ(rig.reader->StartSweep(), OperationResult::Done);
    // Set after the start so that the following cycles see the measurement running; otherwise the
    // start would count as failed.
    setStatus(false, MeasurementFunction::FourPoleEarth, statusUnderControl | statusMeasuring | statusResultReady);
    rig.host.newResults = true;
    // StartSweep already made two of these writes, so the counts begin at 2. The fourth cycle adds
    // 73 Hz, the eighth 128 Hz and the twelfth the stop.
    std::vector<size_t> writesAfterCycle;
    for (int cycle = 0; cycle < 12 && rig.reader->IsSweepRunning(); ++cycle) {
        runCycle();
        writesAfterCycle.push_back(writesTo({1026, 18}).size());
    }

    EXPECT_EQ(writesTo({1026, 18}),
              (std::vector<Write>{{1026, {41}}, {18, {1}}, {1026, {73}}, {1026, {128}}, {18, {2}}}));
    // The new frequency goes out in the cycle of the fourth result.
    EXPECT_EQ(writesAfterCycle, (std::vector<size_t>{2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5}));
    EXPECT_EQ(rig.host.sweepPointsComplete, 3);
    EXPECT_EQ(rig.host.sweepsFinished, 1);
    EXPECT_FALSE(rig.reader->IsSweepRunning());
}

TEST_F(TesterSteps, StopThatDoesNotShowDropsTheLinkAfterThreeMoreCycles)
{
    identify(0x0205);
    // The bank goes on reporting a running measurement after the stop is written, as an instrument
    // that ignores it would.
    setStatus(false, MeasurementFunction::FourPoleEarth, statusUnderControl | statusMeasuring);

    EXPECT_EQ(rig.reader->StopMeasurement(), OperationResult::Done);
    EXPECT_EQ(bank.writes, (std::vector<Write>{{18, {2}}}));
    for (int cycle = 0; cycle < 3; ++cycle)
        runCycle();
    EXPECT_TRUE(rig.reader->IsOpen());
    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());
    EXPECT_TRUE(rig.host.liveBlocks.empty());

    // The fourth cycle still finds the measuring bit set, and that is one too many: the message
    // appears and the link closes.
    runCycle();
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{loadString(2148)});
    EXPECT_FALSE(rig.reader->IsOpen());
}

TEST_F(TesterSteps, StartThatDoesNotShowIsReportedAndTheWatchCleared)
{
    identify(0x0205);
    rig.config.bAutoMode = false;
    ASSERT_EQ(rig.reader->StartMeasurement(), OperationResult::Done);
    EXPECT_TRUE(rig.reader->IsStartRequested());

    // A manual start gets one cycle to show the measuring bit, which the scripted status never
    // sets. A stop is given three cycles of grace, a sweep start three more reads within the
    // cycle.
    runCycle();
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{loadString(2149)});
    EXPECT_FALSE(rig.reader->IsStartRequested());
}

TEST_F(TesterSteps, SweepStartThatDoesNotShowIsReadThreeTimesMoreThenReported)
{
    identify(0x0205);
    rig.config.bAutoMode = false;
    rig.config.n64SweepFrequenciesPart1 = (1ull << 0) | (1ull << 11); // 41, 73 Hz
    rig.config.n64SweepFrequenciesPart2 = 0;
    ASSERT_EQ(rig.reader->StartSweep(), OperationResult::Done);
    rig.frames.clear();

    runCycle();

    const auto liveReads = std::count_if(rig.frames.begin(), rig.frames.end(), [](const PtyPeer::Frame& frame) {
        return frame.function() == 3 && frame.start() == CInstReader::liveBlockRegister;
    });
    // The first read and three repeats, all inside the single cycle above. Each of them still
    // hands its live block to the host.
    EXPECT_EQ(liveReads, 4);
    EXPECT_EQ(rig.host.liveBlocks.size(), 4u);
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{loadString(2149)});
    EXPECT_FALSE(rig.reader->IsSweepRunning());
    EXPECT_FALSE(rig.reader->IsStartRequested());
    EXPECT_TRUE(rig.reader->IsOpen());
}

TEST_F(TesterSteps, CycleSetsTheSTerminalBackAfterTheSystemWord)
{
    identify(0x0205);
    rig.config.bUIN_S_Plug = false; // the tester reports the S terminal in use

    runCycle();

    const auto at = [&](int function, quint16 start) {
        return std::find_if(rig.frames.begin(), rig.frames.end(), [&](const PtyPeer::Frame& frame) {
            return frame.function() == function && frame.start() == start;
        });
    };
    const auto command = at(16, 1024);
    ASSERT_NE(command, rig.frames.end());
    // This 1024 is the command value; it merely equals the number of the command register.
    EXPECT_EQ(command->values(), std::vector<quint16>{1024});
    // The command has to fall between these two reads, so that the live block is read after the
    // correction was sent.
    EXPECT_LT(at(3, CInstReader::systemWordRegister), command);
    EXPECT_LT(command, at(3, CInstReader::liveBlockRegister));
    EXPECT_FALSE(rig.config.bSPlugMismatch);
}

TEST_F(TesterSteps, MeasurementThatStartedAndEndedIsNoFailedStart)
{
    identify(0x0205);
    rig.config.bAutoMode = false;
    ASSERT_EQ(rig.reader->StartMeasurement(), OperationResult::Done);

    // One cycle that sees the measuring bit confirms the start. After that a clear bit means the
    // measurement has ended, so the second cycle reports nothing.
    setStatus(false, MeasurementFunction::FourPoleEarth, statusUnderControl | statusMeasuring);
    runCycle();
    setStatus(false, MeasurementFunction::FourPoleEarth, statusUnderControl);
    runCycle();

    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());
    EXPECT_TRUE(rig.reader->IsOpen());
}

TEST_F(TesterSteps, QueuedOperationPreEmptsTheCycle)
{
    identify(0x0205);
    ASSERT_TRUE(rig.reader->StartPollCycle());
    rig.tick(); // the header read goes out
    // Queued while the header reply is still owed. The cycle takes that reply, then gives way
    // before it would read the status block.
    rig.reader->Enqueue(CBaseInstReader::OpWriteRegister, false, false, 1026, 256);
    rig.runUntilIdle(responder);

    EXPECT_TRUE(std::none_of(rig.frames.begin(), rig.frames.end(), [](const PtyPeer::Frame& frame) {
        return frame.start() == CInstReader::statusBlockRegister;
    }));
    EXPECT_EQ(rig.reader->GetAbortedCycles(), 1u);
    EXPECT_TRUE(rig.reader->StartNextQueued());
}

TEST_F(TesterSteps, VerifyAlternatesTheSpeedUntilEightRoundsFailed)
{
    bank.silent = true;
    rig.pumpTransfers(nullptr, 3000);

    EXPECT_EQ(rig.reader->VerifyConnection(0), OperationResult::Failed);

    std::vector<quint32> speeds;
    for (const PtyPeer::Frame& frame : rig.frames)
        speeds.push_back(frame.baud);
    std::vector<quint32> expected;
    // Seven failed rounds send at both speeds; the eighth fails at 38400 and ends the check before
    // another change. That makes 15 requests, 8 at 38400 and 7 at 9600.
    for (int round = 0; round < 7; ++round)
        expected.insert(expected.end(), {38400, 9600});
    expected.push_back(38400);
    EXPECT_EQ(speeds, expected);
}

TEST_F(TesterSteps, SweepTableIsWrittenAsBuiltAndReadBackIntoTheConfiguration)
{
    identify(0x0205);
    rig.host.sweepList = {128, 41, 73};
    EXPECT_EQ(rig.reader->WriteSweepTable(), OperationResult::Done);
    EXPECT_EQ(bank.writes, (std::vector<Write>{{20480, {128, 41, 73}}}));

    rig.host.sweepList = {128};
    EXPECT_EQ(rig.reader->WriteSweepTable(), OperationResult::Refused);
    EXPECT_EQ(bank.writes.size(), 1u);

    // 128 stands in the table twice but sets its bit once, and 0xFFFF sets none in this part. The
    // first entry becomes the initial frequency.
    bank.set(CInstReader::sweepTableRegister, {128, 41, 73, 128, 0xFFFF});
    rig.frames.clear();
    EXPECT_EQ(rig.reader->ReadSweepTable(), OperationResult::Done);
    // 35 reads of 115 cover 4025 registers and a last one the remaining 71. The whole table is
    // read although the scripted entries end after five words.
    EXPECT_EQ(rig.frames.size(), 36u); // 4096 registers in reads of 115
    EXPECT_EQ(rig.config.n64InstrSweepPart1, (1ull << 0) | (1ull << 11) | (1ull << 21));
    EXPECT_EQ(rig.config.nInstrInitialSweepFreq, 128);
}

TEST_F(TesterSteps, WriteConfigurationSendsTheSystemWord)
{
    identify(0x0205);
    rig.config.SystBeeperStatus = true;
    rig.config.bConfigWritePending = true;

    EXPECT_EQ(rig.reader->WriteConfiguration(), OperationResult::Done);
    // The expected word comes from the configuration itself, so this checks that it is sent to
    // register 256, not how its bits are put together.
    EXPECT_EQ(bank.writes, (std::vector<Write>{{256, {rig.config.encodeSystemWord()}}}));
    EXPECT_FALSE(rig.config.bConfigWritePending);
}

TEST_F(TesterSteps, FlexibleLoopIsSelectedAndIdentifiedAgain)
{
    identify(0x0205);
    EXPECT_EQ(rig.reader->SetFunction(MeasurementFunction::TwoClamp), OperationResult::Done);
    EXPECT_EQ(bank.writes, (std::vector<Write>{{1025, {16}}}));

    bank.writes.clear();
    rig.frames.clear();
    EXPECT_EQ(rig.reader->SetFunction(MeasurementFunction::FlexLoop), OperationResult::Done);
    ASSERT_FALSE(bank.writes.empty());
    // Only the first write is compared, because the identification that follows may send its own.
    EXPECT_EQ(bank.writes.front(), (Write{1025, {17}}));
    EXPECT_TRUE(std::any_of(rig.frames.begin(), rig.frames.end(), [](const PtyPeer::Frame& frame) {
        return frame.function() == 3 && frame.start() == CInstReader::headerRegister && frame.count() == 17;
    }));
}

// The instrument is released when it was under control, or when this link took control (identify
// does, before any status can show it); a link that never took control sends nothing.
TEST_F(TesterSteps, PoliteCloseReleasesOnlyAControlHeldOrTaken)
{
    // Closes the link and returns the register writes seen since the frames were last cleared. No
    // responder is given, so the release gets no reply.
    const auto closeWrites = [&] {
        rig.reader->Close(true);
        rig.answer(nullptr);
        std::vector<PtyPeer::Frame> writes;
        std::copy_if(rig.frames.begin(), rig.frames.end(), std::back_inserter(writes),
                     [](const PtyPeer::Frame& frame) { return frame.function() == 16; });
        EXPECT_FALSE(rig.reader->IsOpen());
        return writes;
    };
    // Both passes expect the release, 4 to the command register: identify took control even where
    // the status showed none.
    for (bool underControl : {false, true}) {
        SCOPED_TRACE(underControl);
        identify(0x0205, MeasurementFunction::FourPoleEarth, underControl ? statusUnderControl : 0);
        const std::vector<PtyPeer::Frame> writes = closeWrites();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].start(), 1024);
        EXPECT_EQ(writes[0].values(), std::vector<quint16>{4});
        // Close shut the port, so the next pass needs it open. After the last pass this leaves a
        // fresh link that has not identified anything.
        ASSERT_TRUE(rig.open(38400));
    }
    // The configuration still holds the control bit from the last identification; it has to go, or
    // the fresh link would count as holding control.
    rig.config.bStatusBit2 = false;
    rig.frames.clear();
    EXPECT_TRUE(closeWrites().empty());
}

struct SpeedCase {
    int kept;         // `nBaudRate` kept with the configuration
    quint32 maxAfter; // the speed the reader then aims at
    bool told;        // message 990 shown
};

class SpeedKeptWithTheConfiguration : public TesterSteps, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedKeptWithTheConfiguration, LimitsTheSpeedOfANewIdentification)
{
    rig.reader->SetMaxBaud(115200);
    // Set before identify, because identification is where the kept speed takes effect: 38400
    // lowers the limit of 115200 and is reported once.
    rig.config.nBaudRate = GetParam().kept;
    identify(0x0205);

    EXPECT_EQ(rig.reader->GetMaxBaud(), GetParam().maxAfter);
    EXPECT_EQ(scriptedPrompts().messages.size(), GetParam().told ? 1 : 0);
    if (GetParam().told) {
        EXPECT_TRUE(scriptedPrompts().messages.first().text.contains(QString::number(GetParam().kept)));
    }
}

// A speed of 0 is no speed: the last valid one stays and nothing is said.
INSTANTIATE_TEST_SUITE_P(Speeds, SpeedKeptWithTheConfiguration,
                         ::testing::Values(SpeedCase{38400, 38400, true}, SpeedCase{115200, 115200, false},
                                           SpeedCase{0, 115200, false}));

TEST_F(TesterSteps, ConfigurationWriteAskedDuringATransferRunsInsteadOfTheNextCycle)
{
    identify(0x0205);
    // Asks for a configuration write on each tick while another transfer runs. The request must
    // wait: only the register write may reach the bank before that transfer ends.
    scriptedPrompts().transferPump = [&](TransferProgress&) {
        rig.reader->WriteConfigurationSoon();
        rig.answer(responder);
        rig.tick();
    };
    ASSERT_EQ(rig.reader->WriteRegister(5, 1026), OperationResult::Done);
    ASSERT_EQ(bank.writes.size(), 1u);

    // The normal pump must be back before the next call, since StartPollCycle runs the waiting
    // write to its end as a transfer.
    rig.pumpTransfers(responder);
    EXPECT_FALSE(rig.reader->StartPollCycle());
    EXPECT_EQ(bank.writes.back().start, CInstReader::systemWordRegister);
    // The repeated requests led to one write, so this call starts a real cycle.
    EXPECT_TRUE(rig.reader->StartPollCycle());
}

TEST_F(TesterSteps, IncompatibleInstrumentIsRefusedAndTheLinkDropped)
{
    std::vector<quint16> header(17, 0);
    header[0] = 2; // interface level
    header[2] = 5712;
    header[10] = 0x0205;
    bank.set(CInstReader::headerRegister, header);

    EXPECT_EQ(rig.reader->Identify(false), OperationResult::Refused);
    EXPECT_FALSE(rig.reader->IsOpen());
    EXPECT_EQ(scriptedPrompts().messages.size(), 1);
}

} // namespace
