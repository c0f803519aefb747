#pragma once

#include "cbaseinstconfig.h"
#include "instconfigfields.h"
#include "measurementfunctions.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <span>

class QIODevice;

// The earth tester's configuration: identification (base class), firmware capabilities,
// frequency lists and the settings of the next measurement (InstConfigFields). One per
// document; the views, the mode-select bar, the reader and the session decoders read and change
// this one object. The instrument's register blocks are decoded into it and the system word is
// encoded from it.
class CInstConfig : public CBaseInstConfig, public InstConfigFields {
public:
    struct SweepMasks {
        quint64 part1 = 0; // list indices 0..63
        quint64 part2 = 0; // list indices 64..127
    };

    struct DistanceNeeds {
        bool d = false;
        bool a = false;
    };

    CInstConfig();

    void reset() override;
    bool isEarthTesterConfig() const override { return true; }
    // ModelNum = RegModelNum = model, then firmware 2.5 without rebuild.
    void setModel(int model) override;

    // --- Measurement function ---
    // `efs`, except that 12 with the Schlumberger calculation counts as 13.
    int effectiveFunction() const;
    void setFunction(int code, bool notify);
    // 12 becomes 13 when the Schlumberger calculation is set; no request to the instrument.
    void setFunctionAsDisplayed(int code);
    // Called after the live data has handled a result.
    void takeMeasurementResult();

    // --- Settings with side effects ---
    void setAutoMode(bool automatic);
    void setUnitsAreMetric(bool metric);
    void setRhoUnits(int units);
    void setUseESNames(bool esNames);
    void copyDisplayUnitsFrom(const CInstConfig& other);

    // --- Distances (stored in metres) ---
    double distanceDMeters() const { return fDistanceDMeters; }
    double distanceAMeters() const { return fDistanceAMeters; }
    double toDisplayUnits(double metres) const;
    double fromDisplayUnits(double value) const;
    double distanceDDisplay() const { return toDisplayUnits(fDistanceDMeters); }
    double distanceADisplay() const { return toDisplayUnits(fDistanceAMeters); }
    // Which distances the effective function uses; forValidation drops the display-only ones.
    DistanceNeeds distancesNeeded(bool forValidation) const;
    // Limits and rounds one distance to one decimal in display units, asking or telling the
    // user; the corrected value is stored either way. True to go on with the measurement.
    bool checkDistance(bool isD);
    // The checks before a measurement; true to start it.
    bool checkDistancesForMeasurement();

    // --- Frequency lists and sweep selection ---
    int frequencyCount(int function) const;
    int frequencyAt(int index) const;      // 0 outside the list
    int clampFrequencyAt(int index) const; // 0 outside the two-clamp list
    // Entry index of the list the function offers (the two-clamp list or the main list).
    int listFrequencyAt(int function, int index) const;
    // Index in the function's list of hz, with 1 Hz tolerance either way; -1 when none.
    int nearestFrequencyIndex(int function, int hz) const;
    void setSweepSelection(quint64 part1, quint64 part2);
    // The model's default sweep frequencies as list indices of the current function.
    SweepMasks defaultSweepMasks() const;
    void defaultSweepSelection();
    // The smallest swept list frequency above hz; 0 when none.
    int nextSweptFrequencyAbove(int hz) const;
    // Installs the built-in lists for `ModelNum` and the firmware capabilities.
    void installBuiltInFrequencyLists();

    // --- Compatibility (after a header decode): 0 accepted, -1 refused with a message ---
    int checkCompatibility() const;

    // --- Register access that depends on the firmware generation ---
    int statusBlockLength() const { return bOldFirmware ? 5 : 4; }
    int commandRegister() const { return bOldFirmware ? 769 : 1024; }
    int functionRegister() const { return bOldFirmware ? 770 : 1025; }
    int frequencyRegister() const { return bOldFirmware ? 771 : 1026; }

    // --- Decoding of the instrument's blocks (host-order words); short blocks are ignored ---
    void decodeHeaderBlock(std::span<const quint16> words);
    // quiet: the reader's quiet identification (no message about a refused function change).
    void decodeStatusBlock(std::span<const quint16> words, bool quiet);
    void decodeStatusFlagWord(quint16 word);
    void decodeFlexWord(quint16 word);
    void decodeSystemWord(std::span<const quint16> words);
    quint16 encodeSystemWord() const;
    void decodeFrequencyCountBlock(std::span<const quint16> words);
    void decodeFrequencyListBlock(std::span<const quint16> words);
    void decodeSweepTableBlock(std::span<const quint16> words);

    // --- Text archive: the configuration file (settings only) or the full form ---
    void saveToArchive(QIODevice& file, bool full) const;
    // False when the file is of another instrument series (nothing loaded).
    bool loadFromArchive(QIODevice& file, bool full);
    // Takes every field the full form stores, as loading it would, without the text between:
    // each decoded session makes one.
    void cloneFrom(const CInstConfig& other);

protected:
    void applyFirmwareCapabilities(bool rebuild) override;

private:
    // The valid entries of the list the function offers (the two-clamp list or the main list).
    std::span<const int> listOf(int function) const;
    // Old-firmware flag, channel count and the two capability flags from the firmware version.
    void applyFirmwareFlags();
    void applyFunctionSettings(bool& otherChanged);
    void updateAlarm(bool alarmBit);
    void saveSettings(CProjectArchive& archive) const;
    void loadSettings(CProjectArchive& archive, bool full);
    void saveLists(CProjectArchive& archive) const;
    void loadLists(CProjectArchive& archive);
};

// Bit i of a sweep selection (part 1 for 0..63, part 2 for 64..127).
bool sweepBit(quint64 part1, quint64 part2, int index);
void setSweepBit(quint64& part1, quint64& part2, int index);
