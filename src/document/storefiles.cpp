#include "storefiles.h"

#include "common/messages.h"
#include "common/settingsstore.h"
#include "common/stringtable.h"
#include "common/userprompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace StoreFiles {

QString cleanName(QString name)
{
    name.replace(QLatin1String(": "), QLatin1String(" "));
    for (const QChar c : QStringLiteral(":\\?|></*\""))
        name.replace(c, QLatin1Char(' '));
    for (QChar& c : name) {
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    }
    if (const QString dashes = loadString(1318); !dashes.isEmpty())
        name.replace(dashes, QLatin1String("NA"));
    name.replace(QLatin1Char('-'), QLatin1Char(' '));
    return name;
}

QString uniquePath(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    for (int n = 1; n <= 999998; ++n) {
        const QString candidate = suffix.isEmpty() ? QStringLiteral("%1_%2").arg(stem).arg(n)
                                                   : QStringLiteral("%1_%2.%3").arg(stem).arg(n).arg(suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return path;
}

QString databaseFolder(bool create)
{
    const QString base = SettingsStore::readText(QString::fromLatin1(SettingsStore::settingsSection),
                                                 QStringLiteral("DatabaseDirectory"));
    if (base.isEmpty())
        return {};
    const QString candidate = QDir(base).filePath(loadString(1835));
    if (QFileInfo(candidate).isDir())
        return candidate;
    if (create)
        return QDir().mkpath(candidate) ? candidate : QString();
    return QFileInfo(base).isDir() ? base : QString();
}

QString dialogFilter(const QString& tableFilter)
{
    QStringList entries;
    const QStringList parts = tableFilter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); i += 2)
        entries << parts[i];
    return entries.join(QLatin1String(";;"));
}

std::optional<ChosenFile> askSaveFile(const FileDialogRequest& request)
{
    for (;;) {
        const std::optional<QString> chosen = userPrompts()->askSaveFile(request);
        if (!chosen || chosen->isEmpty())
            return std::nullopt;
        if (!QFileInfo::exists(*chosen))
            return ChosenFile{*chosen, false};
        QFile probe(*chosen);
        if (!probe.open(QIODevice::ReadWrite)) {
            ShowMessage(loadString(923).replace(QLatin1String("%s"), *chosen), MessageFlags::IconError);
            continue;
        }
        probe.close();
        switch (AskFileExists(*chosen)) {
        case FileExistsOverwrite:
            return ChosenFile{*chosen, true};
        case FileExistsChooseOther:
            continue;
        default:
            return std::nullopt;
        }
    }
}

} // namespace StoreFiles
