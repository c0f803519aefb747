#include "cinstconfig.h"

#include "instconfiglistener.h"

#include "common/messages.h"
#include "common/settingskeys.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <algorithm>
#include <bit>

bool sweepBit(quint64 part1, quint64 part2, int index)
{
    if (index < 0 || index >= InstConfigFields::sweepMaskBits)
        return false;
    return index < 64 ? (part1 >> index) & 1u : (part2 >> (index - 64)) & 1u;
}

void setSweepBit(quint64& part1, quint64& part2, int index)
{
    if (index < 0 || index >= InstConfigFields::sweepMaskBits)
        return;
    if (index < 64)
        part1 |= quint64(1) << index;
    else
        part2 |= quint64(1) << (index - 64);
}

CInstConfig::CInstConfig()
{
    reset();
}

void CInstConfig::reset()
{
    CBaseInstConfig::reset();
    static_cast<InstConfigFields&>(*this) = InstConfigFields{};
    const bool metric = document() && listener().GetDistributionFlag() == 1;
    UnitsAreMetric = metric;
    bUseESNames = metric;
    RhoUnitsM_Ft_Cm = metric ? 0 : 2;
}

void CInstConfig::cloneFrom(const CInstConfig& other)
{
    efs = MeasurementFunction::clamp(other.efs);
    nFunctionOnInstrument = efs;
    SystBeeperStatus = other.SystBeeperStatus;
    UnitsAreMetric = other.UnitsAreMetric;
    RhoUnitsM_Ft_Cm = other.RhoUnitsM_Ft_Cm;
    b4Pole = other.b4Pole;
    bAlarmEnabled = other.bAlarmEnabled;
    nAlarmLimitOhms = other.nAlarmLimitOhms;
    bAlarmIsLessThan = other.bAlarmIsLessThan;
    bDCPlusDirection = other.bDCPlusDirection;
    bCalculationIsSchlumberger = other.bCalculationIsSchlumberger;
    bLongMeasurement = other.bLongMeasurement;
    bUIN_S_Plug = other.bUIN_S_Plug;
    nFreq = other.nFreq;
    nUVAR = other.nUVAR;
    nVariableFreqTable = other.nVariableFreqTable;
    fDistanceDMeters = other.fDistanceDMeters;
    fDistanceAMeters = other.fDistanceAMeters;
    bUseSweep = other.bUseSweep;
    n64SweepFrequenciesPart1 = other.n64SweepFrequenciesPart1;
    n64SweepFrequenciesPart2 = other.n64SweepFrequenciesPart2;
    nInitialSweepFreq = other.nInitialSweepFreq;
    bUsesSmoothing = other.bUsesSmoothing;
    bUseESNames = other.bUseESNames;
    nLeadCompensationMilliOhms = other.nLeadCompensationMilliOhms;
    bAutoMode = other.bAutoMode;
    copyIdentificationFrom(other);
    applyFirmwareFlags();
    // The counts and indices within their arrays, as loading the full form limits them.
    numDefinedChannels = std::clamp(other.numDefinedChannels, 0, maxChannels);
    numFreqsTotalForInstrument = std::clamp(other.numFreqsTotalForInstrument, 0, maxFrequencies);
    nFreqNumOfDefault = std::clamp(other.nFreqNumOfDefault, 0, maxFrequencies - 1);
    numFreqsResistivity = std::clamp(other.numFreqsResistivity, 0, maxFrequencies);
    numFreqsAC2Clamp = std::clamp(other.numFreqsAC2Clamp, 0, maxTwoClampFrequencies);
    nDefaultFreqAC2Clamp = other.nDefaultFreqAC2Clamp;
    nFreqNumOfDefaultIn2ClampList = std::clamp(other.nFreqNumOfDefaultIn2ClampList, 0, maxTwoClampFrequencies - 1);
    std::copy_n(other.nFreqList.begin(), numFreqsTotalForInstrument, nFreqList.begin());
    std::copy_n(other.nFreq2Clamp.begin(), numFreqsAC2Clamp, nFreq2Clamp.begin());
}

