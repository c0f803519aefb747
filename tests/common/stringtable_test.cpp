#include "common/stringids.h"
#include "common/stringtable.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <map>

namespace {

// Every id the program's texts are quoted with.
constexpr int quotedIds[] = {
    10,    128,   129,   131,   139,   140,   237,   521,   907,   908,   910,   912,   914,   920,   921,   922,
    923,   924,   929,   935,   946,   948,   949,   951,   952,   955,   956,   957,   961,   963,   969,   975,
    976,   977,   990,   992,   994,   1003,  1061,  1070,  1076,  1077,  1079,  1083,  1085,  1086,  1087,  1090,
    1095,  1096,  1097,  1098,  1099,  1101,  1103,  1105,  1106,  1108,  1109,  1110,  1111,  1114,  1115,  1116,
    1118,  1120,  1122,  1124,  1147,  1163,  1173,  1180,  1187,  1191,  1206,  1207,  1213,  1229,  1230,  1242,
    1246,  1252,  1253,  1254,  1255,  1262,  1274,  1275,  1277,  1283,  1285,  1286,  1287,  1288,  1289,  1301,
    1302,  1303,  1306,  1307,  1308,  1309,  1310,  1311,  1312,  1313,  1314,  1315,  1316,  1318,  1319,  1320,
    1321,  1322,  1323,  1324,  1325,  1326,  1330,  1331,  1332,  1380,  1381,  1388,  1390,  1392,  1393,  1394,
    1395,  1396,  1397,  1398,  1399,  1400,  1401,  1402,  1404,  1405,  1406,  1407,  1435,  1436,  1440,  1441,
    1443,  1447,  1449,  1461,  1462,  1481,  1482,  1492,  1494,  1495,  1496,  1497,  1505,  1598,  1600,  1603,
    1604,  1606,  1608,  1609,  1613,  1614,  1615,  1616,  1618,  1619,  1620,  1621,  1624,  1625,  1628,  1660,
    1687,  1689,  1691,  1694,  1696,  1698,  1700,  1702,  1705,  1707,  1711,  1714,  1717,  1745,  1758,  1766,
    1778,  1831,  1835,  1837,  1838,  1841,  1846,  1848,  1849,  1850,  1851,  1852,  1859,  1865,  1866,  1873,
    1884,  1892,  1894,  1896,  1897,  1898,  1899,  1937,  1939,  1941,  1942,  1943,  1944,  1945,  1946,  1947,
    1948,  1950,  2048,  2049,  2050,  2051,  2052,  2053,  2054,  2055,  2056,  2057,  2059,  2060,  2063,  2065,
    2066,  2076,  2077,  2078,  2086,  2088,  2089,  2090,  2091,  2095,  2097,  2099,  2100,  2102,  2112,  2113,
    2124,  2125,  2126,  2127,  2128,  2131,  2132,  2133,  2134,  2140,  2143,  2144,  2145,  2146,  2147,  2148,
    2149,  2150,  2151,  2153,  2155,  2156,  2158,  2159,  2160,  2161,  2162,  2163,  2164,  2165,  2166,  2167,
    2168,  2169,  2170,  2171,  2172,  2173,  2174,  2175,  2176,  2179,  2180,  2181,  2182,  2183,  2184,  2185,
    2186,  2187,  2188,  2189,  2228,  2231,  2232,  2233,  2234,  2235,  2236,  2237,  2238,  2239,  2240,  2241,
    2242,  2243,  2245,  2246,  2247,  2248,  2249,  2256,  3000,  3001,  3002,  3003,  3004,  3005,  3006,  3007,
    3008,  3009,  3010,  3011,  3012,  3013,  3014,  3015,  3016,  3017,  3100,  3101,  3102,  3103,  3104,  3105,
    3106,  3107,  3108,  3109,  3110,  3111,  3112,  3113,  3114,  3115,  3116,  3117,  3118,  3200,  3201,  3202,
    3203,  3204,  3205,  3206,  3207,  3208,  3209,  3210,  3211,  3212,  3213,  3214,  3300,  3301,  3302,  3303,
    3304,  3305,  3306,  3307,  3308,  3309,  3310,  3311,  3312,  3313,  3314,  3315,  3316,  3317,  3318,  3319,
    3400,  3401,  3402,  3403,  3404,  3405,  3406,  3407,  3408,  3409,  3411,  3420,  3421,  3422,  3423,  3424,
    3425,  3426,  3427,  3428,  3429,  3430,  3431,  3432,  3433,  3434,  3435,  3436,  3437,  3438,  3439,  3440,
    3441,  3442,  3443,  3450,  3451,  3452,  3453,  3456,  3460,  3481,  3483,  3484,  3485,  3486,  3487,  3488,
    3489,  3490,  3491,  3492,  3493,  3494,  3500,  3501,  3502,  3503,  3506,  3507,  3508,  3509,  3514,  3599,
    3600,  3601,  3602,  3603,  3604,  3605,  3606,  3607,  3608,  3609,  3610,  3611,  3613,  3800,  3801,  3802,
    3803,  3804,  3805,  3806,  3807,  3808,  3809,  3811,  3812,  3813,  3814,  3815,  3816,  3817,  3818,  3819,
    3821,  3830,  3831,  3832,  3833,  3929,  3930,  32020, 32021, 32022, 32023, 32024, 32844, 32845, 32846, 32847,
    32849, 32850, 32852, 32872, 32879, 32883, 32900, 32919, 32920, 57601, 57604, 57664, 57665, 57667, 59393,
};

} // namespace

