#pragma once

class QSqlDatabase;
struct sqlite3;

namespace SqliteHandle {

// The SQLite connection behind a Qt SQL one; null when it is not an open SQLite connection.
sqlite3* of(const QSqlDatabase& database);

} // namespace SqliteHandle
