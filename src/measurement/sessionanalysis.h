#pragma once

#include "measurement/fallofpotential.h"
#include "measurement/twolayersoil.h"

#include <optional>

class CSavedDownloadData;

// What the analyses make of one downloaded session, in metres, ohms and ohm-metres: a
// fall-of-potential profile (three-pole records with the potential probe at distances d and the
// current probe at A) or a resistivity sounding (Wenner or Schlumberger records at spacings d).
struct SessionAnalysis {
    struct FallOfPotential {
        double currentProbeDistance;
        QList<ProbeReading> readings;
        FallOfPotentialAnalysis analysis;
    };
    struct Sounding {
        ElectrodeArray array;
        QList<SoundingReading> readings; // apparent resistivity against spacing, spacings rising
        std::optional<TwoLayerFit> fit;
    };
    std::optional<FallOfPotential> fallOfPotential;
    std::optional<Sounding> sounding;

    bool isEmpty() const { return !fallOfPotential && !sounding; }
};

// Nothing for sessions that are neither (a single record, a frequency series, a coupling set, a
// soil-potential profile); a fall-of-potential profile whose records disagree on A is analysed
// against the farthest A.
SessionAnalysis analyseSession(const CSavedDownloadData& session);
