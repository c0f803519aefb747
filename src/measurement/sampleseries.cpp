#include "sampleseries.h"

#include <algorithm>

double SampleSeries::key(qsizetype point) const
{
    return point >= 0 && point < pointCount() ? samples_[size_t(point)].key : 0;
}

std::span<const SeriesSample> SampleSeries::read(int channel, qsizetype first, std::span<SeriesSample> buffer) const
{
    if (channel != 0 || first < 0 || first >= pointCount())
        return {};
    const qsizetype count = std::min(qsizetype(buffer.size()), pointCount() - first);
    return std::span(samples_).subspan(size_t(first), size_t(count));
}
