// The main frame of the desktop program with the document connected to the tester simulator:
// the enabling of its commands, connecting, measuring, downloading, layouts, closing and the
// hand-over of an archive from a later copy.
#include "framerig.h"

#include "app/commandids.h"
#include "app/connectiondialog.h"
#include "app/layoutfile.h"
#include "app/widgetprompts.h"
#include "common/cdisplaycolors.h"
#include "common/settingskeys.h"
#include "common/singleinstance.h"
#include "common/stringtable.h"
#include "scriptedprompts.h"
#include "views/cdialogbarmodeselect.h"
#include "views/cinstmdiview.h"
#include "views/cinstviewtrend.h"
#include "views/cviewlistsofrecordeddata.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>

using namespace CommandId;

namespace {

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.startSimulator()); }

    CMainFrame& frame() { return rig.frame(); }
    TrackedViews& views() { return rig.frame().views(); }
    void trigger(int id) { frame().command(id)->trigger(); }

    // The commands whose enabling depends on the link and the measurement, in one text.
    QString enablingOf(std::initializer_list<int> ids)
    {
        QString text;
        for (int id : ids)
            text += rig.enabled(id) ? u'1' : u'0';
        return text;
    }
    static constexpr std::initializer_list<int> linkCommands = {
        Connect,     Disconnect, ChangeBaudRate, ToggleMeasurement, RecordedData, DownloadAll,
        EraseMemory, SetClock,   ViewLive,       FileOpen,          RecoverData,  LoadLayout};

    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FrameRig rig;
    QTemporaryDir folder;
};

// A view of the program's kind that may refuse to close, as one holding unsaved data does.
class RefusingView : public QWidget, public CInstMDIView {
public:
    bool mayClose() override
    {
        ++asked;
        return allow;
    }
    bool allow = false;
    int asked = 0;
};

} // namespace

TEST_F(MainFrameTest, CommandsFollowTheLinkTheMeasurementAndTheDownload)
{
    ASSERT_TRUE(rig.startProgram(false));
    EXPECT_EQ(enablingOf(linkCommands), QStringLiteral("100000000111"));

    ConnectionRequest choice;
    choice.port = SettingsKeys::PreferredPort.read() + 1;
    scriptedPrompts().connectionAnswers.push_back(choice);
    trigger(Connect);
    ASSERT_TRUE(waitFor([&] { return rig.connected(); }));
    EXPECT_EQ(enablingOf(linkCommands), QStringLiteral("011111110111"));
    EXPECT_EQ(frame().command(ToggleMeasurement)->text(), loadString(1122));

    // From the menu: the measurement starts, its command becomes the stop and the live view may open.
    CInstConfig& c = rig.document().Configuration();
    c.fDistanceDMeters = 1.5;
    c.fDistanceAMeters = 2.5;
    trigger(ToggleMeasurement);
    ASSERT_TRUE(waitFor([&] { return c.bResultPending; }))
        << scriptedPrompts().messageTexts().join(" | ").toStdString();
    EXPECT_EQ(enablingOf(linkCommands), QStringLiteral("011111111111"));
    EXPECT_EQ(frame().command(ToggleMeasurement)->text(), loadString(1124));
    trigger(ToggleMeasurement);
    EXPECT_TRUE(waitFor([&] { return !c.bResultPending && !rig.document().IsMeasuring(); }));
    EXPECT_EQ(frame().command(ToggleMeasurement)->text(), loadString(1122));

    // From the mode-select bar: AVVIA and STOP do the same (STOP is for a manual measurement).
    rig.document().Setters().SetAutoMode(false);
    ASSERT_TRUE(waitFor([&] { return !c.bAutoMode && rig.document().Reader().IsIdle(); }));
    auto* modeBar = qobject_cast<CDialogBarModeSelect*>(frame().modeBarWidget());
    ASSERT_NE(modeBar, nullptr);
    EXPECT_TRUE(frame().modeBar()->isVisibleTo(&frame()));
    modeBar->refresh();
    ASSERT_TRUE(modeBar->startButton()->isEnabled());
    modeBar->startButton()->click();
    ASSERT_TRUE(waitFor([&] { return c.bResultPending; }))
        << scriptedPrompts().messageTexts().join(" | ").toStdString();
    // The menu follows without being opened.
    EXPECT_TRUE(waitFor([&] { return frame().command(ToggleMeasurement)->text() == loadString(1124); }));
    ASSERT_TRUE(waitFor([&] {
        modeBar->refresh();
        return modeBar->stopButton()->isEnabled();
    }));
    modeBar->stopButton()->click();
    EXPECT_TRUE(waitFor([&] { return !c.bResultPending && !rig.document().IsMeasuring(); }));

    // While the whole memory is read, the commands stay as for a connected tester; afterwards the
    // recording list shows every recording.
    const QString archive = folder.filePath(QStringLiteral("memory.icp"));
    scriptedPrompts().saveAnswers.push_back(archive);
    QString duringDownload;
    scriptedPrompts().transferPump = [&](TransferProgress&) {
        if (duringDownload.isEmpty())
            duringDownload = enablingOf(linkCommands);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    trigger(DownloadAll);
    // The trend the manual measurement opened is still open, and so its command is live.
    EXPECT_EQ(duringDownload, QStringLiteral("011111111111"));
    auto* list = qobject_cast<CViewListsOfRecordedData*>(views().view(ViewKind::RecordingList));
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->table()->model()->rowCount(), 0);
    EXPECT_EQ(list->table()->model()->rowCount(), rig.document().Lists().entryCount());
    EXPECT_TRUE(frame().command(RecordedData)->isChecked());

    trigger(Disconnect);
    // The open list and the open trend keep their commands.
    EXPECT_EQ(enablingOf(linkCommands).left(9), QStringLiteral("100010001"));
}

