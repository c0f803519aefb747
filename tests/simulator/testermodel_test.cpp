// The tester's behaviour behind its registers, driven directly with an injected time.
#include "simulator/testermodel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using namespace testersim;

namespace {

// These addresses hold for the newer firmware. The older one has its flags at 768 and takes
// commands at 769, so 769 means different things in the two layouts.
constexpr uint16_t statusFlagsNew = 769;
constexpr uint16_t commandNew = 1024;

// Drives the model without a link or a real clock: read and write first advance it to the given
// time in milliseconds. Where a test leaves the time out it is 0, which may lie before the time of
// an earlier call.
class Tester {
public:
    // The options are taken by value because resolving them fills in what was left open. The model
    // then starts at time 0.
    explicit Tester(InstrumentOptions options = {})
    {
        const std::string error = resolveInstrumentOptions(options);
        EXPECT_EQ(error, "");
        model = std::make_unique<TesterModel>(options, 0);
    }
    // Follows the order that the model needs: advance, check, and write only what the check let
    // through. Returns 0 or the exception code, so a refused write changes nothing.
    uint8_t write(uint16_t start, std::vector<uint16_t> values, int64_t now = 0)
    {
        model->advance(now);
        const uint8_t code = model->checkWrite(start, values);
        if (code == 0)
            model->write(start, values);
        return code;
    }
    uint16_t read(uint16_t address, int64_t now = 0)
    {
        // Advancing comes first so that a result due by now is already there when its register is
        // read.
        model->advance(now);
        model->observe(address, 1);
        EXPECT_TRUE(model->readable(address)) << address;
        return model->read(address);
    }
    bool flag(int bit, int64_t now = 0) { return read(model->oldFirmware() ? 768 : statusFlagsNew, now) & (1 << bit); }
    // Live channel i as the tester reports it: the value and whether it is present.
    std::pair<float, bool> channel(int i)
    {
        // This does not advance the model, so it shows the state of the last read or write.
        // Channel 14 is in registers 540 and 541, with its flags in the high byte of 575; bit 0
        // means present.
        const uint32_t bits = uint32_t{model->read(512 + 2 * i)} << 16 | model->read(513 + 2 * i);
        const uint16_t flags = model->read(568 + i / 2);
        return {std::bit_cast<float>(bits), ((i % 2 == 0 ? flags >> 8 : flags) & 1) != 0};
    }

    std::unique_ptr<TesterModel> model;
};

} // namespace

// Register 18 starts a measurement with 1 and stops it with 2. Flag bit 1 tells that it is
// running, bit 0 that a result waits for command 1.
TEST(TesterModel, AMeasurementRunsUntilStoppedAndEachResultWaitsForItsAcknowledgement)
{
    Tester t;
    EXPECT_FALSE(t.channel(0).second); // nothing measured yet
    ASSERT_EQ(t.write(18, {1}), 0);
    EXPECT_TRUE(t.flag(1, 10));
    EXPECT_TRUE(t.flag(0, 10));
    EXPECT_NEAR(t.channel(0).first, 12.5, 0.2);
    EXPECT_TRUE(t.channel(0).second);
    EXPECT_EQ(t.channel(14).first, 128.0f);
    EXPECT_FALSE(t.channel(3).second); // three-pole carries nothing in channel 3

    EXPECT_TRUE(t.flag(0, 20)); // an unacknowledged result is not replaced
    EXPECT_EQ(t.model->state().resultsTaken, 1);
    ASSERT_EQ(t.write(commandNew, {1}, 30), 0);
    EXPECT_FALSE(t.model->state().resultReady);
    ASSERT_EQ(t.write(1026, {73}, 40), 0); // the next sweep point
    EXPECT_TRUE(t.flag(0, 50));
    // Exactly one more result was taken since the acknowledgement, and it carries the frequency
    // written in between.
    EXPECT_EQ(t.model->state().resultsTaken, 2);
    EXPECT_EQ(t.channel(14).first, 73.0f);

    // A stop ends the measurement and takes the unacknowledged result with it.
    ASSERT_EQ(t.write(18, {2}, 60), 0);
    EXPECT_FALSE(t.flag(1, 70));
    EXPECT_FALSE(t.flag(0, 70));
    EXPECT_TRUE(t.channel(0).second); // the last result stays readable
}