void CInstConfig::setModel(int model)
{
    ModelNum = static_cast<quint16>(model);
    RegModelNum = ModelNum;
    setFirmware(2, 5, false);
}

void CInstConfig::applyFirmwareCapabilities(bool rebuild)
{
    applyFirmwareFlags();
    rebuildFirmwareText();
    if (!rebuild && listener().isLinkOpen())
        return; // the instrument's own lists follow
    // The lists go in before the views are told, so that no view draws the old ones.
    installBuiltInFrequencyLists();
    listener().configurationChanged();
    listener().modeChanged();
}

void CInstConfig::applyFirmwareFlags()
{
    const int major = firmwareMajor();
    const int minor = firmwareMinor();
    bOldFirmware = major < 2;
    numDefinedChannels = bOldFirmware ? 20 : 28;
    if (major < 2) {
        bFirmwareAtLeast_2_02 = bFirmwareAtLeast_2_05 = false;
    } else if (major >= 3) {
        bFirmwareAtLeast_2_02 = bFirmwareAtLeast_2_05 = true;
    } else {
        bFirmwareAtLeast_2_02 = minor >= 2;
        bFirmwareAtLeast_2_05 = minor >= 5;
    }
}

void CInstConfig::installBuiltInFrequencyLists()
{
    namespace B = BuiltInFrequencies;
    numFreqsTotalForInstrument = B::modelHasFullList(ModelNum) ? B::fullCount : B::shortCount;
    nFreqList.fill(0);
    std::copy_n(B::full.begin(), numFreqsTotalForInstrument, nFreqList.begin());
    nFreqNumOfDefault = B::defaultIndex;
    numFreqsResistivity = B::resistivityCount;

    nFreq2Clamp.fill(0);
    if (bFirmwareAtLeast_2_02) {
        std::copy(B::twoClampWith128.begin(), B::twoClampWith128.end(), nFreq2Clamp.begin());
        numFreqsAC2Clamp = int(B::twoClampWith128.size());
        nFreqNumOfDefaultIn2ClampList = B::twoClampWith128DefaultIndex;
    } else {
        std::copy(B::twoClampWithout128.begin(), B::twoClampWithout128.end(), nFreq2Clamp.begin());
        numFreqsAC2Clamp = int(B::twoClampWithout128.size());
        nFreqNumOfDefaultIn2ClampList = B::twoClampWithout128DefaultIndex;
    }
    nDefaultFreqAC2Clamp = nFreq2Clamp[std::size_t(nFreqNumOfDefaultIn2ClampList)];
}

// --- Measurement function ---

int CInstConfig::effectiveFunction() const
{
    if (efs == MeasurementFunction::FourPoleWenner && bCalculationIsSchlumberger)
        return MeasurementFunction::FourPoleSchlumberger;
    return efs;
}

void CInstConfig::applyFunctionSettings(bool& otherChanged)
{
    const MeasurementFunctionInfo& info = measurementFunctionInfo(efs);
    b4Pole = info.fourPole;
    if (info.autoMode != AutoModeEffect::Unchanged) {
        const bool automatic = info.autoMode == AutoModeEffect::On;
        if (automatic != bAutoMode) {
            setAutoMode(automatic);
            otherChanged = true;
        }
    }
    if (info.schlumberger != SchlumbergerEffect::Unchanged) {
        const bool schlumberger = info.schlumberger == SchlumbergerEffect::On;
        if (schlumberger != bCalculationIsSchlumberger) {
            bCalculationIsSchlumberger = schlumberger;
            otherChanged = true;
        }
    }
}

