#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The bytes of a layout file: 16-bit characters, little-endian, no byte-order mark, lines ended
// by CR LF as the text already carries them.
namespace LayoutFile {

QByteArray encode(const QString& text);
// The lines of the file's bytes, without their line ends; empty lines are left out.
QStringList decodeLines(const QByteArray& bytes);

// A line's key (up to the first comma, blanks trimmed) and the text after the comma.
struct Line {
    QString key;
    QString rest;
};
Line split(const QString& line);

} // namespace LayoutFile
