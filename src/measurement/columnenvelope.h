#pragma once

#include "keyaxis.h"
#include "seriessample.h"

#include <QtGlobal>

#include <optional>
#include <span>
#include <utility>
#include <vector>

class SeriesSource;

// What the points of one channel that fall into one pixel column leave to draw, taken in key
// order: where the trace enters and leaves the column, its extremes, whether it joins the column
// before without a gap, the values that stand alone, and which states the points carried.
struct EnvelopeColumn {
    int count = 0;      // points in the column, with or without a value
    int valueCount = 0; // of them with a value; entry .. maximum are valid only then
    double entry = 0;   // the first value in key order
    double exit = 0;    // the last value in key order
    double minimum = 0;
    double maximum = 0;
    // The point before the entry has a value, so a line joins the previous column's exit.
    bool joinsPrevious = false;
    // Values without a neighbour that has one; their extremes.
    bool hasIsolated = false;
    double isolatedMinimum = 0;
    double isolatedMaximum = 0;
    quint8 states = 0; // bit 1 << SampleState of every point

    bool hasValue() const { return valueCount > 0; }
    bool saw(SampleState state) const { return states & (1u << unsigned(state)); }
    bool operator==(const EnvelopeColumn&) const = default;
};

// The minimum/maximum envelope of a channel over the pixel columns of a key axis, so that a graph
// draws in time that follows its pixels, not its points. Points are taken in key order; a series
// whose keys fall or are unordered is ordered first (stable, so equal keys keep series order).
// Points without a finite key are left out; a value that is not finite counts as no value.
class ColumnEnvelope {
public:
    // Points first .. first + count - 1 of `channel`.
    static ColumnEnvelope compute(const SeriesSource& source, int channel, qsizetype first, qsizetype count,
                                  const KeyAxis& axis);
    static ColumnEnvelope compute(std::span<const SeriesSample> samples, const KeyAxis& axis);

    const std::vector<EnvelopeColumn>& columns() const { return columns_; }
    // The smallest and largest value of all columns; none without values.
    std::optional<std::pair<double, double>> valueRange() const;

private:
    explicit ColumnEnvelope(int columns) : columns_(size_t(columns)) {}

    std::vector<EnvelopeColumn> columns_;
};