void CInstConfig::setFunction(int code, bool notify)
{
    code = MeasurementFunction::clamp(code);
    if (code == efs)
        return;
    listener().clockChanged();
    bUseSweep = false;

    const int previousCode = efs;
    const int previousEffective = effectiveFunction();
    efs = code;
    nFunctionOnInstrument = code;

    const bool previousFourPole = b4Pole;
    bool otherChanged = false;
    applyFunctionSettings(otherChanged);
    if (b4Pole != previousFourPole || otherChanged)
        listener().sendMeasurementConfiguration();

    // Taken after the Schlumberger flag has followed the new function, so that 13 -> 12 is a change.
    const int newEffective = effectiveFunction();
    if (newEffective != previousEffective && notify) {
        nFunctionRequested = newEffective;
        if (listener().requestInstrumentFunction(newEffective) != OperationResult::Done) {
            setFunction(previousCode, false);
            ShowMessageId(StringId::cannotChangeMode);
            nFunctionRequested = previousEffective;
        }
    }
    listener().configurationChanged();
    listener().modeChanged();
}

void CInstConfig::setFunctionAsDisplayed(int code)
{
    if (code == MeasurementFunction::FourPoleWenner && bCalculationIsSchlumberger)
        code = MeasurementFunction::FourPoleSchlumberger;
    setFunction(code, false);
}

void CInstConfig::takeMeasurementResult()
{
    if (!bResultPending)
        return;
    bResultPending = false;
    bSuppressNotify = true;
    listener().configurationChanged();
    bSuppressNotify = false;
    if (effectiveFunction() == MeasurementFunction::DcTwoWireCompensation)
        setFunction(bAutoMode ? MeasurementFunction::DcTwoWireAuto : MeasurementFunction::DcTwoWireManual, true);
}

// --- Settings with side effects ---

void CInstConfig::setAutoMode(bool automatic)
{
    const bool switchedOn = automatic && !bAutoMode;
    bAutoMode = automatic;
    if (switchedOn)
        nFreq = efs == MeasurementFunction::TwoClamp ? nDefaultFreqAC2Clamp : BuiltInFrequencies::defaultFrequency;
}

void CInstConfig::setUnitsAreMetric(bool metric)
{
    if (metric == UnitsAreMetric)
        return;
    UnitsAreMetric = metric;
    if (keepsUserSettings())
        SettingsKeys::UnitsAreMetric.write(metric ? 1 : 0);
    listener().displayUnitsChanged();
    listener().configurationChanged();
}

void CInstConfig::setRhoUnits(int units)
{
    if (units == RhoUnitsM_Ft_Cm)
        return;
    RhoUnitsM_Ft_Cm = units;
    if (keepsUserSettings())
        SettingsKeys::RhoUnitsM_Ft_Cm.write(units);
    listener().displayUnitsChanged();
    listener().configurationChanged();
}

void CInstConfig::setUseESNames(bool esNames)
{
    if (esNames == bUseESNames)
        return;
    bUseESNames = esNames;
    if (keepsUserSettings())
        SettingsKeys::UsesESNames.write(esNames ? 1 : 0);
    listener().configurationChanged();
}

void CInstConfig::copyDisplayUnitsFrom(const CInstConfig& other)
{
    UnitsAreMetric = other.UnitsAreMetric;
    RhoUnitsM_Ft_Cm = other.RhoUnitsM_Ft_Cm;
    bUseESNames = other.bUseESNames;
}

// --- Frequency lists and sweep selection ---

int CInstConfig::frequencyCount(int function) const
{
    switch (measurementFunctionInfo(function).frequencyList) {
    case FrequencyListKind::None: return 0;
    case FrequencyListKind::Resistivity: return std::clamp(numFreqsResistivity, 0, maxFrequencies);
    case FrequencyListKind::TwoClamp: return std::clamp(numFreqsAC2Clamp, 0, maxTwoClampFrequencies);
    case FrequencyListKind::Whole: break;
    }
    return std::clamp(numFreqsTotalForInstrument, 0, maxFrequencies);
}

int CInstConfig::frequencyAt(int index) const
{
    if (index < 0 || index >= maxFrequencies || index >= numFreqsTotalForInstrument)
        return 0;
    return nFreqList[std::size_t(index)];
}

int CInstConfig::clampFrequencyAt(int index) const
{
    if (index < 0 || index >= maxTwoClampFrequencies || index >= numFreqsAC2Clamp)
        return 0;
    return nFreq2Clamp[std::size_t(index)];
}

