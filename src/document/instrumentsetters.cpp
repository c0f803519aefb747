/*
 * Carries the user's setting changes into the configuration and queues the matching writes on the
 * reader. On/off choices mostly become one value in the command register, frequency, distances and
 * the flexible-sensor word have registers of their own, and units, beeper and alarm share one
 * configuration write. Choosing a function is left to the configuration's setFunction. The sweep
 * selection is the only setting kept in this object: SetSweepSelection stores it, and
 * BuildSweepList turns it into the table's words.
 */
#include "document/instrumentsetters.h"

#include "common/formatting.h"
#include "document/cbaseinstdoc.h"
#include "measurement/cinstconfig.h"
#include "reader/cinstreader.h"

#include <algorithm>

namespace Fn = MeasurementFunction;

namespace {
// The selection has two 64-bit parts, so list positions from 128 on have no bit.
constexpr int maxSweepIndices = 128;
constexpr int defaultAutoFrequency = 128;
} // namespace

InstrumentSetters::InstrumentSetters(CBaseInstDoc& document, CInstReader& reader, CInstConfig& configuration)
    : document_(document), reader_(reader), configuration_(configuration)
{
}

void InstrumentSetters::QueueRegisterWrite(int registerNumber, quint16 value)
{
    reader_.Enqueue(CInstReader::OpWriteRegister, true, false, quint16(registerNumber), value);
}

void InstrumentSetters::QueueSystemWordWrite(bool withDialog)
{
    // Register and value are zero because the operation carries no data of its own; callers change
    // the configuration before they queue it.
    reader_.Enqueue(CInstReader::OpWriteConfiguration, withDialog, true, 0, 0);
    configuration_.bConfigWritePending = true;
}

void InstrumentSetters::queueCommand(quint16 value)
{
    QueueRegisterWrite(configuration_.commandRegister(), value);
}

void InstrumentSetters::SelectFunction(int code)
{
    configuration_.setFunction(code, true);
}

// Swaps two-wire and four-wire while keeping manual or automatic. With another function, or when
// the wiring already matches, nothing happens.
void InstrumentSetters::SetFourPole(bool on)
{
    const int f = configuration_.effectiveFunction();
    if (on && f == Fn::DcTwoWireManual)
        SelectFunction(Fn::DcFourWireManual);
    else if (on && f == Fn::DcTwoWireAuto)
        SelectFunction(Fn::DcFourWireAuto);
    else if (!on && f == Fn::DcFourWireManual)
        SelectFunction(Fn::DcTwoWireManual);
    else if (!on && f == Fn::DcFourWireAuto)
        SelectFunction(Fn::DcTwoWireAuto);
}

void InstrumentSetters::SetSchlumberger(bool on)
{
    configuration_.bCalculationIsSchlumberger = on;
    SelectFunction(on ? Fn::FourPoleSchlumberger : Fn::FourPoleWenner);
}

void InstrumentSetters::SetAutoMode(bool automatic)
{
    // Read before anything changes, so every test below refers to the function that was active on
    // entry.
    const int f = configuration_.effectiveFunction();
    // The frequency is queued ahead of the mode command. leaveAuto must be false here, or
    // SetFrequency would call back to switch automatic mode off.
    if (automatic && (f == Fn::ThreePole || (f >= 12 && f <= 19)))
        SetFrequency(f == Fn::TwoClamp ? configuration_.nDefaultFreqAC2Clamp : defaultAutoFrequency, false);
    configuration_.setAutoMode(automatic);
    // The DC resistance functions have separate codes for manual and automatic, so their mode
    // changes by selecting the sibling function. The last branch excludes all four, so one already
    // in the requested mode sends nothing, and other functions get a mode command.
    if (f == Fn::DcTwoWireManual && automatic)
        SelectFunction(Fn::DcTwoWireAuto);
    else if (f == Fn::DcTwoWireAuto && !automatic)
        SelectFunction(Fn::DcTwoWireManual);
    else if (f == Fn::DcFourWireManual && automatic)
        SelectFunction(Fn::DcFourWireAuto);
    else if (f == Fn::DcFourWireAuto && !automatic)
        SelectFunction(Fn::DcFourWireManual);
    else if (f != Fn::DcTwoWireManual && f != Fn::DcTwoWireAuto && f != Fn::DcFourWireManual && f != Fn::DcFourWireAuto)
        queueCommand(automatic ? commandAutomatic : commandManual);
}

