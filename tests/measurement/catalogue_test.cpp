#include "measurement/catalogueoptions.h"
#include "measurement/channellayout.h"
#include "measurement/clistsofrecordeddata.h"
#include "measurement/columngroups.h"
#include "measurement/displayunits.h"
#include "measurement/measurementtexts.h"
#include "measurement/parametercatalogue.h"
#include "measurement/structrecordindextype.h"

#include "common/stringids.h"
#include "common/stringtable.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace ParameterCatalogue;

namespace {
CatalogueOptions newer()
{
    return CatalogueOptions{};
}

CatalogueOptions older()
{
    CatalogueOptions options;
    options.oldFirmware = true;
    return options;
}

structRecordIndexType recordOf(int function)
{
    structRecordIndexType record;
    record.nFunction = function;
    return record;
}

// Labelled channels per function, counted by hand from the layouts (coupling functions take
// channels 0..17 from their partners; distances only where the function shows them).
TEST(ParameterCatalogue, EveryChannelOfEveryFunctionHasALabelAndAUnit)
{
    const int newerCounts[20] = {0, 13, 17, 17, 12, 16, 17, 22, 22, 22, 22, 0, 19, 20, 17, 18, 12, 23, 23, 17};
    const int olderCounts[20] = {0, 10, 14, 14, 11, 15, 16, 19, 19, 19, 17, 17, 18, 19, 0, 0, 0, 0, 0, 0};
    for (const bool old : {false, true}) {
        CatalogueOptions options = old ? older() : newer();
        for (int function = 0; function < 20; ++function) {
            int labelled = 0;
            for (int channel = 0; channel < ChannelLayout::channelCount; ++channel) {
                SCOPED_TRACE(testing::Message() << "old " << old << " function " << function << " channel " << channel);
                const int id = channelLabelId(function, channel, options);
                if (id == 0)
                    continue;
                ++labelled;
                ASSERT_NE(find(id), nullptr);
                for (const bool esNames : {true, false}) {
                    options.useESNames = esNames;
                    EXPECT_FALSE(loadString(displayLabelId(id, options)).isEmpty());
                    EXPECT_NE(channelLabelText(function, channel, options), loadString(StringId::noValue));
                }
                const int unit = channelUnitId(function, channel, options);
                if (id == ParameterId::c1 || id == ParameterId::c2)
                    EXPECT_EQ(unit, 0);
                else
                    EXPECT_FALSE(loadString(unit).isEmpty()) << "unit " << unit;
            }
            EXPECT_EQ(labelled, old ? olderCounts[function] : newerCounts[function])
                << "old " << old << " function " << function;
        }
    }
    for (const auto& [function, channel] : {std::pair{1, 28}, {1, -1}, {20, 0}, {-1, 0}}) {
        EXPECT_EQ(channelLabelId(function, channel, newer()), 0);
        EXPECT_EQ(channelUnitId(function, channel, newer()), 0);
        EXPECT_EQ(channelLabelText(function, channel, newer()), loadString(1318));
    }
    EXPECT_EQ(channelLabelId(1, 20, older()), 0) << "older firmware has 20 channels";
}

TEST(ParameterCatalogue, ChannelLabelsAndUnitsFollowTheLayoutRules)
{
    struct Case {
        int function, channel;
        bool old;
        int label, unit;
    };
    const Case cases[] = {
        {12, 16, false, 0, 0},       // Wenner has no distance A
        {13, 16, false, 2246, 1619}, // Schlumberger shows it
        {14, 15, false, 2236, 1619}, // four-pole earth shows both
        {14, 16, false, 2246, 1619}, {6, 15, false, 2236, 1619},
        {12, 17, false, 2245, 1621}, {10, 15, false, 2234, 0},  // C1: no unit
        {16, 24, false, 0, 1608},                               // volts that are never shown
        {16, 24, true, 0, 0},        {7, 3, false, 2243, 1618}, // coupling: from function 10 channel 2
        {9, 13, false, 1322, 1618},                             // from function 9 channel 3
        {8, 17, false, 0, 0},                                   // from function 9 channel 6: empty
        {7, 19, false, 2248, 1873},                             // beyond 17: its own layout
        {7, 0, true, 2239, 1618},                               // older: R 1
        {8, 0, true, 2239, 1618},                               // the remap applies to older firmware too
        {11, 15, true, 0, 0},                                   // a distance the function does not show
        {15, 17, false, 3442, 1616}, {15, 0, true, 0, 0},       // functions 14..19 do not exist with older firmware
        {19, 16, false, 2246, 1619},
    };
    for (const Case& c : cases) {
        const CatalogueOptions options = c.old ? older() : newer();
        EXPECT_EQ(channelLabelId(c.function, c.channel, options), c.label) << c.function << "/" << c.channel;
        EXPECT_EQ(channelUnitId(c.function, c.channel, options), c.unit) << c.function << "/" << c.channel;
    }

    CatalogueOptions imperial;
    imperial.unitsAreMetric = false;
    EXPECT_EQ(channelUnitId(6, 16, imperial), 1620);
    for (const auto& [rhoUnits, unit] : {std::pair{0, 1621}, {1, 1625}, {2, 1628}}) {
        imperial.rhoUnits = rhoUnits;
        EXPECT_EQ(channelUnitId(12, 17, imperial), unit);
    }
}

TEST(ParameterCatalogue, TerminalNamesChangeExactlyTheTerminalLabels)
{
    CatalogueOptions xyz;
    xyz.useESNames = false;
    // Three-pole, S plug in use: which channels change from E/ES/S/H to X/Xv/Y/Z.
    const std::set<int> changing = {0, 1, 2, 5, 6, 7, 9, 12, 18, 19, 22, 23};
    for (int channel = 0; channel < ChannelLayout::channelCount; ++channel) {
        const int id = channelLabelId(6, channel, newer());
        if (id == 0)
            continue;
        const bool changed = displayLabelId(id, xyz) != displayLabelId(id, newer());
        EXPECT_EQ(changed, changing.count(channel) == 1) << "channel " << channel;
    }
    EXPECT_EQ(loadString(displayLabelId(channelLabelId(6, 1, xyz), xyz)), loadString(3303)); // "R Z"
    EXPECT_EQ(parameterKey(channelLabelId(6, 1, xyz)), QStringLiteral("R_H"));

    // The input plug decides between the S and the H input before the terminal names apply.
    CatalogueOptions hPlug;
    hPlug.sPlugInUse = false;
    CatalogueOptions hPlugXyz = hPlug;
    hPlugXyz.useESNames = false;
    const int input = channelLabelId(6, 19, newer());
    EXPECT_EQ(displayLabelId(input, newer()), 3105);
    EXPECT_EQ(displayLabelId(input, xyz), 3106);
    EXPECT_EQ(displayLabelId(input, hPlug), 3103);
    EXPECT_EQ(displayLabelId(input, hPlugXyz), 3104);
    EXPECT_EQ(displayLabelId(3460, hPlug), 3452);
    EXPECT_EQ(parameterKey(input), QStringLiteral("Freq_Input"));
    EXPECT_EQ(parameterKey(3101), QString());
    EXPECT_EQ(parameterKey(9999), QString());

    // Terminal texts outside the catalogue: exactly the listed ids move to the next one.
    for (const auto& [id, replaced] : {std::pair{3000, 3001},
                                       {3406, 3407},
                                       {3491, 3492},
                                       {3500, 3501},
                                       {3610, 3611},
                                       {3601, 3601},
                                       {3401, 3401},
                                       {1319, 1319},
                                       {3304, 3304}}) {
        EXPECT_EQ(xyzLabelId(id), replaced) << id;
    }
}

TEST(ParameterCatalogue, VocabularyChangesFunctionNamesAndSensorTextsButNoChannelLabel)
{
    CatalogueOptions wire;
    wire.wireVocabulary = true;
    const std::set<int> renamed = {1, 2, 3, 4, 5, 14, 15, 16, 17, 18};
    for (int code = 0; code < 20; ++code) {
        EXPECT_EQ(functionNameId(code, wire) != functionNameId(code, newer()), renamed.count(code) == 1) << code;
        for (int channel = 0; channel < ChannelLayout::channelCount; ++channel)
            EXPECT_EQ(channelLabelText(code, channel, wire), channelLabelText(code, channel, newer()));
    }
    EXPECT_EQ(functionNameId(1, wire), 3013);
    EXPECT_EQ(functionNameId(1, newer()), 3008);
    EXPECT_EQ(functionNameId(20, newer()), 0);

    struct Title {
        int kind, code, wireId, poleId;
    };
    for (const Title& t : {Title{1, 12, 1896, 1896},
                           {1, 6, 1898, 1898},
                           {2, 13, 1897, 1897},
                           {2, 15, 1899, 1899},
                           {3, 7, 1302, 1303},
                           {0, 15, 1401, 1402},
                           {0, 17, 1397, 1398},
                           {0, 6, 1306, 1306}}) {
        EXPECT_EQ(functionTitleId(t.kind, t.code, wire), t.wireId) << t.kind << "/" << t.code;
        EXPECT_EQ(functionTitleId(t.kind, t.code, newer()), t.poleId) << t.kind << "/" << t.code;
    }

    structRecordIndexType flex = recordOf(17);
    flex.nFlexTurns = 2;
    flex.nFlexSensitivity = -1;
    const QString pole = flexSensorText(flex, false, newer());
    EXPECT_EQ(pole, loadString(2170) + " " + loadString(2164) + " " + loadString(2167));
    EXPECT_TRUE(pole.contains(loadString(1398)));
    const QString wired = flexSensorText(flex, true, wire);
    EXPECT_FALSE(wired.contains(loadString(1398)));
    EXPECT_EQ(wired,
              QString(loadString(2170) + "\r\n" + loadString(2164) + "\r\n" + loadString(2167))
                  .replace(loadString(1398), loadString(1397)));
}

TEST(ParameterCatalogue, FlexSensorInputSelectionTurnsAndSensitivity)
{
    struct Case {
        std::array<quint8, 4> inputs;
        int turns, sensitivity;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, 4, 1, {2176, 2166, 2169}}, {{1, 1, 1, 0}, 1, 0, {2175, 2163, 2168}},
        {{1, 1, 0, 1}, 3, 5, {2174, 2165, 2168}}, {{1, 0, 1, 1}, 0, 0, {2170, 2168}}, // turns outside 1..4 say nothing
        {{0, 0, 1, 1}, 1, 0, {2172, 2163, 2168}}, {{0, 0, 0, 1}, 1, 0, {2173, 2163, 2168}},
        {{0, 0, 0, 0}, 9, -1, {3509, 2167}},
    };
    for (const Case& c : cases) {
        structRecordIndexType record = recordOf(17);
        std::copy(c.inputs.begin(), c.inputs.end(), record.bFlexInputSelected.begin());
        record.nFlexTurns = c.turns;
        record.nFlexSensitivity = c.sensitivity;
        QStringList parts;
        for (const int id : c.ids)
            parts << loadString(id);
        EXPECT_EQ(flexSensorText(record, false, newer()), parts.join(u' ')) << c.ids.front();
    }
    EXPECT_TRUE(flexSensorText(recordOf(16), true, newer()).isEmpty());
}

