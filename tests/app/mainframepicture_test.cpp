// The main window as a person sees it in the demo, kept as pictures: connected, then measuring.
// The program runs a second time at scale factor 2 (BV_PICTURE_SUFFIX names those pictures).
#include "framerig.h"

#include "app/commandids.h"
#include "common/stringtable.h"
#include "scriptedprompts.h"
#include "viewpicture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// The scripted answers, with the status texts shown in the frame's panes as the program shows them.
class PanePrompts : public ScriptedPrompts {
public:
    explicit PanePrompts(CMainFrame& frame) : frame_(frame) {}
    void setStatusText(int pane, const QString& text) override
    {
        ScriptedPrompts::setStatusText(pane, text);
        frame_.setStatusPaneText(pane, text);
    }

private:
    CMainFrame& frame_;
};

bool statusShows(CInstDoc& document, int textId)
{
    return document.GetStatusLines().contains(loadString(textId));
}

QString pictureName(const char* name)
{
    return QLatin1String(name) + qEnvironmentVariable("BV_PICTURE_SUFFIX");
}

// Every bar of the window lies inside it, at its full width.
void expectNothingCutOff(CMainFrame& frame)
{
    const QRect window = frame.rect();
    for (QWidget* bar : {static_cast<QWidget*>(frame.menuBar()), static_cast<QWidget*>(frame.statusBar()),
                         static_cast<QWidget*>(frame.advancedToolbar()), static_cast<QWidget*>(frame.modeBar())}) {
        const QRect inFrame(bar->mapTo(&frame, QPoint(0, 0)), bar->size());
        EXPECT_TRUE(window.contains(inFrame)) << qPrintable(bar->objectName());
        EXPECT_GE(bar->sizeHint().width(), 0);
        EXPECT_LE(bar->minimumSizeHint().width(), window.width()) << qPrintable(bar->objectName());
    }
}

} // namespace

TEST(MainFramePicture, ConnectedAndMeasuringInTheDemo)
{
    FrameRig rig;
    ASSERT_TRUE(rig.startSimulator());
    ASSERT_TRUE(rig.startProgram(true));
    CMainFrame& frame = rig.frame();
    PanePrompts prompts(frame);
    prompts.transferPump = scriptedPrompts().transferPump;
    setUserPrompts(&prompts);
    frame.setStatusPaneText(1, loadString(1745)); // as the connection left it
    frame.showNormal();
    frame.setGeometry(0, 0, 1280, 800);
    frame.command(CommandId::ViewStatus)->trigger();
    ASSERT_TRUE(waitFor([&] { return statusShows(rig.document(), 946); }));
    QCoreApplication::processEvents();

    const QImage connected = renderToArtifact(frame, pictureName("mainframe-connected"));
    EXPECT_EQ(connected.size(), frame.size() * frame.devicePixelRatio());
    expectNothingCutOff(frame);

    CInstConfig& c = rig.document().Configuration();
    c.fDistanceDMeters = 1.5;
    c.fDistanceAMeters = 2.5;
    frame.command(CommandId::ToggleMeasurement)->trigger();
    ASSERT_TRUE(waitFor([&] { return statusShows(rig.document(), 1707); }))
        << prompts.messageTexts().join(" | ").toStdString();
    QCoreApplication::processEvents();
    const QImage measuring = renderToArtifact(frame, pictureName("mainframe-measuring"));
    EXPECT_NE(measuring, connected);
    expectNothingCutOff(frame);
    frame.command(CommandId::ToggleMeasurement)->trigger();
    setUserPrompts(&scriptedPrompts());
}
