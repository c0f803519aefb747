// The desktop program's normal start-up in this process, against the tester simulator on a
// pseudo-terminal that the settings profile names as the user's port.
#include "app/cinstapp.h"
#include "app/cmainframe.h"
#include "app/commandids.h"
#include "app/desktopsession.h"
#include "common/settingskeys.h"
#include "common/stringtable.h"
#include "link/porttable.h"
#include "scriptedprompts.h"
#include "simulator/testersimulator.h"
#include "views/cinstviewstatus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

namespace {

bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class DesktopStartUp : public ::testing::Test {
protected:
    DesktopStartUp() : previousRuntime_(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    ~DesktopStartUp() override
    {
        simulator.stop();
        qputenv("XDG_RUNTIME_DIR", previousRuntime_);
    }

    // The profile of a user who connected to the simulator's port last time.
    void rememberSimulatorPort()
    {
        const testersim::StartResult started = simulator.start({});
        ASSERT_TRUE(started.ok) << started.error;
        const int port = PortTable::assignPortNumber(QString::fromStdString(started.address));
        ASSERT_GT(port, 0);
        SettingsKeys::PreferredPort.write(port - 1);
        SettingsKeys::ComPort.write(port - 1);
        SettingsKeys::PreferredRate.write(38400);
        SettingsKeys::BpsRate.write(38400);
    }

    QTemporaryDir runtime_;
    QByteArray previousRuntime_;
    testersim::TesterSimulator simulator;
};

} // namespace

TEST_F(DesktopStartUp, ARememberedPortConnectsShowsTheTesterAndClosingDisconnects)
{
    rememberSimulatorPort();
    CInstApp app;
    DesktopSession session(app);
    ASSERT_TRUE(app.InitInstance({QStringLiteral("brevanta-control-panel")}));
    ASSERT_NE(session.document(), nullptr);
    EXPECT_EQ(session.document()->GetMainFrame(), app.mainFrame());
    // On a first start the status window stays closed; its menu command opens it.
    EXPECT_FALSE(app.mainFrame()->views().isOpen(ViewKind::Status));
    app.mainFrame()->command(CommandId::ViewStatus)->trigger();
    auto* statusView = qobject_cast<CInstViewStatus*>(app.mainFrame()->views().view(ViewKind::Status));
    ASSERT_NE(statusView, nullptr);

    // The connection runs through the real transfer dialog, driven by the document's own timer.
    const QString connected = loadString(946);
    EXPECT_TRUE(waitFor([&] { return statusView->statusText().startsWith(connected); }))
        << statusView->statusText().toStdString();
    EXPECT_TRUE(statusView->statusText().contains(QStringLiteral("23456789")));
    EXPECT_EQ(app.mainFrame()->statusPaneText(1), loadString(1745));
    EXPECT_TRUE(session.document()->Reader().IsOpen());

    app.mainFrame()->close();
    EXPECT_TRUE(app.mainFrame()->IsClosing());
    EXPECT_FALSE(session.document()->Reader().IsOpen());
}

TEST_F(DesktopStartUp, AFileOnTheCommandLineOpensWithoutConnecting)
{
    rememberSimulatorPort();
    CInstApp app;
    DesktopSession session(app);
    ASSERT_TRUE(
        app.InitInstance({QStringLiteral("brevanta-control-panel"), QStringLiteral("/nonexistent/Cabina.icp")}));
    setUserPrompts(&scriptedPrompts()); // the missing file's message, without a modal box
    QCoreApplication::processEvents();  // the queued start-up and opening
    EXPECT_FALSE(scriptedPrompts().messages.isEmpty());
    EXPECT_EQ(simulator.requestCount(), 0u);
    EXPECT_FALSE(session.document()->Reader().IsOpen());
}
