#include "layoutfile.h"

#include <QStringDecoder>

namespace LayoutFile {

QByteArray encode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

QStringList decodeLines(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

Line split(const QString& line)
{
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0)
        return {line.trimmed(), QString()};
    return {line.left(comma).trimmed(), line.mid(comma + 1)};
}

} // namespace LayoutFile
