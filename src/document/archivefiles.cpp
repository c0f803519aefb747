/*
 * Composes the names under which session archives are stored, and copies one archive over another.
 * A name grows from the instrument tag through the day to a full path in the download folder. The
 * path is not checked for an existing file, so callers have to claim a free name themselves.
 */
#include "document/archivefiles.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "measurement/cinstconfig.h"
#include "storage/storefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ArchiveFiles {

QString instrumentTag(const CInstConfig& configuration)
{
    return QStringLiteral("%1_%2").arg(configuration.ModelNum).arg(configuration.serialText());
}

QString downloadName(const CInstConfig& configuration, const QDate& day)
{
    return QStringLiteral("%1_%2_%3_%4")
        .arg(instrumentTag(configuration))
        .arg(day.year())
        .arg(day.month())
        .arg(day.day());
}

QString archivePath(const QString& name)
{
    // An empty result tells the caller that there is no folder, and has to be tested before the
    // path is used.
    const QString folder = StoreFiles::downloadDirectory(true);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(StoreFiles::cleanName(name) + QLatin1Char('.')
                                 + loadString(StringId::archiveExtension));
}

bool copyReplacing(const QString& source, const QString& target)
{
    // A missing file has an empty canonical path, so two missing files would compare equal; the
    // existence test keeps that from passing as success.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath() && QFileInfo::exists(target))
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Copies in pieces of 64 KiB. An empty piece before the end means a read error and has to stop
    // the loop, which would otherwise not advance.
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

QString archiveFilter()
{
    return StoreFiles::dialogFilter(messageBoxTitle() + QLatin1Char(' ') + loadString(StringId::archiveFilter));
}

} // namespace ArchiveFiles
