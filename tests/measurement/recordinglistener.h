/*
 * Answers the configuration's questions from plain fields and writes down what it is told, so that
 * a test can compare the record afterwards. A test sets the answers first, runs the configuration
 * code, then reads the lists. Order is kept within a list but not between lists: a model change or
 * a function request cannot be placed relative to the entries in calls.
 */
#pragma once

#include "measurement/instconfiglistener.h"

#include <QList>
#include <QStringList>

// A document stand-in that records what the configuration tells and asks it.
class RecordingListener : public InstConfigListener {
public:
    // These four are the answers given to the configuration; a test may change them between steps,
    // and the next query sees the new value.
    int flag = 1;
    bool linkOpen = false;
    bool readerStarted = false;
    OperationResult functionAnswer = OperationResult::Done;

    QStringList notices; // "configurationChanged" and "clockChanged" for the views, in order
    QList<int> requestedFunctions;
    QList<int> modelsChanged;
    QStringList calls; // "name value" of every other notification and setter, in order

    int GetDistributionFlag() const override { return flag; }
    bool isLinkOpen() const override { return linkOpen; }
    void configurationChanged() override { notices.append(QStringLiteral("configurationChanged")); }
    void clockChanged() override { notices.append(QStringLiteral("clockChanged")); }
    void modeChanged() override { calls.append(QStringLiteral("modeChanged")); }
    void settingsChanged() override { calls.append(QStringLiteral("settingsChanged")); }
    void modelChanged(int model) override { modelsChanged.append(model); }
    void identificationRead() override { calls.append(QStringLiteral("identificationRead")); }
    void displayUnitsChanged() override { calls.append(QStringLiteral("displayUnitsChanged")); }
    void sendMeasurementConfiguration() override { calls.append(QStringLiteral("sendMeasurementConfiguration")); }
    OperationResult requestInstrumentFunction(int code) override
    {
        // The request is recorded whatever the answer, so a refused one can be checked too.
        requestedFunctions.append(code);
        return functionAnswer;
    }
    bool readerStartedMeasurement() const override { return readerStarted; }
    void measurementNotRunning() override { calls.append(QStringLiteral("measurementNotRunning")); }
    void disconnectForSwitchOff() override { calls.append(QStringLiteral("disconnectForSwitchOff")); }
    void SetFourPole(bool on) override { record("SetFourPole", on); }
    void SetDcPlusDirection(bool positive) override { record("SetDcPlusDirection", positive); }
    void SetLongMeasurement(bool on) override { record("SetLongMeasurement", on); }
    void SetSPlug(bool used) override { record("SetSPlug", used); }
    void SetFrequency(int hz) override { record("SetFrequency", hz); }
    void SetTestVoltage(bool high) override { record("SetTestVoltage", high); }
    void SetSmoothing(bool on) override { record("SetSmoothing", on); }
    void SetAutoMode(bool automatic) override { record("SetAutoMode", automatic); }
    void writeConfiguration() override { calls.append(QStringLiteral("writeConfiguration")); }

    void clear()
    {
        // Forgets what was recorded but leaves the answers as set, so a test can clear after its
        // preparation and check the next step alone.
        notices.clear();
        requestedFunctions.clear();
        modelsChanged.clear();
        calls.clear();
    }

private:
    void record(const char* name, int value)
    {
        // Switches arrive here converted to int, so SetFourPole(true) is recorded as "SetFourPole
        // 1" and false as 0.
        calls.append(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(value));
    }
};