TEST(ParameterCatalogue, ResolutionByUnitParameterAndSize)
{
    struct Case {
        int function, channel;
        bool isDistance;
        double value, rounded;
    };
    const Case cases[] = {
        {12, 17, false, 12.3456, 12.35}, // Ohm-m to hundredths
        {2, 9, false, 0.00123, 0.00123}, // amperes: 1/100000 below 0.01
        {2, 9, false, 0.0456, 0.0456},   // 1/10000 below 0.1
        {2, 9, false, 1.23456, 1.235},   // else 1/1000
        {6, 0, false, 9.994, 9.99},      // three-pole R E: two decimals
        {6, 1, false, 9.994, 9.994},     // R H: three
        {19, 0, false, 99.94, 99.9},      {1, 0, false, 150.6, 151},
        {1, 0, false, -123.456, -123.46}, // negative resistances take the finest step
        {14, 0, false, 999.46, 999.5},    {14, 0, false, 1234.5, 1235},
        {1, 7, false, 0.001234, 0},                                         // noise voltage: hundredths at most
        {1, 7, false, 12.345, 12.3},      {1, 5, false, 0.001234, 0.00123}, // other voltages get finer when small
        {1, 5, false, 0.5555, 0.556},     {1, 5, false, -5.555, -5.56},
        {1, 5, false, 42.25, 42.3},       {1, 12, false, 49.6, 50},    // noise frequency: whole hertz
        {1, 14, false, 128.04, 128},                                   // test frequency: tenths
        {1, 14, false, 127.96, 128},      {6, 15, true, 12.345, 12.3}, // a distance to tenths
        {6, 15, false, 12.345, 12.35},                                 // else hundredths
        {15, 17, false, 12.34, 12.3},                                  // percent
        {10, 15, false, 2.6, 3},                                       // C1: no unit, whole numbers
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(roundForDisplay(c.function, c.channel, c.isDistance, c.value, newer()), c.rounded)
            << c.function << "/" << c.channel << " " << c.value;
    }
}

