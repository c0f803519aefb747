/*
 * Builds the named sets of records with which the recording memory can be filled. A scenario name
 * selects one or more helper functions, which append to a shared collector; the collector stamps,
 * seeds and encodes each record as it arrives. The order of the calls is therefore the order in
 * memory, and it also fixes the times and seeds. A separate list describes the scenarios for
 * display and has to be kept in step with the names tested at the end.
 */
#include "scenarios.h"

namespace testersim {

namespace {

constexpr int recordsPerBank = 512;

// Gathers encoded records and keeps a running clock. Each record takes the current time and then
// moves the clock on by one minute, starting from the default RecordTime.
struct Collector {
    std::vector<MemoryRecord> records;
    RecordTime clock;

    void add(uint8_t object, uint8_t test, MeasurementSetting setting, uint16_t flexWord = 0xFFFF)
    {
        RecordContent content;
        content.object = object;
        content.test = test;
        content.time = clock;
        content.setting = setting;
        content.flexWord = flexWord;
        // The seed is the record's position counted from 1. Records with equal settings thus get
        // different seeds, while a scenario starts from the same seeds on every run.
        content.seed = static_cast<uint32_t>(records.size() + 1);
        records.push_back(buildMemoryRecord(content));
        clock = addMinutes(clock, 1);
    }
};

// Trailing arguments may be left out: 128 Hz and zero distances are the defaults, and fields not
// set here keep those of MeasurementSetting.
MeasurementSetting setting(int function, double ohms, double hz = 128.0, double d = 0.0, double a = 0.0)
{
    MeasurementSetting s;
    s.function = function;
    s.earthOhms = ohms;
    s.frequencyHz = hz;
    s.distanceDMeters = d;
    s.distanceAMeters = a;
    return s;
}

void addSingles(Collector& c)
{
    c.add(1, 1, setting(2, 0.85));
    c.add(1, 2, setting(6, 12.5));
    c.add(1, 3, setting(12, 10.0, 128.0, 2.0));
    c.add(1, 4, setting(14, 25.0));
    c.add(2, 1, setting(16, 3.2, 1611.0));
    // Valid word, inputs 1 and 2, sensitivity x 1, two turns.
    c.add(2, 2, setting(17, 4.7), 0x1322);
    c.add(2, 3, setting(18, 8.4));
    c.add(2, 4, setting(5, 0.42));
}

void addSweep(Collector& c)
{
    // The initial sweep frequency first, then the swept ones upwards, as the tester runs them.
    for (double hz : {128.0, 41.0, 73.0, 293.0, 586.0})
        c.add(3, 1, setting(6, 6.8, hz));
}

void addProfile(Collector& c)
{
    // Each pair is distance d in metres, then ohms; distance a stays at 10 m.
    const double points[][2] = {{2.0, 10.0}, {4.0, 6.0}, {6.0, 4.5}, {8.0, 3.8}};
    for (const auto& point : points)
        c.add(4, 1, setting(15, point[1], 128.0, point[0], 10.0));
}

// Two fall-of-potential profiles of one electrode (a hemisphere of 1.6 m in 100 ohm-metres), the
// current probe 100 m out, then 20 m out, too close for a plateau; and a Wenner sounding over
// 3 m of 100 ohm-metres on 300 ohm-metres.
void addSoundings(Collector& c)
{
    // The values follow rho / 2 pi * (1/r - 1/d - 1/A + 1/(A - d)). For r = 1.6, d = 10 and A =
    // 100 that is 15.9155 * 0.52611 = 8.373 ohms.
    const double far[] = {8.373, 9.191, 9.485, 9.655, 9.788, 9.921, 10.091, 10.385, 11.203};
    const double near[] = {2.078, 6.167, 7.636, 8.488, 9.151, 9.815, 10.667, 12.136, 16.225};
    for (int i = 0; i < 9; ++i)
        c.add(6, 1, setting(19, far[i], 128.0, 10.0 * (i + 1), 100.0));
    for (int i = 0; i < 9; ++i)
        c.add(6, 2, setting(19, near[i], 128.0, 2.0 * (i + 1), 20.0));
    // Spacing in metres, then ohms. The apparent resistivity 2 pi * a * R rises from about 101
    // ohm-metres at 1 m to about 273 at 30 m, moving from the upper layer's value towards the
    // lower one's.
    const double wenner[][2] = {{1, 16.1316}, {2, 8.6366},  {3, 6.4211},  {5, 4.7869},
                                {8, 3.7186},  {12, 2.9052}, {20, 2.0154}, {30, 1.447}};
    for (const auto& point : wenner)
        c.add(7, 1, setting(12, point[1], 128.0, point[0]));
}

void addCoupling(Collector& c)
{
    // Function, then ohms; the function sits in a double array and is cast back below.
    const double parts[][2] = {{9, 2.1}, {7, 3.4}, {10, 1.2}, {8, 4.4}};
    for (const auto& part : parts)
        c.add(5, 1, setting(static_cast<int>(part[0]), part[1]));
}

void addFull(Collector& c, int banks)
{
    // Cycled through by record index, so neighbouring records differ in function.
    static constexpr int functions[] = {2, 6, 12, 14, 16, 18, 5, 13};
    const int total = banks * recordsPerBank;
    for (int i = 0; i < total; ++i) {
        const int function = functions[i % 8];
        // Only functions 12 and 13 get a distance d, which cycles from 2 to 6 m.
        const double d = function == 12 || function == 13 ? 2.0 + i % 5 : 0.0;
        const double a = function == 13 ? 1.0 : 0.0;
        // Tests run from 1 to 200, then the object number goes up. The last record of two banks, i
        // = 1023, is object 6, test 24, so both numbers fit a byte. The ohms run from 1.0 to 25.5
        // in steps of 0.5.
        c.add(static_cast<uint8_t>(1 + i / 200), static_cast<uint8_t>(1 + i % 200),
              setting(function, 1.0 + (i % 50) * 0.5, 128.0, d, a));
    }
}

} // namespace

const std::vector<ScenarioInfo>& scenarioList()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<ScenarioInfo> list = {
        {"empty", "no records"},
        {"singles", "8 single records of functions 2, 6, 12, 14, 16, 17, 18 and 5"},
        {"sweep", "a frequency sweep: 5 three-pole records at 128, 41, 73, 293 and 586 Hz"},
        {"profile", "a distance profile: 4 soil-potential records at d = 2, 4, 6 and 8 m"},
        {"coupling", "a coupling set: 4 records of functions 9, 7, 10 and 8"},
        {"standard", "singles, sweep, profile and coupling one after the other (21 records)"},
        {"soundings",
         "two fall-of-potential profiles (9 records of function 19 each, A = 100 and 20 m) and a "
         "Wenner sounding (8 records of function 12)"},
        {"full", "every slot filled: 512 single records per bank"},
    };
    return list;
}

// An empty list and no value mean different things: "empty" is a known scenario without records.
// Only "full" makes use of `banks`.
std::optional<std::vector<MemoryRecord>> scenarioRecords(std::string_view name, int banks)
{
    Collector c;
    if (name == "empty") {
    } else if (name == "singles") {
        addSingles(c);
    } else if (name == "sweep") {
        addSweep(c);
    } else if (name == "profile") {
        addProfile(c);
    } else if (name == "coupling") {
        addCoupling(c);
    } else if (name == "standard") {
        // The helpers use different object numbers (1 and 2, 3, 4, 5), so the joined sets stay
        // distinguishable in memory.
        addSingles(c);
        addSweep(c);
        addProfile(c);
        addCoupling(c);
    } else if (name == "soundings") {
        addSoundings(c);
    } else if (name == "full") {
        addFull(c, banks);
    } else {
        return std::nullopt;
    }
    return c.records;
}

} // namespace testersim
