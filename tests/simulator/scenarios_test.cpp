// The recording memory: what each scenario holds, the record layout word by word, and the banks.
#include "simulator/recordingmemory.h"
#include "simulator/scenarios.h"
#include "simulator/testermodel.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

using namespace testersim;

namespace {

// Words 6 + 2c and 7 + 2c hold channel c as the bits of a 32-bit float, high word first: channel
// 14 sits in words 34 and 35.
float channelValue(const MemoryRecord& record, int channel)
{
    return std::bit_cast<float>(uint32_t{record[6 + 2 * channel]} << 16 | record[7 + 2 * channel]);
}

// The flag bytes are packed two channels to a word from word 42 on, the even channel in the high
// byte: channel 3 is the low byte of word 43.
uint8_t channelFlags(const MemoryRecord& record, int channel)
{
    const uint16_t word = record[42 + channel / 2];
    return static_cast<uint8_t>(channel % 2 == 0 ? word >> 8 : word & 0xFF);
}

int function(const MemoryRecord& record)
{
    return record[2] >> 8;
}

// An unknown scenario gives an empty list here, so a test that indexes the result must name one
// that exists.
std::vector<MemoryRecord> records(const char* name, int banks = 2)
{
    return scenarioRecords(name, banks).value_or(std::vector<MemoryRecord>{});
}

} // namespace

TEST(Scenarios, HoldTheirRecordCountsInTheMemory)
{
    struct Case {
        const char* name;
        int banks;
        int count;
    };
    const Case cases[] = {{"empty", 2, 0},      {"singles", 2, 8},  {"sweep", 1, 5},
                          {"profile", 2, 4},    {"coupling", 2, 4}, {"standard", 1, 21},
                          {"soundings", 1, 26}, {"full", 1, 512},   {"full", 2, 1024}};
    for (const Case& c : cases) {
        const auto list = scenarioRecords(c.name, c.banks);
        ASSERT_TRUE(list) << c.name;
        // Counting goes through a loaded memory rather than the size of the list, so a record lost
        // in loading would show. One bank takes 512 records of 64 registers, which fills 32768 to
        // 65535.
        RecordingMemory memory(c.banks);
        memory.load(*list);
        EXPECT_EQ(memory.recordCount(), c.count) << c.name << " in " << c.banks << " banks";
    }
    EXPECT_FALSE(scenarioRecords("nothing such", 1));
    for (const ScenarioInfo& info : scenarioList())
        EXPECT_TRUE(scenarioRecords(info.name, 2)) << info.name;
}

TEST(Scenarios, ARecordCarriesIdentifierFunctionPackedDateValuesAndFlags)
{
    const MemoryRecord first = records("singles")[0];
    EXPECT_EQ(first[0], 0x0101); // object 1, test 1
    EXPECT_EQ(first[2], 0x0200); // function 2 in the high byte
    // Date and time are packed decimal, two digits to a byte: 0x2503 reads as 25 and 03.
    EXPECT_EQ(first[3], 0x2503); // 2025, March
    EXPECT_EQ(first[4], 0x1409); // the 14th, 9 o'clock
    EXPECT_EQ(first[5], 0x3000); // 30 minutes, 0 seconds
    EXPECT_NEAR(channelValue(first, 0), 0.85, 0.01);
    EXPECT_EQ(channelFlags(first, 0), 0x01); // present, DC
    EXPECT_EQ(channelFlags(first, 3), 0x00); // no compensation recorded
    EXPECT_EQ(first[51], 0xFFFF);

    const MemoryRecord threePole = records("singles")[1];
    EXPECT_EQ(threePole[5], 0x3100); // one minute later
    EXPECT_EQ(channelValue(threePole, 14), 128.0f);
    EXPECT_EQ(channelFlags(threePole, 5), 0x05);  // a voltage measured in AC
    EXPECT_EQ(channelFlags(threePole, 15), 0x00); // the three-pole distances are not stored

    const MemoryRecord wenner = records("singles")[2];
    EXPECT_EQ(channelValue(wenner, 15), 2.0f);
    // The Wenner formula 2πaR with the spacing a = 2.0 from channel 15: channel 17 must be about
    // 12.57 times the resistance in channel 0.
    EXPECT_NEAR(channelValue(wenner, 17), 2 * 3.14159265 * 2.0 * channelValue(wenner, 0), 0.01);

    const MemoryRecord flex = records("singles")[5];
    EXPECT_EQ(function(flex), 17);
    EXPECT_EQ(flex[51], 0x1322);
}