TEST(ParameterCatalogue, ConversionToDisplayUnits)
{
    CatalogueOptions options;
    for (const auto& [rhoUnits, shown] : {std::pair{0, 12.35}, {1, 40.5}, {2, 1234.56}}) {
        options.rhoUnits = rhoUnits;
        EXPECT_DOUBLE_EQ(toDisplayUnits(12, 17, 12.3456, options), shown) << rhoUnits;
    }
    options.unitsAreMetric = false;
    EXPECT_DOUBLE_EQ(toDisplayUnits(6, 15, 10.0, options), 32.8);
    EXPECT_DOUBLE_EQ(toDisplayUnits(6, 0, 10.0, options), 10.0) << "ohms are never converted";

    structRecordIndexType record = recordOf(13);
    record.fValue[16] = 3.0;
    EXPECT_DOUBLE_EQ(toDisplayUnits(record, 16, options), 9.8);
    EXPECT_DOUBLE_EQ(toDisplayUnits(record, 18, options), 0.0) << "a record holds channels 0..17";
}

TEST(ParameterCatalogue, AcDcMarksOnlyVoltsAndAmperes)
{
    structRecordIndexType record = recordOf(1);
    record.bValueIsAC[5] = 1;
    EXPECT_EQ(acDcText(record, 5, newer()), loadString(1941)); // V H-E measured AC
    EXPECT_EQ(acDcText(record, 9, newer()), loadString(1942)); // I H-E measured DC
    EXPECT_TRUE(acDcText(record, 0, newer()).isEmpty());       // ohms
    EXPECT_TRUE(acDcText(record, 14, newer()).isEmpty());      // hertz
    EXPECT_TRUE(acDcText(record, 18, newer()).isEmpty());
}

