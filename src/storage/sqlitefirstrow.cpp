#include "sqlitefirstrow.h"

#include <QByteArray>

#include <sqlite3.h>

namespace {

QVariant columnValue(sqlite3_stmt* query, int column)
{
    switch (sqlite3_column_type(query, column)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(query, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(query, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(query, column)),
                                   sqlite3_column_bytes(query, column)));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    default: {
        const auto* text = static_cast<const QChar*>(sqlite3_column_text16(query, column));
        return QVariant(QString(text, sqlite3_column_bytes16(query, column) / qsizetype(sizeof(QChar))));
    }
    }
}

} // namespace

SqliteFirstRow::Outcome SqliteFirstRow::read(sqlite3* handle, const QString& statement)
{
    names_.clear();
    values_.clear();
    sqlite3_stmt* query = nullptr;
    if (!handle
        || sqlite3_prepare16_v2(handle, statement.utf16(), int(statement.size() * sizeof(QChar)), &query, nullptr)
            != SQLITE_OK) {
        sqlite3_finalize(query);
        return Failed;
    }
    const int step = sqlite3_step(query);
    if (step == SQLITE_ROW) {
        const int columns = sqlite3_column_count(query);
        names_.reserve(columns);
        values_.reserve(columns);
        for (int column = 0; column < columns; ++column) {
            // Without quotes, as Qt's driver names a column.
            names_.append(QString(static_cast<const QChar*>(sqlite3_column_name16(query, column))).remove(u'"'));
            values_.append(columnValue(query, column));
        }
    }
    sqlite3_finalize(query);
    return step == SQLITE_ROW ? Row : step == SQLITE_DONE ? NoRow : Failed;
}

QVariant SqliteFirstRow::value(QLatin1StringView name) const
{
    // Texts of different lengths never compare equal, in any case: most columns are passed over
    // without comparing a character.
    for (qsizetype column = 0; column < names_.size(); ++column) {
        const QString& candidate = names_[column];
        if (candidate.size() == name.size() && candidate.compare(name, Qt::CaseInsensitive) == 0)
            return values_[column];
    }
    return {};
}