TEST(TesterModel, ResultsComeAtTheirIntervalAndAMeasurementMayEndByItself)
{
    InstrumentOptions options;
    options.resultIntervalMs = 500;
    options.resultsPerMeasurement = 2;
    Tester t(options);
    t.write(18, {1}, 1000);
    EXPECT_FALSE(t.flag(0, 1499));
    // Started at 1000 with an interval of 500, the first result is due at 1500 and not a
    // millisecond earlier.
    EXPECT_TRUE(t.flag(0, 1500));
    t.write(commandNew, {1}, 1600);
    // The interval runs from the acknowledgement at 1600 and not from the last result, so the next
    // one is due at 2100 instead of 2000.
    EXPECT_FALSE(t.flag(0, 2099));
    EXPECT_TRUE(t.flag(0, 2100));
    // The second result ended the run; its result waits for the acknowledgement.
    EXPECT_FALSE(t.flag(1, 2100));
    t.write(commandNew, {1}, 2200);
    // Even long after the acknowledgement no third result comes, because the limit of two is
    // reached.
    EXPECT_FALSE(t.flag(0, 5000));
    EXPECT_EQ(t.model->state().resultsTaken, 2);
}

TEST(TesterModel, ACompensationRunMeasuresOnceAndTheLeadsAreReportedAfterwards)
{
    InstrumentOptions options;
    options.function = 2;
    Tester t(options);
    t.write(18, {1});
    EXPECT_TRUE(t.flag(0, 1));
    EXPECT_FALSE(t.channel(3).second); // no compensation yet

    t.write(18, {2});
    t.write(1025, {3});
    t.write(18, {1});
    EXPECT_TRUE(t.flag(0, 10));
    // Function 3 ends by itself after one result, without a limit set in the options.
    EXPECT_FALSE(t.flag(1, 10));
    EXPECT_NEAR(t.channel(0).first, 0.25, 0.01);
    EXPECT_EQ(t.channel(3).first, 0.25f);

    t.write(commandNew, {1});
    t.write(1025, {2});
    t.write(18, {1}, 20);
    EXPECT_TRUE(t.flag(0, 30));
    EXPECT_EQ(t.channel(3).first, 0.25f);
    EXPECT_TRUE(t.channel(3).second);
    // The leads are reported beside the result and not subtracted from it: channel 0 still reads
    // about 12.5, as before the compensation.
    EXPECT_NEAR(t.channel(0).first, 12.5, 0.2);
}

TEST(TesterModel, CommandValuesChangeTheStatusFlags)
{
    struct Case {
        uint16_t command;
        int bit;
        bool set;
    };
    // The commands come in pairs that act on the same bit in opposite ways, and one tester runs
    // them in order. The second of a pair therefore has to change the bit and cannot pass on a
    // default.
    const Case cases[] = {
        {2, 2, true},   {4, 2, false},   {16, 4, true},    {8, 4, false},  {32, 5, false},   {64, 5, true},
        {256, 6, true}, {128, 6, false}, {1024, 8, false}, {512, 8, true}, {8192, 11, true}, {16384, 11, false},
    };
    Tester t;
    for (const Case& c : cases) {
        ASSERT_EQ(t.write(commandNew, {c.command}), 0) << c.command;
        EXPECT_EQ(t.flag(c.bit), c.set) << "command " << c.command;
    }
    t.write(commandNew, {2048});
    // The voltage limit shows in a live channel, so a measurement is needed before it can be read.
    t.write(18, {1});
    EXPECT_TRUE(t.flag(0, 1));
    EXPECT_EQ(t.channel(8).first, 16.0f); // the test voltage limit
}

