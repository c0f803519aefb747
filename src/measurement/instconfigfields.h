#pragma once

#include "measurementfunctions.h"

#include <QtGlobal>

#include <array>

// The earth tester's configuration fields with their defaults, in declaration order. The stored
// ones keep the names under which the text archive stores them. Kept apart so that a reset is
// one assignment of the defaults.
struct InstConfigFields {
    static constexpr int maxFrequencies = 91;
    static constexpr int maxTwoClampFrequencies = 4;
    static constexpr int sweepMaskBits = 128;
    static constexpr int connectorCount = 6;
    static constexpr int flexInputCount = 4;
    static constexpr double feetPerMetre = 3.280839895013124;
    static constexpr double maxDistanceMetric = 299.0;
    static constexpr double maxDistanceFeet = 981.0;
    static constexpr int noInstrumentError = -1;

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
    std::array<bool, connectorCount> bConnectorFault{}; // H, S, ES, E, clamp ES, clamp H
    int nFlexTurns = 1;
    int nFlexSensitivity = 0; // -1: x 0.1, 0: x 1, 1: x 10
    std::array<bool, flexInputCount> bFlexInputSelected{};
    std::array<bool, 4> bFlexWordFlags{}; // bits 15, 12 inverted, 13, 14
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
};