std::span<const int> CInstConfig::listOf(int function) const
{
    if (measurementFunctionInfo(function).frequencyList == FrequencyListKind::TwoClamp)
        return std::span<const int>(nFreq2Clamp)
            .first(std::size_t(std::clamp(numFreqsAC2Clamp, 0, maxTwoClampFrequencies)));
    return std::span<const int>(nFreqList).first(
        std::size_t(std::clamp(numFreqsTotalForInstrument, 0, maxFrequencies)));
}

int CInstConfig::listFrequencyAt(int function, int index) const
{
    const std::span<const int> list = listOf(function);
    return index >= 0 && std::size_t(index) < list.size() ? list[std::size_t(index)] : 0;
}

int CInstConfig::nearestFrequencyIndex(int function, int hz) const
{
    const std::span<const int> list = listOf(function);
    int remembered = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // In 64 bits: a frequency read from a file may be the largest int.
        const qint64 above = qint64(list[i]) - hz;
        if (above == 0 || above == 1)
            return int(i);
        if (remembered >= 0)
            return remembered;
        if (above == -1)
            remembered = int(i);
    }
    return remembered;
}

void CInstConfig::setSweepSelection(quint64 part1, quint64 part2)
{
    // Counted over the list's capacity: at start-up the stored selection arrives before any
    // list is installed, and must not be replaced for that.
    int selected = 0;
    for (int i = 0; i < maxFrequencies; ++i)
        selected += sweepBit(part1, part2, i) ? 1 : 0;
    if (selected < 2) {
        defaultSweepSelection();
        return;
    }
    n64SweepFrequenciesPart1 = part1;
    n64SweepFrequenciesPart2 = part2;
}

CInstConfig::SweepMasks CInstConfig::defaultSweepMasks() const
{
    SweepMasks masks;
    const auto setDefaults = [&](const auto& frequencies) {
        for (int hz : frequencies) {
            const int index = nearestFrequencyIndex(efs, hz);
            if (index >= 0 && index < sweepMaskBits)
                setSweepBit(masks.part1, masks.part2, index);
        }
    };
    if (BuiltInFrequencies::modelHasFullList(ModelNum))
        setDefaults(BuiltInFrequencies::defaultSweepFull);
    else
        setDefaults(BuiltInFrequencies::defaultSweepShort);
    return masks;
}

void CInstConfig::defaultSweepSelection()
{
    const SweepMasks masks = defaultSweepMasks();
    n64SweepFrequenciesPart1 = masks.part1;
    n64SweepFrequenciesPart2 = masks.part2;
}

int CInstConfig::nextSweptFrequencyAbove(int hz) const
{
    // The selection indexes the list of the selected function, as its defaults do; an index
    // past the list's valid entries stands for 0 Hz.
    const std::span<const int> list = listOf(efs);
    const int count = std::min(frequencyCount(efs), int(sweepMaskBits));
    int best = 0;
    // Only the selected indices are visited, in ascending order: a sweep selects some of 128.
    const quint64 parts[] = {n64SweepFrequenciesPart1, n64SweepFrequenciesPart2};
    for (int part = 0; part < 2; ++part) {
        for (quint64 bits = parts[part]; bits != 0; bits &= bits - 1) {
            const int i = part * 64 + std::countr_zero(bits);
            if (i >= count)
                return best;
            const int frequency = std::size_t(i) < list.size() ? list[std::size_t(i)] : 0;
            if (frequency > hz && (best == 0 || frequency < best))
                best = frequency;
        }
    }
    return best;
}

// --- Compatibility ---

int CInstConfig::checkCompatibility() const
{
    if (ModelNum != 0 && (ModelNum < 5000 || ModelNum > 5999)) {
        ShowMessage(QString::asprintf(qUtf8Printable(loadString(StringId::unsupportedModel)), int(ModelNum)),
                    MessageFlags::IconError);
        return -1;
    }
    if (nInterfaceLevel != 3) {
        ShowMessageId(StringId::incompatibleTester, MessageFlags::IconError);
        return -1;
    }
    return 0;
}
