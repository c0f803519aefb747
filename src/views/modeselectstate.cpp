#include "modeselectstate.h"

#include "common/stringids.h"
#include "measurement/cinstconfig.h"
#include "measurement/crealtimedata.h"
#include "measurement/measurementfunctions.h"
#include "reader/cinstreader.h"

#include <algorithm>
#include <array>

namespace {

namespace F = MeasurementFunction;

struct BarEntry {
    int function;
    int wireLabelId; // 0: the function's own name
    int poleLabelId;
};

// The bar's fixed order (the DC button stands for all four DC functions); an entry whose
// function the model lacks is left out.
constexpr std::array<BarEntry, ModeSelectState::maxButtons> barOrder = {{
    {F::DcTwoWireManual, StringId::dcButton, StringId::dcButton},
    {F::ThreePole, StringId::threePoleWireButton, StringId::threePolePoleButton},
    {F::FourPoleEarth, 0, 0},
    {F::FourPoleWithClamp, 0, 0},
    {F::FourPoleWenner, StringId::resistivityWireButton, StringId::resistivityPoleButton},
    {F::SoilPotential, 0, 0},
    {F::TwoClamp, 0, 0},
    {F::FlexLoop, StringId::wireSensorName, StringId::poleSensorName},
}};

// The label of an entry under a vocabulary (wire: distribution flag 0).
int labelOf(const BarEntry& entry, bool wireVocabulary)
{
    const int own = wireVocabulary ? entry.wireLabelId : entry.poleLabelId;
    return own ? own : measurementFunctionNameId(entry.function, wireVocabulary);
}

// The entry of the bar a tester function belongs to; null for functions without a button.
const BarEntry* entryFor(int function)
{
    if (F::isDc(function))
        function = F::DcTwoWireManual;
    else if (function == F::ThreePoleWithDistances)
        function = F::ThreePole;
    else if (function == F::FourPoleSchlumberger)
        function = F::FourPoleWenner;
    const auto found = std::find_if(barOrder.begin(), barOrder.end(),
                                    [function](const BarEntry& entry) { return entry.function == function; });
    return found == barOrder.end() ? nullptr : &*found;
}

// Either vocabulary's label maps to its wire-vocabulary form.
int wireLabel(int labelId)
{
    for (const BarEntry& entry : barOrder) {
        if (labelOf(entry, false) == labelId)
            return labelOf(entry, true);
    }
    return labelId;
}

} // namespace

void ModeSelectState::buildButtons(const CInstConfig& configuration, int distributionFlag)
{
    buttons_.clear();
    for (const BarEntry& entry : barOrder) {
        if (!isMeasurementFunctionAvailable(entry.function, configuration.ModelNum, configuration.bOldFirmware))
            continue;
        buttons_.append({entry.function, labelOf(entry, distributionFlag == 0)});
    }
    selected_ = std::min(selected_, int(buttons_.size()) - 1);
}

int ModeSelectState::buttonIndexForFunction(int function) const
{
    const BarEntry* entry = entryFor(function);
    if (!entry)
        return -1;
    const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                    [entry](const Button& button) { return button.function == entry->function; });
    return found == buttons_.end() ? -1 : int(found - buttons_.begin());
}

void ModeSelectState::updateState(const CInstConfig& c, const CInstReader* reader, const CRealTimeData* liveData)
{
    startAllowed_ = selected_ >= 0;
    if (c.bMeasurementInProgress) {
        startAllowed_ = false;
        // A manual measurement, or one held up by a fault, runs until stopped; an automatic one
        // ends by itself.
        const bool anyConnectorFault =
            std::find(c.bConnectorFault.begin(), c.bConnectorFault.end(), true) != c.bConnectorFault.end();
        stopAllowed_ = !c.bAutoMode || c.bFlexWordFlags[3] || anyConnectorFault || c.bFlexWordFlags[0];
        highlight_ = selected_;
    } else {
        stopAllowed_ = false;
        highlight_ = -1;
    }
    if (reader) {
        if (reader->IsStopRequested()) {
            stopAllowed_ = false;
            highlight_ = selected_;
        }
        if (reader->IsSweepRunning()) {
            startAllowed_ = false;
            highlight_ = selected_;
        }
    }
    modeChangeAllowed_ = startAllowed_;
    // Safety interlock: no start into a dangerous input voltage or while the adapter or the
    // battery forbids it; the function may still be changed.
    if (liveData && (liveData->InputVoltageTooHigh() || c.bFlexWordFlags[1] || c.bFlexWordFlags[2] || c.bHeaderFlag5))
        startAllowed_ = false;
}

bool ModeSelectState::modeButtonEnabled(int index) const
{
    return connected_ && index >= 0 && index < buttons_.size()
        && (selected_ < 0 || modeChangeAllowed_ || index == highlight_);
}

int ModeSelectState::functionForLabel(int labelId, const CInstConfig& c)
{
    const int label = wireLabel(labelId);
    if (label == StringId::dcButton) {
        // 1 two-wire manual, 2 two-wire automatic, 4 four-wire manual, 5 four-wire automatic.
        return F::DcFourWireAuto - (c.bAutoMode ? 0 : 1) - (c.b4Pole ? 0 : 3);
    }
    if (label == StringId::resistivityWireButton)
        return c.bCalculationIsSchlumberger ? F::FourPoleSchlumberger : F::FourPoleWenner;
    for (const BarEntry& entry : barOrder) {
        if (labelOf(entry, true) == label)
            return entry.function;
    }
    return -1;
}
