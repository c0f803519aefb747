#pragma once

#include <QHash>
#include <QString>

#include <utility>

// A text made from a format of the string table for a key (a model, a version): every session of
// an archive carries the same identification, so each text is made once for as long as its format
// stays the same. Each caller's make keeps a table of its own.
template<typename Make>
QString formattedOnce(quint32 key, const QString& format, Make make)
{
    constexpr qsizetype maxKept = 256;
    thread_local QHash<quint32, std::pair<QString, QString>> formatted; // format and text
    const auto found = formatted.constFind(key);
    if (found != formatted.cend() && found->first == format)
        return found->second;
    QString text = make(format);
    // A run meets a handful of testers; a damaged or hostile file must not grow the table without end.
    if (formatted.size() >= maxKept)
        formatted.clear();
    formatted.insert(key, {format, text});
    return text;
}
