// The desktop program's demo: the simulated tester inside the process, the document connected
// to it and its status lines in a window of the main frame.
#include "app/cmainframe.h"
#include "app/demomode.h"

#include "common/stringtable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QThread>

#include <gtest/gtest.h>

TEST(DemoModeTest, TheDocumentConnectsAndTheStatusWindowShowsTheTester)
{
    QStringList arguments{"brevanta-control-panel", "--demo", "AutoConnect"};
    ASSERT_TRUE(DemoMode::takeDemoArgument(arguments));
    EXPECT_EQ(arguments, (QStringList{"brevanta-control-panel", "AutoConnect"}));
    EXPECT_FALSE(DemoMode::takeDemoArgument(arguments));

    DemoMode demo;
    ASSERT_TRUE(demo.prepare());
    CMainFrame frame;
    demo.start(frame);
    ASSERT_EQ(frame.mdiArea()->subWindowList().size(), 1);
    auto* view = qobject_cast<QPlainTextEdit*>(frame.mdiArea()->subWindowList().front()->widget());
    ASSERT_NE(view, nullptr);

    const QString connected = loadString(946);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!view->toPlainText().startsWith(connected) && elapsed.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    const QString text = view->toPlainText();
    EXPECT_TRUE(text.startsWith(connected)) << text.toStdString();
    EXPECT_TRUE(text.contains("23456789")) << text.toStdString();
    EXPECT_EQ(frame.statusPaneText(1), loadString(1745));
}
