#pragma once

#include <optional>

// The slope method of fall-of-potential testing: with readings R1, R2, R3 taken with the potential
// probe at 0.2, 0.4 and 0.6 of the current probe's distance, the slope coefficient
// mu = (R3 - R2) / (R2 - R1) tells where the probe reads the electrode's true resistance.
inline constexpr double slopeMethodFirstMu = 0.40;
inline constexpr double slopeMethodLastMu = 1.59;

// The potential probe's distance as a fraction of the current probe's distance for a slope
// coefficient, interpolated in the table; nothing outside the table, where the readings do not
// come from a probe layout the method can correct.
std::optional<double> slopeMethodPositionRatio(double mu);
