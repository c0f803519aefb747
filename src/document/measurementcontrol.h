#pragma once

#include "common/operationresult.h"

class CInstConfig;
class CInstReader;
class CRealTimeData;
class DocumentNotifications;

// What the mode-select bar needs of the document: the configuration it selects the function in,
// the reader and live data its enabling rules read, the announcements it follows, the
// distribution's choice of functions and the start and stop commands. The document implements it.
class MeasurementControl {
public:
    virtual ~MeasurementControl() = default;

    virtual CInstConfig& Configuration() = 0;
    virtual const CInstReader& Reader() const = 0;
    virtual const CRealTimeData& LiveData() const = 0;
    virtual DocumentNotifications& Notifications() = 0;
    virtual int GetDistributionFlag() const = 0;
    virtual OperationResult StartMeasurement() = 0;
    virtual OperationResult StopMeasurement() = 0;
};
