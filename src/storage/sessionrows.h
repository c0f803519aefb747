#pragma once

#include "storage/csessionheader.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QVariant>

// The rows of a session database as the storage's writer and reader both see them.
namespace SessionRows {

// A date-time column: calendar values without a zone, kept as UTC; invalid for null or unreadable text.
// Written as its text, a null text for an invalid date-time.
QDateTime readDateTime(const QVariant& value);
QString dateTimeValue(const QDateTime& value);

// A `Sessions` row into a header (numbers, start, duration and every text column): a Qt SQL
// record, or a row read on SQLite's own handle, either giving a column's value by its name.
template<typename Row>
CSessionHeader headerOf(const Row& row)
{
    CSessionHeader header;
    header.SessionNumber = row.value(QLatin1StringView("SessionNumber")).toInt();
    header.StartingChanRecord = row.value(QLatin1StringView("StartingChanRecord")).toInt();
    header.EndingChanRecord = row.value(QLatin1StringView("EndingChanRecord")).toInt();
    header.StartTime = readDateTime(row.value(QLatin1StringView("StartTime")));
    header.Duration = row.value(QLatin1StringView("Duration")).toDouble();
    for (const SessionTextColumn& column : sessionTextColumns())
        header.*column.field = row.value(QLatin1StringView(column.name)).toString();
    return header;
}

} // namespace SessionRows
