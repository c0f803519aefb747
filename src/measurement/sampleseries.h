#pragma once

#include "seriessource.h"

#include <vector>

// One channel (channel 0) held as samples: step-voltage profiles, computed curves and fixtures.
class SampleSeries : public SeriesSource {
public:
    SampleSeries(SeriesKey keyKind, std::vector<SeriesSample> samples) : samples_(std::move(samples)), keyKind_(keyKind)
    {
    }

    qsizetype pointCount() const override { return qsizetype(samples_.size()); }
    SeriesKey keyKind() const override { return keyKind_; }
    bool hasChannel(int channel) const override { return channel == 0; }
    double key(qsizetype point) const override;
    std::span<const SeriesSample> read(int channel, qsizetype first, std::span<SeriesSample> buffer) const override;

private:
    std::vector<SeriesSample> samples_;
    SeriesKey keyKind_;
};
