#pragma once

#include <QString>
#include <QVariantList>

#include <memory>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

// One statement writing a row (an insert, or an update of one) prepared on a session file's own
// SQLite connection, bound and stepped once per row. Qt SQL's binding builds a placeholder name for every value it
// binds, which costs more than the row itself; values are bound as Qt's SQLite driver binds them (a null text or byte
// array as NULL, numbers as numbers), so the rows are the same.
class SqliteRowInsert {
public:
    // Prepared on the connection's handle; none when the connection is not SQLite or the
    // statement is refused (the caller keeps Qt SQL then).
    static std::unique_ptr<SqliteRowInsert> prepare(const QSqlDatabase& database, const QString& statement);
    ~SqliteRowInsert();
    SqliteRowInsert(const SqliteRowInsert&) = delete;
    SqliteRowInsert& operator=(const SqliteRowInsert&) = delete;

    // Writes one row of values in the statement's order; false, with SQLite's reason, when refused
    // or when no row was written (an update that finds no row: the file is damaged).
    bool insert(const QVariantList& values, QString& reason);

private:
    SqliteRowInsert(sqlite3* handle, sqlite3_stmt* statement) : handle_(handle), statement_(statement) {}

    sqlite3* handle_;
    sqlite3_stmt* statement_;
};