TEST_F(MainFrameTest, TheActiveTrendHandsItsNeedsToTheReaderWhileItRuns)
{
    ASSERT_TRUE(rig.startProgram(true));
    // The trend may be opened afresh when the measurement starts: it is asked for each time.
    const auto trend = [&] { return qobject_cast<CInstViewTrend*>(views().view(ViewKind::Trend)); };
    frame().ShowTrendView();
    ASSERT_NE(trend(), nullptr);
    ASSERT_EQ(frame().activeMdiView(), trend());
    EXPECT_EQ(frame().ActiveViewNeeds(), ViewNeeds{}) << "a stopped trend needs nothing";

    const CInstReader& reader = rig.document().Reader();
    CInstConfig& c = rig.document().Configuration();
    c.fDistanceDMeters = 1.5;
    c.fDistanceAMeters = 2.5;
    trigger(ToggleMeasurement);
    // A single result opens its own window in front: the user brings the trend back.
    ASSERT_TRUE(waitFor([&] {
        frame().ShowTrendView();
        return trend() && !trend()->isStopped() && !trend()->isPaused() && frame().activeMdiView() == trend();
    }));
    EXPECT_EQ(frame().ActiveViewNeeds(), (ViewNeeds{false, false, false, true}));
    EXPECT_TRUE(waitFor([&] { return reader.GetViewNeedD(); }));

    // Paused it is frozen, and so is every view that is not a running graph.
    trend()->setPaused(true);
    EXPECT_EQ(frame().ActiveViewNeeds(), ViewNeeds{});
    EXPECT_TRUE(waitFor([&] { return !reader.GetViewNeedD(); }));
    trend()->setPaused(false);
    frame().ShowConfigurationView();
    EXPECT_NE(frame().activeMdiView(), trend());
    EXPECT_EQ(frame().ActiveViewNeeds(), ViewNeeds{});
    trigger(ToggleMeasurement);
    EXPECT_TRUE(waitFor([&] { return !rig.document().IsMeasuring(); }));
}

