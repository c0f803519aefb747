#pragma once

#include "measurementvalues.h"

#include <array>
#include <cstdint>

namespace testersim {

constexpr int recordWordCount = 52;
using MemoryRecord = std::array<uint16_t, recordWordCount>;

// When a record was made, as the tester's local clock shows it.
struct RecordTime {
    int year = 2025;
    int month = 3;
    int day = 14;
    int hour = 9;
    int minute = 30;
    int second = 0;
};

struct RecordContent {
    uint8_t object = 1;
    uint8_t test = 1;
    uint16_t word1 = 0;
    RecordTime time;
    MeasurementSetting setting;
    uint16_t flexWord = 0xFFFF; // function 17 only
    uint32_t seed = 1;          // drives the small variation of the values
};

// The 52 words the tester keeps for one recorded measurement: identifier, function, packed
// decimal date and time, 18 channel values (single precision, high word first), their flag
// bytes two to a word, and the flexible-sensor word.
MemoryRecord buildMemoryRecord(const RecordContent& content);

// `minutes` after `time`, with the calendar carried.
RecordTime addMinutes(const RecordTime& time, int minutes);

} // namespace testersim