TEST(ColumnGroups, EveryOrderRowListsEachColumnOnce)
{
    for (const bool old : {false, true}) {
        for (int function = 0; function < 20; ++function) {
            std::vector<int> entries;
            for (int position = 0; position < orderPositions; ++position)
                entries.push_back(columnOrderEntry(function, old, position));
            std::sort(entries.begin(), entries.end());
            for (int entry = 0; entry < orderPositions; ++entry)
                EXPECT_EQ(entries[entry], entry) << "function " << function << " old " << old;
        }
    }
    EXPECT_EQ(columnOrderEntry(17, false, 6), 0) << "the flexible loop's R E";
    EXPECT_EQ(columnOrderEntry(17, false, 15), 14);
    EXPECT_EQ(columnOrderEntry(1, false, 24), -1);
}

std::vector<int> groupChannels(int group, const structRecordIndexType& record, int sessionKind,
                               const CatalogueOptions& options = newer())
{
    std::vector<int> channels;
    const int count = groupColumnCount(group, record, sessionKind, options);
    for (int n = 0; n < count; ++n) {
        const GroupColumn column = groupColumnAt(group, n, record, sessionKind, options);
        EXPECT_NE(column.kind, GroupColumn::None);
        channels.push_back(column.index);
    }
    EXPECT_EQ(groupColumnAt(group, count, record, sessionKind, options).kind, GroupColumn::None);
    return channels;
}