TEST_F(MainFrameTest, ATrendStaysAtAnAutomaticMeasurementsStartAndGoesWhenTheClockIsSet)
{
    ASSERT_TRUE(rig.startProgram(true));
    frame().ShowTrendView();
    QPointer<QWidget> trend = views().view(ViewKind::Trend);
    ASSERT_NE(trend, nullptr);
    CInstConfig& c = rig.document().Configuration();
    ASSERT_TRUE(c.bAutoMode);
    c.bUseSweep = false;
    trigger(ToggleMeasurement);
    ASSERT_TRUE(waitFor([&] { return c.bResultPending; }))
        << scriptedPrompts().messageTexts().join(" | ").toStdString();
    EXPECT_TRUE(trend && views().view(ViewKind::Trend) == trend.data()) << "the start restarted the time base only";
    trigger(ToggleMeasurement);
    ASSERT_TRUE(waitFor([&] { return !c.bResultPending && !rig.document().IsMeasuring(); }));

    scriptedPrompts().dateTimeAnswers.push_back(QDateTime(QDate(2026, 3, 1), QTime(9, 0)).toSecsSinceEpoch());
    EXPECT_EQ(rig.document().SetInstrumentClock(), OperationResult::Done);
    EXPECT_TRUE(waitFor([&] { return views().view(ViewKind::Trend) == nullptr; }));
}

TEST_F(MainFrameTest, ATrendOpenedBeforeASweepStaysToWatchIt)
{
    ASSERT_TRUE(rig.startProgram(true));
    frame().ShowTrendView();
    QPointer<QWidget> trend = views().view(ViewKind::Trend);
    ASSERT_NE(trend, nullptr);
    CInstConfig& c = rig.document().Configuration();
    c.bUseSweep = true;
    c.n64SweepFrequenciesPart1 = (1ull << 0) | (1ull << 11) | (1ull << 21);
    c.n64SweepFrequenciesPart2 = 0;
    trigger(ToggleMeasurement);
    ASSERT_TRUE(waitFor([&] { return rig.document().Reader().IsSweepRunning() && rig.document().IsMeasuring(); }))
        << scriptedPrompts().messageTexts().join(" | ").toStdString();
    // The start restarted the live time base; the trend the user opened is still the one shown.
    EXPECT_TRUE(trend && views().view(ViewKind::Trend) == trend.data());
    trigger(ToggleMeasurement);
    EXPECT_TRUE(waitFor([&] { return !rig.document().IsMeasuring(); }));
}

TEST_F(MainFrameTest, ConnectOpensTheConnectionDialogAndConnectsToTheChosenPort)
{
    ASSERT_TRUE(rig.startProgram(false));
    WidgetPrompts prompts;
    prompts.setMainFrame(&frame());
    setUserPrompts(&prompts);
    int dialogsShown = 0;
    QTimer accepter;
    QObject::connect(&accepter, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<ConnectionDialog*>(QApplication::activeModalWidget())) {
            ++dialogsShown;
            dialog->accept();
        }
    });
    accepter.start(20);
    trigger(Connect);
    EXPECT_TRUE(waitFor([&] { return rig.connected(); }));
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_FALSE(rig.enabled(Connect));
    EXPECT_TRUE(rig.enabled(Disconnect));
    setUserPrompts(&scriptedPrompts());
}