TEST(TesterModel, OldFirmwareHasTheOlderRegisterLayout)
{
    InstrumentOptions options;
    options.generation = FirmwareGeneration::Old;
    Tester t(options);
    // Version 1.14 in packed decimal.
    EXPECT_EQ(t.read(10), 0x0114);
    EXPECT_TRUE(t.model->readable(772));
    // Code 2 is the reply for a register that does not exist here; commands go to 769 in this
    // layout.
    EXPECT_EQ(t.write(1024, {2}), 2);
    EXPECT_EQ(t.write(769, {2}), 0);
    EXPECT_TRUE(t.flag(2)); // word 0 is the flag word
    EXPECT_EQ(t.write(770, {12}), 0);
    EXPECT_EQ(t.read(770), 12); // word 2 is the function
    EXPECT_EQ(t.read(772), 0);  // word 4: no error
    // The settings follow the command word closely in this layout: function at 770 and frequency
    // at 771, against 1025 and 1026 in the newer one.
    EXPECT_EQ(t.write(771, {513}), 0);
    EXPECT_EQ(t.model->state().frequencyHz, 513);
    EXPECT_FALSE(t.model->readable(32752)); // one bank, no bank register

    Tester newer;
    EXPECT_FALSE(newer.model->readable(772));
    // The same address that took a command above is the read-only flag word here.
    EXPECT_EQ(newer.write(769, {2}), 2);
}

TEST(TesterModel, AFunctionTheModelLacksIsRefusedByKeepingTheOldOne)
{
    struct Case {
        uint16_t model;
        FirmwareGeneration generation;
        int function;
        int result;
    };
    const Case cases[] = {
        {5711, FirmwareGeneration::New, 17, 6}, {5711, FirmwareGeneration::New, 16, 16},
        {5710, FirmwareGeneration::New, 18, 6}, {5712, FirmwareGeneration::New, 15, 15},
        {5710, FirmwareGeneration::Old, 14, 6}, {5712, FirmwareGeneration::Old, 3, 6},
        {5712, FirmwareGeneration::New, 3, 3},
    };
    for (const Case& c : cases) {
        InstrumentOptions options;
        options.model = c.model;
        options.generation = c.generation;
        Tester t(options);
        // The return code is not looked at; what counts is the function afterwards, where 6 is the
        // one the tester started with.
        t.write(t.model->oldFirmware() ? 770 : 1025, {static_cast<uint16_t>(c.function)});
        EXPECT_EQ(t.model->state().function, c.result) << c.model << " function " << c.function;
    }
    // A function with a fixed mode sets it, as the switch on the tester would.
    Tester t;
    t.write(1025, {1});
    EXPECT_FALSE(t.flag(5));
    t.write(1025, {16});
    EXPECT_TRUE(t.flag(5));
    // Choosing function 16 also sets the frequency, although none was written.
    EXPECT_EQ(t.read(1026), 1611);
}

TEST(TesterModel, SystemWordAlarmEraseAndFlexibleSensorWord)
{
    InstrumentOptions options;
    options.function = 2;
    Tester t(options);
    // Without records in the memory the erase below would prove nothing.
    ASSERT_GT(t.model->state().recordCount, 0);
    // Alarm on, below 100 ohms: 12.5 ohms raises bit 10 with the result.
    t.write(256, {0x0800 | 0x0400 | 100});
    t.write(18, {1});
    EXPECT_TRUE(t.flag(10, 1));
    t.write(18, {2});
    // The stop takes the result away, and the alarm bit goes with it.
    EXPECT_FALSE(t.flag(10, 2));

    // Bit 15 erases the recording memory and leaves the settings alone.
    t.write(256, {0x8000});
    EXPECT_EQ(t.model->state().recordCount, 0);
    // Bit 15 acts once and is not stored: the word still reads as it did before the erase.
    EXPECT_EQ(t.read(256), 0x0800 | 0x0400 | 100);
    EXPECT_EQ(t.read(32768), 0xFFFF);

    // The flexible-sensor word shows in status word 3 with its valid bit, for function 17 only.
    t.write(1029, {0x0312});
    EXPECT_EQ(t.read(771), 0);
    t.write(1025, {17});
    // 0x1000 is the valid bit, added to the written 0x0312. The word written under function 2 was
    // kept and shows once function 17 is chosen.
    EXPECT_EQ(t.read(771), 0x1312);
}

