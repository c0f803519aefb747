/*
 * Drives the document core with a fake reader, a fake frame and a minimal document, so that ticks
 * can be sent by hand and their effects counted. A tick passes the busy count, the busy port and
 * the frame check before it steps the reader through PollOnce, and changes then reach the views as
 * notifications, which a log records. Timer ticks take a detour through the event queue, so tests
 * that use OnTimerTick have to process events before they see an effect. Real timers run just
 * where the timing itself is tested, including a transfer that keeps an inner event loop running
 * within a tick.
 */
#include "common/settingskeys.h"
#include "common/tickstate.h"
#include "document/cbaseinstdoc.h"
#include "document/transferloop.h"
#include "measurement/cinstconfig.h"
#include "measurement/crealtimedata.h"
#include "notificationlog.h"
#include "scriptedprompts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace {

// A reader whose state the test sets and whose calls it counts.
struct FakeReader : DocumentReader {
    bool open = false, portBusy = false, inCycle = false, idle = true;
    bool startsQueued = false, dataChanged = false, resent = false;
    quint32 tickPeriod = 139;
    // Counters rather than flags, because the tests must tell one call from two.
    int services = 0, pollCycles = 0, queuedStarts = 0, needCalls = 0, clears = 0;
    ViewNeeds lastNeeds;

    bool IsOpen() const override { return open; }
    bool IsPortBusy() const override { return portBusy; }
    bool IsInCycle() const override { return inCycle; }
    bool IsIdle() const override { return idle; }
    // Runs inside Service, so a test can act in the middle of a tick; the transfer test opens its
    // inner loop from here.
    std::function<void()> onService;
    void Service() override
    {
        ++services;
        if (onService)
            onService();
    }
    bool StartPollCycle() override { return ++pollCycles, true; }
    bool StartNextQueued() override { return ++queuedStarts, startsQueued; }
    void SetViewNeeds(bool a, bool b, bool c, bool d) override { ++needCalls, lastNeeds = {a, b, c, d}; }
    // Reports the flag without resetting it. The document has to call ClearDataChanged itself, and
    // that call is counted.
    bool TakeDataChanged() const override { return dataChanged; }
    void ClearDataChanged() override { ++clears, dataChanged = false; }
    bool HasResent() const override { return resent; }
    quint32 GetTickPeriod() const override { return tickPeriod; }
    int GetPortIndex() const override { return 2; }
    quint32 GetBaud() const override { return 38400; }
};

struct FakeFrame : DocumentFrame {
    bool closing = false;
    ViewNeeds needs;
    bool IsClosing() const override { return closing; }
    ViewNeeds ActiveViewNeeds() const override { return needs; }
};

// Supplies what the base class asks of a concrete document: flags that the test sets, and counters
// in place of real port settings and status lines.
class TestDoc : public CBaseInstDoc {
public:
    bool baseRegsRead = false;
    bool liveChanged = false;
    int statusBuilds = 0, portSyncs = 0;
    CInstConfig configuration;
    // Takes the address of configuration and is therefore declared after it.
    CRealTimeData liveData{&configuration, nullptr};

protected:
    bool HaveReadBaseRegs() const override { return baseRegsRead; }
    bool LiveDataChanged() const override { return liveChanged; }
    void ClearLiveDataChanges() override { liveChanged = false; }
    const CRealTimeData& LiveDataObject() const override { return liveData; }
    void SyncPortSettings() override { ++portSyncs; }
    void BuildStatusLines() override { ++statusBuilds; }
};

// reader and frame are declared before doc, which holds pointers to them, so they outlive it. The
// log comes last, since it attaches to the notifications of a finished document.
class DocumentCore : public ::testing::Test {
protected:
    DocumentCore()
    {
        doc.SetReader(&reader);
        doc.SetMainFrame(&frame);
    }
    FakeReader reader;
    FakeFrame frame;
    TestDoc doc;
    NotificationLog view{doc.Notifications()};
};

} // namespace