TEST_F(MainFrameTest, ALayoutSavedToAFileIsWrittenAsLaidOutAndLoadsBack)
{
    // A window wider and higher than a thousand pixels places every thousandth exactly.
    SettingsKeys::ControlPanel.write(QStringLiteral("100, 80, 2100, 1480"));
    SettingsKeys::ControlPanelMaximize.write(0);
    ASSERT_TRUE(rig.startProgram(false));
    ASSERT_FALSE(frame().isMaximized());
    ASSERT_GT(views().clientArea().width(), 1000);
    ASSERT_GT(views().clientArea().height(), 1000);
    EXPECT_FALSE(frame().layouts()->isModified());

    trigger(ViewStatus);
    ASSERT_TRUE(views().open(ViewKind::RecordingList));
    views().place(ViewKind::RecordingList, {1, 0, 400, 900, 250, 750, 0}, TrackedViews::layoutMinExtent);
    EXPECT_TRUE(frame().layouts()->isModified());

    const QString path = folder.filePath(QStringLiteral("desk.lpl"));
    scriptedPrompts().saveAnswers.push_back(path);
    trigger(SaveLayout);
    EXPECT_FALSE(frame().layouts()->isModified());

    const QString expected = CDisplayColors().textDump()
        + QStringLiteral("ControlPanel, 0, 100, 80, 2100, 1480\r\n"
                         "ViewStatusScreen, 1, 0, 0, 350, 0, 1000, 0\r\n"
                         "ViewRecordedDataListScreen, 1, 0, 400, 900, 250, 750, 0\r\n"
                         "ViewConfig, 1, 0, 350, 1000, 0, 600, 0\r\n"
                         "ViewInstrumentScreen, 1, 0, 0, 350, 0, 1000, 0\r\n");
    QByteArray written;
    for (QChar ch : expected)
        written.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
    EXPECT_EQ(readAll(path), written);
    EXPECT_EQ(SettingsKeys::ViewRecordedDataListScreen.read(), QStringLiteral("1, 0, 400, 900, 250, 750, 0"));

    // Changed afterwards: the question comes first; Cancel leaves everything as it is.
    views().close(ViewKind::Status);
    views().place(ViewKind::RecordingList, {1, 1, 0, 100, 0, 100, 0}, TrackedViews::layoutMinExtent);
    frame().setGeometry(100, 100, 1500, 1200);
    scriptedPrompts().messageAnswers.push_back(AnswerCancel);
    trigger(LoadLayout);
    ASSERT_EQ(scriptedPrompts().messages.size(), 1);
    EXPECT_EQ(scriptedPrompts().messages[0].text, loadString(1105));
    EXPECT_TRUE(scriptedPrompts().openRequests.isEmpty());

    // No: the file is loaded and every window goes back where it stood.
    scriptedPrompts().messageAnswers.push_back(AnswerNo);
    scriptedPrompts().openAnswers.push_back(path);
    trigger(LoadLayout);
    EXPECT_EQ(frame().geometry(), QRect(100, 80, 2000, 1400));
    EXPECT_TRUE(views().isOpen(ViewKind::Status));
    EXPECT_EQ(views().placement(ViewKind::Status), (ViewPlacement{1, 0, 0, 350, 0, 1000, 0}));
    EXPECT_EQ(views().placement(ViewKind::RecordingList), (ViewPlacement{1, 0, 400, 900, 250, 750, 0}));
    EXPECT_FALSE(frame().layouts()->isModified());

    // A colour line sets its slot; a view line with open 0 closes the view; unknown keys do nothing.
    const QString edited = folder.filePath(QStringLiteral("edited.lpl"));
    QFile file(edited);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(LayoutFile::encode(QStringLiteral("Color, 3, 255\r\nviewstatusscreen, 0, 0, 0, 0, 0, 0, 0\r\n"
                                                 "ViewWaveScreen, 1, 0, 0, 500, 0, 500, 0\r\n")));
    file.close();
    EXPECT_TRUE(frame().layouts()->loadFile(edited));
    EXPECT_EQ(rig.document().DisplayColors().color(3), CDisplayColors::rgb(255, 0, 0));
    EXPECT_FALSE(views().isOpen(ViewKind::Status));
    EXPECT_TRUE(views().isOpen(ViewKind::RecordingList));

    // A file that cannot be read is said so and changes nothing.
    scriptedPrompts().messages.clear();
    EXPECT_FALSE(frame().layouts()->loadFile(folder.filePath(QStringLiteral("missing.lpl"))));
    ASSERT_EQ(scriptedPrompts().messages.size(), 1);
    EXPECT_TRUE(views().isOpen(ViewKind::RecordingList));
}

