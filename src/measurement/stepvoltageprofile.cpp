#include "measurement/stepvoltageprofile.h"

#include <cmath>
#include <numbers>

std::map<qint64, double> stepVoltageProfile(const QList<SoilPotentialPoint>& points)
{
    constexpr double twoPi = 2.0 * std::numbers::pi;
    std::map<qint64, double> profile;
    int nextMetre = 1;
    double previousPotential = 0;
    bool first = true;
    double x0 = 0;
    double r0 = 0;
    for (const SoilPotentialPoint& point : points) {
        const double x = point.distanceMetres;
        const double r = point.resistance;
        if (!std::isfinite(x) || !std::isfinite(r))
            continue;
        const int lastMetre = x < 0 ? 0 : int(std::floor(std::min(x, double(maxStepVoltageMetres))));
        const auto fill = [&](auto potentialAt) {
            for (int m = nextMetre; m <= lastMetre; ++m) {
                const double v = potentialAt(double(m));
                profile[qint64(m) * 1000] = std::fabs(v - previousPotential);
                previousPotential = v;
                nextMetre = m + 1;
            }
        };
        if (first) {
            fill([&](double m) { return x * r / m; });
            first = false;
        } else if (x - x0 > 0) {
            const double e = twoPi * x0 * r0;
            const double g = (twoPi * x * r - e) / (x - x0);
            fill([&](double m) { return ((m - x0) * g + e) / (twoPi * m); });
        }
        x0 = x;
        r0 = r;
    }
    return profile;
}
