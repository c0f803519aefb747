/*
 * Picks a scale wide enough for the largest counted value, then rounds the values to integers in
 * that scale; the samples must be read with the scale used to make them.
 */
#include "channelscale.h"

#include <algorithm>
#include <cmath>

namespace {

// One below noValueSample, so a clamped value cannot be mistaken for a missing one.
constexpr double maxSteps = 2147483646.0;

bool counts(double value)
{
    return std::isfinite(value) && value != ChannelScale::noValue;
}

} // namespace

namespace ChannelScale {

double forBase(const QList<double>& values, double base)
{
    double largest = 0;
    for (const double value : values) {
        if (counts(value))
            largest = std::max(largest, std::fabs(value));
    }
    // With base 0.01, a largest value of 1e9 needs 1e11 steps, so the scale becomes about 1.466.
    return largest / base > maxSteps ? largest / maxSteps + 1 : base;
}

double compute(const QList<double>& values, int decimals)
{
    return forBase(values, std::pow(10.0, -decimals));
}

QList<qint32> toSamples(const QList<double>& values, double scale)
{
    QList<qint32> samples;
    samples.reserve(values.size());
    for (const double value : values) {
        const double steps = counts(value) && scale > 0 ? std::round(value / scale) : qQNaN();
        if (!std::isfinite(steps))
            samples.append(noValueSample);
        else
            samples.append(static_cast<qint32>(std::clamp(steps, -maxSteps, maxSteps)));
    }
    return samples;
}

} // namespace ChannelScale
