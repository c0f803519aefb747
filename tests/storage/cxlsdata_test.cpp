#include "readback.h"
#include "scriptedprompts.h"

#include "common/stringtable.h"
#include "storage/cxlsdata.h"
#include "storage/sheetname.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

// Prints every sheet as "name" then one line per row: the cells as repr(value), empty ones as "".
const char* const dumpWorkbook = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print('#' + sheet.title)
    for row in sheet.iter_rows(min_row=1, max_row=int(sys.argv[2]) if len(sys.argv) > 2 else None):
        cells = [repr(c.value) + ('!' if c.font is not None and c.font.b else '') for c in row]
        while cells and cells[-1] == 'None':
            cells.pop()
        print(' '.join(cells))
)";

TEST(SheetNameTest, NamesAreCleanedShortenedAndNumbered)
{
    struct Case {
        const char* what;
        QString name;
        QStringList existing;
        QString expected;
    };
    const QString title31 = QStringLiteral("Resistenza di terra misura lung");
    ASSERT_EQ(title31.size(), 31);
    const Case cases[] = {
        {"empty takes the sheet count", "", {}, "3"},
        {"file-name characters become blanks", "Misura: A/B", {}, "Misura A B"},
        {"brackets and hyphens too, dashes become NA", "[x]-y - - -", {}, " x  y NA"},
        {"apostrophes at the ends dropped", "'Nord'", {}, "Nord"},
        {"taken name gets 1 and a point", "Misura", {"Misura"}, "Misura1."},
        {"taken regardless of case", "MISURA", {"misura"}, "MISURA1."},
        {"trailing number raised", "Misura", {"Misura", "Misura1."}, "Misura2."},
        {"extension after the last point kept", "Dati.x", {"Dati.x"}, "Dati1.x"},
        {"31 characters cut to 28 before numbering", title31, {title31}, title31.left(28) + "1."},
        {"stays within 31 after numbering", QString(30, 'a'), {QString(30, 'a')}, QString(29, 'a') + "1."},
        {"longer names cut to 31 first", QString(40, 'b'), {}, QString(31, 'b')},
        {"nothing left after cleaning takes the count", "'", {}, "3"},
    };
    for (const Case& c : cases) {
        const QString made = SheetName::make(c.name, 3, c.existing);
        EXPECT_EQ(made, c.expected) << c.what;
        EXPECT_LE(made.size(), SheetName::limit) << c.what;
    }
}

class SpreadsheetTest : public ::testing::Test {
protected:
    void SetUp() override { path = folder.filePath("export.xlsx"); }
    QString dump(int rows = 0) const
    {
        return Readback::python(QString::fromLatin1(dumpWorkbook),
                                rows > 0 ? QStringList{path, QString::number(rows)} : QStringList{path});
    }

    QTemporaryDir folder;
    QString path;
    CXLSData sheet;
};

TEST_F(SpreadsheetTest, CellsComeBackAsTextAndNumbersWithLabelEmphasis)
{
    sheet.startWorkbook(path);
    sheet.nameCurrentSheet(QStringLiteral("Misura: A/B"));
    sheet.writeText(QStringLiteral("Resistenza"), true);
    sheet.writeText(QStringLiteral("12 V"));
    sheet.nextRow();
    sheet.writeDouble(1.25);
    sheet.writeInt16(-3);
    sheet.writeUInt32(4000000000u);
    sheet.skipCells(1);
    sheet.writeText(QStringLiteral("è \"citato\""));
    sheet.nextRow();
    sheet.writeDouble(qQNaN());
    EXPECT_EQ(sheet.finish(false, false), CXLSData::FinishOutcome::Saved);
    EXPECT_FALSE(sheet.hasPath());
    EXPECT_EQ(dump(),
              QStringLiteral("#Misura A B\n"
                             "'Resistenza'! '12 V'\n"
                             "1.25 -3 4000000000 None 'è \"citato\"'\n"
                             "'nan'"));
}

TEST_F(SpreadsheetTest, RowAfterTheLastOfASheetStartsANewNumberedSheet)
{
    sheet.startWorkbook(path);
    for (int row = 1; row <= CXLSData::maxRows + 1; ++row) {
        if (row == 1 || row >= CXLSData::maxRows)
            sheet.writeInt32(row);
        if (row <= CXLSData::maxRows)
            sheet.nextRow();
    }
    EXPECT_EQ(sheet.sheetCount(), 2);
    EXPECT_EQ(sheet.row(), 1);
    ASSERT_EQ(sheet.finish(false, false), CXLSData::FinishOutcome::Saved);
    const QString script =
        QStringLiteral("import sys, openpyxl\n"
                       "b = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                       "for s in b.worksheets:\n"
                       "    print(s.title, s.max_row, s.cell(1, 1).value, s.cell(s.max_row, 1).value)\n");
    EXPECT_EQ(Readback::python(script, {path}), QStringLiteral("1 65535 1 65535\n2 1 65536 65536"));
}

