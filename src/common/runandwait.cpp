#include "runandwait.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

bool RunAndWait(const QString& file, const QStringList& arguments, const QString& folder)
{
    // The folder and the name are joined as stored: an empty folder means the root, never the
    // current directory.
    const QString path = folder.endsWith(u'/') ? folder + file : folder + u'/' + file;
    if (!QFileInfo(path).isFile())
        return false;

    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder.isEmpty() ? QStringLiteral("/") : folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || error == QProcess::Crashed)
            loop.quit();
    });
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}
