#pragma once

#include "document/graphdisplay.h"

class CArchiveStorage;
class CListsOfRecordedData;
class SessionStoreHost;

// What a recorded-data view needs of the document besides drawing: the recording lists that
// name the records and gather distance profiles, the archives a session is saved into, what
// storing a session asks for, and the fault current of the step voltages. The document
// implements it.
class RecordedSessionSource : public virtual GraphDisplay {
public:
    virtual CListsOfRecordedData& Lists() = 0;
    virtual CArchiveStorage& Archives() = 0;
    virtual SessionStoreHost& SessionStoring() = 0;
    virtual int GetFaultCurrentKA() const = 0;
};