TEST(TesterModel, ClockFrequencyListSweepTableAndLinkSpeed)
{
    InstrumentOptions options;
    options.clockStart = 1700000000;
    Tester t(options);
    // The clock counts seconds in two registers, high word first. Five seconds after the start it
    // has gone from 1700000000 to 1700000005.
    EXPECT_EQ(uint32_t{t.read(15, 5000)} << 16 | t.read(16, 5000), 1700000005u);
    t.write(15, {0x6000, 0x0010}, 5000);
    // It was set to 0x60000010 at 5000 ms and runs on from there, two seconds by 7000 ms.
    EXPECT_EQ(uint32_t{t.read(15, 7000)} << 16 | t.read(16, 7000), 0x60000012u);

    // Register 24577 holds the number of entries, and they follow two registers apart: entry 91 is
    // at 24578 + 180.
    EXPECT_EQ(t.read(24577), 91);
    EXPECT_EQ(t.read(24578), 410);
    EXPECT_EQ(t.read(24578 + 2 * 90), 50780);
    InstrumentOptions small;
    small.model = 5711;
    Tester smaller(small);
    EXPECT_EQ(smaller.read(24577), 48);
    EXPECT_EQ(smaller.read(24578 + 2 * 47), 5130);
    // Past its 48 entries the shorter list can still be read and gives 0.
    EXPECT_EQ(smaller.read(24578 + 2 * 48), 0);

    // The delivered sweep table: initial frequency, then the swept ones, then the end mark.
    EXPECT_EQ(smaller.read(20480), 128);
    EXPECT_EQ(smaller.read(20481), 41);
    EXPECT_EQ(smaller.read(20485), 0xFFFF);
    // A write at the start of the table replaces it whole.
    t.write(20480, {73, 41, 73});
    EXPECT_EQ(t.read(20482), 73);
    // Three values were written, and the end mark after them was set by the model.
    EXPECT_EQ(t.read(20483), 0xFFFF);

    t.write(13, {1152});
    // The change is handed out once and then forgotten. The model does not switch by itself, which
    // leaves the slave free to send its reply at the old speed first.
    EXPECT_EQ(t.model->takeSpeedChange(), 115200);
    EXPECT_EQ(t.model->takeSpeedChange(), std::nullopt);
    EXPECT_EQ(t.read(13), 384); // still the old speed until the slave switches
}

TEST(TesterModel, PinnedRegistersAnswerTheirValue)
{
    Tester t;
    // A pinned value hides the real one without changing it, so the register reads 0 again after
    // unpin.
    t.model->pin(768, 197);
    EXPECT_EQ(t.read(768), 197);
    t.model->unpin(768);
    EXPECT_EQ(t.read(768), 0);
}

TEST(InstrumentOptions, ImpossibleTestersAreRefused)
{
    struct Case {
        FirmwareGeneration generation;
        uint16_t firmware;
        int banks;
        int baud;
        const char* scenario;
        bool valid;
    };
    // A 0 for firmware or banks leaves the choice to the resolver. Version 0x0204 goes with one
    // bank and 0x0300 does not, and the old generation cannot have two.
    const Case cases[] = {
        {FirmwareGeneration::New, 0, 0, 38400, "standard", true},
        {FirmwareGeneration::New, 0, 1, 38400, "standard", true},
        {FirmwareGeneration::Old, 0, 2, 38400, "standard", false},
        {FirmwareGeneration::New, 0x0204, 2, 38400, "standard", false},
        {FirmwareGeneration::New, 0x0300, 1, 38400, "standard", false},
        {FirmwareGeneration::New, 0, 0, 4800, "standard", false},
        {FirmwareGeneration::New, 0, 0, 38400, "nonsense", false},
    };
    for (const Case& c : cases) {
        InstrumentOptions options;
        options.generation = c.generation;
        options.firmwareVersion = c.firmware;
        options.banks = c.banks;
        options.baud = c.baud;
        options.scenario = c.scenario;
        EXPECT_EQ(resolveInstrumentOptions(options).empty(), c.valid) << c.firmware << " " << c.banks << " " << c.baud;
    }
    InstrumentOptions oneBank;
    oneBank.banks = 1;
    resolveInstrumentOptions(oneBank);
    // With one bank asked for and no version given, the resolver picks a version that fits.
    EXPECT_EQ(oneBank.firmwareVersion, 0x0204);
}