void InstrumentSetters::SetFrequency(int hz, bool leaveAuto)
{
    // Manual mode is requested first, so its write is queued before the frequency.
    if (leaveAuto && configuration_.bAutoMode)
        SetAutoMode(false);
    // A frequency that does not fit the 16-bit register is stored and sent as 0.
    const int value = hz >= 0 && hz <= 0xFFFF ? hz : 0;
    configuration_.nFreq = value;
    // Older firmware knows 512 Hz where the list says 513.
    const int sent = configuration_.bOldFirmware && value == 513 ? 512 : value;
    // For old firmware only the register receives 512; nFreq keeps 513, so it still matches the
    // list.
    QueueRegisterWrite(configuration_.frequencyRegister(), quint16(sent));
}

void InstrumentSetters::SetDcPlusDirection(bool positive)
{
    queueCommand(positive ? commandDcPlus : commandDcMinus);
}

void InstrumentSetters::SetLongMeasurement(bool longMeasurement)
{
    queueCommand(longMeasurement ? commandLongDuration : commandNormalDuration);
    configuration_.bLongMeasurement = longMeasurement;
}

void InstrumentSetters::SetSPlug(bool used)
{
    // An unchanged choice queues no command.
    if (used == configuration_.bUIN_S_Plug)
        return;
    configuration_.bUIN_S_Plug = used;
    queueCommand(used ? commandSPlugUsed : commandSPlugUnused);
}

void InstrumentSetters::SetTestVoltage(bool high)
{
    configuration_.nUVAR = high ? 32 : 16;
    queueCommand(high ? commandVoltage32 : commandVoltage16);
}

void InstrumentSetters::SetSmoothing(bool on)
{
    configuration_.bUsesSmoothing = on;
    // With old firmware the choice lives in the configuration only, and no command is sent.
    if (!configuration_.bOldFirmware)
        queueCommand(on ? commandSmoothingOn : commandSmoothingOff);
}

void InstrumentSetters::SetDistanceD(double metres)
{
    setDistance(metres, true);
}

void InstrumentSetters::SetDistanceA(double metres)
{
    setDistance(metres, false);
}

void InstrumentSetters::setDistance(double metres, bool isD)
{
    (isD ? configuration_.fDistanceDMeters : configuration_.fDistanceAMeters) = metres;
    // The distance is already stored by now; for old firmware and the three-pole function it is
    // not sent to the instrument.
    if (configuration_.bOldFirmware || configuration_.effectiveFunction() == Fn::ThreePole)
        return;
    const double display = configuration_.UnitsAreMetric ? metres : metres * CInstConfig::feetPerMetre;
    // The register holds tenths of the displayed unit: 2.5 m in metric units gives 25. Feet are
    // converted first, so the same distance gives another number there. Negative results are sent
    // as 0.
    const qint32 tenths = RoundToInt(display * 10);
    const quint16 value = tenths < 0 ? 0 : quint16(quint32(tenths) & 0xFFFF);
    QueueRegisterWrite(isD ? CInstReader::distanceDRegister : CInstReader::distanceARegister, value);
}

void InstrumentSetters::SetUnitsMetric(bool metric)
{
    WriteSystemSettings(true, metric, false, false, false, false);
    // Comes last, so whoever reacts finds the new units in the configuration.
    document_.NotifyConfigurationChanged();
}

void InstrumentSetters::SetBeeper(bool on)
{
    WriteSystemSettings(false, false, true, on, false, false);
}

void InstrumentSetters::SetAlarmEnabled(bool on)
{
    WriteSystemSettings(false, false, false, false, true, on);
}

void InstrumentSetters::SetAlarmLimit(int ohms)
{
    // 1 and 999 are accepted; 0 or 1000 leaves the old limit and queues nothing.
    if (ohms < 1 || ohms > 999)
        return;
    configuration_.nAlarmLimitOhms = ohms;
    QueueSystemWordWrite(false);
}

