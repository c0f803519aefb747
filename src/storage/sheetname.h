#pragma once

#include <QString>
#include <QStringList>

// Sheet names of the spreadsheet export: at most 31 characters, free of the characters a
// workbook refuses, and unique within the workbook.
namespace SheetName {

inline constexpr int limit = 31;

// A name for a new or renamed sheet. An empty name becomes sheetCount in decimal; a name already
// in existingNames gets the next trailing number before its last "." ("Misura" → "Misura1.").
QString make(const QString& name, int sheetCount, const QStringList& existingNames);

} // namespace SheetName
