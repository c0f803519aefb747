// The desktop program's demo: the normal start-up with the simulated tester inside the process
// and a profile of its own that names the simulator's port.
#include "app/cinstapp.h"
#include "app/cmainframe.h"
#include "app/demomode.h"
#include "app/desktopsession.h"

#include "common/stringtable.h"
#include "link/porttable.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

TEST(DemoModeTest, TheNormalStartUpConnectsToTheDemosSimulator)
{
    QStringList arguments{"brevanta-control-panel", "--demo", "AutoConnect"};
    ASSERT_TRUE(DemoMode::takeDemoArgument(arguments));
    EXPECT_EQ(arguments, (QStringList{"brevanta-control-panel", "AutoConnect"}));
    EXPECT_FALSE(DemoMode::takeDemoArgument(arguments));

    DemoMode demo;
    ASSERT_TRUE(demo.prepare());
    CInstApp app;
    DesktopSession session(app);
    session.setBeforeStartUp([&demo](CInstDoc& document) { demo.pointAtSimulator(document); });
    ASSERT_TRUE(app.InitInstance(arguments));

    const QString connected = loadString(946);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto statusText = [&] { return session.document()->GetStatusLines().join(u'\n'); };
    while (!statusText().startsWith(connected) && elapsed.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QString text = statusText();
    EXPECT_TRUE(text.startsWith(connected)) << text.toStdString();
    EXPECT_TRUE(text.contains("23456789")) << text.toStdString();
    EXPECT_EQ(session.document()->Reader().GetPortIndex() + 1, PortTable::portNumber(demo.port()));
}
