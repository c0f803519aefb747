#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Independent readers for the files the storage writes: the sqlite3 program and Debian's
// python3 (openpyxl, csv). Each returns the tool's standard output; a failing tool fails the test.
namespace Readback {

QString sqlite(const QString& database, const QString& statement);

// Runs a Python script with the given arguments (sys.argv[1:]).
QString python(const QString& script, const QStringList& arguments);

// Decodes `SamplePoints` bytes (hex text, as sqlite3's hex() prints them) written sign-and-magnitude.
QList<qint64> decodeSamples(const QString& hex);

} // namespace Readback

// Readable failure output for the texts compared in these tests.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