TEST_F(MainFrameTest, TheDefaultLayoutMaximizesShowsTheAdvancedToolbarAndClosesTheSideViews)
{
    ASSERT_TRUE(rig.startProgram(false));
    EXPECT_TRUE(frame().isMaximized()); // the first start
    trigger(ToolbarBasic);
    EXPECT_TRUE(frame().basicToolbar()->isVisibleTo(&frame()));
    EXPECT_FALSE(frame().advancedToolbar()->isVisibleTo(&frame()));
    frame().showNormal();
    trigger(ViewStatus);
    ASSERT_TRUE(views().open(ViewKind::RecordingList));

    trigger(RestoreDefaultLayout);
    EXPECT_TRUE(frame().isMaximized());
    EXPECT_TRUE(frame().advancedToolbar()->isVisibleTo(&frame()));
    EXPECT_FALSE(frame().basicToolbar()->isVisibleTo(&frame()));
    EXPECT_FALSE(views().isOpen(ViewKind::Status));
    EXPECT_FALSE(views().isOpen(ViewKind::RecordingList));
    // Measured back from whole pixels of the maximized window's area, within a thousandth.
    const ViewPlacement kept = ViewPlacement::parse(SettingsKeys::ViewRecordedDataListScreen.read());
    EXPECT_EQ(kept.open, 1);
    EXPECT_NEAR(kept.left, 350, 1);
    EXPECT_NEAR(kept.right, 1000, 1);
    EXPECT_NEAR(kept.top, 500, 1);
    EXPECT_NEAR(kept.bottom, 1000, 1);
    EXPECT_EQ(SettingsKeys::ToolbarAdvanced.read(), 1);
    EXPECT_EQ(SettingsKeys::ToolbarBasic.read(), 0);
}

TEST_F(MainFrameTest, ToolbarsShowAtMostOneAsTheSettingsSay)
{
    struct Case {
        int advanced, basic;
        bool advancedShown, basicShown;
    };
    for (const Case c : {Case{1, 1, true, false}, Case{0, 1, false, true}, Case{0, 0, false, false}}) {
        SettingsKeys::ToolbarAdvanced.write(c.advanced);
        SettingsKeys::ToolbarBasic.write(c.basic);
        CMainFrame frame;
        EXPECT_EQ(!frame.advancedToolbar()->isHidden(), c.advancedShown) << c.advanced << c.basic;
        EXPECT_EQ(!frame.basicToolbar()->isHidden(), c.basicShown) << c.advanced << c.basic;
        frame.updateCommands();
        EXPECT_EQ(frame.command(ToolbarAdvanced)->isChecked(), c.advancedShown);
        EXPECT_EQ(frame.command(ToolbarBasic)->isChecked(), c.basicShown);
    }
}

TEST_F(MainFrameTest, AClosedViewReopensWhereItWasClosed)
{
    ASSERT_TRUE(rig.startProgram(false));
    frame().showNormal();
    frame().setGeometry(0, 0, 1600, 1300);
    trigger(ViewStatus);
    ASSERT_TRUE(views().isOpen(ViewKind::Status));
    const ViewPlacement moved{1, 0, 500, 900, 100, 400, 0};
    views().place(ViewKind::Status, moved, TrackedViews::layoutMinExtent);

    // Its own close button: the place is kept with the open flag.
    views().window(ViewKind::Status)->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(views().isOpen(ViewKind::Status));
    EXPECT_FALSE(frame().command(ViewStatus)->isChecked());
    EXPECT_EQ(ViewPlacement::parse(SettingsKeys::ViewStatusScreen.read()), moved);

    trigger(ViewStatus);
    ASSERT_TRUE(views().isOpen(ViewKind::Status));
    EXPECT_TRUE(frame().command(ViewStatus)->isChecked());
    EXPECT_EQ(views().placement(ViewKind::Status), moved);

    // The window menu lists the open windows, the active one checked.
    QMenu* windowMenu = frame().menuBar()->actions()[4]->menu();
    ASSERT_NE(windowMenu, nullptr);
    emit windowMenu->aboutToShow();
    QStringList listed;
    for (QAction* entry : windowMenu->actions())
        if (entry->isChecked())
            listed.append(entry->text());
    EXPECT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed.value(0).endsWith(views().window(ViewKind::Status)->windowTitle()));
}

