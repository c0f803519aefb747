#include "sheetname.h"

#include "storage/storefiles.h"

namespace {

// Cleaned as stored file names are, without the brackets and end apostrophes workbooks refuse.
QString clean(const QString& name)
{
    QString cleaned = StoreFiles::cleanName(name);
    cleaned.replace(QLatin1Char('['), QLatin1Char(' '));
    cleaned.replace(QLatin1Char(']'), QLatin1Char(' '));
    while (cleaned.endsWith(QLatin1Char('\'')))
        cleaned.chop(1);
    while (cleaned.startsWith(QLatin1Char('\'')))
        cleaned.remove(0, 1);
    return cleaned;
}

// Sheet names are unique regardless of case in a workbook.
bool isTaken(const QString& name, const QStringList& existingNames)
{
    return existingNames.contains(name, Qt::CaseInsensitive);
}

QString withNextNumber(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    qsizetype digitsFrom = stem.size();
    while (digitsFrom > 0 && stem.at(digitsFrom - 1).isDigit() && stem.at(digitsFrom - 1).unicode() < 128)
        --digitsFrom;
    // Only the last nine digits count, so the number cannot overflow.
    const QString digits = stem.mid(std::max(digitsFrom, stem.size() - 9));
    const quint64 number = digits.isEmpty() ? 0 : digits.toULongLong();
    stem.truncate(digitsFrom);
    QString suffix = QString::number(number + 1) + QLatin1Char('.') + extension;
    suffix.truncate(SheetName::limit);
    // The stem gives way so the numbered name still fits the limit.
    stem.truncate(std::max<qsizetype>(0, SheetName::limit - suffix.size()));
    return stem + suffix;
}

} // namespace

namespace SheetName {

QString make(const QString& name, int sheetCount, const QStringList& existingNames)
{
    QString result = clean(name.isEmpty() ? QString::number(sheetCount) : name.left(limit));
    if (result.trimmed().isEmpty())
        result = QString::number(sheetCount);
    while (isTaken(result, existingNames)) {
        if (result.size() == limit)
            result.truncate(28);
        result = withNextNumber(result);
    }
    return result;
}

} // namespace SheetName
