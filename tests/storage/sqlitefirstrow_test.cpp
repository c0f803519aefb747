#include "storage/sqlitefirstrow.h"
#include "storage/sqlitehandle.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// One connection in memory, named for the test and removed after it.
class SqliteFirstRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
    }
    void TearDown() override { QSqlDatabase::removeDatabase(name); }

    QSqlDatabase database() const { return QSqlDatabase::database(name, false); }

    const QString name = QStringLiteral("first_row_test");
};

TEST_F(SqliteFirstRowTest, ValuesAndNamesAreWhatQtSqlGivesForTheSameRow)
{
    // Every kind of value SQLite stores, a quoted name, a text read back from UTF-8, and two
    // columns whose names differ only in case (the first is the one found).
    const QString statement = QStringLiteral(
        "SELECT 7 AS Whole, -9223372036854775807 AS Wide, 2.5 AS Half, 'tè' AS Text, x'00ff' AS Bytes,"
        " x'' AS NoBytes, NULL AS Absent, '' AS Empty, 'first' AS Twice, 'second' AS twice, 1 AS \"Quo\"\"ted\"");
    SqliteFirstRow row;
    ASSERT_EQ(row.read(SqliteHandle::of(database()), statement), SqliteFirstRow::Row);
    QSqlQuery query(database());
    query.setForwardOnly(true);
    ASSERT_TRUE(query.exec(statement));
    ASSERT_TRUE(query.next());
    const QSqlRecord record = query.record();

    const char* const names[] = {"Whole", "wide",  "HALF",   "Text", "Bytes", "NoBytes", "Absent",
                                 "Empty", "TWICE", "Quoted", "",     "Whol",  "Wholes",  "Missing"};
    for (const char* column : names) {
        const QVariant ours = row.value(QLatin1StringView(column));
        const QVariant qt = record.value(QString::fromLatin1(column));
        SCOPED_TRACE(column);
        EXPECT_EQ(ours.isValid(), qt.isValid());
        EXPECT_EQ(ours.metaType(), qt.metaType());
        EXPECT_EQ(ours.isNull(), qt.isNull());
        EXPECT_EQ(ours, qt);
    }
    EXPECT_EQ(row.value(QLatin1StringView("Twice")).toString(), QStringLiteral("first"));
    EXPECT_EQ(row.value(0), record.value(0));
    EXPECT_FALSE(row.value(QLatin1StringView("Missing")).isValid());
}

TEST_F(SqliteFirstRowTest, QueryWithoutRowsOrThatCannotRunIsToldApart)
{
    sqlite3* handle = SqliteHandle::of(database());
    const struct {
        sqlite3* handle;
        const char* statement;
        SqliteFirstRow::Outcome outcome;
    } cases[] = {
        {handle, "SELECT 1 WHERE 0", SqliteFirstRow::NoRow},
        {handle, "SELECT 1, 2", SqliteFirstRow::Row},
        {handle, "SELECT * FROM NoSuchTable", SqliteFirstRow::Failed},
        {handle, "SELEC 1", SqliteFirstRow::Failed},
        {handle, "SELECT abs(-9223372036854775807 - 1)", SqliteFirstRow::Failed}, // fails when stepped
        {nullptr, "SELECT 1", SqliteFirstRow::Failed},
    };
    for (const auto& example : cases) {
        SqliteFirstRow row;
        EXPECT_EQ(row.read(example.handle, QString::fromLatin1(example.statement)), example.outcome)
            << example.statement;
        if (example.outcome != SqliteFirstRow::Row) {
            EXPECT_FALSE(row.value(0).isValid()) << example.statement;
        }
    }
    QSqlDatabase closed;
    EXPECT_EQ(SqliteHandle::of(closed), nullptr);
}

} // namespace
