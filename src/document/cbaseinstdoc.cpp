/*
 * Turns timer ticks into polls of the instrument, and the outcome of a poll into signals for the
 * views. A tick is queued by OnTimerTick, checked again by OnTick and carried out by PollOnce,
 * which serves the reader, then announces live data and rebuilds the status lines. The busy count
 * is held during a poll, so a tick that arrives from a nested event loop only advances the tick
 * index. Without a main frame no poll runs; without a reader the link counts as closed.
 */
#include "cbaseinstdoc.h"

#include "common/messages.h"
#include "common/numberformat.h"
#include "common/settingskeys.h"
#include "common/stringids.h"
#include "common/tickstate.h"

#include <climits>

namespace {
}

CBaseInstDoc::CBaseInstDoc(QObject* parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &CBaseInstDoc::OnTimerTick);
}

CBaseInstDoc::~CBaseInstDoc()
{
    timer_.stop();
}

void CBaseInstDoc::InitDocument()
{
    statusLines_.clear();
    statusStyles_.clear();
    SetNumberFormat(NumberFormat::read());
    displayColors_.loadFromProfile();
}

void CBaseInstDoc::SetReader(DocumentReader* reader)
{
    reader_ = reader;
}

void CBaseInstDoc::SetMainFrame(DocumentFrame* frame)
{
    mainFrame_ = frame;
}

void CBaseInstDoc::NotifyConfigurationChanged()
{
    emit notifications_.configurationChanged();
}

void CBaseInstDoc::NotifyColoursChanged()
{
    emit notifications_.coloursChanged();
}

void CBaseInstDoc::RefreshAll()
{
    // Set first and cleared last, so a closing frame leaves the refresh pending and directly
    // connected slots still see it as pending.
    refreshPending_ = true;
    if (frameClosing())
        return;
    BuildStatusLines();
    emit notifications_.linkStateChanged();
    ClearRefreshPending();
}

bool CBaseInstDoc::StartTimer()
{
    if (timer_.isActive())
        return true;
    tickPeriodMs_ = reader_ ? reader_->GetTickPeriod() : initialTickPeriodMs;
    TickState::startTimer();
    return CreateTimer();
}

bool CBaseInstDoc::CreateTimer()
{
    // QTimer takes an int, so a period above INT_MAX is capped instead of turning negative in the
    // cast.
    timer_.start(int(qMin<quint32>(tickPeriodMs_, quint32(INT_MAX))));
    if (timer_.isActive())
        return true;
    ShowMessageId(StringId::timerFailed, MessageFlags::Ok | MessageFlags::IconError);
    return false;
}

void CBaseInstDoc::SetTickPeriod(quint32 ms)
{
    if (!timer_.isActive()) {
        // On this path ms is not used: StartTimer takes the period from the reader, or 110 ms
        // without one.
        StartTimer();
        return;
    }
    if (ms == tickPeriodMs_)
        return;
    tickPeriodMs_ = ms;
    // The timer is restarted without TickState::startTimer, so a new period does not restart the
    // tick state.
    timer_.stop();
    CreateTimer();
}

void CBaseInstDoc::OnTimerTick()
{
    TickState::advance();
    if (busyCount_ > 0 || tickPosted_)
        return;
    // Posted, not run here: a transfer that the tick opens runs its own event loop, and the
    // timer would never fire again while its own slot is still running.
    tickPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the poll, so a nested event loop inside it does not find a stale
            // mark.
            tickPosted_ = false;
            OnTick(TickState::index());
        },
        Qt::QueuedConnection);
}

void CBaseInstDoc::OnTick(quint32)
{
    // Checked again because the document may have become busy between posting and running.
    if (busyCount_ > 0)
        return;
    if (reader_ && reader_->IsPortBusy())
        return;
    if (!mainFrame_)
        return;
    EnterBusy();
    PollOnce();
    LeaveBusy();
}

void CBaseInstDoc::PollOnce()
{
    if (!linkOpen()) {
        // The loss of the link is announced once; later ticks find wasLinked_ false and do
        // nothing.
        if (wasLinked_)
            RefreshAll();
        wasLinked_ = false;
        return;
    }
    // Remembered before StartPollCycle: a cycle begun in this tick gets its first Service call in
    // the next one, after the view needs are set.
    const bool inCycle = reader_->IsInCycle();
    if (!inCycle) {
        if (!reader_->IsIdle()) {
            reader_->Service();
            return;
        }
        if (HaveReadBaseRegs() && reader_->StartNextQueued())
            return;
        reader_->StartPollCycle();
    }
    const ViewNeeds needs = mainFrame_ ? mainFrame_->ActiveViewNeeds() : ViewNeeds{};
    reader_->SetViewNeeds(needs.a, needs.b, needs.c, needs.d);
    if (inCycle)
        reader_->Service();
    bool refreshDue = false;
    if (reader_->TakeDataChanged()) {
        reader_->ClearDataChanged();
        refreshDue = true;
    }
    if (reader_->IsOpen())
        SyncPortSettings();
    if (frameClosing())
        return;
    if (LiveDataChanged()) {
        // Sent before the flags are cleared, so directly connected slots can still see what
        // changed.
        emit notifications_.liveResult(LiveDataObject());
        ClearLiveDataChanges();
    }
    if (refreshDue || reader_->HasResent())
        RefreshAll();
    if (HaveReadBaseRegs())
        reader_->StartNextQueued();
    wasLinked_ = true;
}

void CBaseInstDoc::LeaveBusy()
{
    if (busyCount_ > 0)
        --busyCount_;
}

void CBaseInstDoc::AddStatusLine(int& index, QString& text, quint32 style)
{
    if (index < 0)
        index = 0;
    while (statusLines_.size() <= index) {
        statusLines_.append(QString());
        statusStyles_.append(0);
    }
    statusLines_[index] = text;
    statusStyles_[index] = style;
    ++index;
    text.clear();
}

void CBaseInstDoc::TrimStatusLines(int count)
{
    const qsizetype keep = qMax(count, 0);
    if (statusLines_.size() > keep) {
        statusLines_.resize(keep);
        statusStyles_.resize(keep);
    }
}

QString CBaseInstDoc::GetStatusText() const
{
    QString text;
    for (const QString& line : statusLines_)
        text += line + QStringLiteral("\r\n");
    return text;
}

quint32 CBaseInstDoc::GetStatusStyle(int index) const
{
    return index >= 0 && index < statusStyles_.size() ? statusStyles_[index] : 0;
}

void CBaseInstDoc::SetNumberFormat(int format)
{
    numberFormat_ = format ? 1 : 0;
    emit notifications_.numberFormatChanged();
}

void CBaseInstDoc::SaveModel(int modelNumber)
{
    SettingsKeys::Model.write(modelNumber);
}

int CBaseInstDoc::SavedModel()
{
    return SettingsKeys::Model.read();
}

void CBaseInstDoc::SetTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    emit titleChanged(title_);
}

bool CBaseInstDoc::linkOpen() const
{
    return reader_ && reader_->IsOpen();
}

bool CBaseInstDoc::frameClosing() const
{
    return mainFrame_ && mainFrame_->IsClosing();
}
