// Decoding of the instrument's register blocks into the configuration, and the system word
// written back. Every block arrives as host-order words; a block shorter than its minimum is
// ignored, and no word beyond the block is ever read.
#include "cinstconfig.h"

#include "instconfiglistener.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "common/userprompts.h"

#include <algorithm>

namespace {
constexpr std::size_t headerMinimum = 17;
constexpr std::size_t headerHardwareWord = 19;
constexpr std::size_t newStatusMinimum = 4;
constexpr std::size_t oldStatusMinimum = 5;
constexpr quint16 connectionFaultThreshold = 192;
constexpr quint16 sweepEnd = 0xFFFF;
constexpr int statusPane = 0;

bool bit(quint32 word, int n)
{
    return (word >> n) & 1u;
}

quint32 pair(std::span<const quint16> words, std::size_t high)
{
    return (quint32(words[high]) << 16) | words[high + 1];
}

int leadCompensationOhms(int milliOhms)
{
    return (milliOhms + 500) / 1000;
}

bool isCalibrationError(int error)
{
    return error == 13 || error == 21;
}

} // namespace

void CInstConfig::decodeHeaderBlock(std::span<const quint16> words)
{
    if (words.size() < headerMinimum)
        return;
    Identification id;
    id.subFab = words[1];
    id.regModel = words[2];
    id.model = 0;
    id.serial = pair(words, 3);
    id.hasCalibration = true;
    id.calibrationSite = words[5];
    id.calibrationDate = pair(words, 6);
    id.nextCalibrationDate = pair(words, 8);
    id.firmware = words[10];
    id.hasHardware = false;
    // The hardware revision only comes with the longer header.
    id.hardware = words.size() > headerHardwareWord ? words[headerHardwareWord] : RegHardwareVersion;
    bIdentChanged = setIdentification(id, true);
    nInterfaceLevel = words[0];
    tInstrumentClock = qint64(qint32(pair(words, 15)));
    bHeaderFlag5 = bit(words[11], 5);
    if (bOldFirmware)
        bConnectorFault[0] = bit(words[11], 1);
}

void CInstConfig::decodeStatusBlock(std::span<const quint16> words, bool quiet)
{
    if (bOldFirmware) {
        if (words.size() < oldStatusMinimum)
            return;
        const int reported = std::min<int>(words[2], MeasurementFunction::count - 1);
        nFunctionOnInstrument = reported;
        nInstrumentError = words[4] == 0 ? noInstrumentError : int(words[4]);
        bCalibrationError = isCalibrationError(nInstrumentError);
        std::fill(bConnectorFault.begin() + 1, bConnectorFault.end(), false);
        nFunctionRequested = MeasurementFunction::none; // confirmed, or dropped without a message
        if (reported == MeasurementFunction::NoFunction) {
            listener().disconnectForSwitchOff();
            ShowMessageId(StringId::switchedOff);
        }
        decodeStatusFlagWord(words[0]);
        return;
    }

    if (words.size() < newStatusMinimum)
        return;
    const int reported = std::min<int>(words[2], MeasurementFunction::count - 1);
    nFunctionOnInstrument = reported;

    const quint16 error = words[0];
    if (error >= connectionFaultThreshold) {
        nInstrumentError = noInstrumentError;
        for (int i = 0; i < connectorCount; ++i)
            bConnectorFault[std::size_t(i)] = bit(error, i);
    } else {
        nInstrumentError = error == 0 ? noInstrumentError : int(error);
        bConnectorFault.fill(false);
    }
    bCalibrationError = isCalibrationError(nInstrumentError);

    if (reported == MeasurementFunction::FlexLoop)
        decodeFlexWord(words[3]);

    if (nFunctionRequested != MeasurementFunction::none && nFunctionRequested != reported && !quiet) {
        QString text = loadString(StringId::cannotChangeMode) + QLatin1Char('\n');
        if (nFunctionRequested == MeasurementFunction::TwoClamp
            || nFunctionRequested == MeasurementFunction::FourPoleWithClamp)
            text += loadString(StringId::checkCurrentSensor);
        else if (nFunctionRequested == MeasurementFunction::FlexLoop)
            text += loadString(StringId::checkAdapterConnected);
        ShowMessage(text);
    }
    nFunctionRequested = MeasurementFunction::none; // confirmed or refused: no request is open

    if (reported == MeasurementFunction::NoFunction) {
        listener().disconnectForSwitchOff();
        ShowMessageId(StringId::switchedOff);
    }
    decodeStatusFlagWord(words[1]);
}

void CInstConfig::decodeStatusFlagWord(quint16 word)
{
    bStatusBit0 = bit(word, 0);
    bMeasurementInProgress = bit(word, 1) || (bMeasurementInProgress && bStatusBit0);

    if (bMeasurementInProgress) {
        if (!bResultPending && listener().readerStartedMeasurement())
            bResultPending = true;
    } else {
        listener().measurementNotRunning();
    }

    bStatusBit2 = bit(word, 2);
    bStatusBit3 = bit(word, 3);
    const bool longMeasurement = bit(word, 4);
    if (longMeasurement != bLongMeasurement && !bMeasurementInProgress && !bStatusBit0)
        bLongMeasurement = longMeasurement;
    setAutoMode(bit(word, 5));
    bDCPlusDirection = !bit(word, 6);
    if (bit(word, 8) != bUIN_S_Plug)
        bSPlugMismatch = true;
    if (!bOldFirmware)
        bUsesSmoothing = bit(word, 11);

    updateAlarm(bit(word, 10));
}

