#include "sqliterowinsert.h"

#include "storage/sqlitehandle.h"

#include <QByteArray>

#include <sqlite3.h>

#include <vector>

namespace {

// Null as Qt's drivers take it: no value, or a text or byte array that is null.
bool isNullValue(const QVariant& value)
{
    if (value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString)
        return static_cast<const QString*>(value.constData())->isNull();
    if (value.typeId() == QMetaType::QByteArray)
        return static_cast<const QByteArray*>(value.constData())->isNull();
    return false;
}

// Texts go in as UTF-8, the file's own encoding, held in `texts` until the row is stepped:
// SQLite's own conversion from UTF-16 costs more than Qt's.
int bind(sqlite3_stmt* statement, int index, const QVariant& value, std::vector<QByteArray>& texts)
{
    if (isNullValue(value))
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::LongLong: return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double: return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        return sqlite3_bind_blob(statement, index, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    default:
        texts.push_back(value.typeId() == QMetaType::QString ? static_cast<const QString*>(value.constData())->toUtf8()
                                                             : value.toString().toUtf8());
        return sqlite3_bind_text(statement, index, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
    }
}

} // namespace

std::unique_ptr<SqliteRowInsert> SqliteRowInsert::prepare(const QSqlDatabase& database, const QString& statement)
{
    sqlite3* connection = SqliteHandle::of(database);
    sqlite3_stmt* prepared = nullptr;
    if (!connection
        || sqlite3_prepare16_v2(connection, statement.utf16(), int(statement.size() * sizeof(QChar)), &prepared,
                                nullptr)
            != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return nullptr;
    }
    return std::unique_ptr<SqliteRowInsert>(new SqliteRowInsert(connection, prepared));
}

SqliteRowInsert::~SqliteRowInsert()
{
    sqlite3_finalize(statement_);
}

bool SqliteRowInsert::insert(const QVariantList& values, QString& reason)
{
    std::vector<QByteArray> texts;
    texts.reserve(size_t(values.size())); // no text moves while its row is bound
    int result = SQLITE_OK;
    for (qsizetype i = 0; i < values.size() && result == SQLITE_OK; ++i)
        result = bind(statement_, int(i + 1), values[i], texts);
    if (result == SQLITE_OK)
        result = sqlite3_step(statement_);
    // Every write is of one row: one that finds none (the session row just read) is a damaged file.
    const bool inserted = result == SQLITE_DONE && sqlite3_changes(handle_) > 0;
    if (!inserted)
        reason = QString::fromUtf8(result == SQLITE_DONE ? sqlite3_errstr(SQLITE_CORRUPT) : sqlite3_errmsg(handle_));
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    return inserted;
}
