#pragma once

#include "common/operationresult.h"

class CInstConfig;
class CInstReader;
class DocumentNotifications;
class InstrumentSetters;

// What editing the configuration needs of the document: the configuration itself, the setters
// that tell the instrument each change, the reader (whether a measurement has started, the sweep
// table kept in the instrument, the configuration written soon), the announcements the form
// follows and makes, and the form's commands: setting the instrument's clock and starting the
// measurement that finds the lead compensation. The document implements it.
class ConfigurationEditing {
public:
    virtual ~ConfigurationEditing() = default;

    virtual CInstConfig& Configuration() = 0;
    virtual InstrumentSetters& Setters() = 0;
    virtual CInstReader& Reader() = 0;
    virtual DocumentNotifications& Notifications() = 0;
    virtual void NotifyConfigurationChanged() = 0;
    virtual OperationResult SetInstrumentClock() = 0;
    virtual OperationResult StartMeasurement() = 0;
};
