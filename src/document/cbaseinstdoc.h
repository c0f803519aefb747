#pragma once

#include "common/cdisplaycolors.h"
#include "document/documentframe.h"
#include "document/documentnotifications.h"
#include "reader/documentreader.h"

#include "common/cdisplaycolors.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class CRealTimeData;

// The heart of the one document: the tick pump that drives all instrument communication on the
// user-interface thread, the busy counter that keeps ticks out of modal loops, the announcements
// the views follow, and the status lines. The earth-tester document derives from it and
// supplies what only it knows (identification, live data, port settings, status lines).
class CBaseInstDoc : public QObject {
    Q_OBJECT

public:
    static constexpr quint32 initialTickPeriodMs = 110;
    static constexpr quint32 statusStyleOrdinary = 9;
    static constexpr quint32 statusStyleAlarm = 6;

    explicit CBaseInstDoc(QObject* parent = nullptr);
    ~CBaseInstDoc() override;

    // Start of life: status lines emptied, number format from the profile (announced).
    virtual void InitDocument();

    // The reader is owned by the derived document; null means no link at all.
    void SetReader(DocumentReader* reader);
    DocumentReader* GetReader() const { return reader_; }
    virtual void SetMainFrame(DocumentFrame* frame);
    DocumentFrame* GetMainFrame() const { return mainFrame_; }

    // What the document announces; views connect here.
    DocumentNotifications& Notifications() { return notifications_; }

    void NotifyConfigurationChanged();
    // The display colours changed (the Colours command).
    void NotifyColoursChanged();
    // The colours measurements are drawn with, loaded from the profile at start.
    CDisplayColors& DisplayColors() { return displayColors_; }
    const CDisplayColors& DisplayColors() const { return displayColors_; }

    bool IsRefreshPending() const { return refreshPending_; }
    void ClearRefreshPending() { refreshPending_ = false; }
    // Rebuilds the status lines and announces the link state, unless the frame is closing (then
    // it stays pending).
    virtual void RefreshAll();

    // Timer pump.
    bool StartTimer();
    bool CreateTimer();
    void SetTickPeriod(quint32 ms);
    bool IsTimerRunning() const { return timer_.isActive(); }
    int GetTimerId() const { return timer_.timerId(); } // -1 while no timer runs
    quint32 GetTickPeriodMs() const { return tickPeriodMs_; }
    // The timer's callback: advances the tick index and, unless the document is busy or a tick
    // is still waiting, posts one tick to the event loop.
    void OnTimerTick();
    void OnTick(quint32 tickIndex);
    void PollOnce();

    void EnterBusy() { ++busyCount_; }
    void LeaveBusy();
    int GetBusyCount() const { return busyCount_; }
    bool IsBusy() const { return busyCount_ > 0; }

    // Status lines shown by the status view.
    void AddStatusLine(int& index, QString& text, quint32 style);
    void TrimStatusLines(int count);
    const QStringList& GetStatusLines() const { return statusLines_; }
    QString GetStatusText() const;
    quint32 GetStatusStyle(int index) const;

    void SetDistributionFlag(int flag) { distributionFlag_ = flag ? 1 : 0; }
    int GetDistributionFlag() const { return distributionFlag_; }

    // numberFormat: 1 numbers with prefix letters, 0 scientific; setting it is announced.
    void SetNumberFormat(int format);
    int GetNumberFormat() const { return numberFormat_; }

    // Writes the model number of the identified instrument as `Model` to the profile.
    void SaveModel(int modelNumber);
    static int SavedModel();

    QString GetTitle() const { return title_; }
    void SetTitle(const QString& title);

signals:
    void titleChanged(const QString& title);

protected:
    // What the earth-tester document knows and the base does not.
    virtual bool HaveReadBaseRegs() const = 0; // the instrument's identification has been read
    virtual bool LiveDataChanged() const = 0;  // any of the live data's four change flags
    virtual void ClearLiveDataChanges() = 0;
    virtual const CRealTimeData& LiveDataObject() const = 0; // what liveResult carries
    // Every tick while the link is open: take the reader's port and rate, keep the profile in step.
    virtual void SyncPortSettings() = 0;
    virtual void BuildStatusLines() = 0;

private:
    bool linkOpen() const;
    bool frameClosing() const;

    DocumentReader* reader_ = nullptr;
    DocumentFrame* mainFrame_ = nullptr;
    DocumentNotifications notifications_;
    QTimer timer_;
    quint32 tickPeriodMs_ = initialTickPeriodMs;
    int busyCount_ = 0;
    int distributionFlag_ = 0;
    int numberFormat_ = 0;
    bool refreshPending_ = false;
    bool wasLinked_ = false;
    bool tickPosted_ = false;
    QStringList statusLines_;
    QList<quint32> statusStyles_;
    QString title_;
    CDisplayColors displayColors_;
};
