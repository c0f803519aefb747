#include "channellayout.h"

#include "catalogueoptions.h"
#include "measurementfunctions.h"
#include "parametercatalogue.h"

#include "common/stringids.h"
#include "common/stringtable.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace {
using ChannelLayout::channelCount;
using ChannelLayout::oldFirmwareChannelCount;
using Layout = std::array<int, channelCount>;
using Entries = std::initializer_list<std::pair<int, int>>;

constexpr Layout layout(Entries entries)
{
    Layout channels{};
    for (const auto& [channel, id] : entries)
        channels[channel] = id;
    return channels;
}

constexpr Layout with(Layout base, Entries changes)
{
    for (const auto& [channel, id] : changes)
        base[channel] = id;
    return base;
}

// Newer firmware, 28 channels.
constexpr Layout n1 = layout({{0, 1319},
                              {3, 1322},
                              {5, 3422},
                              {7, 3485},
                              {8, 3411},
                              {9, 3202},
                              {12, 3112},
                              {14, 1320},
                              {18, 3452},
                              {19, 3103},
                              {22, 3204},
                              {23, 3101},
                              {27, 3304}});
constexpr Layout n2 = layout({{0, 1319},
                              {1, 1324},
                              {2, 1323},
                              {3, 1322},
                              {5, 3408},
                              {6, 3404},
                              {7, 3485},
                              {8, 3411},
                              {9, 3212},
                              {10, 3210},
                              {12, 3112},
                              {14, 1320},
                              {18, 3452},
                              {19, 3103},
                              {22, 3204},
                              {23, 3101},
                              {27, 3304}});
constexpr Layout n4 = layout({{0, 1319},
                              {6, 3438},
                              {7, 3493},
                              {8, 3411},
                              {9, 3202},
                              {12, 3116},
                              {14, 1320},
                              {18, 3460},
                              {19, 2249},
                              {22, 3204},
                              {23, 3101},
                              {27, 3304}});
constexpr Layout n5 = layout({{0, 1319},
                              {1, 1324},
                              {2, 1323},
                              {5, 3430},
                              {6, 3426},
                              {7, 3493},
                              {8, 3411},
                              {9, 3212},
                              {10, 3210},
                              {12, 3116},
                              {14, 1320},
                              {18, 3460},
                              {19, 2249},
                              {22, 3204},
                              {23, 3101},
                              {27, 3304}});
constexpr Layout n6 = layout({{0, 3300},
                              {1, 3302},
                              {2, 3315},
                              {5, 3422},
                              {6, 3434},
                              {7, 3489},
                              {8, 3411},
                              {9, 3202},
                              {12, 3114},
                              {14, 1320},
                              {15, 2236},
                              {16, 2246},
                              {18, 3456},
                              {19, 2248},
                              {22, 3204},
                              {23, 3101},
                              {27, 3304}});
constexpr Layout n7 = layout({{0, 1319},
                              {1, 3302},
                              {2, 3315},
                              {5, 3422},
                              {6, 3434},
                              {7, 3489},
                              {8, 3411},
                              {9, 3202},
                              {12, 3114},
                              {14, 1320},
                              {18, 3456},
                              {19, 2248},
                              {22, 3204},
                              {23, 3101},
                              {27, 3304}});
constexpr Layout n10 = layout({{0, 1319},
                               {1, 2242},
                               {2, 2243},
                               {8, 3411},
                               {14, 1320},
                               {15, 2234},
                               {16, 2235},
                               {18, 3456},
                               {19, 2248},
                               {22, 3204},
                               {23, 3101},
                               {27, 3304}});
constexpr Layout n12 = layout({{0, 3317},
                               {1, 3311},
                               {2, 3313},
                               {3, 3309},
                               {4, 3307},
                               {5, 3422},
                               {6, 3438},
                               {7, 3493},
                               {8, 3411},
                               {9, 3202},
                               {12, 3116},
                               {14, 1320},
                               {15, 2236},
                               {17, 2245},
                               {18, 3460},
                               {19, 2249},
                               {22, 3204},
                               {23, 3101},
                               {27, 3304}});
constexpr Layout n14 = layout({{0, 3300},
                               {1, 3302},
                               {2, 3315},
                               {5, 3422},
                               {6, 3438},
                               {7, 3493},
                               {8, 3411},
                               {9, 3202},
                               {12, 3116},
                               {14, 1320},
                               {15, 2236},
                               {16, 2246},
                               {18, 3460},
                               {19, 2249},
                               {22, 3204},
                               {23, 3101},
                               {27, 3304}});
