#include "sqliterowinsert.h"

#include "storage/sqlitehandle.h"

#include <QStringEncoder>

#include <sqlite3.h>

#include <type_traits>

namespace {

// A text as UTF-8, the file's own encoding (SQLite's conversion from UTF-16 costs more than the
// row), written into room kept from the row before, which only grows; its length is returned. A
// text of plain ASCII, nearly every one, comes out as long as it went in; any other is taken again
// from Qt's own conversion, whose bytes the file has always had (the encoder writes a lone
// surrogate otherwise).
size_t toUtf8(const QString& text, std::string& room)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const auto needed = size_t(encoder.requiredSpace(text.size()));
    if (room.size() < needed)
        room.resize(needed);
    const auto length = size_t(encoder.appendToBuffer(room.data(), text) - room.data());
    if (length == size_t(text.size()))
        return length;
    const QByteArray bytes = text.toUtf8();
    room.replace(0, size_t(bytes.size()), bytes.constData(), size_t(bytes.size()));
    return size_t(bytes.size());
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

// Bound until the row is stepped: texts from `text`, byte arrays from the value itself.
int SqliteRowInsert::bind(int index, const RowValue& value, std::string& text)
{
    return std::visit(
        [&](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, double>) {
                return sqlite3_bind_double(statement_, index, held);
            } else if constexpr (std::is_same_v<Held, QString>) {
                if (held.isNull())
                    return sqlite3_bind_null(statement_, index);
                const size_t length = toUtf8(held, text);
                return sqlite3_bind_text(statement_, index, text.data(), int(length), SQLITE_STATIC);
            } else if constexpr (std::is_same_v<Held, QByteArray>) {
                if (held.isNull())
                    return sqlite3_bind_null(statement_, index);
                return sqlite3_bind_blob(statement_, index, held.constData(), int(held.size()), SQLITE_STATIC);
            } else {
                return sqlite3_bind_int64(statement_, index, held);
            }
        },
        value.value());
}

bool SqliteRowInsert::insert(std::span<const RowValue> values, QString& reason)
{
    if (texts_.size() < values.size())
        texts_.resize(values.size());
    int result = SQLITE_OK;
    for (size_t i = 0; i < values.size() && result == SQLITE_OK; ++i)
        result = bind(int(i + 1), values[i], texts_[i]);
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