void CInstConfig::updateAlarm(bool alarmBit)
{
    const int function = effectiveFunction();
    const bool dcTwoWire =
        function >= MeasurementFunction::DcTwoWireManual && function <= MeasurementFunction::DcTwoWireCompensation;
    const bool active = alarmBit && bAlarmEnabled && dcTwoWire;
    const bool wasActive = bAlarmActive;
    bAlarmActive = active;
    UserPrompts* prompts = userPrompts();
    const QString alarmText = loadString(StringId::alarm);
    if (active && !wasActive) {
        prompts->setStatusText(statusPane, alarmText);
    } else if (!active && wasActive) {
        prompts->setStatusText(statusPane, QString());
        bAlarmTextShown = true;
    } else if (active) {
        // The alarm text blinks at the polling rate.
        if (bAlarmTextShown) {
            prompts->setStatusText(statusPane, alarmText);
            bAlarmTextShown = false;
        } else {
            prompts->setStatusText(statusPane, QString::asprintf("(%s)", qUtf8Printable(alarmText)));
            bAlarmTextShown = true;
        }
    }
}

void CInstConfig::decodeFlexWord(quint16 word)
{
    bFlexWordFlags[0] = bit(word, 15);
    bFlexWordFlags[1] = !bit(word, 12);
    bFlexWordFlags[2] = bit(word, 13);
    bFlexWordFlags[3] = bit(word, 14);
    if (!bit(word, 12))
        return;
    const int turns = word & 0x7;
    if (turns >= 1 && turns <= 4)
        nFlexTurns = turns;
    const int sensitivity = (word >> 4) & 0xF;
    nFlexSensitivity = sensitivity == 1 ? -1 : sensitivity == 3 ? 1 : 0;
    for (int i = 0; i < flexInputCount; ++i)
        bFlexInputSelected[std::size_t(i)] = bit(word, 8 + i);
}

void CInstConfig::decodeSystemWord(std::span<const quint16> words)
{
    if (words.empty())
        return;
    if (!bConfigWritePending) {
        const quint16 word = words[0];
        SystBeeperStatus = bit(word, 13);
        setUnitsAreMetric(!bit(word, 12));
        bAlarmEnabled = bit(word, 11);
        bAlarmIsLessThan = bit(word, 10);
        const int threshold = word & 0x3FF;
        const int compensation = leadCompensationOhms(nLeadCompensationMilliOhms);
        nAlarmLimitOhms = compensation < threshold ? threshold - compensation : 0;
    }
    if (nFunctionOnInstrument != MeasurementFunction::none)
        setFunctionAsDisplayed(nFunctionOnInstrument);
    if (!bConfigWritePending)
        listener().settingsChanged();
}

quint16 CInstConfig::encodeSystemWord() const
{
    quint16 word = 0;
    if (SystBeeperStatus || nAlarmLimitOhms != 0) {
        int threshold = nAlarmLimitOhms;
        if (!bOldFirmware)
            threshold += leadCompensationOhms(nLeadCompensationMilliOhms);
        word = quint16(std::clamp(threshold, 1, 999));
    }
    if (SystBeeperStatus)
        word |= 1u << 13;
    if (!UnitsAreMetric)
        word |= 1u << 12;
    if (bAlarmEnabled)
        word |= 1u << 11;
    if (bAlarmIsLessThan)
        word |= 1u << 10;
    return word;
}

void CInstConfig::decodeFrequencyCountBlock(std::span<const quint16> words)
{
    if (words.size() < 2)
        return;
    nFreqCountPending = words[1] > maxFrequencies ? 0 : int(words[1]);
}

void CInstConfig::decodeFrequencyListBlock(std::span<const quint16> words)
{
    const int slotCount = std::min({nFreqCountPending, int(words.size() / 2), int(maxFrequencies)});
    const bool fullRange = BuiltInFrequencies::modelHasFullList(ModelNum);
    numFreqsTotalForInstrument = 0;
    for (int slot = 0; slot < slotCount; ++slot) {
        const int hz = (int(words[std::size_t(slot) * 2]) + 5) / 10;
        if (hz > 513 && !fullRange)
            break;
        if (numFreqsTotalForInstrument == 0 || hz > nFreqList[std::size_t(numFreqsTotalForInstrument - 1)])
            nFreqList[std::size_t(numFreqsTotalForInstrument++)] = hz;
    }
    nFreqCountPending = 0;
}

void CInstConfig::decodeSweepTableBlock(std::span<const quint16> words)
{
    n64InstrSweepPart1 = 0;
    n64InstrSweepPart2 = 0;
    nInstrInitialSweepFreq = 0;
    if (words.size() < 2)
        return;
    const int listCount = std::clamp(numFreqsTotalForInstrument, 0, int(maxFrequencies));
    int position = 0;
    int frequencies = 0;
    for (quint16 word : words) {
        if (word == sweepEnd)
            break;
        const int hz = word;
        for (int i = position; i < listCount && nFreqList[std::size_t(i)] <= hz; ++i) {
            if (nFreqList[std::size_t(i)] == hz) {
                setSweepBit(n64InstrSweepPart1, n64InstrSweepPart2, i);
                position = i;
                break;
            }
        }
        if (++frequencies == 1) {
            nInstrInitialSweepFreq = hz;
            position = 0;
        }
    }
    if (frequencies < 2)
        nInstrInitialSweepFreq = 0;
}
