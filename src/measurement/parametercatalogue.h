#pragma once

#include <QString>

struct CatalogueOptions;

// The parameters a measurement channel can carry. A parameter is known by the string id of its
// label; the catalogue gives its X/Xv/Y/Z form, its machine key for exported descriptions and
// its unit.
namespace UnitId {
inline constexpr int volt = 1608;
inline constexpr int ampere = 1609;
inline constexpr int percent = 1616;
inline constexpr int ohm = 1618;
inline constexpr int metres = 1619;
inline constexpr int feet = 1620;
inline constexpr int ohmMetre = 1621;
inline constexpr int ohmFeet = 1625;
inline constexpr int ohmCm = 1628;
inline constexpr int hertz = 1873;
} // namespace UnitId

namespace ParameterId {
inline constexpr int resistance = 1319; // "R"
inline constexpr int testFrequency = 1320;
inline constexpr int couplingResistance = 1326; // "Resistenza Accoppiamento"
inline constexpr int c1 = 2234;
inline constexpr int c2 = 2235;
inline constexpr int distanceD = 2236;
inline constexpr int rho = 2245;
inline constexpr int distanceA = 2246;
inline constexpr int relativeVoltageS = 3442; // "V S rel", delivered as a fraction
inline constexpr int noText = 1318;           // "- - -"
} // namespace ParameterId

struct ParameterInfo {
    int id;
    int xyzId;       // the X/Xv/Y/Z label, 0 when the label has no terminal letters
    const char* key; // machine key, "" when there is none
    int unitId;      // 0: no unit
};

namespace ParameterCatalogue {

// The catalogue row of a parameter id; nullptr for ids outside the catalogue.
const ParameterInfo* find(int id);

// The machine key of a parameter; empty for ids without one. Independent of the naming options.
QString parameterKey(int id);

// The label id shown for a parameter: the input-plug rule, then the terminal-name rule.
int displayLabelId(int id, const CatalogueOptions& options);

// The X/Xv/Y/Z form of an id (catalogue labels and the other terminal texts); the id itself when
// it has none.
int xyzLabelId(int id);

} // namespace ParameterCatalogue
