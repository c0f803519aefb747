#pragma once

#include "cbaseinstconfig.h"
#include "measurementfunctions.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <span>

class QIODevice;

// The earth tester's configuration: identification (base class), firmware capabilities,
// frequency lists and the settings of the next measurement. One per document; the views, the
// mode-select bar, the reader and the session decoders read and change this one object. The
// instrument's register blocks are decoded into it and the system word is encoded from it.
class CInstConfig : public CBaseInstConfig {
public:
    static constexpr int maxFrequencies = 91;
    static constexpr int maxTwoClampFrequencies = 4;
    static constexpr int sweepMaskBits = 128;
    static constexpr int connectorCount = 6;
    static constexpr int flexInputCount = 4;
    static constexpr double feetPerMetre = 3.280839895013124;
    static constexpr double maxDistanceMetric = 299.0;
    static constexpr double maxDistanceFeet = 981.0;
    static constexpr int noInstrumentError = -1;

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
    int frequencyAt(int index) const;       // 0 outside the list
    int clampFrequencyAt(int index) const;  // 0 outside the two-clamp list
    // Index in the function's list of hz, with 1 Hz tolerance either way; -1 when none.
    int nearestFrequencyIndex(int function, int hz) const;
    void setSweepSelection(quint64 part1, quint64 part2);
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

    // --- Text archive: the configuration file (settings only) and the full clone ---
    void saveToArchive(QIODevice& file, bool full) const;
    // False when the file is of another instrument series (nothing loaded).
    bool loadFromArchive(QIODevice& file, bool full);
    void cloneFrom(const CInstConfig& other);

    // --- Fields, in declaration order; stored ones keep their archive key names ---
    bool bIdentChanged = false;
    int nInterfaceLevel = 0;
    bool bOldFirmware = false;
    bool bFirmwareAtLeast_2_02 = true;
    bool bFirmwareAtLeast_2_05 = false;
    int numDefinedChannels = 28;
    qint64 tInstrumentClock = 0;
    bool bStatusBit2 = false;
    bool bStatusBit0 = false;
    int nBaudRate = 38400;
    int efs = MeasurementFunction::NoFunction;
    int nFunctionOnInstrument = MeasurementFunction::none;
    int nFunctionRequested = MeasurementFunction::none;
    bool SystBeeperStatus = false;
    bool UnitsAreMetric = false;
    int RhoUnitsM_Ft_Cm = 2;
    bool b4Pole = false;
    bool bAlarmEnabled = false;
    int nAlarmLimitOhms = 0;
    bool bAlarmIsLessThan = false;
    bool bAutoMode = true;
    bool bCalculationIsSchlumberger = false;
    bool bDCPlusDirection = false;
    bool bLongMeasurement = false;
    bool bStatusBit3 = false;
    bool bMeasurementInProgress = false;
    bool bUIN_S_Plug = true;
    int nFreq = 128;
    int nUVAR = 32;
    int nVariableFreqTable = 0;
    int nInstrumentError = noInstrumentError;
    std::array<bool, connectorCount> bConnectorFault{};  // H, S, ES, E, clamp ES, clamp H
    int nFlexTurns = 1;
    int nFlexSensitivity = 0;  // -1: x 0.1, 0: x 1, 1: x 10
    std::array<bool, flexInputCount> bFlexInputSelected{};
    std::array<bool, 4> bFlexWordFlags{};  // bits 15, 12 inverted, 13, 14
    bool bHeaderFlag5 = false;
    bool bCalibrationError = false;
    bool bUsesSmoothing = false;
    double fDistanceDMeters = 0;
    double fDistanceAMeters = 0;
    bool bResultPending = false;
    bool bUseSweep = false;
    quint64 n64SweepFrequenciesPart1 = 0;
    quint64 n64SweepFrequenciesPart2 = 0;
    int nInitialSweepFreq = 128;
    bool bUseESNames = false;
    int nLeadCompensationMilliOhms = 0;
    bool bConfigWritePending = false;
    bool bAlarmActive = false;
    bool bAlarmTextShown = true;
    bool bSPlugMismatch = false;
    bool bSuppressNotify = false;
    int numFreqsTotalForInstrument = 0;
    std::array<int, maxFrequencies> nFreqList{};
    int nFreqNumOfDefault = 0;
    int numFreqsResistivity = 0;
    int numFreqsAC2Clamp = 0;
    std::array<int, maxTwoClampFrequencies> nFreq2Clamp{};
    int nDefaultFreqAC2Clamp = 0;
    int nFreqNumOfDefaultIn2ClampList = 0;
    int nFreqCountPending = 0;
    quint64 n64InstrSweepPart1 = 0;
    quint64 n64InstrSweepPart2 = 0;
    int nInstrInitialSweepFreq = 0;
    bool bReaderFlag = false;

protected:
    void applyFirmwareCapabilities(bool rebuild) override;

private:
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
