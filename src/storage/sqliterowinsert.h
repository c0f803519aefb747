#pragma once

#include "storage/rowvalue.h"

#include <QString>

#include <memory>
#include <span>
#include <string>
#include <vector>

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
    bool insert(std::span<const RowValue> values, QString& reason);

private:
    SqliteRowInsert(sqlite3* handle, sqlite3_stmt* statement) : handle_(handle), statement_(statement) {}

    int bind(int index, const RowValue& value, std::string& text);

    sqlite3* handle_;
    sqlite3_stmt* statement_;
    // Each text column's UTF-8, kept from row to row so that its room is made once.
    std::vector<std::string> texts_;
};
