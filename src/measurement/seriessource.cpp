#include "seriessource.h"

SeriesSample SeriesSource::sample(int channel, qsizetype point) const
{
    SeriesSample one;
    const std::span<const SeriesSample> got = read(channel, point, std::span(&one, 1));
    return got.empty() ? SeriesSample{} : got.front();
}
