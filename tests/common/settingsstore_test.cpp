#include "common/settingsstore.h"

#include <gtest/gtest.h>

TEST(SettingsStore, ReadsDefaultsUntilWrittenAndKeepsSectionsApart)
{
    const QString own = SettingsStore::programSection();
    EXPECT_EQ(own, QStringLiteral("InstBV"));
    EXPECT_EQ(SettingsStore::readInt(own, QStringLiteral("BpsRate"), 38400), 38400);
    SettingsStore::writeInt(own, QStringLiteral("BpsRate"), 115200);
    EXPECT_EQ(SettingsStore::readInt(own, QStringLiteral("BpsRate"), 38400), 115200);
    EXPECT_EQ(SettingsStore::readInt(QStringLiteral("Settings"), QStringLiteral("BpsRate"), 7), 7);
    SettingsStore::writeText(QStringLiteral("Settings"), QStringLiteral("AppDirectory"), QStringLiteral("/opt/x"));
    EXPECT_EQ(SettingsStore::readText(QStringLiteral("Settings"), QStringLiteral("AppDirectory")),
              QStringLiteral("/opt/x"));
    EXPECT_TRUE(SettingsStore::fileName().contains(QStringLiteral("Vortelle")));
    EXPECT_TRUE(SettingsStore::fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

TEST(SettingsStore, ANonNumericValueReadsAsTheDefault)
{
    SettingsStore::writeText(QStringLiteral("Settings"), QStringLiteral("NumFormat"), QStringLiteral("abc"));
    EXPECT_EQ(SettingsStore::readInt(QStringLiteral("Settings"), QStringLiteral("NumFormat"), 0), 0);
}
