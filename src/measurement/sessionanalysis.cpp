#include "measurement/sessionanalysis.h"

#include "measurement/csaveddownloaddata.h"
#include "measurement/measurementfunctions.h"
#include "measurement/structrecordindextype.h"

#include <algorithm>

namespace {
namespace Fn = MeasurementFunction;

constexpr int mainChannel = 0;
constexpr int distanceDChannel = 15;
constexpr int distanceAChannel = 16;
constexpr int resistivityChannel = 17;

QList<const structRecordIndexType*> recordsOf(const CSavedDownloadData& session)
{
    QList<const structRecordIndexType*> records;
    for (int i = 0; i < std::max(session.recordCount(), 1); ++i)
        if (const structRecordIndexType* record = session.record(i))
            records.append(record);
    return records;
}

std::optional<SessionAnalysis::FallOfPotential> fallOfPotentialOf(const CSavedDownloadData& session)
{
    const int f = session.currentFunction();
    if (session.sessionKind() != CSavedDownloadData::DistanceProfile
        || (f != Fn::ThreePole && f != Fn::ThreePoleWithDistances))
        return std::nullopt;
    SessionAnalysis::FallOfPotential profile{0, {}, {}};
    for (const structRecordIndexType* record : recordsOf(session)) {
        if (record->hasValue(distanceAChannel))
            profile.currentProbeDistance =
                std::max(profile.currentProbeDistance, record->fValue[size_t(distanceAChannel)]);
        if (record->hasValue(distanceDChannel) && record->hasValue(mainChannel))
            profile.readings.append({record->fValue[size_t(distanceDChannel)], record->fValue[size_t(mainChannel)]});
    }
    if (profile.readings.isEmpty() || profile.currentProbeDistance <= 0)
        return std::nullopt;
    profile.analysis = analyseFallOfPotential(profile.readings, profile.currentProbeDistance);
    return profile;
}

std::optional<SessionAnalysis::Sounding> soundingOf(const CSavedDownloadData& session)
{
    const int f = session.currentFunction();
    if (session.sessionKind() != CSavedDownloadData::DistanceProfile
        || (f != Fn::FourPoleWenner && f != Fn::FourPoleSchlumberger))
        return std::nullopt;
    SessionAnalysis::Sounding sounding{
        f == Fn::FourPoleWenner ? ElectrodeArray::Wenner : ElectrodeArray::Schlumberger, {}, std::nullopt};
    for (const structRecordIndexType* record : recordsOf(session)) {
        if (!record->hasValue(distanceDChannel) || !record->hasValue(resistivityChannel))
            continue;
        const double a = record->hasValue(distanceAChannel) ? record->fValue[size_t(distanceAChannel)] : 0;
        sounding.readings.append(
            {record->fValue[size_t(distanceDChannel)], a, record->fValue[size_t(resistivityChannel)]});
    }
    if (sounding.readings.isEmpty())
        return std::nullopt;
    std::stable_sort(sounding.readings.begin(), sounding.readings.end(),
                     [](const SoundingReading& x, const SoundingReading& y) { return x.spacing < y.spacing; });
    sounding.fit = fitTwoLayerModel(sounding.array, sounding.readings);
    return sounding;
}
} // namespace

SessionAnalysis analyseSession(const CSavedDownloadData& session)
{
    return {fallOfPotentialOf(session), soundingOf(session)};
}
