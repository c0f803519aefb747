#pragma once

#include "cbaseviewgraph.h"

#include <memory>

class LiveSeries;
class QPushButton;
class TrendSource;

// The trend ("Andamento"): the live results of the running measurement against time, from the
// document's live data, as curves or as a table. It starts by itself when a measurement begins
// and stops when it ends; the user can only pause it. It closes when the instrument clock is set
// and when a configuration change takes away the last channel it offered.
class CInstViewTrend : public CBaseViewGraph {
    Q_OBJECT

public:
    explicit CInstViewTrend(TrendSource& document, QWidget* parent = nullptr);
    ~CInstViewTrend() override;

    bool isPaused() const { return paused_; }
    bool isStopped() const { return stopped_; }
    void setPaused(bool paused);

    // The layout keeps whether the trend is shown as a table.
    int viewFlags() const override { return inListMode() ? 1 : 0; }
    void setViewFlags(int flags) override { setListMode((flags & 1) != 0); }

    // A channel's entry text: name, newest value and unit, and its quality; empty for a channel
    // the function does not carry.
    QString channelLabel(int channel, int pointCount) const;
    // Whether the trend offers a channel of a function at all.
    static bool isTrendChannel(int function, int channel, bool oldFirmware, double distanceD, double distanceA);

protected:
    bool isFrozen() const override { return paused_ || stopped_; }
    // The trend asks the reader for the fourth need, its live results.
    ViewNeeds needs() const override { return {.d = true}; }
    int tableRows() const override;
    int tableColumns() const override;
    QString tableHeader(int column) const override;
    QString tableCell(int row, int column) const override;
    bool tableColumnShown(int column) const override;

private:
    void onLiveResult();
    void onConfigurationChanged();
    void onColoursChanged();
    void followMeasurement();
    void start();
    void stop();
    void clearTrend();
    void retitle();
    void fillChannelList();
    bool channelListNeedsRefill() const;
    void refreshChannelList();
    void refreshTimeWindow();
    // The channel of a table column past the date and time.
    int columnChannel(int column) const;
    QString channelName(int channel) const;

    TrendSource& document_;
    std::unique_ptr<LiveSeries> series_;
    int seriesFunction_ = -1;
    QPushButton* pauseButton_ = nullptr;
    bool paused_ = true;
    bool stopped_ = true;
    bool measurementSeen_ = false;
    bool selectionApplied_ = false;
};
