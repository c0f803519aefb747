#pragma once

#include "common/operationresult.h"

#include <QStringList>

class CInstConfig;
class CInstReader;
class CListsOfRecordedData;
class DocumentNotifications;

// What the instrument tree needs of the document: whether the link is announced, the
// configuration that names the instrument, the status lines with their styles, the reader whose
// link the download needs, the recording lists it shows and opens, the download command, the
// windows it opens and the announcements it follows. The document implements it.
class InstrumentContents {
public:
    virtual ~InstrumentContents() = default;

    virtual bool IsConnectionAnnounced() const = 0;
    virtual const CInstConfig& Configuration() const = 0;
    virtual const QStringList& GetStatusLines() const = 0;
    virtual quint32 GetStatusStyle(int index) const = 0;
    virtual const CInstReader& Reader() const = 0;
    virtual CListsOfRecordedData& Lists() = 0;
    virtual OperationResult RefreshDownload() = 0;
    virtual void ShowConfigurationView() = 0;
    virtual void ShowTrendView() = 0;
    virtual DocumentNotifications& Notifications() = 0;
};
