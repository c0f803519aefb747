/*
 * Turns the text of a version list into two entry strings and takes such an entry apart. The
 * parser cuts the bytes into bounded lines, follows the section headings and keeps the raw values.
 * An entry then goes separately to the number and address functions, which split it at its
 * semicolons. Nothing is stored between calls, and malformed text yields empty strings or zeros,
 * not an error.
 */
#include "versionlist.h"

#include <QList>
#include <QUrl>

namespace VersionList {

namespace {

// Lines end at LF or CR; a longer line than the reader holds goes on as the next one.
QList<QByteArray> splitLines(const QByteArray& text)
{
    // CR LF yields an extra empty line, which the parser skips because it has no '='.
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && end - start < maxLineBytes && text[end] != '\n' && text[end] != '\r')
            ++end;
        lines.append(text.mid(start, end - start));
        start = end < text.size() && (text[end] == '\n' || text[end] == '\r') ? end + 1 : end;
    }
    return lines;
}

// Stops at the first character that is not a digit, so "12b3" gives 12 and "b3" gives 0.
qint64 leadingNumber(QStringView part)
{
    // Held below a bound, so that a hostile run of digits cannot overflow the version value.
    constexpr qint64 bound = 1'000'000'000;
    qint64 value = 0;
    for (qsizetype i = 0; i < part.size() && part[i] >= u'0' && part[i] <= u'9'; ++i)
        value = qMin(value * 10 + (part[i].unicode() - '0'), bound);
    return value;
}

} // namespace

OnlineVersions parse(const QByteArray& text)
{
    OnlineVersions versions;
    QByteArray section;
    for (const QByteArray& line : splitLines(text)) {
        if (line.startsWith('[')) {
            section = line;
            continue;
        }
        // Keys and values are not trimmed: a blank before '=' makes the key unknown. A repeated
        // key overwrites the earlier value.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || section != "[Software]")
            continue;
        const QString key = QString::fromLatin1(line.left(qMin<qsizetype>(equals, maxKeyLength)));
        const QString value = QString::fromLatin1(line.mid(equals + 1, maxValueLength));
        if (key == QLatin1String("BVT"))
            versions.program = value;
        else if (key == QLatin1String("Lumaplot"))
            versions.viewer = value;
    }
    return versions;
}

qint64 versionNumber(const QString& version)
{
    // Without a ';' the index is -1, for which left() returns the whole text.
    const QStringView number = QStringView(version).left(version.indexOf(u';'));
    qint64 value = 0;
    int index = 0;
    for (QStringView part : number.split(u'.')) {
        if (index == 3)
            break;
        // "2.10.5" gives 131072 + 2560 + 5 = 133637. A fourth part is ignored.
        value += leadingNumber(part) << (8 * (2 - index));
        ++index;
    }
    return value;
}

QString downloadAddress(const QString& version)
{
    const qsizetype first = version.indexOf(u';');
    if (first < 0)
        return {};
    // For "1.2.3;page;more" the separators are at 5 and 10, so 4 characters are taken. Without a
    // second ';' the rest of the text counts.
    const qsizetype second = version.indexOf(u';', first + 1);
    const qsizetype length = (second < 0 ? version.size() : second) - first - 1;
    return version.mid(first + 1, qMin<qsizetype>(length, maxAddressLength));
}

bool isWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace VersionList
