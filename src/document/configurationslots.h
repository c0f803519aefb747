#pragma once

#include <QStringList>

#include <array>

class CInstConfig;

// The six function-dependent setting slots of the configuration form: which slots the
// effective function uses, the items each offers and the item the configuration selects.
namespace ConfigurationSlots {

inline constexpr int slotCount = 6;

enum class Kind {
    Unused,
    Wiring,         // two or four wires (poles)
    Direction,      // DC current: automatic, + or - (reduced to + and - while measuring)
    Frequency,      // sweep and automatic items where offered, then the function's frequencies
    SampleResistor, // without or with the auxiliary sample resistance (long measurement)
    TestVoltage,    // 16 or 32 V
    Calculation,    // Schlumberger or Wenner
    Turns,          // flexible sensor: 1 to 4 turns
    Sensitivity,    // flexible sensor: x 0,1, x 1, x 10
    Inputs,         // flexible sensor: the input patterns
};

struct Layout {
    std::array<Kind, slotCount> kinds{};
};

// metricVocabulary: the distribution's wording of the wiring items (poles, not wires).
Layout layoutFor(const CInstConfig& config);
QStringList items(const CInstConfig& config, Kind kind, bool measuring, bool metricVocabulary);
// The item of the configuration's setting; -1 when none applies.
int selectedItem(const CInstConfig& config, Kind kind, bool measuring);

// The frequency slot's extra items before the frequencies.
bool offersSweep(int function);
bool offersAutomatic(const CInstConfig& config, int function);
// The list index of the default frequency of the function (the two-clamp default for 16).
int defaultFrequencyIndex(const CInstConfig& config, int function);

// The flexible sensor's input patterns in item order (1, 2, 3, 4, 1.2, 1.2.3, 1.2.3.4).
std::array<bool, 4> inputPattern(int item);

} // namespace ConfigurationSlots
