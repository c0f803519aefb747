#pragma once

#include <QDate>
#include <QString>

class CInstConfig;

// File names of the session archives the document writes.
namespace ArchiveFiles {

// "%u_%s" of the model number and the serial-number text.
QString instrumentTag(const CInstConfig& configuration);
// The instrument tag and the day, "<tag>_<year>_<month>_<day>", not zero-padded.
QString downloadName(const CInstConfig& configuration, const QDate& day = QDate::currentDate());

// The download folder (created when missing) + the cleaned name + ".icp"; empty without a folder.
QString archivePath(const QString& name);

// Replaces `target` with a copy of `source` only once the copy is complete; copying a file onto
// itself leaves it as it is.
bool copyReplacing(const QString& source, const QString& target);

// The open and save dialogs' filter: the program title + " " + "Files (*.icp)|*.icp||".
QString archiveFilter();

} // namespace ArchiveFiles
