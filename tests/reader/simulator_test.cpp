// The reader end to end against the tester simulator over a pseudo-terminal, through the real
// serial port and Modbus master: identification, polling, measurement control, the sweep, the
// sweep table, speed changes and the link's faults.
#include "simulatorrig.h"

#include "common/stringtable.h"
#include "scriptedprompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

using testersim::LoggedRequest;

// One write as the tester logged it, comparable as a whole so that a test can state the exact
// sequence it expects.
struct Written {
    quint16 start;
    std::vector<quint16> values;
    friend bool operator==(const Written&, const Written&) = default;
    // GoogleTest picks this up for failure messages; a write of two values prints as 1027:[ 100
    // 200 ].
    friend void PrintTo(const Written& written, std::ostream* out)
    {
        *out << written.start << ":[";
        for (quint16 value : written.values)
            *out << ' ' << value;
        *out << " ]";
    }
};

// GoogleTest builds a new fixture, and with it a new rig, for each test. Tests call connect first
// and then look only at the requests logged after it.
class ReaderOnSimulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test starts without a
        // simulator and an open port.
        ASSERT_TRUE(rig.started());
        ASSERT_TRUE(rig.open(38400));
        rig.pumpTransfers();
    }

    // A failed ASSERT leaves only this helper; the calling test carries on. The log is cleared
    // last so that the requests of the identification don't count in the test's own comparisons.
    void connect()
    {
        ASSERT_EQ(rig.reader->VerifyConnection(0), OperationResult::Done);
        ASSERT_EQ(rig.reader->Identify(true), OperationResult::Done);
        rig.simulator.clearRequestLog();
    }

    // The measurement function on the instrument and in the configuration.
    void selectFunction(int function)
    {
        // The function is set on both sides, then one poll cycle runs; the check after it shows
        // that the configuration still holds the function once the tester has been polled.
        ASSERT_EQ(rig.reader->SetFunction(function), OperationResult::Done);
        rig.config.setFunction(function, false);
        rig.config.bAutoMode = true;
        rig.runCycles(1);
        ASSERT_EQ(rig.config.efs, function);
        rig.simulator.clearRequestLog();
    }

    // Writes the tester accepted, in the order of its log. Those answered with an exception are
    // left out, so a refused write shows up as a missing one.
    std::vector<Written> writes() const
    {
        std::vector<Written> result;
        for (const LoggedRequest& request : rig.requests(16)) {
            if (request.exception == 0)
                result.push_back({request.start, {request.values.begin(), request.values.end()}});
        }
        return result;
    }

    SimulatorRig rig;
};

TEST_F(ReaderOnSimulator, ConnectsAndReadsTheIdentification)
{
    connect();
    const CInstConfig& config = rig.config;
    EXPECT_EQ(config.RegModelNum, 5712);
    EXPECT_EQ(config.serialValue(), 23456789u);
    EXPECT_FALSE(config.serialUnknown());
    EXPECT_EQ(config.firmwareMajor(), 2);
    EXPECT_EQ(config.firmwareMinor(), 5);
    EXPECT_EQ(config.RegCalibrationSite, 7);
    EXPECT_EQ(config.RegCalibrationDate, 1735689600u);
    EXPECT_EQ(config.RegCalibrationNextDate, 1767225600u);
    EXPECT_FALSE(config.bOldFirmware);

    // Background polling reads the header, status, system word and live block in turn.
    rig.runCycles(2);
    std::vector<quint16> reads;
    for (const LoggedRequest& request : rig.requests(3))
        reads.push_back(request.start);
    // Start registers of the four blocks. Two cycles must read each exactly twice; the order is
    // not compared, and reads of other registers would pass.
    const std::vector<quint16> cycle{0, 768, 256, 512};
    for (quint16 block : cycle)
        EXPECT_EQ(std::count(reads.begin(), reads.end(), block), 2) << block;
    EXPECT_EQ(rig.host.liveBlocks.size(), 2u);
    EXPECT_TRUE(rig.reader->IsOpen());
}

