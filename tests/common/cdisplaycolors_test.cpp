#include "common/cdisplaycolors.h"
#include "common/distribution.h"
#include "common/numberformat.h"
#include "common/settingsstore.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QString own()
{
    return SettingsStore::programSection();
}

TEST(CDisplayColors, DefaultsBySlot)
{
    const quint32 black = 0x000000, grey = 0x808080, blue = 0xFF0000, green = 0x00FF00, white = 0xFFFFFF;
    const quint32 expected[CDisplayColors::slotCount] = {
        black, grey, grey, black, grey, blue, blue, grey,  grey, blue, // 0..9
        blue,  grey, grey, grey,  grey, grey, grey, green, grey, grey, // 10..19
        grey,  grey, grey, grey,  grey, grey, grey, grey,  white};     // 20..28
    const CDisplayColors colors;
    for (int slot = 0; slot < CDisplayColors::slotCount; ++slot)
        EXPECT_EQ(colors.color(slot), expected[slot]) << "slot " << slot;
    EXPECT_EQ(CDisplayColors::rgb(255, 0, 0), 0x0000FFu);
    EXPECT_FALSE(colors.changedSinceSaved());
}

TEST(CDisplayColors, SetSlotAcceptsExactlyTheTwentyNineSlotsIncludingBackground)
{
    CDisplayColors colors;
    EXPECT_TRUE(colors.setSlot(28, 0x123456));
    EXPECT_EQ(colors.color(28), 0x123456u);
    EXPECT_TRUE(colors.setSlot(0, 0x7F000001)); // only the low 24 bits count
    EXPECT_EQ(colors.color(0), 0x000001u);
    for (int bad : {-1, 29, 1000}) {
        EXPECT_FALSE(colors.setSlot(bad, 0xFF)) << bad;
        EXPECT_EQ(colors.color(bad), 0u);
    }
    EXPECT_FALSE(colors.changedSinceSaved()) << "setSlot writes the saved copy too";
}

TEST(CDisplayColors, ProfileRoundTripAndChangeTracking)
{
    SettingsStore::writeInt(own(), QStringLiteral("DisplayColorV"), 0x01ABCDEF); // high byte ignored
    SettingsStore::writeInt(own(), QStringLiteral("DisplayColorBackground"), 0x202020);
    CDisplayColors colors;
    colors.loadFromProfile();
    EXPECT_EQ(colors.color(5), 0xABCDEFu);
    EXPECT_EQ(colors.color(28), 0x202020u);
    EXPECT_EQ(colors.color(0), 0u) << "absent key keeps the default";
    EXPECT_FALSE(colors.changedSinceSaved());

    colors.setCurrent(17, CDisplayColors::rgb(1, 2, 3));
    EXPECT_TRUE(colors.changedSinceSaved());
    colors.saveToProfile();
    EXPECT_FALSE(colors.changedSinceSaved());
    EXPECT_EQ(SettingsStore::readInt(own(), QStringLiteral("DisplayColorRho"), -1), 0x030201);
    EXPECT_EQ(SettingsStore::readInt(own(), QStringLiteral("DisplayColorR"), -1), 0);

    CDisplayColors reloaded;
    reloaded.loadFromProfile();
    for (const auto& entry : CDisplayColors::editableSlots())
        EXPECT_EQ(reloaded.color(entry.slot), colors.color(entry.slot)) << entry.profileKey;
}

TEST(CDisplayColors, TextDumpHasOneLinePerSlot)
{
    CDisplayColors colors;
    colors.setSlot(3, 255);
    const QString dump = colors.textDump();
    const QStringList lines = dump.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), CDisplayColors::slotCount + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("Color, 0, 0"));
    EXPECT_EQ(lines[3], QStringLiteral("Color, 3, 255"));
    EXPECT_EQ(lines[5], QStringLiteral("Color, 5, 16711680"));
    EXPECT_EQ(lines[28], QStringLiteral("Color, 28, 16777215"));
}

TEST(CDisplayColors, VoltageLabelFollowsTheDistributionFlag)
{
    setDistributionFlag(1);
    EXPECT_EQ(CDisplayColors::labelId(5), 3400);
    setDistributionFlag(0);
    EXPECT_EQ(CDisplayColors::labelId(5), 3401);
    setDistributionFlag(1);
    EXPECT_EQ(CDisplayColors::labelId(28), 1163);
    EXPECT_EQ(CDisplayColors::labelId(1), 0);
}

TEST(NumberFormat, StoredValuesAreClampedToTheTwoFormats)
{
    EXPECT_EQ(NumberFormat::read(), NumberFormat::scientific);
    const QString settings = QString::fromLatin1(SettingsStore::settingsSection);
    for (auto [stored, read] : {std::pair{7, 1}, {1, 1}, {0, 0}, {-3, 0}}) {
        SettingsStore::writeInt(settings, QStringLiteral("NumFormat"), stored);
        EXPECT_EQ(NumberFormat::read(), read) << stored;
    }
    NumberFormat::write(5);
    EXPECT_EQ(SettingsStore::readInt(settings, QStringLiteral("NumFormat"), -1), 1);
}

} // namespace
