#pragma once

#include <QtGlobal>

// What the document needs from the instrument reader, by role. The reader implements it;
// the document's tick pump drives it one step per tick.
class DocumentReader {
public:
    virtual ~DocumentReader() = default;

    virtual bool IsOpen() const = 0;     // the port is open
    virtual bool IsPortBusy() const = 0; // a transfer is in progress on the port
    virtual bool IsInCycle() const = 0;  // a background polling cycle runs
    virtual bool IsIdle() const = 0;     // no operation at all

    virtual void Service() = 0;         // advance the current operation by one request or reply
    virtual bool StartPollCycle() = 0;  // refused (false) when the link is not ready
    virtual bool StartNextQueued() = 0; // true when a queued operation was started

    // The four needs of the active graph view.
    virtual void SetViewNeeds(bool a, bool b, bool c, bool d) = 0;

    virtual bool TakeDataChanged() const = 0; // new data since ClearDataChanged
    virtual void ClearDataChanged() = 0;
    virtual bool HasResent() const = 0; // the current step's request was sent again

    virtual quint32 GetTickPeriod() const = 0; // milliseconds, from the link speed
    virtual int GetPortIndex() const = 0;      // 0-based, -1 = none
    virtual quint32 GetBaud() const = 0;
};
