#pragma once

class CInstConfig;
class InstrumentSetters;

// What the options dialog needs of the document: the configuration's naming and units, the
// setter that tells the instrument the length unit, the number format and the fault current of
// the step voltages. The document implements it and announces each change.
class DisplayOptions {
public:
    virtual ~DisplayOptions() = default;

    virtual CInstConfig& Configuration() = 0;
    virtual InstrumentSetters& Setters() = 0;
    virtual void SetNumberFormat(int format) = 0;
    virtual int GetFaultCurrentKA() const = 0;
    virtual void SetFaultCurrentKA(int kA) = 0;
};
