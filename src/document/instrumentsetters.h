#pragma once

#include "common/operationresult.h"

#include <QtGlobal>

#include <array>

class CBaseInstDoc;
class CInstConfig;
class CInstReader;

// One setter per instrument setting the user can change. Each changes the configuration at
// once and queues the single register write that carries the change to the instrument; the
// tick pump sends it when the reader is idle. Values outside a setter's range change nothing.
class InstrumentSetters {
public:
    // Command register values (one per write).
    static constexpr quint16 commandNormalDuration = 8;
    static constexpr quint16 commandLongDuration = 16;
    static constexpr quint16 commandManual = 32;
    static constexpr quint16 commandAutomatic = 64;
    static constexpr quint16 commandDcPlus = 128;
    static constexpr quint16 commandDcMinus = 256;
    static constexpr quint16 commandSPlugUsed = 512;
    static constexpr quint16 commandSPlugUnused = 1024;
    static constexpr quint16 commandVoltage16 = 2048;
    static constexpr quint16 commandVoltage32 = 4096;
    static constexpr quint16 commandSmoothingOn = 8192;
    static constexpr quint16 commandSmoothingOff = 16384;
    static constexpr quint16 flexWordRegister = 1029;

    InstrumentSetters(CBaseInstDoc& document, CInstReader& reader, CInstConfig& configuration);

    void SelectFunction(int code);
    void SetFourPole(bool on);
    void SetSchlumberger(bool on);
    void SetAutoMode(bool automatic);
    void SetFrequency(int hz, bool leaveAuto);
    void SetDcPlusDirection(bool positive);
    void SetLongMeasurement(bool longMeasurement);
    void SetSPlug(bool used);
    void SetTestVoltage(bool high);
    void SetSmoothing(bool on);
    void SetDistanceD(double metres);
    void SetDistanceA(double metres);

    void SetUnitsMetric(bool metric);
    void SetBeeper(bool on);
    void SetAlarmEnabled(bool on);
    void SetAlarmLimit(int ohms);
    void SetAlarmAbove(bool above);
    void WriteSystemSettings(bool setMetric, bool metric, bool setBeeper, bool beeper, bool setAlarm, bool alarm);

    void SetFlexTurns(int turns);
    void SetFlexSensitivity(int sensitivity);
    void SetFlexInputs(const std::array<bool, 4>& selected);
    void WriteFlexWord();
    // The flexible-sensor word: inputs in bits 8-11, sensitivity code in bits 4-7, turns in 0-2.
    static quint16 FlexWord(const CInstConfig& configuration);

    // Stores the selection and writes the sweep table; the reader's result (refused when not ready).
    OperationResult SetSweepSelection(quint64 part1, quint64 part2, int initialHz);
    // The sweep table: the initial frequency first, the other selected ones in list order.
    // The count of words, 0 when fewer than two are selected.
    int BuildSweepList(quint16* words, int capacity) const;

    void QueueRegisterWrite(int registerNumber, quint16 value);
    void QueueSystemWordWrite(bool withDialog);

    quint64 sweepSelectionPart1() const { return sweepSelectionPart1_; }
    quint64 sweepSelectionPart2() const { return sweepSelectionPart2_; }
    int sweepInitialFrequency() const { return sweepInitialFrequency_; }

private:
    void setDistance(double metres, bool isD);
    void queueCommand(quint16 value);

    CBaseInstDoc& document_;
    CInstReader& reader_;
    CInstConfig& configuration_;
    quint64 sweepSelectionPart1_ = 0;
    quint64 sweepSelectionPart2_ = 0;
    int sweepInitialFrequency_ = 0;
};
