/*
 * Answers questions about a function code from one constant table with a row per code. Name and
 * availability queries reject codes outside the table first, while the plain row lookup clamps
 * them and so gives a row for whatever code it gets. The model and firmware rules are held as a
 * category in the row and evaluated against the instrument on request.
 */
#include "measurementfunctions.h"

#include <algorithm>

namespace {

using A = AutoModeEffect;
using S = SchlumbergerEffect;
using D = DistanceNeed;
using F = FrequencyListKind;
using V = Availability;

// The position of a row is its code: the lookup indexes by position and does not compare the code
// field. Rows must therefore stay in code order without gaps.
constexpr std::array<MeasurementFunctionInfo, MeasurementFunction::count> table = {{
    {0, "NoFunction", 2134, 2134, false, A::Off, S::Unchanged, D::None, F::Whole, V::Always},
    {1, "DcTwoWireManual", 3013, 3008, false, A::Off, S::Unchanged, D::None, F::None, V::Always},
    {2, "DcTwoWireAuto", 3014, 3009, false, A::On, S::Unchanged, D::None, F::None, V::Always},
    {3, "DcTwoWireCompensation", 3015, 3010, false, A::Unchanged, S::Unchanged, D::None, F::None, V::NewerFirmwareOnly},
    {4, "DcFourWireManual", 3016, 3011, true, A::Off, S::Unchanged, D::None, F::None, V::Always},
    {5, "DcFourWireAuto", 3017, 3012, true, A::On, S::Unchanged, D::None, F::None, V::Always},
    {6, "ThreePole", 1306, 1306, false, A::Unchanged, S::Unchanged, D::DAndAWithWireVocabulary, F::Whole, V::Always},
    {7, "AcCouplingThreePoleType1", 1307, 1307, false, A::Unchanged, S::Unchanged, D::None, F::Whole, V::NeverOnBar},
    {8, "AcCouplingThreePoleType2", 1308, 1308, false, A::Unchanged, S::Unchanged, D::None, F::Whole, V::NeverOnBar},
    {9, "AcCouplingTwoPole", 1309, 1309, false, A::Unchanged, S::Unchanged, D::None, F::Whole, V::NeverOnBar},
    {10, "AcCouplingResults", 1310, 1310, false, A::Unchanged, S::Unchanged, D::None, F::Whole, V::NeverOnBar},
    {11, "AcTwoPoleCompensation", 1311, 1311, false, A::Unchanged, S::Unchanged, D::None, F::Whole, V::NeverOnBar},
    {12, "FourPoleWenner", 1312, 1312, true, A::Unchanged, S::Off, D::D, F::Resistivity, V::Always},
    {13, "FourPoleSchlumberger", 1313, 1313, true, A::Unchanged, S::On, D::DAndA, F::Resistivity, V::Always},
    {14, "FourPoleEarth", 1393, 1394, false, A::On, S::Unchanged, D::None, F::Whole, V::NotOn5710WithOldFirmware},
    {15, "SoilPotential", 1401, 1402, false, A::Unchanged, S::Unchanged, D::DAndA, F::Whole, V::Model5712OrLater},
    {16, "TwoClamp", 1395, 1396, false, A::On, S::Unchanged, D::None, F::TwoClamp, V::Model5711OrLater},
    {17, "FlexLoop", 1397, 1398, false, A::On, S::Unchanged, D::None, F::Whole, V::Model5712OrLater},
    {18, "FourPoleWithClamp", 1399, 1400, false, A::On, S::Unchanged, D::None, F::Whole, V::Model5711OrLater},
    {19, "ThreePoleWithDistances", 1306, 1306, false, A::Unchanged, S::Unchanged, D::DAndA, F::Whole, V::NeverOnBar},
}};

// An unreported model (0) gets only the functions every model has.
bool modelAtLeast(int modelNumber, int minimum)
{
    return modelNumber >= minimum;
}

} // namespace

namespace MeasurementFunction {

// For example -3 becomes 0, and 20, the value of none, becomes 19.
int clamp(int code)
{
    return std::clamp(code, 0, count - 1);
}

bool isValid(int code)
{
    return code >= 0 && code < count;
}

bool isDc(int code)
{
    // Relies on the DC codes being consecutive. The raw code is compared, so one out of range
    // gives false.
    return code >= DcTwoWireManual && code <= DcFourWireAuto;
}

} // namespace MeasurementFunction

const MeasurementFunctionInfo& measurementFunctionInfo(int code)
{
    // The index is in range after clamping, so the reference is valid for the whole run of the
    // program. Code 20 gives the row of code 19; a caller that must tell them apart checks isValid
    // first.
    return table[static_cast<std::size_t>(MeasurementFunction::clamp(code))];
}

int measurementFunctionNameId(int code, bool wireVocabulary)
{
    // Without this check, code 20 would be clamped to 19 and get the name 1306.
    if (!MeasurementFunction::isValid(code))
        return 0;
    const auto& info = measurementFunctionInfo(code);
    return wireVocabulary ? info.wireNameId : info.poleNameId;
}

bool isMeasurementFunctionAvailable(int code, int modelNumber, bool oldFirmware)
{
    // Without this check, a negative code would be clamped to row 0, whose category is Always, and
    // count as available.
    if (!MeasurementFunction::isValid(code))
        return false;
    switch (measurementFunctionInfo(code).availability) {
    case Availability::Always: return true;
    case Availability::NewerFirmwareOnly: return !oldFirmware;
    // Both conditions must hold to exclude it: a 5710 with newer firmware and a 5711 with old
    // firmware are offered it.
    case Availability::NotOn5710WithOldFirmware: return !(modelNumber == 5710 && oldFirmware);
    case Availability::Model5711OrLater: return modelAtLeast(modelNumber, 5711);
    case Availability::Model5712OrLater: return modelAtLeast(modelNumber, 5712);
    case Availability::NeverOnBar: return false;
    }
    return false;
}

namespace BuiltInFrequencies {

bool modelHasFullList(int modelNumber)
{
    // An exact match, not a minimum as in modelAtLeast. An unreported model counts as having the
    // full list here.
    return modelNumber == 5712 || modelNumber == 0;
}

} // namespace BuiltInFrequencies
