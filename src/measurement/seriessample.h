#pragma once

#include <QtGlobal>

// What one point of a channel holds, as a graph needs it: a value, a value the instrument flagged
// below its range or in overflow, or no value at all (the trace breaks there).
enum class SampleState : quint8 {
    Value = 0,
    BelowRange = 1,
    Overflow = 2,
    NoValue = 3,
};

// What the key of a series measures.
enum class SeriesKey : quint8 {
    Time,      // seconds since 1970 UTC
    Frequency, // hertz
    Distance,  // millimetres
    Index,     // the position in the series
};

struct SeriesSample {
    double key = 0;
    double value = 0;
    SampleState state = SampleState::NoValue;

    bool hasValue() const { return state != SampleState::NoValue; }
};

// The state of a channel from its presence code (1 = a value) and its quality flag.
constexpr SampleState sampleState(int present, int quality)
{
    if (present != 1)
        return SampleState::NoValue;
    if (quality == 1)
        return SampleState::BelowRange;
    if (quality == 2)
        return SampleState::Overflow;
    return SampleState::Value;
}