TEST_F(DocumentCore, AClosedLinkRefreshesOnlyOnTheFirstTickAfterClosing)
{
    // The link was never open, so these ticks see no change and build nothing.
    for (int i = 0; i < 3; ++i)
        doc.OnTick(0);
    EXPECT_EQ(doc.statusBuilds, 0);

    reader.open = true;
    doc.OnTick(0);
    doc.OnTick(0);
    EXPECT_EQ(doc.statusBuilds, 0);

    reader.open = false;
    for (int i = 0; i < 4; ++i)
        doc.OnTick(0);
    // Four closed ticks, one refresh: the step from open to closed counts, not the closed state.
    EXPECT_EQ(doc.statusBuilds, 1);
    // The views and the mode-select bar follow this one announcement.
    EXPECT_EQ(view.heard, QStringList{"linkStateChanged"});
    // The fake reader is idle, so each open tick starts a polling cycle and none calls Service.
    EXPECT_EQ(reader.services + reader.pollCycles, 2); // only the two open ticks talked to the reader

    TestDoc unlinked; // no reader at all: a closed link
    unlinked.SetMainFrame(&frame);
    unlinked.OnTick(0);
    EXPECT_EQ(unlinked.statusBuilds, 0);
    EXPECT_EQ(unlinked.GetBusyCount(), 0);
}

TEST_F(DocumentCore, TicksAreDroppedWhileBusyThePortIsBusyOrThereIsNoFrame)
{
    reader.open = true;
    // The busy state is a count, so nested operations can overlap: after two entries and one leave
    // it is still 1, and the timer tick is dropped as well.
    doc.EnterBusy();
    doc.EnterBusy();
    doc.OnTick(0);
    doc.LeaveBusy();
    doc.OnTimerTick();
    EXPECT_EQ(reader.pollCycles, 0);
    doc.LeaveBusy();
    doc.LeaveBusy(); // never below zero
    EXPECT_EQ(doc.GetBusyCount(), 0);

    reader.portBusy = true;
    doc.OnTick(0);
    EXPECT_EQ(reader.pollCycles, 0);
    reader.portBusy = false;

    TestDoc frameless;
    frameless.SetReader(&reader);
    frameless.OnTick(0);
    EXPECT_EQ(reader.pollCycles, 0);

    doc.OnTimerTick();
    doc.OnTimerTick(); // one tick waits already: nothing more is posted
    EXPECT_EQ(reader.pollCycles, 0);
    // The posted tick is handled here. Two timer ticks lead to one polling cycle, so a slow event
    // loop does not pile up work.
    QCoreApplication::processEvents();
    EXPECT_EQ(reader.pollCycles, 1);
    EXPECT_EQ(doc.GetBusyCount(), 0);

    doc.OnTimerTick(); // posted while idle, handled while busy: dropped
    doc.EnterBusy();
    QCoreApplication::processEvents();
    doc.LeaveBusy();
    EXPECT_EQ(reader.pollCycles, 1);
}

TEST_F(DocumentCore, PollOnceStepsTheReaderOneWayPerTick)
{
    reader.open = true;
    // A mixed pattern, which has to arrive at the reader with each need in its own place.
    frame.needs = {false, true, false, true};

    // A foreground operation only advances.
    reader.idle = false;
    doc.PollOnce();
    EXPECT_EQ(reader.services, 1);
    EXPECT_EQ(reader.needCalls, 0);
    EXPECT_EQ(doc.portSyncs, 0);

    // Idle before identification: a new polling cycle, no queued operation is tried.
    reader.idle = true;
    doc.PollOnce();
    EXPECT_EQ(reader.pollCycles, 1);
    EXPECT_EQ(reader.queuedStarts, 0);
    EXPECT_EQ(reader.lastNeeds, frame.needs);
    EXPECT_EQ(reader.services, 1); // the cycle is serviced from the next tick on
    EXPECT_EQ(doc.portSyncs, 1);

    // Idle after identification with a queued operation: it starts and the tick ends.
    doc.baseRegsRead = true;
    // StartNextQueued now returns true, so the tick ends there: no new polling cycle and no
    // further sync of the port settings.
    reader.startsQueued = true;
    doc.PollOnce();
    EXPECT_EQ(reader.queuedStarts, 1);
    EXPECT_EQ(reader.pollCycles, 1);
    EXPECT_EQ(doc.portSyncs, 1);

    // In a cycle: serviced, new data refreshes, and the next queued operation is offered.
    reader.inCycle = true;
    reader.idle = false;
    reader.dataChanged = true;
    doc.PollOnce();
    EXPECT_EQ(reader.services, 2);
    EXPECT_EQ(reader.clears, 1);
    EXPECT_EQ(doc.statusBuilds, 1);
    EXPECT_EQ(reader.queuedStarts, 2);

    // dataChanged was cleared by the previous call, so the second build comes from the resend
    // alone.
    reader.resent = true; // status lines follow every resend
    doc.PollOnce();
    EXPECT_EQ(doc.statusBuilds, 2);
}