TEST(ColumnGroups, ChannelsFallIntoGroupsInTheFunctionsOrder)
{
    const structRecordIndexType wenner = recordOf(12);
    EXPECT_EQ(groupChannels(MainGroup, wenner, 0), std::vector<int>{17});
    EXPECT_EQ(groupChannels(KeyGroup, wenner, 0), std::vector<int>{});
    EXPECT_EQ(groupChannels(KeyGroup, wenner, 1), std::vector<int>{15});
    EXPECT_EQ(groupChannels(SecondaryGroup, wenner, 0), (std::vector<int>{7, 12}));
    EXPECT_EQ(groupChannels(OtherGroup, wenner, 0), (std::vector<int>{0, 15, 5, 14, 4, 1, 3, 2, 6, 9, 8}));
    EXPECT_EQ(groupChannels(OtherGroup, wenner, 1), (std::vector<int>{0, 5, 14, 4, 1, 3, 2, 6, 9, 8}));

    // DC functions never show the test frequency; a sweep of them keys on it all the same.
    const structRecordIndexType dc = recordOf(2);
    EXPECT_EQ(groupChannels(OtherGroup, dc, 0), (std::vector<int>{1, 2, 5, 6, 9, 10, 8, 3}));
    EXPECT_EQ(groupChannels(KeyGroup, dc, 1), std::vector<int>{});

    // Newer firmware counts the flexible loop's noise channels 15 and 16 as secondary.
    const structRecordIndexType flex = recordOf(17);
    EXPECT_EQ(groupChannels(SecondaryGroup, flex, 0), (std::vector<int>{15, 7, 11, 12, 13, 16}));
    EXPECT_EQ(groupChannels(MainGroup, flex, 0), std::vector<int>{3});
    EXPECT_EQ(groupChannels(OtherGroup, flex, 0), (std::vector<int>{6, 10, 1, 2, 5, 0, 9, 4, 8, 14, 17}));
    EXPECT_EQ(groupChannels(SecondaryGroup, recordOf(4), 0, older()), (std::vector<int>{7, 12, 8, 13}));

    const structRecordIndexType profile = recordOf(6);
    EXPECT_EQ(groupChannels(KeyGroup, profile, 2), std::vector<int>{15});
    EXPECT_EQ(groupChannels(KeyGroup, profile, 1), std::vector<int>{14});
}

