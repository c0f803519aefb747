#pragma once

#include <QByteArray>
#include <QString>

// The version list on the maker's web server: 8-bit text in sections, of which only the
// "[Software]" section counts, and in it the entries of this program and of the report viewer.
struct OnlineVersions {
    QString program; // the "BVT" entry: "major.minor.build;download page;..."
    QString viewer;  // the "Lumaplot" entry
};

namespace VersionList {

inline constexpr int maxLineBytes = 1022;
inline constexpr int maxKeyLength = 62;
inline constexpr int maxValueLength = 638;
inline constexpr int maxAddressLength = 254;

OnlineVersions parse(const QByteArray& text);

// a.b.c as a * 65536 + b * 256 + c, each part its leading decimal digits (0 when it has none or is missing).
qint64 versionNumber(const QString& version);

// The download page of an entry: the text between its first and second ';' (at most 254 characters).
QString downloadAddress(const QString& version);

// Only a web page (http or https with a host) may be handed to the desktop.
bool isWebAddress(const QString& address);

} // namespace VersionList