constexpr Layout n16 = layout({{0, 3305},
                               {5, 3422},
                               {8, 3411},
                               {10, 3200},
                               {11, 3207},
                               {13, 3110},
                               {14, 1320},
                               {18, 3456},
                               {19, 2248},
                               {22, 3204},
                               {23, 3101},
                               {27, 3304}});
constexpr Layout n17 =
    layout({{0, 3300},  {1, 3302},  {2, 3315},  {3, 3319},  {4, 3306},  {5, 3422},  {6, 3438},  {7, 3493},
            {8, 3411},  {9, 3202},  {10, 3214}, {11, 3209}, {12, 3116}, {13, 3118}, {14, 1320}, {15, 3485},
            {16, 3112}, {17, 3100}, {18, 3460}, {19, 2249}, {22, 3206}, {23, 3107}, {27, 3304}});
constexpr Layout n18 = with(n17, {{10, 3200}, {11, 3207}, {13, 3110}, {22, 3204}, {23, 3101}});

constexpr std::array<Layout, MeasurementFunction::count> newer = {Layout{}, n1,
                                                                  n2,       n2,
                                                                  n4,       n5,
                                                                  n6,       n7,
                                                                  n7,       n1,
                                                                  n10,      Layout{},
                                                                  n12,      with(n12, {{16, 2246}}),
                                                                  n14,      with(n6, {{17, 3442}}),
                                                                  n16,      n17,
                                                                  n18,      n6};

// Older firmware, 20 channels; functions 14 to 19 do not exist there.
constexpr Layout o1 = layout({{0, 1319},
                              {3, 1322},
                              {5, 3401},
                              {7, 3481},
                              {9, 3411},
                              {10, 2247},
                              {12, 1321},
                              {14, 1320},
                              {18, 3422},
                              {19, 3103}});
constexpr Layout o2 = layout({{0, 1319},
                              {1, 1324},
                              {2, 1323},
                              {3, 1322},
                              {5, 3408},
                              {6, 3404},
                              {7, 3481},
                              {9, 3411},
                              {10, 2238},
                              {11, 2237},
                              {12, 1321},
                              {14, 1320},
                              {18, 3422},
                              {19, 3103}});
constexpr Layout o4 = layout({{0, 1319},
                              {6, 3438},
                              {7, 3485},
                              {8, 3493},
                              {9, 3411},
                              {10, 3202},
                              {12, 3112},
                              {13, 3116},
                              {14, 1320},
                              {18, 3460},
                              {19, 2249}});
constexpr Layout o5 = layout({{0, 1319},
                              {1, 1324},
                              {2, 1323},
                              {5, 3430},
                              {6, 3426},
                              {7, 3485},
                              {8, 3493},
                              {9, 3411},
                              {10, 3212},
                              {11, 3210},
                              {12, 3112},
                              {13, 3116},
                              {14, 1320},
                              {18, 3460},
                              {19, 2249}});
constexpr Layout o6 = layout({{0, 3300},
                              {1, 3302},
                              {2, 3315},
                              {5, 3422},
                              {6, 3434},
                              {7, 3485},
                              {8, 3489},
                              {9, 3411},
                              {10, 3202},
                              {12, 3112},
                              {13, 3114},
                              {14, 1320},
                              {15, 2236},
                              {16, 2246},
                              {18, 3456},
                              {19, 2248}});
constexpr Layout o7 = layout({{0, 2239},
                              {1, 3302},
                              {2, 3315},
                              {5, 3422},
                              {6, 3434},
                              {7, 3485},
                              {8, 3489},
                              {9, 3411},
                              {10, 3202},
                              {12, 3112},
                              {13, 3114},
                              {14, 1320},
                              {18, 3456},
                              {19, 2248}});
constexpr Layout o9 = layout({{0, 2240},
                              {3, 1326},
                              {5, 3422},
                              {7, 3485},
                              {9, 3411},
                              {10, 3202},
                              {12, 3112},
                              {14, 1320},
                              {18, 3422},
                              {19, 3103}});
constexpr Layout o10 = layout({{0, 1326}, {1, 2242}, {2, 2243}, {9, 3411}, {14, 1320}, {15, 2234}, {16, 2235}});
constexpr Layout o11 = layout({{0, 3317},
                               {1, 3311},
                               {2, 3313},
                               {3, 3309},
                               {4, 3307},
                               {5, 3422},
                               {6, 3438},
                               {7, 3485},
                               {8, 3493},
                               {9, 3411},
                               {10, 3202},
                               {12, 3112},
                               {13, 3116},
                               {14, 1320},
                               {15, 2236},
                               {17, 2245},
                               {18, 3422},
                               {19, 3103}});
