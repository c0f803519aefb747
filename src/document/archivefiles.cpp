#include "document/archivefiles.h"

#include "common/messages.h"
#include "common/settingskeys.h"
#include "common/stringtable.h"
#include "document/storefiles.h"
#include "measurement/cinstconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr int productFolderId = 1835;
constexpr int archiveExtensionId = 1098;
constexpr int archiveFilterId = 2066;

QString numberedPath(const QString& path, int n)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return QStringLiteral("%1_%2").arg(path).arg(n);
    const QString stem = path.left(path.size() - suffix.size() - 1);
    return QStringLiteral("%1_%2.%3").arg(stem).arg(n).arg(suffix);
}

} // namespace

namespace ArchiveFiles {

QString resolveDataDirectory(const QString& base, bool create)
{
    const QString root = base.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                             : base;
    if (root.isEmpty())
        return {};
    const QString candidate = QDir(root).filePath(loadString(productFolderId));
    if (QFileInfo(candidate).isDir())
        return candidate;
    if (create)
        return QDir().mkpath(candidate) ? candidate : QString();
    return QFileInfo(root).isDir() ? root : QString();
}

QString downloadDirectory(bool create)
{
    return resolveDataDirectory(SettingsKeys::DownloadDirectory.read(), create);
}

QString databaseDirectory(bool create)
{
    return resolveDataDirectory(SettingsKeys::DatabaseDirectory.read(), create);
}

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

QString recordingName(const CInstConfig& configuration, const QString& name)
{
    return QStringLiteral("%1_%2_%3").arg(configuration.ModelNum).arg(configuration.serialText(), name);
}

QString cleanFileName(const QString& name)
{
    QString cleaned = StoreFiles::cleanName(name);
    for (QChar& c : cleaned) {
        if (c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return cleaned;
}

QString archivePath(const QString& name)
{
    const QString folder = downloadDirectory(true);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(cleanFileName(name) + QLatin1Char('.') + loadString(archiveExtensionId));
}

QString claimUniqueFile(const QString& path, QFile& file, int limit)
{
    for (int n = 0; n <= limit; ++n) {
        const QString candidate = n == 0 ? path : numberedPath(path, n);
        file.setFileName(candidate);
        if (file.open(QIODevice::ReadWrite | QIODevice::NewOnly))
            return candidate;
        if (!QFileInfo::exists(candidate))
            return {};  // not taken, yet it cannot be created: the folder refuses
    }
    return {};
}

bool copyReplacing(const QString& source, const QString& target)
{
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()
        && QFileInfo::exists(target))
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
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
    return StoreFiles::dialogFilter(messageBoxTitle() + QLatin1Char(' ') + loadString(archiveFilterId));
}

} // namespace ArchiveFiles
