#pragma once

#include "seriessource.h"

class CRealTimeData;

// The trend of the live data as series, in display units, keyed by the instrument clock; by the
// position in the trend when the points carry no clock time.
class LiveSeries : public SeriesSource {
public:
    // `function` chooses labels and units; the live data must outlive the series.
    LiveSeries(const CRealTimeData& data, int function) : data_(data), function_(function) {}

    qsizetype pointCount() const override;
    SeriesKey keyKind() const override;
    bool hasChannel(int channel) const override;
    double key(qsizetype point) const override;
    std::span<const SeriesSample> read(int channel, qsizetype first, std::span<SeriesSample> buffer) const override;

private:
    const CRealTimeData& data_;
    int function_;
};