TEST(Scenarios, SeriesShareTheirIdentifierAndVaryTheirKey)
{
    const auto sweep = records("sweep");
    std::vector<float> frequencies;
    for (const MemoryRecord& r : sweep) {
        EXPECT_EQ(r[0], sweep[0][0]);
        EXPECT_EQ(function(r), 6);
        frequencies.push_back(channelValue(r, 14));
    }
    EXPECT_EQ(frequencies, (std::vector<float>{128, 41, 73, 293, 586}));

    const auto profile = records("profile");
    std::vector<float> distances;
    for (const MemoryRecord& r : profile) {
        EXPECT_EQ(r[0], profile[0][0]);
        EXPECT_EQ(function(r), 15);
        EXPECT_EQ(channelValue(r, 16), 10.0f);
        distances.push_back(channelValue(r, 15));
    }
    EXPECT_EQ(distances, (std::vector<float>{2, 4, 6, 8}));

    std::vector<int> couplingFunctions;
    for (const MemoryRecord& r : records("coupling"))
        couplingFunctions.push_back(function(r));
    EXPECT_EQ(couplingFunctions, (std::vector<int>{9, 7, 10, 8}));

    std::set<uint16_t> identifiers;
    for (const MemoryRecord& r : records("full"))
        identifiers.insert(r[0]);
    // A set drops duplicates, so 1024 entries mean that no two records of the full two-bank memory
    // share word 0.
    EXPECT_EQ(identifiers.size(), 1024u);
}

TEST(Scenarios, TheBankRegisterSelectsTheSecondBank)
{
    InstrumentOptions options;
    options.scenario = "full";
    // The options are resolved before the model is built from them; an empty string means they
    // describe a possible tester.
    ASSERT_EQ(resolveInstrumentOptions(options), "");
    TesterModel tester(options, 0);
    const auto all = records("full");
    // Slots are 64 registers apart and a bank has 512 of them, so the last one starts at 65472,
    // which still fits 16 bits.
    const uint16_t lastSlot = 32768 + 64 * 511;
    EXPECT_EQ(tester.read(32768), all[0][0]);
    EXPECT_EQ(tester.read(lastSlot), all[511][0]);
    EXPECT_EQ(tester.read(32768 + 52), 0xFFFF); // the unused end of a slot
    ASSERT_EQ(tester.checkWrite(32752, {3}), 0);
    tester.write(32752, {3});
    EXPECT_EQ(tester.read(32752), 3);
    // With 3 in the bank register the same addresses show the second bank, whose slot 0 is record
    // 512 of the list.
    EXPECT_EQ(tester.read(32768), all[512][0]);
    EXPECT_EQ(tester.read(lastSlot + 51), all[1023][51]);

    // The memory can be refilled while running.
    ASSERT_TRUE(tester.loadScenario("empty"));
    EXPECT_EQ(tester.read(32768), 0xFFFF);
}

TEST(Scenarios, RecordTimesCarryOverTheCalendar)
{
    // One minute past 23:59:30 carries through minute, hour and day at once, while the seconds
    // stay at 30.
    const RecordTime late{2024, 2, 28, 23, 59, 30};
    const RecordTime next = addMinutes(late, 1);
    EXPECT_EQ(next.month, 2);
    EXPECT_EQ(next.day, 29); // a leap year
    EXPECT_EQ(next.hour, 0);
    EXPECT_EQ(next.minute, 0);
    EXPECT_EQ(next.second, 30);
}