TEST_F(DocumentCore, LiveValuesAreAnnouncedWithTheLiveData)
{
    reader.open = true;
    reader.inCycle = true;
    doc.liveChanged = true;
    doc.PollOnce();
    ASSERT_EQ(view.heard, QStringList{"liveResult"});
    // Listeners get the document's own object, not a copy.
    EXPECT_EQ(view.live, &doc.liveData);
    EXPECT_FALSE(doc.liveChanged);
    // The flag was cleared with the first announcement, so an unchanged value is not announced
    // again.
    doc.PollOnce();
    EXPECT_EQ(view.heard.size(), 1);
}

TEST_F(DocumentCore, WhileTheFrameClosesTheLinkIsServicedButNothingRefreshes)
{
    reader.open = true;
    reader.inCycle = true;
    // This tick runs before the frame starts closing, so that the document already knows the link
    // as open.
    doc.OnTick(0); // linked
    frame.closing = true;
    reader.dataChanged = true;
    doc.liveChanged = true;
    doc.OnTick(0);
    EXPECT_EQ(reader.services, 2);
    EXPECT_TRUE(view.heard.isEmpty());
    EXPECT_EQ(doc.statusBuilds, 0);

    doc.RefreshAll();
    // A refresh asked for during closing is noted instead of carried out. The next RefreshAll with
    // the frame open does it and clears the note.
    EXPECT_TRUE(doc.IsRefreshPending());
    EXPECT_EQ(doc.statusBuilds, 0);

    frame.closing = false;
    doc.RefreshAll();
    EXPECT_FALSE(doc.IsRefreshPending());
    EXPECT_EQ(doc.statusBuilds, 1);
}

TEST_F(DocumentCore, TheTickIndexStartsAtZeroAndWrapsAfterAThousandTicks)
{
    reader.tickPeriod = 60000; // no real tick during the test
    ASSERT_TRUE(doc.StartTimer());
    EXPECT_EQ(doc.GetTickPeriodMs(), 60000u);
    doc.OnTimerTick();
    EXPECT_EQ(TickState::index(), 0u);
    // One tick before the loop and 999 in it make 1000, with indexes 0 to 999. The next tick
    // starts again at 0.
    for (int i = 0; i < 999; ++i)
        doc.OnTimerTick();
    EXPECT_EQ(TickState::index(), 999u);
    doc.EnterBusy(); // the index runs on while ticks are dropped
    doc.OnTimerTick();
    EXPECT_EQ(TickState::index(), 0u);
}

