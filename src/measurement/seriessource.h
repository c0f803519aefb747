#pragma once

#include "seriessample.h"

#include <QtGlobal>

#include <span>

// The channels of a data source as series of (key, value, state), for the live trend and for
// recorded sessions alike, so that one graph engine and one envelope serve both.
class SeriesSource {
public:
    virtual ~SeriesSource() = default;

    virtual qsizetype pointCount() const = 0;
    virtual SeriesKey keyKind() const = 0;
    // The channel carries a quantity in this source (else every point of it has no value).
    virtual bool hasChannel(int channel) const = 0;
    virtual double key(qsizetype point) const = 0;

    // Up to buffer.size() points of `channel` from `first` on, either in `buffer` or in storage of
    // the source's own; valid until the source changes. Empty past the end.
    virtual std::span<const SeriesSample> read(int channel, qsizetype first, std::span<SeriesSample> buffer) const = 0;

    SeriesSample sample(int channel, qsizetype point) const;
};