void InstrumentSetters::SetAlarmAbove(bool above)
{
    configuration_.bAlarmIsLessThan = !above;
    QueueSystemWordWrite(false);
}

void InstrumentSetters::WriteSystemSettings(bool setMetric, bool metric, bool setBeeper, bool beeper, bool setAlarm,
                                            bool alarm)
{
    // Each setting without its set flag is filled from the configuration, so the assignments below
    // leave it as it was, whatever the caller passed for it.
    if (!setMetric)
        metric = configuration_.UnitsAreMetric;
    if (!setBeeper)
        beeper = configuration_.SystBeeperStatus;
    if (!setAlarm)
        alarm = configuration_.bAlarmEnabled;
    configuration_.SystBeeperStatus = beeper;
    configuration_.setUnitsAreMetric(metric);
    configuration_.bAlarmEnabled = alarm;
    QueueSystemWordWrite(true);
}

void InstrumentSetters::SetFlexTurns(int turns)
{
    // The accepted range is narrower than the field in the word, which has room for 0 to 7.
    if (turns < 1 || turns > 4)
        return;
    configuration_.nFlexTurns = turns;
    WriteFlexWord();
}

void InstrumentSetters::SetFlexSensitivity(int sensitivity)
{
    if (sensitivity < -1 || sensitivity > 1)
        return;
    configuration_.nFlexSensitivity = sensitivity;
    WriteFlexWord();
}

void InstrumentSetters::SetFlexInputs(const std::array<bool, 4>& selected)
{
    configuration_.bFlexInputSelected = selected;
    WriteFlexWord();
}

// Inputs, sensitivity and turns travel in one word, so changing one of them sends all three again.
quint16 InstrumentSetters::FlexWord(const CInstConfig& configuration)
{
    quint16 inputs = 0;
    for (size_t i = 0; i < configuration.bFlexInputSelected.size(); ++i) {
        if (configuration.bFlexInputSelected[i])
            inputs |= quint16(1u << i);
    }
    const quint16 turns = quint16(qBound(0, configuration.nFlexTurns, 7));
    // Shifted by 2 so that no negative number enters the word: -1, 0 and 1 become 1, 2 and 3.
    const quint16 sensitivity = quint16(qBound(-1, configuration.nFlexSensitivity, 1) + 2);
    // With the first and third inputs selected, sensitivity 0 and two turns: 5 << 8 is 1280, 2 <<
    // 4 is 32, plus 2 gives 1314 (0x522).
    return quint16(inputs << 8 | sensitivity << 4 | turns);
}

void InstrumentSetters::WriteFlexWord()
{
    QueueRegisterWrite(flexWordRegister, FlexWord(configuration_));
}

OperationResult InstrumentSetters::SetSweepSelection(quint64 part1, quint64 part2, int initialHz)
{
    // Stored before the table write is requested, and kept even when the reader refuses it.
    sweepSelectionPart1_ = part1;
    sweepSelectionPart2_ = part2;
    sweepInitialFrequency_ = initialHz;
    return reader_.WriteSweepTable();
}

int InstrumentSetters::BuildSweepList(quint16* words, int capacity) const
{
    const int available = qMin(configuration_.frequencyCount(configuration_.efs), maxSweepIndices);
    int n = 0;
    for (int i = 0; i < available && n < capacity; ++i) {
        if (!sweepBit(sweepSelectionPart1_, sweepSelectionPart2_, i))
            continue;
        const int f = configuration_.frequencyAt(i);
        const quint16 word = quint16(qBound(0, f, 0xFFFF));
        if (f == sweepInitialFrequency_) {
            // Moves the words found so far up by one to free the front. The ranges overlap, hence
            // the backward copy, and n < capacity leaves room for the extra word. With 50, 60 and
            // 70 selected and 60 initial, the list grows as 50, then 60 50, then 60 50 70. If the
            // initial frequency is not selected, plain list order remains.
            std::copy_backward(words, words + n, words + n + 1);
            words[0] = word;
        } else {
            words[n] = word;
        }
        ++n;
    }
    // A single match may already be in words, but the caller is told 0 and must go by the count.
    return n >= 2 ? n : 0;
}
