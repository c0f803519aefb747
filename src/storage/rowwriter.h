#pragma once

#include "storage/rowvalue.h"
#include "storage/sqliterowinsert.h"

#include <QSqlQuery>
#include <QString>

#include <memory>
#include <optional>
#include <span>

class QSqlDatabase;

// One statement that writes a row, prepared once and run for each row's values: on a session
// file stepped on SQLite's own handle (SqliteRowInsert), on the team server, or where SQLite
// refuses the statement, through Qt SQL, whose error then gives the reason.
class RowWriter {
public:
    RowWriter(const QSqlDatabase& database, bool onServer, const QString& statement);

    // Writes one row of values in the statement's order; false, with the reason, when refused.
    bool write(std::span<const RowValue> values, QString& reason);

private:
    std::unique_ptr<SqliteRowInsert> file_;
    std::optional<QSqlQuery> query_; // only where the file's handle is not used
    bool prepared_ = false;
};
