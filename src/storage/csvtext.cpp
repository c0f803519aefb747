#include "csvtext.h"

#include <QtEndian>

void CsvText::newLine(int n)
{
    for (int i = 0; i < n; ++i)
        text_ += QLatin1String("\r\n");
}

void CsvText::skipCells(int n)
{
    if (n > 0)
        text_ += QString(n, QLatin1Char(','));
}

void CsvText::writeText(const QString& text, int skip)
{
    text_ += QLatin1Char('"');
    if (!text.isEmpty() && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))
        text_ += QLatin1Char(' ');
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    text_ += quoted;
    text_ += QLatin1String("\",");
    skipCells(skip);
}

QByteArray CsvText::encoded() const
{
    QByteArray bytes(text_.size() * 2, '\0');
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    for (const QChar c : text_) {
        qToLittleEndian<quint16>(c.unicode(), out);
        out += 2;
    }
    return bytes;
}
