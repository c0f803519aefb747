#pragma once

#include <QtGlobal>

#include <utility>

class CInstConfig;

// The configuration choices that change labels, units and resolutions of the parameter
// catalogue. Taken from a configuration (the document's own, or the clone of a session).
struct CatalogueOptions {
    bool oldFirmware = false;    // `bOldFirmware`: 20-channel layouts
    bool useESNames = true;      // `bUseESNames`: E, ES, S, H (else X, Xv, Y, Z)
    bool sPlugInUse = true;      // `bUIN_S_Plug`
    bool unitsAreMetric = true;  // `UnitsAreMetric`
    int rhoUnits = 0;            // `RhoUnitsM_Ft_Cm`: 0 Ohm-m, 1 Ohm-Feet, 2 Ohm-cm
    bool wireVocabulary = false; // distribution flag 0

    // The configuration's choices, with the vocabulary of the process's distribution flag.
    static CatalogueOptions of(const CInstConfig& config);

    // A key for tables of what is worked out once per set of choices: every choice, up to 27 bits
    // of the table's own small fields and two whole numbers (a function and a channel, say).
    std::pair<quint64, quint64> tableKey(quint32 small, int first, int second) const;
};