TEST_F(MainFrameTest, ClosingAsksTheViewsThenDisconnectsAndKeepsTheChangedLayout)
{
    ASSERT_TRUE(rig.startProgram(true));
    trigger(ViewStatus); // a change of layout, kept at the close
    ASSERT_TRUE(views().isOpen(ViewKind::Instrument));
    trigger(ViewInstrument); // open at the start, closed through its command
    auto* refusing = new RefusingView;
    frame().mdiArea()->addSubWindow(refusing)->show();

    EXPECT_FALSE(frame().close());
    EXPECT_EQ(refusing->asked, 1);
    EXPECT_FALSE(frame().IsClosing());
    EXPECT_TRUE(rig.document().Reader().IsOpen());

    refusing->allow = true;
    SettingsKeys::ViewStatusScreen.write(QString());
    EXPECT_TRUE(frame().close());
    EXPECT_TRUE(frame().IsClosing());
    EXPECT_FALSE(rig.document().Reader().IsOpen());
    EXPECT_EQ(ViewPlacement::parse(SettingsKeys::ViewStatusScreen.read()).open, 1);
    EXPECT_EQ(ViewPlacement::parse(SettingsKeys::ViewInstrumentScreen.read()).open, 0);
    EXPECT_EQ(SettingsKeys::ControlPanelMaximize.read(), 1);
}

TEST_F(MainFrameTest, AnArchiveHandedOverByALaterCopyShowsItsRecordings)
{
    ASSERT_TRUE(rig.startProgram(true));
    const QString archive = folder.filePath(QStringLiteral("Cabina 1.icp"));
    scriptedPrompts().saveAnswers.push_back(archive);
    ASSERT_EQ(rig.document().DownloadAllToArchive(true), OperationResult::Done)
        << scriptedPrompts().messageTexts().join(" | ").toStdString();
    const int recordings = rig.document().Lists().entryCount();
    ASSERT_GT(recordings, 0);
    trigger(Disconnect);
    views().close(ViewKind::RecordingList);
    QCoreApplication::processEvents();
    ASSERT_FALSE(views().isOpen(ViewKind::RecordingList));

    // The later copy blocks while it hands over, as a process of its own would.
    bool handedOver = false;
    std::unique_ptr<QThread> laterCopy(
        QThread::create([&] { handedOver = SingleInstance::forwardToRunningCopy(archive, 10000); }));
    laterCopy->start();
    EXPECT_TRUE(waitFor([&] { return laterCopy->isFinished(); }));
    EXPECT_TRUE(handedOver);
    auto* list = qobject_cast<CViewListsOfRecordedData*>(views().view(ViewKind::RecordingList));
    ASSERT_TRUE(waitFor([&] {
        list = qobject_cast<CViewListsOfRecordedData*>(views().view(ViewKind::RecordingList));
        return list && list->archivePath() == archive;
    }));
    EXPECT_EQ(list->table()->model()->rowCount(), recordings);
    EXPECT_TRUE(list->windowTitle().contains(QStringLiteral("Cabina 1.icp")));

    // A file that is not an archive is said so and the list stays as it was.
    const QString text = folder.filePath(QStringLiteral("notes.icp"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray(4096, 'x'));
    notes.close();
    scriptedPrompts().messages.clear();
    EXPECT_FALSE(rig.document().Archives().openArchive(text, false));
    EXPECT_FALSE(scriptedPrompts().messages.isEmpty());
    EXPECT_EQ(list->archivePath(), archive);
}