TEST_F(ReaderOnSimulator, StartsAndStopsAMeasurementInTheTestersOrder)
{
    connect();
    selectFunction(MeasurementFunction::FourPoleSchlumberger);
    rig.config.bAutoMode = true;
    rig.config.nFreq = 128;
    rig.config.nUVAR = 32;
    // Distances are given in metres and sent in tenths: 10 and 20 become 100 and 200 in a single
    // write that starts at register 1027.
    rig.config.fDistanceDMeters = 10;
    rig.config.fDistanceAMeters = 20;

    ASSERT_EQ(rig.reader->StartMeasurement(), OperationResult::Done);
    // The whole list is compared, so an extra, missing or reordered write fails. The settings come
    // first, and 1 in register 18 starts the measurement last.
    EXPECT_EQ(writes(),
              (std::vector<Written>{
                  {1024, {32}}, {1026, {128}}, {1024, {64}}, {1027, {100, 200}}, {1024, {4096}}, {18, {1}}}));
    rig.runCycles(1);
    EXPECT_TRUE(rig.simulator.state().measuring);
    EXPECT_TRUE(rig.config.bMeasurementInProgress);

    // Cleared again so that the stop is compared alone: it must consist of the single write of 2
    // to register 18.
    rig.simulator.clearRequestLog();
    ASSERT_EQ(rig.reader->StopMeasurement(), OperationResult::Done);
    EXPECT_EQ(writes(), (std::vector<Written>{{18, {2}}}));
    rig.runCycles(1);
    EXPECT_FALSE(rig.simulator.state().measuring);
    EXPECT_FALSE(rig.config.bMeasurementInProgress);
    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());
}

TEST_F(ReaderOnSimulator, SweepsThreeFrequenciesWithFourResultsEach)
{
    connect();
    selectFunction(MeasurementFunction::FourPoleEarth);
    rig.config.n64SweepFrequenciesPart1 = (1ull << 0) | (1ull << 11) | (1ull << 21); // 41, 73, 128 Hz
    rig.config.n64SweepFrequenciesPart2 = 0;
    // TakeNewResult then answers true at each call, so the sweep doesn't have to wait for a
    // changed value.
    rig.host.newResults = true;

    ASSERT_EQ(rig.reader->StartSweep(), OperationResult::Done);
    // The limit of 40 cycles turns a sweep that doesn't end into failed comparisons instead of an
    // endless loop.
    for (int cycle = 0; cycle < 40 && rig.reader->IsSweepRunning(); ++cycle)
        rig.runCycles(1);
    rig.runCycles(1);

    std::vector<Written> sweep;
    // Keeps the frequency writes, start and stop, and the writes of exactly 1 to register 1024;
    // the other settings sent to 1024 would only blur the sequence.
    for (const Written& write : writes()) {
        if (write.start == 1026 || write.start == 18
            || (write.start == 1024 && write.values == std::vector<quint16>{1}))
            sweep.push_back(write);
    }
    std::vector<Written> expected{{1026, {41}}, {18, {1}}};
    // Four writes of 1 to register 1024 close each frequency, then the next one is set; the 0
    // stands for the end, where the stop follows instead. That makes 2 + 3 * 5 = 17 writes.
    for (quint16 hz : {73, 128, 0}) {
        expected.insert(expected.end(), 4, Written{1024, {1}});
        expected.push_back(hz != 0 ? Written{1026, {hz}} : Written{18, {2}});
    }
    EXPECT_EQ(sweep, expected);
    EXPECT_EQ(rig.host.sweepPointsComplete, 3);
    EXPECT_EQ(rig.host.sweepsFinished, 1);
    EXPECT_FALSE(rig.simulator.state().measuring);
}

TEST_F(ReaderOnSimulator, WritesAndReadsTheSweepTable)
{
    connect();
    // Deliberately not in ascending order, so that the test can tell the order of the list from
    // that of the frequencies. At least two entries are needed, or the host reports an empty list.
    rig.host.sweepList = {128, 41, 73};
    ASSERT_EQ(rig.reader->WriteSweepTable(), OperationResult::Done);
    EXPECT_EQ(rig.simulator.peek(20480), 128);
    EXPECT_EQ(rig.simulator.peek(20481), 41);
    EXPECT_EQ(rig.simulator.peek(20482), 73);

    ASSERT_EQ(rig.reader->ReadSweepTable(), OperationResult::Done);
    // The bit mask only tells which frequencies are in the table. That 128 came first shows in the
    // initial frequency alone.
    EXPECT_EQ(rig.config.n64InstrSweepPart1, (1ull << 0) | (1ull << 11) | (1ull << 21));
    EXPECT_EQ(rig.config.nInstrInitialSweepFreq, 128);
}

TEST_F(ReaderOnSimulator, RaisesTheLinkSpeedThroughRegister13)
{
    connect();
    rig.reader->SetMaxBaud(115200);
    // Setting the maximum only makes the speed unsettled; the change itself goes out with the next
    // cycle.
    EXPECT_FALSE(rig.reader->IsBaudSettled());

    rig.runCycles(1);
    // The register takes hundreds of baud: 1152 * 100 = 115200.
    EXPECT_EQ(writes().front(), (Written{13, {1152}}));
    EXPECT_EQ(rig.reader->GetBaud(), 115200u);
    EXPECT_EQ(rig.simulator.baud(), 115200);
    EXPECT_TRUE(rig.reader->IsBaudSettled());

    rig.simulator.clearRequestLog();
    rig.runCycles(1);
    const std::vector<LoggedRequest> reads = rig.requests(3);
    // all_of is true for an empty list, so without this check a cycle with no reads would pass.
    ASSERT_FALSE(reads.empty());
    EXPECT_TRUE(std::all_of(reads.begin(), reads.end(), [](const LoggedRequest& r) { return r.baud == 115200; }));
}

