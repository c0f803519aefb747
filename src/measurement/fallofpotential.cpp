#include "measurement/fallofpotential.h"

#include "measurement/slopemethodtable.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double goldenRatioPoint = 0.618;
constexpr double checkOffset = 0.1;

std::optional<double> profileAt(const QList<ProbeReading>& sorted, double distance)
{
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const ProbeReading& right = sorted[i];
        if (right.distance < distance)
            continue;
        if (right.distance == distance)
            return right.resistance;
        if (i == 0)
            return std::nullopt;
        const ProbeReading& left = sorted[i - 1];
        const double fraction = (distance - left.distance) / (right.distance - left.distance);
        return left.resistance + fraction * (right.resistance - left.resistance);
    }
    return std::nullopt;
}

void applyRule618(FallOfPotentialAnalysis& analysis, const QList<ProbeReading>& sorted, double c)
{
    analysis.resistanceAt618 = profileAt(sorted, goldenRatioPoint * c);
    analysis.resistanceBelow = profileAt(sorted, (goldenRatioPoint - checkOffset) * c);
    analysis.resistanceAbove = profileAt(sorted, (goldenRatioPoint + checkOffset) * c);
    if (!analysis.resistanceAt618 || !analysis.resistanceBelow || !analysis.resistanceAbove)
        return;
    const double middle = *analysis.resistanceAt618;
    const double spread =
        std::max(std::fabs(*analysis.resistanceBelow - middle), std::fabs(*analysis.resistanceAbove - middle));
    if (middle <= 0) {
        analysis.plateau = PlateauCheck::NoPlateau;
        return;
    }
    analysis.deviation = spread / middle;
    analysis.plateau = *analysis.deviation <= plateauTolerance ? PlateauCheck::Plateau : PlateauCheck::NoPlateau;
}

void applySlopeMethod(FallOfPotentialAnalysis& analysis, const QList<ProbeReading>& sorted, double c)
{
    const auto r1 = profileAt(sorted, 0.2 * c);
    const auto r2 = profileAt(sorted, 0.4 * c);
    const auto r3 = profileAt(sorted, 0.6 * c);
    if (!r1 || !r2 || !r3 || *r2 == *r1)
        return;
    analysis.mu = (*r3 - *r2) / (*r2 - *r1);
    const auto ratio = slopeMethodPositionRatio(*analysis.mu);
    if (!ratio)
        return;
    const double probeDistance = *ratio * c;
    if (const auto resistance = profileAt(sorted, probeDistance))
        analysis.slope = SlopeMethodResult{*analysis.mu, *ratio, probeDistance, *resistance};
}
} // namespace

FallOfPotentialAnalysis analyseFallOfPotential(QList<ProbeReading> readings, double currentProbeDistance)
{
    FallOfPotentialAnalysis analysis;
    if (!std::isfinite(currentProbeDistance) || currentProbeDistance <= 0)
        return analysis;
    readings.removeIf([](const ProbeReading& r) { return !std::isfinite(r.distance) || !std::isfinite(r.resistance); });
    std::stable_sort(readings.begin(), readings.end(),
                     [](const ProbeReading& a, const ProbeReading& b) { return a.distance < b.distance; });
    applyRule618(analysis, readings, currentProbeDistance);
    applySlopeMethod(analysis, readings, currentProbeDistance);
    return analysis;
}
