#include "storage/csvtext.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace {

struct CellCase {
    const char16_t* text;
    int skip;
    const char16_t* expected;
};

} // namespace

// Every cell quoted with its quotes doubled and a blank before a leading digit, rows kept whole
// while the table grows many times over, and the file's bytes those of the text.
TEST(CsvText, CellsAreQuotedAndRowsKeptWholeAsTheTableGrows)
{
    const CellCase cases[] = {
        {u"", 0, u"\"\","},       {u"12 V", 0, u"\" 12 V\","},          {u"V 12", 1, u"\"V 12\",,"},
        {u"\"", 0, u"\"\"\"\","}, {u"a\"b\"", 2, u"\"a\"\"b\"\"\",,,"}, {u"così", -1, u"\"così\","},
    };
    CsvText table;
    QString row;
    for (const CellCase& c : cases)
        row += QString::fromUtf16(c.expected);
    row += u"\r\n,,";
    constexpr int rows = 3000;
    for (int r = 0; r < rows; ++r) {
        for (const CellCase& c : cases)
            table.writeText(QString::fromUtf16(c.text), c.skip);
        table.newLine();
        table.skipCells(2);
    }
    const QString expected = row.repeated(rows);
    EXPECT_EQ(table.text(), expected);
    EXPECT_EQ(table.encoded(), QByteArray(reinterpret_cast<const char*>(expected.utf16()), expected.size() * 2));
    table.clear();
    EXPECT_TRUE(table.isEmpty());
    table.writeText(QStringLiteral("x"));
    EXPECT_EQ(table.text(), QStringLiteral("\"x\","));
}
