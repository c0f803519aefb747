#include "sessionseries.h"

#include "catalogueoptions.h"
#include "channellayout.h"
#include "csaveddownloaddata.h"
#include "displayunits.h"
#include "structrecordindextype.h"

#include <algorithm>

namespace {

constexpr int frequencyChannel = 14;

} // namespace

qsizetype SessionSeries::pointCount() const
{
    return std::max(session_.recordCount(), 1);
}

SeriesKey SessionSeries::keyKind() const
{
    if (session_.sessionKind() == CSavedDownloadData::DistanceProfile)
        return SeriesKey::Distance;
    if (session_.sessionKind() == CSavedDownloadData::FrequencySeries && session_.keyChannel() == frequencyChannel)
        return SeriesKey::Frequency;
    return SeriesKey::Index;
}

bool SessionSeries::hasChannel(int channel) const
{
    return channel >= 0 && channel < structRecordIndexType::channelCount
        && ParameterCatalogue::channelLabelId(session_.currentFunction(), channel,
                                              CatalogueOptions::of(session_.configuration()))
        != 0;
}

double SessionSeries::key(qsizetype point) const
{
    const structRecordIndexType* record = session_.record(int(point));
    if (!record || keyKind() == SeriesKey::Index)
        return double(point);
    return double(session_.recordKey(session_.sessionKind(), *record).value_or(point));
}

std::span<const SeriesSample> SessionSeries::read(int channel, qsizetype first, std::span<SeriesSample> buffer) const
{
    if (first < 0 || first >= pointCount())
        return {};
    const qsizetype count = std::min(qsizetype(buffer.size()), pointCount() - first);
    const bool known = hasChannel(channel);
    const CatalogueOptions options = CatalogueOptions::of(session_.configuration());
    for (qsizetype i = 0; i < count; ++i) {
        const structRecordIndexType& record = *session_.record(int(first + i));
        SeriesSample& s = buffer[size_t(i)];
        s.key = key(first + i);
        if (known) {
            s.value = ParameterCatalogue::toDisplayUnits(record, channel, options);
            s.state = sampleState(record.nValueStatus[size_t(channel)], record.nValueFlag[size_t(channel)]);
        } else {
            s.value = 0;
            s.state = SampleState::NoValue;
        }
    }
    return buffer.first(size_t(count));
}
