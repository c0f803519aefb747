/*
 * Each call reads the trend of the referenced live data directly and nothing is cached, so counts
 * and keys follow the current trend. The first point decides the kind of key, and both single
 * lookups and block reads use that decision.
 */
#include "liveseries.h"

#include "crealtimedata.h"

#include <algorithm>

qsizetype LiveSeries::pointCount() const
{
    return data_.GetCount();
}

SeriesKey LiveSeries::keyKind() const
{
    // A trend either has the clock for all its points or for none (no header was decoded yet).
    return data_.GetCount() > 0 && data_.GetTime(0) != 0 ? SeriesKey::Time : SeriesKey::Index;
}

bool LiveSeries::hasChannel(int channel) const
{
    return data_.hasParameter(function_, channel);
}

double LiveSeries::key(qsizetype point) const
{
    return keyKind() == SeriesKey::Time ? double(data_.GetTime(int(point))) : double(point);
}

std::span<const SeriesSample> LiveSeries::read(int channel, qsizetype first, std::span<SeriesSample> buffer) const
{
    const std::span<const CTrendDataPoint> trend = data_.trend();
    if (first < 0 || first >= qsizetype(trend.size()))
        return {};
    // With 250 points, first 200 and a buffer of 100, only 50 samples are filled.
    const qsizetype count = std::min(qsizetype(buffer.size()), qsizetype(trend.size()) - first);
    // An unknown channel still yields keys, but must not be used as an index into a point's
    // arrays.
    const bool known = hasChannel(channel);
    const double factor = known ? data_.displayFactor(function_, channel) : 1;
    const bool byTime = keyKind() == SeriesKey::Time;
    for (qsizetype i = 0; i < count; ++i) {
        const CTrendDataPoint& p = trend[size_t(first + i)];
        SeriesSample& s = buffer[size_t(i)];
        s.key = byTime ? double(p.time) : double(first + i);
        if (known) {
            s.value = p.values[size_t(channel)] * factor;
            s.state = sampleState(p.present[size_t(channel)], p.quality[size_t(channel)]);
        } else {
            s.value = 0;
            s.state = SampleState::NoValue;
        }
    }
    // The result is a view of the caller's buffer.
    return buffer.first(size_t(count));
}
