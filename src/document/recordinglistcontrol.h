#pragma once

#include "common/operationresult.h"

class CArchiveStorage;
class CInstConfig;
class CListsOfRecordedData;
class DocumentNotifications;
class InstConfigListener;
class RecordingListHost;
class SessionStoreHost;

// What the recording list view needs of the document: the tester's recording lists and their
// configuration, the listener and host the configuration and lists of an opened file attach to,
// the archives, what storing the sessions asks for, the announcements it follows, and the
// commands on the tester's memory (erase, download anew, download into an archive). The document
// implements it.
class RecordingListControl {
public:
    virtual ~RecordingListControl() = default;

    virtual CListsOfRecordedData& Lists() = 0;
    virtual const CInstConfig& Configuration() const = 0;
    virtual InstConfigListener& ConfigurationListener() = 0;
    virtual RecordingListHost& ListHost() = 0;
    virtual CArchiveStorage& Archives() = 0;
    virtual SessionStoreHost& SessionStoring() = 0;
    virtual DocumentNotifications& Notifications() = 0;
    virtual OperationResult EraseInstrumentMemory() = 0;
    virtual OperationResult RefreshDownload() = 0;
    virtual OperationResult DownloadAllToArchive(bool interactive) = 0;
};
