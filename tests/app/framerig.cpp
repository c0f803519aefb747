/*
 * Brings up the simulator and then the desktop program inside the test process, and pumps Qt's
 * event loop until a condition holds. The simulator starts first because its port goes into the
 * settings used for an automatic connection. The frame and document queries dereference app and
 * session, so startProgram must come before them.
 */
#include "framerig.h"

#include "common/settingskeys.h"
#include "link/porttable.h"
#include "scriptedprompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met by the last round of events counts even when time has
    // run out.
    return done();
}

FrameRig::FrameRig() = default;

FrameRig::~FrameRig()
{
    // The session was built on *app, so it goes before it.
    session.reset();
    app.reset();
    simulator.stop();
}

bool FrameRig::startSimulator()
{
    const testersim::StartResult started = simulator.start({});
    if (!started.ok)
        return false;
    const int port = PortTable::assignPortNumber(QString::fromStdString(started.address));
    // Stored counting from 0: port 3 is written as 2.
    SettingsKeys::PreferredPort.write(port - 1);
    SettingsKeys::ComPort.write(port - 1);
    SettingsKeys::PreferredRate.write(38400);
    SettingsKeys::BpsRate.write(38400);
    return port > 0;
}

bool FrameRig::startProgram(bool autoConnect)
{
    SettingsKeys::AutoConnect.write(autoConnect ? 1 : 0);
    app = std::make_unique<CInstApp>();
    session = std::make_unique<DesktopSession>(*app);
    if (!app->InitInstance({QStringLiteral("brevanta-control-panel")}))
        return false;
    setUserPrompts(&scriptedPrompts());
    // Each round waits for the next event (the ticks are timer events), as a dialog's loop does.
    scriptedPrompts().transferPump = [](TransferProgress&) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    QCoreApplication::processEvents(); // the queued start-up
    // Without autoConnect there is no wait; with it, a timeout gives false.
    return !autoConnect || waitFor([this] { return connected(); });
}

bool FrameRig::connected() const
{
    return document().Reader().IsOpen() && document().IsConnectionAnnounced();
}

bool FrameRig::enabled(int commandId) const
{
    frame().updateCommands();
    return frame().command(commandId)->isEnabled();
}
