/*
 * Decides which choices the configuration form offers for a function, what their items are and
 * which one is selected. layoutFor assigns a kind to each slot, items builds the texts of a kind,
 * and selectedItem reads the configuration to find the matching index. The functions keep no state
 * and change nothing. Lists and indexes are built separately, so a change in the order of items
 * must be made in selectedItem and in the code that applies a chosen item too.
 */
#include "document/configurationslots.h"

#include "common/stringids.h"
#include "common/stringtable.h"
#include "measurement/cinstconfig.h"
#include "reader/readertexts.h"

#include <algorithm>

namespace Fn = MeasurementFunction;

namespace ConfigurationSlots {

namespace {

constexpr int modelWithoutClampSlot = 5711;
constexpr int turnItems = 4;
// Must equal the number of sensitivity texts in items, since selectedItem limits its index with
// it.
constexpr int sensitivityItems = 3;

// The position of a pattern is its item index, used in both directions: inputPattern looks up by
// index, selectedItem searches by content.
constexpr std::array<std::array<bool, 4>, 7> inputPatterns{{
    {true, false, false, false},
    {false, true, false, false},
    {false, false, true, false},
    {false, false, false, true},
    {true, true, false, false},
    {true, true, true, false},
    {true, true, true, true},
}};
// Runs parallel to inputPatterns: entry 4, for example, names the pattern with the first two
// inputs on. The size is taken from that table, but the order has to be kept by hand.
constexpr std::array<int, inputPatterns.size()> inputItemIds{
    StringId::flexInputFirst, StringId::flexInputFirst + 1, StringId::flexInputFirst + 2, StringId::flexInputFirst + 3,
    StringId::flexInputs12,   StringId::flexInputs123,      StringId::flexInputs1234,
};

QStringList texts(std::initializer_list<int> ids)
{
    QStringList result;
    for (int id : ids)
        result << loadString(id);
    return result;
}

// During a manual DC measurement the automatic entry is left out. items and selectedItem both ask
// here, so list and index shift together.
bool reducedDirection(const CInstConfig& config, bool measuring)
{
    const int f = config.effectiveFunction();
    return measuring && (f == Fn::DcTwoWireManual || f == Fn::DcFourWireManual);
}

} // namespace

Layout layoutFor(const CInstConfig& config)
{
    const int f = config.effectiveFunction();
    Layout layout;
    auto& k = layout.kinds;
    if (Fn::isDc(f)) {
        k[0] = Kind::Wiring;
        k[1] = Kind::Direction;
    } else if (f == Fn::TwoClamp) {
        // For this one model every slot stays Unused, and the form shows no slot rows.
        if (config.ModelNum != modelWithoutClampSlot)
            k[0] = Kind::Frequency;
    } else if (f == Fn::ThreePole || (f >= Fn::FourPoleWenner && f <= Fn::SoilPotential) || f >= Fn::FlexLoop) {
        // The range tests depend on the order of the function constants; a new constant placed
        // after FlexLoop would get these three slots as well.
        k[0] = Kind::SampleResistor;
        k[1] = Kind::Frequency;
        k[2] = Kind::TestVoltage;
        if (f == Fn::FourPoleWenner || f == Fn::FourPoleSchlumberger)
            k[3] = Kind::Calculation;
        // Slot 3 is shared: it holds the calculation for Wenner and Schlumberger and the turns
        // here. A configuration has one function, so the two cannot meet.
        if (f == Fn::FlexLoop) {
            k[3] = Kind::Turns;
            k[4] = Kind::Sensitivity;
            k[5] = Kind::Inputs;
        }
    }
    return layout;
}

bool offersSweep(int function)
{
    return function == Fn::ThreePole || function == Fn::FourPoleEarth || function == Fn::FlexLoop
        || function == Fn::FourPoleWithClamp;
}

bool offersAutomatic(const CInstConfig& config, int function)
{
    // These two functions offer the automatic choice only when the firmware is not marked old; for
    // the others the firmware does not matter.
    if (function == Fn::FourPoleWenner || function == Fn::FourPoleSchlumberger)
        return !config.bOldFirmware;
    return function == Fn::ThreePole || (function >= Fn::FourPoleEarth && function <= Fn::FourPoleWithClamp);
}

int defaultFrequencyIndex(const CInstConfig& config, int function)
{
    // The index counts within the frequency list alone, without the sweep and automatic entries
    // that may stand before it.
    return function == Fn::TwoClamp ? config.nFreqNumOfDefaultIn2ClampList : config.nFreqNumOfDefault;
}

std::array<bool, 4> inputPattern(int item)
{
    // An item outside the table is moved to the nearest end: -1 gives the first pattern and 9 the
    // last, which has all four inputs on.
    return inputPatterns[size_t(std::clamp(item, 0, int(inputPatterns.size()) - 1))];
}

QStringList items(const CInstConfig& config, Kind kind, bool measuring, bool metricVocabulary)
{
    const int f = config.effectiveFunction();
    switch (kind) {
    case Kind::Unused: return {};
    case Kind::Wiring:
        return metricVocabulary ? texts({StringId::twoPoles, StringId::fourPoles})
                                : texts({StringId::twoWires, StringId::fourWiresKelvin});
    case Kind::Direction:
        if (reducedDirection(config, measuring))
            return texts({StringId::currentPlus, StringId::currentMinus});
        return texts({StringId::currentAutomatic, StringId::currentPlus, StringId::currentMinus});
    case Kind::Frequency: {
        // The order sweep, automatic, frequencies is a contract with selectedItem and with the
        // code that applies a choice, which both count off the leading entries.
        QStringList list;
        if (offersSweep(f))
            list << loadString(StringId::useSweep);
        if (offersAutomatic(config, f))
            list << loadString(StringId::automaticFrequency);
        const QString hertz = loadString(UnitId::hertz);
        for (int i = 0; i < config.frequencyCount(f); ++i)
            list << QStringLiteral("%1 %2").arg(config.listFrequencyAt(f, i)).arg(hertz);
        return list;
    }
    case Kind::SampleResistor: return texts({StringId::withoutSampleResistor, StringId::withSampleResistor});
    case Kind::TestVoltage:
        return {formatStringId(StringId::testVoltageLimit, 16), formatStringId(StringId::testVoltageLimit, 32)};
    case Kind::Calculation: return texts({StringId::calculationSchlumberger, StringId::calculationWenner});
    case Kind::Turns: {
        QStringList list;
        for (int i = 0; i < turnItems; ++i)
            list << loadString(StringId::flexTurnsFirst + i);
        return list;
    }
    case Kind::Sensitivity:
        return texts({StringId::flexSensitivityTenth, StringId::flexSensitivityOne, StringId::flexSensitivityTen});
    case Kind::Inputs: {
        QStringList list;
        for (int id : inputItemIds)
            list << loadString(id);
        return list;
    }
    }
    return {};
}

// Returns -1 when no item matches, which callers must accept as "nothing selected".
int selectedItem(const CInstConfig& config, Kind kind, bool measuring)
{
    const int f = config.effectiveFunction();
    switch (kind) {
    case Kind::Unused: return -1;
    case Kind::Wiring: return config.b4Pole ? 1 : 0;
    case Kind::Direction:
        if (reducedDirection(config, measuring))
            return config.bDCPlusDirection ? 0 : 1;
        return config.bAutoMode ? 0 : (config.bDCPlusDirection ? 1 : 2);
    case Kind::Frequency: {
        // The offset counts the leading entries. For ThreePole, which offers both, an active sweep
        // gives 0, automatic gives 1, and the third frequency (index 2) gives 4. The sweep is
        // tested first and so wins if both flags are set.
        int offset = 0;
        if (offersSweep(f)) {
            if (config.bUseSweep)
                return 0;
            ++offset;
        }
        if (offersAutomatic(config, f)) {
            if (config.bAutoMode)
                return offset;
            ++offset;
        }
        if (config.frequencyCount(f) == 0)
            return -1;
        const int index = config.nearestFrequencyIndex(f, config.nFreq);
        // A frequency without a match falls back to the default entry, so a list with frequencies
        // does not end up without a selection for that reason.
        return offset + (index >= 0 ? index : defaultFrequencyIndex(config, f));
    }
    case Kind::SampleResistor: return config.bLongMeasurement ? 1 : 0;
    case Kind::TestVoltage: return config.nUVAR == 32 ? 1 : 0;
    case Kind::Calculation: return f == Fn::FourPoleSchlumberger ? 0 : 1;
    // One turn is item 0. Values out of range are held at the ends: 0 turns gives item 0 and 9
    // turns gives item 3.
    case Kind::Turns: return std::clamp(config.nFlexTurns - 1, 0, turnItems - 1);
    case Kind::Sensitivity: return std::clamp(config.nFlexSensitivity + 1, 0, sensitivityItems - 1);
    case Kind::Inputs: {
        // The first four input flags are compared as a whole. A combination missing from the
        // table, such as inputs 1 and 3 alone, gives -1.
        std::array<bool, 4> selected{};
        std::copy_n(config.bFlexInputSelected.begin(), selected.size(), selected.begin());
        const auto found = std::find(inputPatterns.begin(), inputPatterns.end(), selected);
        return found == inputPatterns.end() ? -1 : int(found - inputPatterns.begin());
    }
    }
    return -1;
}

} // namespace ConfigurationSlots
