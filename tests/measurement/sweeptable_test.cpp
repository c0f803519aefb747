#include "measurement/cinstconfig.h"
#include "measurement/sweeptable.h"
#include "scriptedprompts.h"

#include "common/settingsstore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

std::vector<int> selectedFrequencies(const SweepTable& table)
{
    std::vector<int> out;
    for (int i = 0; i < table.size(); ++i)
        if (table.isSelected(i))
            out.push_back(table.frequencyAt(i));
    return out;
}

TEST(SweepTable, FileBytesFor48And91Frequencies)
{
    CInstConfig small;
    small.setModel(5711);
    SweepTable table48(small, MeasurementFunction::ThreePole);
    ASSERT_EQ(table48.size(), 48);
    for (int index : {0, 21, 44, 47}) // 41, 128, 439, 513 Hz
        table48.setSelected(index, true);
    table48.setFirst(128);
    EXPECT_EQ(table48.toFileBytes(), bytes({0x80, 0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0x90}));

    CInstConfig full;
    full.setModel(5712);
    SweepTable table91(full, MeasurementFunction::FlexLoop);
    ASSERT_EQ(table91.size(), 91);
    for (int index : {0, 64, 90}) // 41, 1270, 5078 Hz
        table91.setSelected(index, true);
    table91.setFirst(41);
    EXPECT_EQ(table91.toFileBytes(), bytes({0x29, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0x04}));
    EXPECT_EQ(table91.masksFromSelection().part1, 1u);
    EXPECT_EQ(table91.masksFromSelection().part2, (quint64(1) << 0) | (quint64(1) << 26));

    SweepTable reread(full, MeasurementFunction::FlexLoop);
    ASSERT_TRUE(reread.fromFileBytes(table91.toFileBytes()));
    EXPECT_EQ(selectedFrequencies(reread), (std::vector<int>{41, 1270, 5078}));
    EXPECT_EQ(reread.firstFrequency(), 41);
    EXPECT_EQ(reread.firstIndex(), 0);
}

TEST(SweepTable, ShortLongAndEmptyFiles)
{
    CInstConfig small;
    small.setModel(5711);
    // A 91-frequency file in a 48-frequency table: the first 6 groups count, the rest is ignored.
    SweepTable table(small, MeasurementFunction::ThreePole);
    QByteArray file = bytes({0x80, 0x00, 0xFF, 0, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x07});
    file.append(QByteArray(1000, char(0xFF))); // and far longer than any table
    ASSERT_TRUE(table.fromFileBytes(file));
    EXPECT_EQ(table.selectedCount(), 10); // 41..61 Hz, 128 Hz (the first) and 513 Hz
    EXPECT_TRUE(table.isSelected(21));
    EXPECT_TRUE(table.isSelected(47));

    // A truncated file sets what it holds; the remaining flags keep their states.
    ASSERT_TRUE(table.fromFileBytes(bytes({0x29, 0x00, 0x00})));
    // Group 0 is cleared by the file, then the first frequency (41 Hz) is marked again.
    EXPECT_EQ(selectedFrequencies(table), (std::vector<int>{41, 128, 513}));
    EXPECT_EQ(table.firstIndex(), 0);

    for (const QByteArray& tooShort : {QByteArray(), bytes({0x29})}) {
        SweepTable unchanged(small, MeasurementFunction::ThreePole);
        unchanged.setSelected(3, true);
        EXPECT_FALSE(unchanged.fromFileBytes(tooShort));
        EXPECT_EQ(unchanged.selectedCount(), 1);
        EXPECT_EQ(unchanged.firstFrequency(), 128);
    }
}

TEST(SweepTable, FirstFrequencyMustBeAListEntryUpTo256Hz)
{
    CInstConfig full;
    full.setModel(5712);
    SweepTable table(full, MeasurementFunction::ThreePole);
    EXPECT_EQ(table.firstCandidateCount(), 35); // 41 .. 256 Hz
    table.setFirst(256);
    EXPECT_EQ(table.firstIndex(), 34);
    EXPECT_TRUE(table.isSelected(34));
    for (int hz : {293, 129, 0, 65535}) {
        table.setFirst(hz);
        EXPECT_EQ(table.firstIndex(), 34) << hz;
        EXPECT_EQ(table.firstFrequency(), hz);
    }
    EXPECT_EQ(table.selectedCount(), 1);

    table.clearAll();
    table.syncFirst(21);
    EXPECT_EQ(table.firstFrequency(), 128);
    EXPECT_EQ(table.selectedCount(), 1);
    table.syncFirst(40); // not a candidate
    EXPECT_EQ(table.firstFrequency(), 128);

    table.selectionFromMasks(~quint64(0), ~quint64(0), 128);
    EXPECT_EQ(table.selectedCount(), 91);
    SweepTable clampTable(full, MeasurementFunction::TwoClamp);
    EXPECT_EQ(clampTable.size(), 4);
    EXPECT_EQ(clampTable.frequencyAt(3), 1758);
}

TEST(SweepTable, FilesOnDiskAndTheirErrors)
{
    QTemporaryDir folder;
    CInstConfig small;
    small.setModel(5711);
    SweepTable table(small, MeasurementFunction::ThreePole);
    table.selectAll();
    table.setFirst(41);
    const QString path = folder.filePath(QStringLiteral("table.swp"));
    ASSERT_TRUE(table.saveFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes({0x29, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

    SweepTable loaded(small, MeasurementFunction::ThreePole);
    ASSERT_TRUE(loaded.loadFile(path));
    EXPECT_EQ(loaded.selectedCount(), 48);

    const QString missing = folder.filePath(QStringLiteral("no/such/table.swp"));
    EXPECT_FALSE(table.saveFile(missing));
    EXPECT_FALSE(loaded.loadFile(missing));
    EXPECT_EQ(scriptedPrompts().messageTexts(),
              (QStringList{QStringLiteral("Impossibile aprire il file '%1' in scrittura.").arg(missing),
                           QStringLiteral("Impossibile aprire il file '%1' in lettura.").arg(missing)}));
}

TEST(SweepTable, CopyInTheSettings)
{
    const SweepTable::Stored absent = SweepTable::readStored();
    EXPECT_EQ(absent.masks.part1, ~quint64(0));
    EXPECT_EQ(absent.masks.part2, ~quint64(0));
    EXPECT_EQ(absent.firstHz, 128);

    SweepTable::writeStored({0x0004000300020001ull, 0x8000000000000005ull}, 41);
    const QString section = SettingsStore::programSection();
    EXPECT_EQ(SettingsStore::readInt(section, QStringLiteral("Sweep0"), -1), 1);
    EXPECT_EQ(SettingsStore::readInt(section, QStringLiteral("Sweep3"), -1), 4);
    EXPECT_EQ(SettingsStore::readInt(section, QStringLiteral("Sweep4"), -1), 5);
    EXPECT_EQ(SettingsStore::readInt(section, QStringLiteral("Sweep7"), -1), 0x8000);
    EXPECT_EQ(SettingsStore::readInt(section, QStringLiteral("Sweep1st"), -1), 41);
    const SweepTable::Stored stored = SweepTable::readStored();
    EXPECT_EQ(stored.masks.part1, 0x0004000300020001ull);
    EXPECT_EQ(stored.masks.part2, 0x8000000000000005ull);
    EXPECT_EQ(stored.firstHz, 41);

    SettingsStore::remove(section, QStringLiteral("Sweep5"));
    EXPECT_EQ(SweepTable::readStored().masks.part2, 0x80000000FFFF0005ull);
}

} // namespace
