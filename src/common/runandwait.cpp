/*
 * Runs a companion program and holds the caller in a nested event loop until the program ends. The
 * loop keeps timers and painting alive, while an event filter on the application swallows input
 * for as long as it runs. The result says whether the program started, not how it ended.
 */
#include "runandwait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace {

// While a companion program runs, clicks and key presses are lost rather than kept for later.
class InputDropper : public QObject {
public:
    InputDropper()
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(this);
    }
    ~InputDropper() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        // Returning true ends the event here, so no widget gets it.
        case QEvent::TabletRelease: return true;
        default: return false;
        }
    }
};

} // namespace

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
        // A program that cannot start sends no finished signal, so the loop has to be ended from
        // here too. Other errors, such as a failed write, leave the program running and the loop
        // waiting.
        if (error == QProcess::FailedToStart || error == QProcess::Crashed)
            loop.quit();
    });
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    // If the program has already ended, its signal has been sent; quitting a loop that is not yet
    // running has no effect, and exec would then wait forever.
    if (process.state() != QProcess::NotRunning) {
        const InputDropper dropper;
        loop.exec();
    }
    return true;
}
