#pragma once

#include "document/documentframe.h"

#include <QString>

class CSavedDownloadData;

// What the earth-tester document asks of the main frame beyond the tick pump's needs: the
// windows it opens or raises and the countdown after the clock was set. A frame without those
// windows (the terminal front end) keeps the defaults, which do nothing.
class InstDocFrame : public DocumentFrame {
public:
    // The configuration view, opened when closed, raised when open.
    virtual void ShowConfigurationView() {}
    // The trend view, opened when closed and brought to the front.
    virtual void ShowTrendView() {}
    // The active view is a graph view that wants the link kept open when a step is given up.
    virtual bool ActiveGraphKeepsRunning() const { return false; }
    // A recorded-data view shows the session.
    virtual void ShowSession(CSavedDownloadData*) {}
    // The recording list view shows the memory image at path.
    virtual void ShowRecordingList(const QString&) {}
    // The report viewer is started on (or handed) the database.
    virtual void ShowInReportViewer(const QString&) {}
    // Waits while the instrument takes its new clock, showing the seconds left.
    virtual void WaitWithCountdown() {}
};