TEST(StringTable, EveryQuotedIdHasItsText)
{
    for (int id : quotedIds)
        EXPECT_FALSE(loadString(id).isEmpty()) << "string " << id;
    EXPECT_GE(stringTableSize(), int(std::size(quotedIds)));
}

// The named ids are read from their header, so a constant added there without a text fails here.
TEST(StringTable, EveryNamedIdHasItsTextAndOneName)
{
    QFile header(qEnvironmentVariable("BV_SOURCE_DIR") + QStringLiteral("/src/common/stringids.h"));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly)) << qPrintable(header.fileName());
    const QString text = QString::fromUtf8(header.readAll());
    static const QRegularExpression constant(QStringLiteral(R"(inline constexpr int (\w+) = (\d+);)"));
    std::map<int, QString> names;
    for (const QRegularExpressionMatch& match : constant.globalMatch(text)) {
        const int id = match.captured(2).toInt();
        const QString name = match.captured(1);
        EXPECT_FALSE(loadString(id).isEmpty()) << qPrintable(name) << " " << id;
        const auto [known, added] = names.emplace(id, name);
        EXPECT_TRUE(added) << id << " is both " << qPrintable(known->second) << " and " << qPrintable(name);
    }
    EXPECT_GT(names.size(), 150u);
}

TEST(StringTable, TextsArriveAsWrittenWithEscapesResolved)
{
    EXPECT_EQ(loadString(914), QStringLiteral("Impossibile allocare memoria."));
    EXPECT_EQ(loadString(957), QStringLiteral("Possibile causa: il cavo USB è stato scollegato."));
    EXPECT_EQ(loadString(961), QStringLiteral("Il file '%s' esiste già."));
    EXPECT_TRUE(loadString(990).contains(u'\n'));
    EXPECT_EQ(loadString(2050), QStringLiteral("/\\"));
    EXPECT_EQ(loadString(1440), QStringLiteral("Ω"));
}

TEST(StringTable, AnIdTheTableLacksIsEmpty)
{
    EXPECT_TRUE(loadString(-1).isEmpty());
    EXPECT_TRUE(loadString(0).isEmpty());
    EXPECT_TRUE(loadString(999999).isEmpty());
}

namespace {

// printf conversions (with %% and the flags, width, precision and length the table uses) and
// Qt's numbered markers, in the order they stand in the text.
QStringList placeholdersOf(const QString& text)
{
    static const QRegularExpression marker(
        QStringLiteral(R"(%(?:%|[-+ 0#]*\d*(?:\.\d+)?(?:hh|h|ll|l)?[diouxXeEfgGcs]|\d+))"));
    QStringList found;
    for (const QRegularExpressionMatch& match : marker.globalMatch(text))
        found << match.captured();
    return found;
}

} // namespace

TEST(StringTable, BothLanguagesHaveTheSameIdsAndPlaceholders)
{
    const QList<int> italian = stringTableIds(TextLanguage::Italian);
    const QList<int> english = stringTableIds(TextLanguage::English);
    for (int id : italian)
        EXPECT_TRUE(english.contains(id)) << "string " << id << " has no English text";
    for (int id : english)
        EXPECT_TRUE(italian.contains(id)) << "string " << id << " has no Italian text";
    ASSERT_EQ(italian, english);
    for (int id : italian) {
        const QString it = loadString(id, TextLanguage::Italian);
        const QString en = loadString(id, TextLanguage::English);
        EXPECT_FALSE(en.isEmpty()) << "string " << id;
        EXPECT_EQ(placeholdersOf(it), placeholdersOf(en))
            << "string " << id << ": " << qPrintable(it) << " / " << qPrintable(en);
        EXPECT_EQ(it.count(u'\n'), en.count(u'\n')) << "string " << id;
    }
}

TEST(StringTable, PlaceholdersAreFoundInTheirOrder)
{
    EXPECT_EQ(placeholdersOf(QStringLiteral("%s a %.1f %s, %u%% di %02u %1 %d")),
              QStringList({"%s", "%.1f", "%s", "%u", "%%", "%02u", "%1", "%d"}));
    EXPECT_TRUE(placeholdersOf(QStringLiteral("100 % pronto")).isEmpty());
}

// Names that files, folders and the settings store are known by must not change with the language.
TEST(StringTable, NamesOfFilesAndSettingsAreTheSameInBothLanguages)
{
    for (int id : {StringId::settingsName, StringId::companyName, StringId::applicationName, StringId::productName,
                   StringId::resultTemplateName, StringId::ownVersion, StringId::databaseExtension,
                   StringId::archiveExtension, StringId::spreadsheetExtension, StringId::csvExtension})
        EXPECT_EQ(loadString(id, TextLanguage::Italian), loadString(id, TextLanguage::English)) << "string " << id;
}

TEST(StringTable, TheChosenLanguageIsTheOneLoaded)
{
    ASSERT_EQ(textLanguage(), TextLanguage::Italian);
    setTextLanguage(TextLanguage::English);
    EXPECT_EQ(loadString(StringId::outOfMemory), QStringLiteral("Unable to allocate memory."));
    EXPECT_EQ(loadString(1481), QStringLiteral("START"));
    EXPECT_EQ(loadString(StringId::outOfMemory, TextLanguage::Italian),
              QStringLiteral("Impossibile allocare memoria."));
    setTextLanguage(TextLanguage::Italian);
    EXPECT_EQ(loadString(1481), QStringLiteral("AVVIA"));
}