TEST_F(ReaderOnSimulator, FindsTheSpeedAgainAfterTheTesterChangedIt)
{
    connect();
    rig.reader->Close(false);
    // With the flag cleared, the check below proves that the base registers were read anew and not
    // just remembered from connect.
    rig.config.setHaveReadBaseRegs(false);
    rig.simulator.setBaud(57600);
    ASSERT_TRUE(rig.open(38400));

    EXPECT_EQ(rig.reader->Identify(true), OperationResult::Done);
    // The host hears of the speed that was found, once; the return to 38400 adds no second entry.
    EXPECT_EQ(rig.host.linkBauds, std::vector<quint32>{57600});
    EXPECT_TRUE(rig.config.haveReadBaseRegs());
    // Once found, the tester is given the speed the reader aims at.
    EXPECT_EQ(rig.simulator.baud(), 38400);
    EXPECT_EQ(rig.reader->GetBaud(), 38400u);
    rig.runCycles(1);
    EXPECT_TRUE(rig.reader->IsOpen());
}

TEST_F(ReaderOnSimulator, SilentTesterIsGivenUpAfterEightSends)
{
    connect();
    testersim::FaultSettings silent;
    // A share of 1 leaves every request unanswered.
    silent.silentShare = 1.0;
    rig.simulator.setFaults(silent);

    EXPECT_EQ(rig.reader->ReadRegisters(0, 17), OperationResult::Failed);
    // The tester logs an unanswered request in its own time; the reader's ticks do not wait for it.
    EXPECT_TRUE(rig.simulator.waitForRequests(8, std::chrono::seconds(10)));
    // The wait ends once eight requests are logged; this then fails if a ninth is there already.
    EXPECT_EQ(rig.requests(3).size(), 8u);
    EXPECT_FALSE(rig.reader->IsOpen());
    EXPECT_TRUE(rig.reader->IsLinkLost());
}

TEST_F(ReaderOnSimulator, BusyAndGarbledRepliesAreResentUntilTheValuesArrive)
{
    connect();
    testersim::FaultSettings faults;
    faults.busyShare = 0.25;
    faults.garbleShare = 0.2;
    faults.wrongLrcShare = 0.2;
    faults.seed = 7;
    rig.simulator.setFaults(faults);

    rig.host.sweepList = {128, 41, 73};
    ASSERT_EQ(rig.reader->WriteSweepTable(), OperationResult::Done);
    // Modbus allows at most 125 registers in one read, so 300 take at least three requests, and
    // each can meet a fault. The three written values must still land at the front.
    ASSERT_EQ(rig.reader->ReadRegisters(CInstReader::sweepTableRegister, 300), OperationResult::Done);
    ASSERT_EQ(rig.reader->GetReadResultCount(), 300u);
    EXPECT_EQ(rig.reader->GetReadResult(0), 128);
    EXPECT_EQ(rig.reader->GetReadResult(1), 41);
    EXPECT_EQ(rig.reader->GetReadResult(2), 73);

    // Only a lower bound: it shows that faults really occurred and the values did not arrive at
    // the first try.
    EXPECT_GT(rig.reader->GetTotalResends(), 3u);
    EXPECT_TRUE(rig.reader->IsOpen());
}

TEST_F(ReaderOnSimulator, ReadRefusedByTheTesterFails)
{
    connect();
    // The header has 17 registers; a read beyond them is answered with exception 2.
    EXPECT_EQ(rig.reader->ReadRegisters(0, 300), OperationResult::Failed);
    // A refusal is still an answer: the read fails without values but the link stays open, whereas
    // silence closes it.
    EXPECT_EQ(rig.reader->GetReadResultCount(), 0u);
    EXPECT_TRUE(rig.reader->IsOpen());
}

TEST_F(ReaderOnSimulator, VanishedTesterDropsTheLinkWithItsStatus)
{
    connect();
    // The pty disappears under an open port, so the next cycle meets a failing device and not just
    // a missing reply.
    rig.simulator.vanish();
    rig.runCycles(1);

    EXPECT_FALSE(rig.reader->IsOpen());
    EXPECT_TRUE(rig.reader->IsIdle());
    // Compared through the string table, so rewording the text does not break the test.
    EXPECT_EQ(scriptedPrompts().statusTexts[1].last(), loadString(949));
}

} // namespace
