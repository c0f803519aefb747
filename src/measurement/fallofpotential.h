#pragma once

#include <QList>

#include <optional>

// One reading of a fall-of-potential profile: the potential probe's distance from the electrode
// under test and the resistance read there.
struct ProbeReading {
    double distance;
    double resistance;
};

// Whether the profile levels off around 61.8 % of the current probe's distance. Without a plateau
// the probes stand too close to the electrode and no reading is its resistance.
enum class PlateauCheck {
    Plateau,
    NoPlateau,
    TooFewReadings, // the readings do not reach from 51.8 % to 71.8 % of the distance
};

struct SlopeMethodResult {
    double mu;            // (R(0.6 C) - R(0.4 C)) / (R(0.4 C) - R(0.2 C))
    double positionRatio; // Pt/C from the slope method's table
    double probeDistance; // Pt, in the readings' unit of length
    double resistance;    // the profile read at Pt
};

struct FallOfPotentialAnalysis {
    // The 61.8 % rule: the profile at 0.618 C and at 10 % of C either side.
    std::optional<double> resistanceAt618;
    std::optional<double> resistanceBelow; // at 0.518 C
    std::optional<double> resistanceAbove; // at 0.718 C
    std::optional<double> deviation;       // the larger of the two differences, relative to resistanceAt618
    PlateauCheck plateau = PlateauCheck::TooFewReadings;
    // The slope method; its mu is known whenever the readings reach from 0.2 C to 0.6 C.
    std::optional<double> mu;
    std::optional<SlopeMethodResult> slope;
};

// Readings closer than this to the 61.8 % value either side count as a plateau.
inline constexpr double plateauTolerance = 0.05;

// The readings in any order (non-finite ones are skipped) against the current probe's distance in
// the same unit; the profile is interpolated linearly between readings and never extrapolated.
FallOfPotentialAnalysis analyseFallOfPotential(QList<ProbeReading> readings, double currentProbeDistance);