TEST(ColumnGroups, IdentificationColumnsAndLabels)
{
    const structRecordIndexType dc = recordOf(1); // row D puts channel 17 between the columns
    EXPECT_EQ(groupChannels(IdentificationGroup, dc, 0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(groupChannels(IdentificationGroup, dc, 2), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(groupColumnAt(IdentificationGroup, 0, dc, 0, newer()).kind, GroupColumn::Identification);
    EXPECT_EQ(groupColumnAt(MainGroup, -1, dc, 0, newer()).kind, GroupColumn::None);

    structRecordIndexType record = recordOf(1);
    record.nValueStatus[5] = 1;
    record.bValueIsAC[5] = 1;
    const GroupColumn voltage{GroupColumn::Channel, 5};
    EXPECT_EQ(groupColumnLabel(voltage, record, newer()),
              loadString(3422) + " " + loadString(1608) + " " + loadString(1941));
    record.nValueStatus[5] = 2;
    EXPECT_EQ(groupColumnLabel(voltage, record, newer()), loadString(3422) + " " + loadString(1608));
    EXPECT_EQ(groupColumnLabel({GroupColumn::Channel, 0}, record, newer()), loadString(1319) + " " + loadString(1618));
    EXPECT_EQ(groupColumnLabel({GroupColumn::Identification, 0}, record, newer()), loadString(1943));
    EXPECT_EQ(groupColumnLabel({GroupColumn::Identification, 5}, record, newer()), loadString(1325));
    EXPECT_TRUE(groupColumnLabel({}, record, newer()).isEmpty());
}

// A header asked for again, in the other language, with the value kind changed or under other
// options, is that one's own and not the one given before.
TEST(ColumnGroups, ChannelLabelsFollowLanguageValueKindAndOptions)
{
    const TextLanguage before = textLanguage();
    structRecordIndexType record = recordOf(14);
    CatalogueOptions feet = newer();
    feet.unitsAreMetric = false;
    feet.useESNames = false;
    struct Case {
        TextLanguage language;
        int status;
        quint8 ac;
        CatalogueOptions options;
    };
    const Case cases[] = {
        {TextLanguage::Italian, 1, 1, newer()}, {TextLanguage::English, 1, 1, newer()},
        {TextLanguage::English, 1, 0, newer()}, {TextLanguage::English, 2, 0, newer()},
        {TextLanguage::Italian, 1, 0, newer()}, {TextLanguage::Italian, 1, 0, feet},
        {TextLanguage::English, 1, 1, feet},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            setTextLanguage(c.language);
            for (int channel = 0; channel < structRecordIndexType::channelCount; ++channel) {
                const auto i = size_t(channel);
                record.nValueStatus[i] = c.status;
                record.bValueIsAC[i] = c.ac;
                const int label = channelLabelId(record.nFunction, channel, c.options);
                const int unit = channelUnitId(record.nFunction, channel, c.options);
                QString expected = loadString(displayLabelId(label, c.options)) + u' ' + loadString(unit);
                if (c.status != 2 && (unit == UnitId::volt || unit == UnitId::ampere))
                    expected += u' ' + loadString(c.ac ? StringId::alternating : StringId::direct);
                EXPECT_EQ(groupColumnLabel({GroupColumn::Channel, channel}, record, c.options), expected)
                    << "pass " << pass << ", channel " << channel << ", status " << c.status << ", ac " << int(c.ac);
            }
        }
    }
    setTextLanguage(before);
}

TEST(ColumnGroups, CellTextsComeFromTheRecordingList)
{
    CListsOfRecordedData lists;
    structRecordIndexType record = recordOf(1);
    record.nRecordId = 0x0305;
    record.fValue[0] = 12.3456;
    record.nValueStatus[0] = 1;
    EXPECT_EQ(groupColumnText({GroupColumn::Identification, 2}, record, lists, newer()), QStringLiteral("3"));
    EXPECT_EQ(groupColumnText({GroupColumn::Identification, 3}, record, lists, newer()), QStringLiteral("5"));
    EXPECT_EQ(groupColumnText({GroupColumn::Channel, 0}, record, lists, newer()), QStringLiteral("12.3"));
    EXPECT_EQ(groupColumnText({GroupColumn::Channel, 1}, record, lists, newer()), QString()) << "no R + in function 1";
    EXPECT_EQ(groupColumnText({GroupColumn::Identification, 9}, record, lists, newer()), QString());
    EXPECT_EQ(groupColumnText({}, record, lists, newer()), QString());
}

TEST(ParameterCatalogue, CouplingNames)
{
    EXPECT_EQ(exportLabelId(7, 1319), 2239);
    EXPECT_EQ(exportLabelId(8, 1319), 2241);
    EXPECT_EQ(exportLabelId(9, 1319), 2240);
    EXPECT_EQ(exportLabelId(10, 1319), 1326);
    EXPECT_EQ(exportLabelId(1, 1319), 1319);
    EXPECT_EQ(exportLabelId(7, 3302), 3302);
    EXPECT_EQ(channelTitle(true, 9, 0), loadString(2240));
    EXPECT_EQ(channelTitle(true, 11, 0), loadString(1326));
    EXPECT_EQ(channelTitle(false, 9, 4), QStringLiteral("5"));
}

} // namespace
