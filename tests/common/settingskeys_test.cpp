#include "common/distribution.h"
#include "common/messages.h"
#include "common/settingskeys.h"
#include "common/settingsstore.h"
#include "scriptedprompts.h"

#include <gtest/gtest.h>

using namespace SettingsKeys;

TEST(SettingsKeys, DefaultsAndSectionsOfAnEmptyProfile)
{
    EXPECT_EQ(DistType.read(), 0);
    EXPECT_EQ(BpsRate.read(), 38400);
    EXPECT_EQ(ComPort.read(), -1);
    EXPECT_EQ(AutoOpen.read(), 1);
    EXPECT_EQ(Sweep1st.read(), 128);
    EXPECT_EQ(ControlPanel.read(), QStringLiteral("0, 0, 0, 0"));
    EXPECT_EQ(AppDirectory.read(), QString());

    BpsRate.write(9600);
    EXPECT_EQ(SettingsStore::readInt(QStringLiteral("InstBV"), QStringLiteral("BpsRate"), 0), 9600);
    Function.write(2);
    EXPECT_EQ(SettingsStore::readInt(QStringLiteral("Instrument"), QStringLiteral("Function"), 0), 2);
    AppDirectory.write(QStringLiteral("/opt/viewer/"));
    EXPECT_EQ(SettingsStore::readText(QStringLiteral("Settings"), QStringLiteral("AppDirectory")),
              QStringLiteral("/opt/viewer/"));
    EXPECT_EQ(databaseNameKey(3), QStringLiteral("DatabaseName3"));
}

TEST(SettingsKeys, DistributionTypeOneIsTheOnlyOneWithFlagZero)
{
    const std::pair<int, int> typeToFlag[] = {{0, 1}, {1, 0}, {2, 1}, {-1, 1}, {7, 1}};
    for (const auto& [type, flag] : typeToFlag)
        EXPECT_EQ(distributionFlagFromType(type), flag) << type;

    EXPECT_EQ(loadDistributionFlag(), 1);
    DistType.write(1);
    EXPECT_EQ(loadDistributionFlag(), 0);
    EXPECT_EQ(distributionFlag(), 0);
    DistType.write(2);
    EXPECT_EQ(loadDistributionFlag(), 1);
}

TEST(SettingsKeys, DistributionDefaultsOfUnitsAndNames)
{
    EXPECT_TRUE(readUsesESNames(1));
    EXPECT_TRUE(readUnitsAreMetric(1));
    EXPECT_EQ(readRhoUnits(1), 0);
    EXPECT_FALSE(readUsesESNames(0));
    EXPECT_FALSE(readUnitsAreMetric(0));
    EXPECT_EQ(readRhoUnits(0), 2);

    // Read without a caller's default they follow the process's flag.
    setDistributionFlag(0);
    EXPECT_EQ(UsesESNames.read(), 0);
    EXPECT_EQ(RhoUnitsM_Ft_Cm.read(), 2);
    setDistributionFlag(1);
    EXPECT_EQ(UnitsAreMetric.read(), 1);
    EXPECT_EQ(RhoUnitsM_Ft_Cm.read(), 0);

    UsesESNames.write(0);
    UnitsAreMetric.write(5); // any non-zero value is metric
    EXPECT_FALSE(readUsesESNames(1));
    EXPECT_TRUE(readUnitsAreMetric(0));
}

TEST(SettingsKeys, StoredValuesOutsideTheirRangesFallBack)
{
    const std::pair<int, int> rho[] = {{0, 0}, {2, 2}, {1, 2}, {3, 2}, {-2, 2}};
    for (const auto& [stored, read] : rho) {
        RhoUnitsM_Ft_Cm.write(stored);
        EXPECT_EQ(readRhoUnits(0), read) << stored;
    }
    RhoUnitsM_Ft_Cm.write(1);
    EXPECT_EQ(readRhoUnits(1), 0);

    EXPECT_EQ(readStepVCurrentKA(50), 50);
    const std::pair<int, int> current[] = {{0, 50}, {1, 1}, {999, 999}, {1000, 50}, {-5, 50}, {120, 120}};
    for (const auto& [stored, read] : current) {
        StepVCurrentKA.write(stored);
        EXPECT_EQ(readStepVCurrentKA(50), read) << stored;
    }
}

TEST(SettingsKeys, TheFunctionRequestIsConsumedOnce)
{
    EXPECT_EQ(takeFunctionRequest(), 0);
    EXPECT_FALSE(SettingsStore::contains(QStringLiteral("Instrument"), QStringLiteral("Function")));
    Function.write(5);
    EXPECT_EQ(takeFunctionRequest(), 5);
    EXPECT_EQ(Function.read(), 0);
    EXPECT_EQ(takeFunctionRequest(), 0);
}

TEST(Messages, TitleFollowsTheDistributionFlag)
{
    setDistributionFlag(0);
    ShowMessageId(914, MessageFlags::Ok | MessageFlags::IconError);
    setDistributionFlag(1);
    EXPECT_EQ(ShowMessage(QStringLiteral("x"), MessageFlags::YesNo), AnswerCancel);
    ShowMessageId(999999);

    const auto& shown = scriptedPrompts().messages;
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].title, QStringLiteral("Brevanta Control Panel"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Impossibile allocare memoria."));
    EXPECT_EQ(shown[0].flags, MessageFlags::IconError);
    EXPECT_EQ(shown[1].title, QStringLiteral("Brevanta"));
    EXPECT_EQ(shown[2].text, QString()); // an id the table lacks still shows a box
}
