#pragma once

#include <QList>

// Measured doubles turned into the 32-bit samples of a database channel and the scale that goes
// with them (sample x scale = value).
namespace ChannelScale {

// The double that marks a value that is missing; stored as the integer no-value sample.
inline constexpr double noValue = 3.4028234663852886e38;
inline constexpr qint32 noValueSample = 2147483647;

// base, unless the largest value magnitude would not fit in 2147483646 steps of it: then
// that magnitude / 2147483646 + 1. The no-value marker and non-finite values are not counted.
double forBase(const QList<double>& values, double base);

// forBase with base 10^-decimals.
double compute(const QList<double>& values, int decimals);

// Each value as the integer nearest to value / scale (halves away from zero); the no-value marker
// and non-finite values become the no-value sample.
QList<qint32> toSamples(const QList<double>& values, double scale);

} // namespace ChannelScale
