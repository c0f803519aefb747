#pragma once

#include <QObject>

class CRealTimeData;
class CSavedDownloadData;
struct structRecordIndexType;

// Listeners need not see the session's whole declaration to connect to sessionOpened.
Q_DECLARE_OPAQUE_POINTER(CSavedDownloadData*)

// What the document announces about itself. Views, models and front ends connect to these
// signals and include only this header (with the narrow interfaces they read from); the
// document emits them on the user-interface thread, so direct connections see its state as it
// is at the moment of the change.
class DocumentNotifications : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // The link state, the status lines or the identification changed; the status lines have
    // just been rebuilt.
    void linkStateChanged();
    // The configuration, its labels or its units changed.
    void configurationChanged();
    // The measurement function or mode changed (the mode-select bar rebuilds its buttons).
    void measurementModeChanged();
    // The instrument's clock was set or read anew, or the measurement function changed.
    void clockChanged();
    // New live values, once per tick at most; never while the main frame closes.
    void liveResult(const CRealTimeData& data);
    // The live data started again after an operation that resets it.
    void liveDataRestarted();
    // A live result of a sweep (kind 1) or a distance profile (kind 2) joined its series.
    void sweepPointAdded(const structRecordIndexType& entry, int sessionKind);
    // Recordings or sessions were added to the recording lists, or the lists were refilled.
    void recordingListChanged();
    // Records of the recording memory read so far, of the most the memory holds.
    void downloadProgress(quint32 done, quint32 total);
    // A decoded session is to be shown (the recording lists keep it).
    void sessionOpened(CSavedDownloadData* session);
    void numberFormatChanged();
    void coloursChanged();
};
