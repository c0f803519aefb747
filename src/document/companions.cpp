/*
 * Finds what lies beside the program and starts it or opens it in the shell. The stored directory
 * is read again on each call and LaunchFolder turns it into the folder that serves both for
 * building file names and as the working folder. A failed start ends in a message to the user, and
 * the callers that return a bool get false as well.
 */
#include "companions.h"

#include "common/messages.h"
#include "common/settingskeys.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "common/userprompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace Companions {

namespace {

// The stored folder may come from the family's other programs, written with either separator.
bool endsWithSeparator(const QString& path)
{
    return path.endsWith(u'/') || path.endsWith(u'\\');
}

QString withName(int textId, const QString& name)
{
    return loadString(textId).replace(QLatin1String("%s"), name);
}

} // namespace

QString FolderPath(const QString& appDirectory)
{
    return endsWithSeparator(appDirectory) ? appDirectory : appDirectory + u'/';
}

// "C:/Tools/App" gives "C:/Tools", "C:/Tools/" is returned unchanged, and a bare "App" has no
// separator and gives an empty string.
QString LaunchFolder(const QString& appDirectory)
{
    if (endsWithSeparator(appDirectory))
        return appDirectory;
    const qsizetype last = qMax(appDirectory.lastIndexOf(u'/'), appDirectory.lastIndexOf(u'\\'));
    return last < 0 ? QString() : appDirectory.left(last);
}

bool OpenUserManual()
{
    const QString folder = LaunchFolder(SettingsKeys::AppDirectory.read());
    const QString path = QDir(folder).filePath(loadString(StringId::userManualFile));
    if (!QFileInfo(path).isFile()) {
        ShowMessage(withName(StringId::fileNotFound, path));
        return false;
    }
    if (!userPrompts()->openWithShell(path, folder, QString())) {
        ShowMessageId(StringId::cannotStartPdfReader);
        return false;
    }
    return true;
}

bool LaunchCompanion(const QString& name, bool exitAfter)
{
    const QString folder = LaunchFolder(SettingsKeys::AppDirectory.read());
    const QString program = QDir(folder).filePath(name + QStringLiteral(".exe"));
    const QFileInfo file(program);
    // The checks run left to right, so a missing or non-executable file is not started at all. An
    // empty launch folder is passed as "." to give the new process a definite working folder.
    const bool started =
        file.isFile() && file.isExecutable() && QProcess::startDetached(program, {}, folder.isEmpty() ? "." : folder);
    if (!started)
        ShowMessage(withName(StringId::cannotLaunch, name));
    if (exitAfter)
        QCoreApplication::exit(0);
    return started;
}

void ShowInReportViewer(const QString& database)
{
    if (database.isEmpty())
        return;
    const QString folder = QFileInfo(database).absolutePath();
    if (!userPrompts()->openWithShell(folder, folder, QString()))
        ShowMessage(withName(StringId::cannotLaunch, loadString(StringId::viewerName)));
}

} // namespace Companions
