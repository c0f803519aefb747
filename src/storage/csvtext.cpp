#include "csvtext.h"

#include <QSysInfo>
#include <QtEndian>

void CsvText::newLine(int n)
{
    for (int i = 0; i < n; ++i)
        text_ += QLatin1String("\r\n");
}

void CsvText::skipCells(int n)
{
    if (n > 0)
        text_.resize(text_.size() + n, QLatin1Char(','));
}

void CsvText::writeText(const QString& text, int skip)
{
    text_ += QLatin1Char('"');
    if (!text.isEmpty() && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'))
        text_ += QLatin1Char(' ');
    // Straight into the table, each quote doubled: no copy of the cell's text is made.
    qsizetype from = 0;
    for (qsizetype quote = text.indexOf(QLatin1Char('"')); quote >= 0; quote = text.indexOf(QLatin1Char('"'), from)) {
        text_.append(QStringView(text).sliced(from, quote + 1 - from));
        text_ += QLatin1Char('"');
        from = quote + 1;
    }
    text_.append(QStringView(text).sliced(from));
    text_ += QLatin1String("\",");
    skipCells(skip);
}

QByteArray CsvText::encoded() const
{
    // A little-endian machine holds the text in the file's order already: its bytes are lent.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(text_.utf16()), text_.size() * 2);
    QByteArray bytes(text_.size() * 2, '\0');
    auto* out = reinterpret_cast<uchar*>(bytes.data());
    for (const QChar c : text_) {
        qToLittleEndian<quint16>(c.unicode(), out);
        out += 2;
    }
    return bytes;
}
