/*
 * Turns each emission of the connected DocumentNotifications signals into one string in a shared
 * list, so a test can check what was announced, how often and in what order. Signals whose
 * arguments matter add them to the string or leave the address of the object they carried.
 * Connections are made during construction, so the log must exist before the action under test.
 */
#pragma once

#include "document/documentnotifications.h"

#include <QObject>
#include <QStringList>

// Listens to everything a document announces and keeps the signals' names in order, with the
// objects the last live result and the last opened session carried.
class NotificationLog : public QObject {
public:
    explicit NotificationLog(DocumentNotifications& notifications)
    {
        using N = DocumentNotifications;
        note(notifications, &N::linkStateChanged, "linkStateChanged");
        note(notifications, &N::configurationChanged, "configurationChanged");
        note(notifications, &N::measurementModeChanged, "measurementModeChanged");
        note(notifications, &N::clockChanged, "clockChanged");
        note(notifications, &N::liveDataRestarted, "liveDataRestarted");
        note(notifications, &N::recordingListChanged, "recordingListChanged");
        note(notifications, &N::numberFormatChanged, "numberFormatChanged");
        note(notifications, &N::coloursChanged, "coloursChanged");
        // Only the address is kept, so live may be read only while the emitted object still
        // exists.
        connect(&notifications, &N::liveResult, this, [this](const CRealTimeData& data) {
            heard << QStringLiteral("liveResult");
            live = &data;
        });
        // The kind is part of the string: kind 2 is logged as "sweepPointAdded 2", and count()
        // finds it only under that full text.
        connect(&notifications, &N::sweepPointAdded, this, [this](const structRecordIndexType&, int kind) {
            heard << QStringLiteral("sweepPointAdded %1").arg(kind);
        });
        connect(&notifications, &N::downloadProgress, this, [this](quint32 done, quint32 total) {
            heard << QStringLiteral("downloadProgress %1/%2").arg(done).arg(total);
        });
        connect(&notifications, &N::sessionOpened, this, [this](CSavedDownloadData* session) {
            heard << QStringLiteral("sessionOpened");
            opened = session;
        });
    }

    // How often one signal was heard.
    qsizetype count(const QString& name) const { return heard.count(name); }

    QStringList heard;
    const CRealTimeData* live = nullptr;
    CSavedDownloadData* opened = nullptr;

private:
    template<typename Signal>
    void note(DocumentNotifications& notifications, Signal signal, const char* name)
    {
        // The lambda keeps the bare pointer, so name must outlive the connection, as the
        // constructor's string literals do.
        connect(&notifications, signal, this, [this, name] { heard << QLatin1String(name); });
    }
};
