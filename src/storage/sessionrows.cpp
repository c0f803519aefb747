#include "sessionrows.h"

namespace {
constexpr const char* dateTimeFormat = "yyyy-MM-dd HH:mm:ss";
} // namespace

namespace SessionRows {

QString dateTimeValue(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    // Years of four digits written directly, as the format gives them: every channel row has one.
    const QDate date = value.date();
    if (date.year() < 1000 || date.year() > 9999)
        return value.toString(QString::fromLatin1(dateTimeFormat));
    const QTime time = value.time();
    const int fields[] = {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    constexpr char separators[] = {0, '-', '-', ' ', ':', ':'}; // before each field
    char text[19];
    char* out = text;
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            *out++ = separators[i];
        const int digits = i == 0 ? 4 : 2;
        for (int d = digits - 1, rest = fields[i]; d >= 0; --d, rest /= 10)
            out[d] = char('0' + rest % 10);
        out += digits;
    }
    return QString::fromLatin1(text, sizeof text);
}

QDateTime readDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    QString text = value.toString();
    QDateTime parsed = QDateTime::fromString(text, QString::fromLatin1(dateTimeFormat));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return {};
    return QDateTime(parsed.date(), parsed.time(), Qt::UTC);
}

} // namespace SessionRows
