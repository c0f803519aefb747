#include "rowwriter.h"

#include "storage/teamserver.h"

#include <QSqlDatabase>
#include <QSqlError>

RowWriter::RowWriter(const QSqlDatabase& database, bool onServer, const QString& statement)
    : file_(onServer ? nullptr : SqliteRowInsert::prepare(database, statement))
{
    if (file_)
        return;
    query_.emplace(database);
    prepared_ = query_->prepare(statement);
}

bool RowWriter::write(std::span<const RowValue> values, QString& reason)
{
    if (file_)
        return file_->insert(values, reason);
    if (prepared_) {
        for (const RowValue& value : values)
            query_->addBindValue(value.toVariant());
        if (query_->exec())
            return true;
    }
    reason = TeamServerLink::reasonOf(query_->lastError());
    return false;
}
