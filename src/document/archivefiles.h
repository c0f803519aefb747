#pragma once

#include <QDate>
#include <QString>

class CInstConfig;
class QFile;

// Folders and file names of the session archives the document writes.
namespace ArchiveFiles {

inline constexpr int maxUniqueSuffix = 999998;

// base + the product folder when that exists (or is created on request); otherwise base itself
// when it exists without creating; empty when neither. An empty base stands for the user's
// documents folder.
QString resolveDataDirectory(const QString& base, bool create);
QString downloadDirectory(bool create);
QString databaseDirectory(bool create);

// "%u_%s" of the model number and the serial-number text.
QString instrumentTag(const CInstConfig& configuration);
// The instrument tag and the day, "<tag>_<year>_<month>_<day>", not zero-padded.
QString downloadName(const CInstConfig& configuration, const QDate& day = QDate::currentDate());
// "%u_%s_%s" of the model number, the serial-number text and the recording's own name.
QString recordingName(const CInstConfig& configuration, const QString& name);

// A name made safe as a file name: no path separators or control characters can remain.
QString cleanFileName(const QString& name);

// The download folder (created when missing) + the cleaned name + ".icp"; empty without a folder.
QString archivePath(const QString& name);

// Creates `path`, or the first free "<stem>_<n>.<ext>", exclusively, and leaves it open for
// reading and writing in `file`. Answers the path claimed; empty when every name up to `limit`
// is taken or the folder cannot be written.
QString claimUniqueFile(const QString& path, QFile& file, int limit = maxUniqueSuffix);

// Replaces `target` with a copy of `source` only once the copy is complete; copying a file onto
// itself leaves it as it is.
bool copyReplacing(const QString& source, const QString& target);

// The open and save dialogs' filter: the program title + " " + "Files (*.icp)|*.icp||".
QString archiveFilter();

} // namespace ArchiveFiles