TEST_F(DocumentCore, TheTickPeriodComesFromTheReaderAndAnEqualPeriodKeepsTheTimer)
{
    EXPECT_FALSE(doc.IsTimerRunning());
    EXPECT_EQ(doc.GetTickPeriodMs(), CBaseInstDoc::initialTickPeriodMs);

    // The 500 is not used here: a stopped timer starts with the period the reader reports, which
    // is 139. Once the timer runs, the argument counts, as the 250 below shows.
    doc.SetTickPeriod(500); // not running: started with the reader's period
    ASSERT_TRUE(doc.IsTimerRunning());
    EXPECT_EQ(doc.GetTickPeriodMs(), 139u);
    const int id = doc.GetTimerId();

    doc.SetTickPeriod(139);
    // The same id shows that the timer was not stopped and started again, which would have
    // disturbed the rhythm of the ticks.
    EXPECT_EQ(doc.GetTimerId(), id);
    doc.StartTimer();
    EXPECT_EQ(doc.GetTimerId(), id);

    doc.SetTickPeriod(250);
    EXPECT_EQ(doc.GetTickPeriodMs(), 250u);
    EXPECT_TRUE(doc.IsTimerRunning());
    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());
}

TEST_F(DocumentCore, ARealPreciseTimerDrivesTicksOnThisThread)
{
    reader.open = true;
    reader.tickPeriod = 1;
    ASSERT_TRUE(doc.StartTimer());
    QElapsedTimer waited;
    waited.start();
    // Three cycles prove that the timer repeats. The limit of 5 seconds ends the wait if no ticks
    // come, and the expectation below then fails.
    while (reader.pollCycles < 3 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(reader.pollCycles, 3);
}

namespace {

// A transfer that ends as done after a number of further reader services.
struct CountedTransfer : TransferProgress {
    int servicesLeft = 3;
    bool finished = false;
    // Starts as Refused, so Done at the end can come just from the countdown in the test and not
    // from a default.
    OperationResult code = OperationResult::Refused;
    QString caption() const override { return {}; }
    QString statusText() const override { return {}; }
    bool isFinished() const override { return finished; }
    OperationResult endCode() const override { return code; }
    void cancel() override { finished = true, code = OperationResult::Refused; }
};

} // namespace

TEST_F(DocumentCore, ATransferOpenedByATickIsDrivenByFurtherTicksOfTheRealTimer)
{
    reader.open = true;
    // In a cycle each handled tick calls Service, which is what runs the hook below.
    reader.inCycle = true;
    reader.tickPeriod = 2;
    CountedTransfer transfer;
    bool opened = false;
    reader.onService = [&] {
        if (!opened) {
            // As the reader runs a modal transfer: not busy while it is shown, busy again after.
            opened = true;
            // The tick that runs this hook holds the busy count, and ticks are dropped while it is
            // above zero. Without this step the inner loop would get no service and the transfer
            // would not move on.
            doc.LeaveBusy();
            // A way out if no ticks arrive: the cancelled transfer ends as Refused and the test
            // fails instead of hanging.
            QTimer::singleShot(5000, [&] { transfer.cancel(); });
            runTransferLoop(transfer);
            // Restores the count that the surrounding tick gives back when it ends, so that the
            // total returns to 0.
            doc.EnterBusy();
        } else if (!transfer.finished && --transfer.servicesLeft == 0) {
            transfer.finished = true;
            transfer.code = OperationResult::Done;
        }
    };
    ASSERT_TRUE(doc.StartTimer());
    QEventLoop loop;
    QTimer done;
    // Looks every millisecond whether the transfer has ended. The outer loop can return only after
    // the tick with the inner loop has returned too.
    QObject::connect(&done, &QTimer::timeout, &loop, [&] {
        if (transfer.finished)
            loop.quit();
    });
    done.start(1);
    loop.exec();
    EXPECT_EQ(transfer.code, OperationResult::Done);
    EXPECT_EQ(doc.GetBusyCount(), 0);
}

TEST_F(DocumentCore, EveryListenerHearsEachAnnouncementOnce)
{
    NotificationLog other(doc.Notifications());
    doc.NotifyConfigurationChanged();
    doc.NotifyConfigurationChanged();
    EXPECT_EQ(view.heard, (QStringList{"configurationChanged", "configurationChanged"}));
    EXPECT_EQ(other.heard, view.heard);

    // A listener that disconnects a later one while it is told: that one is not told any more.
    TestDoc second;
    QObject detacher;
    NotificationLog* victim = nullptr;
    // Connected before the log, so it is called first, as Qt calls slots in the order of their
    // connection. victim is captured by reference because the log does not exist yet; it has to be
    // set before the signal is emitted.
    QObject::connect(&second.Notifications(), &DocumentNotifications::clockChanged, &detacher,
                     [&] { QObject::disconnect(&second.Notifications(), nullptr, victim, nullptr); });
    NotificationLog detached(second.Notifications());
    victim = &detached;
    emit second.Notifications().clockChanged();
    EXPECT_TRUE(detached.heard.isEmpty());
}

TEST_F(DocumentCore, StatusLinesGrowByIndexAndJoinWithLineBreaks)
{
    int index = 0;
    QString text = QStringLiteral("Non connesso allo strumento.");
    doc.AddStatusLine(index, text, CBaseInstDoc::statusStyleAlarm);
    EXPECT_EQ(index, 1);
    // Adding a line advances the index and empties the text, so a caller can go on with the same
    // two variables.
    EXPECT_TRUE(text.isEmpty());
    text = QStringLiteral("Modello 5711");
    doc.AddStatusLine(index, text, CBaseInstDoc::statusStyleOrdinary);
    // Jumping from index 2 to 4 makes the list grow to five lines; the skipped ones have style 0.
    // A style asked for beyond either end is 0 as well instead of an error.
    index = 4;
    text = QStringLiteral("far");
    doc.AddStatusLine(index, text, CBaseInstDoc::statusStyleOrdinary);

    EXPECT_EQ(doc.GetStatusLines().size(), 5);
    EXPECT_EQ(doc.GetStatusStyle(0), CBaseInstDoc::statusStyleAlarm);
    EXPECT_EQ(doc.GetStatusStyle(2), 0u);
    EXPECT_EQ(doc.GetStatusStyle(5), 0u);
    EXPECT_EQ(doc.GetStatusStyle(-1), 0u);

    doc.TrimStatusLines(2);
    // The line break follows each line, the last one included.
    EXPECT_EQ(doc.GetStatusText(), QStringLiteral("Non connesso allo strumento.\r\nModello 5711\r\n"));
    // Trimming to more lines than there are adds none.
    doc.TrimStatusLines(7);
    EXPECT_EQ(doc.GetStatusLines().size(), 2);
    doc.TrimStatusLines(0);
    EXPECT_EQ(doc.GetStatusText(), QString());
}

TEST_F(DocumentCore, InitDocumentTakesTheNumberFormatAndSaveModelWritesTheProfile)
{
    // 7 is no format the document takes over as it is: it ends up as 1.
    SettingsKeys::NumFormat.write(7);
    doc.InitDocument();
    EXPECT_EQ(doc.GetNumberFormat(), 1);
    EXPECT_EQ(view.heard, QStringList{"numberFormatChanged"});

    // With no model saved yet, the answer is 0.
    EXPECT_EQ(CBaseInstDoc::SavedModel(), 0);
    doc.SaveModel(5711);
    EXPECT_EQ(SettingsKeys::Model.read(), 5711);
    EXPECT_EQ(CBaseInstDoc::SavedModel(), 5711);

    // The flag is brought into range in the same way: 2 is kept as 1.
    doc.SetDistributionFlag(2);
    EXPECT_EQ(doc.GetDistributionFlag(), 1);
}

TEST_F(DocumentCore, RefreshesConfigurationNumberFormatAndColoursAreAnnounced)
{
    reader.open = true;
    reader.inCycle = true;
    reader.dataChanged = true;
    doc.liveChanged = true;
    doc.PollOnce();
    // Live values are announced before the general refresh, although one poll causes both.
    EXPECT_EQ(view.heard, (QStringList{"liveResult", "linkStateChanged"}));

    view.heard.clear();
    doc.NotifyConfigurationChanged();
    doc.SetNumberFormat(1);
    doc.NotifyColoursChanged();
    EXPECT_EQ(view.heard, (QStringList{"configurationChanged", "numberFormatChanged", "coloursChanged"}));
}
