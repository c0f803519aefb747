#pragma once

#include <QList>

#include <optional>

// Soil resistivity from four-electrode soundings, and the two-layer earth that explains them.
enum class ElectrodeArray {
    Wenner,       // four equally spaced electrodes, spacing d
    Schlumberger, // current electrodes d either side of the centre, potential electrodes A apart
};

struct SoundingReading {
    double spacing;          // d, in metres
    double potentialSpacing; // A, in metres (Schlumberger only)
    double apparentResistivity;
};

struct TwoLayerModel {
    double upperResistivity;
    double lowerResistivity;
    double upperThickness; // metres
};

struct TwoLayerFit {
    TwoLayerModel model;
    double residual; // root mean square of the relative differences, measured to modelled
};

// The apparent resistivity the array reads over the two-layer earth, from the series of images
// of the current electrodes in the layer boundary. Nothing for a geometry no reading can have
// (a spacing not positive, or for Schlumberger A not below 2 d).
std::optional<double> twoLayerApparentResistivity(ElectrodeArray array, double spacing, double potentialSpacing,
                                                  const TwoLayerModel& model);

// The two-layer model nearest the readings by least squares on the logarithms of the resistivities.
// Nothing with fewer than three usable readings at distinct spacings.
std::optional<TwoLayerFit> fitTwoLayerModel(ElectrodeArray array, const QList<SoundingReading>& readings);
