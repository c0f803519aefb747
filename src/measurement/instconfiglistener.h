#pragma once

#include "common/operationresult.h"

#include <QString>

// What the configuration tells or asks of its document, its mode-select bar and, through the
// document, the reader and the live data. The document implements it and attaches itself with
// CBaseInstConfig::attach; every default answers as if no document were there.
class InstConfigListener {
public:
    virtual ~InstConfigListener() = default;

    // The document's distribution flag (0: wire vocabulary, imperial defaults; 1: metric).
    virtual int GetDistributionFlag() const;
    // The reader's port is open (the instrument's own lists will be read).
    virtual bool isLinkOpen() const { return false; }
    // "Modello %s" / "V.T %s" for a model number.
    virtual QString FormatModelText(int model) const;

    // The views follow: the configuration, its labels or its units changed.
    virtual void configurationChanged() {}
    // The views follow: the clock changed or the function is about to change.
    virtual void clockChanged() {}
    // Notification target: the measurement mode changed (the mode-select bar rebuilds).
    virtual void modeChanged() {}
    // Notification target: the settings read back from the instrument changed.
    virtual void settingsChanged() {}
    // The effective model number changed (the document writes `Model` to the profile).
    virtual void modelChanged(int /*model*/) {}
    // The identification was read (the document's clock-changed refresh).
    virtual void identificationRead() {}
    // The length or resistivity unit changed: relabel and hand the units to open sessions.
    virtual void displayUnitsChanged() {}

    // The reader sends the measurement configuration soon (a write deferred while a transfer runs).
    virtual void sendMeasurementConfiguration() {}
    // The reader switches the instrument to a function; done when it accepted.
    virtual OperationResult requestInstrumentFunction(int /*code*/) { return OperationResult::Refused; }
    // The reader has started a measurement itself.
    virtual bool readerStartedMeasurement() const { return false; }
    // The live data learns that no measurement is running.
    virtual void measurementNotRunning() {}
    // The instrument's switch is in OFF or SET-UP: the document closes the link.
    virtual void disconnectForSwitchOff() {}

    // The document's setters, handed each setting of a configuration file as it is loaded;
    // each forwards its single change to the instrument.
    virtual void SetFourPole(bool /*on*/) {}
    virtual void SetDcPlusDirection(bool /*positive*/) {}
    virtual void SetLongMeasurement(bool /*longMeasurement*/) {}
    virtual void SetSPlug(bool /*used*/) {}
    virtual void SetFrequency(int /*hz*/) {}
    virtual void SetTestVoltage(bool /*high*/) {}
    virtual void SetSmoothing(bool /*on*/) {}
    virtual void SetAutoMode(bool /*automatic*/) {}
    // The reader writes the whole measurement configuration (operation 6).
    virtual void writeConfiguration() {}
};