TEST_F(SpreadsheetTest, ColumnsAreFittedOnceAtRow250AndAnewOnTheNextSheet)
{
    sheet.startWorkbook(path);
    sheet.writeText(QStringLiteral("abc"));
    for (int row = 1; row < CXLSData::fitRow - 1; ++row)
        sheet.nextRow();
    EXPECT_FALSE(sheet.isSheetFinished());
    sheet.nextRow();
    EXPECT_TRUE(sheet.isSheetFinished());
    const double fitted = sheet.sheets().last().columnWidths.value(1);
    sheet.writeText(QString(40, QLatin1Char('x')));
    sheet.nextRow();
    EXPECT_EQ(sheet.sheets().last().columnWidths.value(1), fitted);

    sheet.newSheet(QString());
    sheet.writeText(QString(40, QLatin1Char('y')));
    ASSERT_EQ(sheet.finish(false, false), CXLSData::FinishOutcome::Saved);
    const QString script =
        QStringLiteral("import sys, openpyxl\n"
                       "b = openpyxl.load_workbook(sys.argv[1])\n"
                       "print(' '.join(str(round(s.column_dimensions['A'].width)) for s in b.worksheets))\n");
    EXPECT_EQ(Readback::python(script, {path}), QStringLiteral("%1 %2").arg(qRound(fitted)).arg(qRound(41.5)));
}

TEST_F(SpreadsheetTest, CursorStopsAtTheLastColumnSoTheNextValueOverwritesIt)
{
    sheet.skipCells(CXLSData::maxColumn - 1);
    EXPECT_EQ(sheet.column(), CXLSData::maxColumn);
    sheet.writeText(QStringLiteral("first"));
    EXPECT_EQ(sheet.column(), CXLSData::maxColumn);
    sheet.writeText(QStringLiteral("second"));
    const auto& cells = sheet.sheets().last().cells;
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(std::get<QString>(cells.begin()->second.value), QStringLiteral("second"));
}

TEST_F(SpreadsheetTest, CellsWrittenAgainOrLeftwardsKeepOnePerPlaceInRowOrder)
{
    sheet.writeText(QStringLiteral("a1"));
    sheet.writeText(QStringLiteral("b1"));
    sheet.writeText(QStringLiteral("c1"));
    sheet.skipCells(-2);
    sheet.writeText(QStringLiteral("b1 again"));
    sheet.nextRow();
    sheet.skipCells(3);
    sheet.writeDouble(4.0);
    sheet.skipCells(-4);
    sheet.writeText(QStringLiteral("a2"));
    sheet.skipCells(1);
    sheet.writeText(QStringLiteral("c2"));
    sheet.skipCells(-3);
    sheet.writeText(QStringLiteral("a2 again"));
    const std::vector<std::pair<int, QString>> expected = {
        {CXLSData::Sheet::key(1, 1), "a1"}, {CXLSData::Sheet::key(1, 2), "b1 again"},
        {CXLSData::Sheet::key(1, 3), "c1"}, {CXLSData::Sheet::key(2, 1), "a2 again"},
        {CXLSData::Sheet::key(2, 3), "c2"}, {CXLSData::Sheet::key(2, 4), "4"},
    };
    std::vector<std::pair<int, QString>> held;
    for (const auto& [key, cell] : sheet.sheets().last().cells) {
        const auto* text = std::get_if<QString>(&cell.value);
        held.emplace_back(key, text ? *text : QString::number(std::get<double>(cell.value)));
    }
    EXPECT_EQ(held, expected);
    const auto& cells = sheet.sheets().last().cells;
    EXPECT_EQ(cells.find(CXLSData::Sheet::key(2, 2)), cells.end());
    ASSERT_NE(cells.find(CXLSData::Sheet::key(2, 3)), cells.end());
    EXPECT_EQ(std::get<QString>(cells.find(CXLSData::Sheet::key(2, 3))->second.value), QStringLiteral("c2"));
}

TEST_F(SpreadsheetTest, SameTitleTwiceIsNumbered)
{
    sheet.startWorkbook(path);
    sheet.nameCurrentSheet(QStringLiteral("Misura"));
    sheet.newSheet(QString());
    EXPECT_EQ(sheet.sheets().last().name, QStringLiteral("2"));
    sheet.nameCurrentSheet(QStringLiteral("Misura"));
    EXPECT_EQ(sheet.sheets().first().name, QStringLiteral("Misura"));
    EXPECT_EQ(sheet.sheets().last().name, QStringLiteral("Misura1."));

    CXLSData single;
    single.nameCurrentSheet(QStringLiteral("Misura"));
    single.nameCurrentSheet(QStringLiteral("Misura"));
    EXPECT_EQ(single.sheets().last().name, QStringLiteral("Misura1."));
}

TEST_F(SpreadsheetTest, AskingToViewAndFailedSaves)
{
    sheet.startWorkbook(path);
    scriptedPrompts().messageAnswers = {AnswerYes};
    EXPECT_EQ(sheet.finish(true, false), CXLSData::FinishOutcome::SavedOpen);
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{loadString(910).replace(QLatin1String("%s"), path)});

    scriptedPrompts().clear();
    sheet.startWorkbook(path);
    EXPECT_EQ(sheet.finish(true, true), CXLSData::FinishOutcome::SavedOpen);
    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());

    // Without a path nothing is written; a folder that does not exist fails with the message
    // and leaves the file that was there untouched.
    EXPECT_EQ(sheet.finish(true, false), CXLSData::FinishOutcome::NoPath);
    scriptedPrompts().clear();
    const QString bad = folder.filePath("none/export.xlsx");
    sheet.startWorkbook(bad);
    sheet.writeText(QStringLiteral("x"));
    EXPECT_EQ(sheet.finish(true, false), CXLSData::FinishOutcome::Failed);
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{loadString(923).replace(QLatin1String("%s"), bad)});
    EXPECT_EQ(sheet.sheetCount(), 1);
    EXPECT_TRUE(sheet.sheets().last().cells.empty());
    EXPECT_EQ(sheet.finish(true, false), CXLSData::FinishOutcome::NoPath);
    EXPECT_TRUE(QFile::exists(path));
}

} // namespace
