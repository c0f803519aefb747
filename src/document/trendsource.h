#pragma once

#include "document/graphdisplay.h"

class CInstConfig;
class CInstReader;
class CRealTimeData;

// What the trend needs of the document besides drawing: the configuration that names the
// function and says whether a measurement runs, the live data it draws and clears, and the reader
// that says whether a sweep is running. The document implements it.
class TrendSource : public virtual GraphDisplay {
public:
    virtual const CInstConfig& Configuration() const = 0;
    virtual CRealTimeData& LiveData() = 0;
    virtual const CInstReader& Reader() const = 0;
};
