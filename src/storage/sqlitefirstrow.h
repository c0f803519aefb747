#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

struct sqlite3;

// The first row of a query run on a session file's own SQLite connection, its values as Qt's
// SQLite driver gives them (integers as 64-bit numbers, reals as doubles, texts read as UTF-16,
// blobs as bytes, null as a null text) and found by column name as a Qt SQL record finds them
// (the first column of that name in any case). Qt SQL makes a field of every column, with its
// names and type, which costs more than reading the row.
class SqliteFirstRow {
public:
    enum Outcome { Failed, NoRow, Row };

    // Runs the query and keeps its first row; Failed when SQLite refuses or cannot run it.
    Outcome read(sqlite3* handle, const QString& statement);

    QVariant value(int index) const { return values_.value(index); }
    // The value of the column so named; an invalid value when the row has none.
    QVariant value(QLatin1StringView name) const;

private:
    QStringList names_;
    QVariantList values_;
};
