#pragma once

#include "ctrenddatapoint.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <span>
#include <vector>

class CInstConfig;
class CRealTimeData;
class CSavedDownloadData;
struct CatalogueOptions;
struct structRecordIndexType;

// What the live data tells its document. Every default does nothing, as without a document.
class RealTimeDataListener {
public:
    virtual ~RealTimeDataListener() = default;

    // A new result was decoded and is in the trend (the views hear of it on the document's next tick).
    virtual void liveResult(const CRealTimeData& /*data*/) {}
    // A result of a sweep (kind 1) or a distance profile (kind 2) joins its series in the
    // recording lists.
    virtual void addResultToSeries(const structRecordIndexType& /*entry*/, int /*sessionKind*/) {}
    // A single result became a session: the lists keep it and a recorded-data view shows it.
    virtual void showResultSession(std::unique_ptr<CSavedDownloadData> /*session*/) {}
};

// The change flags the document reads and clears on every tick; each kept as the last value set
// and as the OR of all values since the flags were cleared.
class CBaseRealTimeData {
public:
    static constexpr int changeFlags = 4;
    static constexpr int resultChange = 3;

    CBaseRealTimeData(CInstConfig* config, RealTimeDataListener* document) : config_(config), document_(document) {}
    virtual ~CBaseRealTimeData() = default;

    void setDocument(RealTimeDataListener* document) { document_ = document; }

    // Sets flag 0..3; flag 2 sets flag 0 as well.
    void SetChanged(int flag, int value);
    int GetChanged(int flag) const;
    int GetStickyChanged(int flag) const;
    bool HasChanges() const;
    void ClearChanges();

protected:
    void clearChange(int flag);
    CInstConfig& config() const { return *config_; }
    RealTimeDataListener* document() const { return document_; }

private:
    CInstConfig* config_;
    RealTimeDataListener* document_;
    std::array<int, changeFlags> changed_{};
    std::array<int, changeFlags> sticky_{};
};

// What the instrument is measuring now: the last decoded live block, the results taken since the
// display was last reset (the trend) and the session a finished live measurement becomes.
class CRealTimeData : public CBaseRealTimeData {
public:
    static constexpr int liveBlockWords = 70;
    static constexpr int statusWord = 56; // status bytes of the channels, two per word
    static constexpr double maxInputVoltage = 42.0;

    struct Statistics {
        double minimum = 0;
        double maximum = 0;
        double average = 0;
        int count = 0;
        bool presence3 = false; // a point with presence code 3 was met
        bool presence4 = false;
    };

    // The configuration must outlive the live data; the document may be null.
    CRealTimeData(CInstConfig* config, RealTimeDataListener* document);

    // The 70-word live block (register 512 on); a shorter block is ignored.
    void Decode(std::span<const quint16> words);
    bool HasNewResult() const { return newResult_; }

    // No measurement runs any more: the last result becomes a session, or a measurement that
    // ended without one is reported.
    void MeasurementEnded();
    // The trend point of the last result becomes a session or joins its series.
    void TakeResult();

    bool InputVoltageTooHigh() const;
    // A result channel of the current record reports noise.
    bool HasNoise() const;

    void Reset();

    const CTrendDataPoint& Current() const { return current_; }
    int GetResultIndex() const { return resultIndex_; }

    // The trend.
    int GetCount() const { return int(trend_.size()); }
    qint64 GetTime(int point) const;
    // The value in display units (feet, Ohm-Feet, Ohm-cm as chosen); present 2 when none.
    double GetValue(int function, int point, int channel, int& present) const;
    // The factor from a channel's stored value to its display units.
    double displayFactor(int function, int channel) const;
    // The channel has a parameter in `function` (else it never carries a value).
    bool hasParameter(int function, int channel) const;
    std::span<const CTrendDataPoint> trend() const { return trend_; }
    int GetQuality(int channel, int point) const;
    qint64 GetDuration() const;
    Statistics MinMaxAverage(int function, int first, int last, int channel) const;

    // Texts for the views.
    QString ValueText(int function, int point, int channel, bool withUnit) const;
    QString DateText(int point) const;
    QString TimeText(int point) const;

private:
    const CTrendDataPoint* point(int index) const;
    void decodeChannels(std::span<const quint16> words, CTrendDataPoint& record, const CatalogueOptions& options) const;
    void compensateLeads(CTrendDataPoint& record) const;
    void addResistivity(CTrendDataPoint& record, const CatalogueOptions& options) const;
    bool isResult(const CTrendDataPoint& record) const;
    QString failureReport() const;
    structRecordIndexType resultEntry(const CTrendDataPoint& result, int function) const;

    std::vector<CTrendDataPoint> trend_;
    int resultIndex_ = -1;
    CTrendDataPoint current_;
    bool newResult_ = false;
};