constexpr Layout o12 = with(o11, {{18, 3460}, {19, 2249}});

constexpr int oldFirmwareFunctions = 14;
constexpr std::array<Layout, oldFirmwareFunctions> older = {
    Layout{}, o1, o2, o2, o4, o5, o6, o7, with(o7, {{0, 2241}}), o9, o10, o11, o12, with(o12, {{16, 2246}})};

// The coupling functions take channels 0..17 from the results of their partner functions.
constexpr std::array<ChannelLayout::Source, 18> couplingSources = {{
    {7, 0},
    {7, 1},
    {7, 2},
    {10, 2},
    {10, 1},
    {7, 5},
    {7, 6},
    {7, 7},
    {7, 8},
    {7, 9},
    {9, 7},
    {9, 12},
    {7, 12},
    {9, 3},
    {7, 14},
    {10, 15},
    {10, 16},
    {9, 6},
}};

bool isCoupling(int function)
{
    return function >= MeasurementFunction::AcCouplingThreePoleType1
        && function <= MeasurementFunction::AcCouplingResults;
}

// The layout parameter after the coupling remap, before the distance rule.
int sourcedParameterId(int function, int channel, bool oldFirmware)
{
    const ChannelLayout::Source source = ChannelLayout::couplingSource(function, channel);
    return ChannelLayout::layoutParameterId(source.function, source.channel, oldFirmware);
}

bool showsAnyDistance(int function)
{
    return ParameterCatalogue::showsDistanceD(function) || ParameterCatalogue::showsDistanceA(function);
}

} // namespace

namespace ChannelLayout {

int layoutParameterId(int function, int channel, bool oldFirmware)
{
    if (channel < 0 || function < 0)
        return 0;
    if (oldFirmware)
        return function < oldFirmwareFunctions && channel < oldFirmwareChannelCount ? older[function][channel] : 0;
    return function < MeasurementFunction::count && channel < channelCount ? newer[function][channel] : 0;
}

Source couplingSource(int function, int channel)
{
    if (isCoupling(function) && channel >= 0 && channel < int(couplingSources.size()))
        return couplingSources[channel];
    return {function, channel};
}

} // namespace ChannelLayout

namespace ParameterCatalogue {

// The display answer of the configuration's distance needs, per function: the resistivity
// functions, the three-pole functions, the four-pole earth and the soil potential show them.
bool showsDistanceD(int function)
{
    return function == MeasurementFunction::FourPoleEarth
        || measurementFunctionInfo(function).distances != DistanceNeed::None;
}

bool showsDistanceA(int function)
{
    return showsDistanceD(function) && function != MeasurementFunction::FourPoleWenner;
}

int channelLabelId(int function, int channel, const CatalogueOptions& options)
{
    if (!MeasurementFunction::isValid(function))
        return 0;
    const int id = sourcedParameterId(function, channel, options.oldFirmware);
    if (id == ParameterId::distanceD && !showsDistanceD(function))
        return 0;
    if (id == ParameterId::distanceA && !showsDistanceA(function))
        return 0;
    return id;
}

int channelUnitId(int function, int channel, const CatalogueOptions& options)
{
    if (!MeasurementFunction::isValid(function) || channel < 0 || channel >= ChannelLayout::channelCount)
        return 0;
    // Channels 24..26 of the two-clamp function carry volts that are never shown.
    if (function == MeasurementFunction::TwoClamp && !options.oldFirmware && channel >= 24 && channel <= 26)
        return UnitId::volt;
    const ParameterInfo* info = ParameterCatalogue::find(sourcedParameterId(function, channel, options.oldFirmware));
    if (!info)
        return 0;
    switch (info->unitId) {
    case UnitId::metres:
        if (!showsAnyDistance(function))
            return 0;
        return options.unitsAreMetric ? UnitId::metres : UnitId::feet;
    case UnitId::ohmMetre:
        return options.rhoUnits == 1 ? UnitId::ohmFeet : options.rhoUnits == 2 ? UnitId::ohmCm : UnitId::ohmMetre;
    default: return info->unitId;
    }
}

QString channelLabelText(int function, int channel, const CatalogueOptions& options)
{
    const int id = channelLabelId(function, channel, options);
    return loadString(id ? displayLabelId(id, options) : StringId::noValue);
}

} // namespace ParameterCatalogue
