#pragma once

#include "measurement/cinstconfig.h"
#include "measurement/clonelistener.h"
#include "measurement/crealtimedata.h"
#include "measurement/structrecordindextype.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <map>
#include <memory>
#include <optional>

// The configuration clone a session owns; a base of its own so that it exists before the live
// data base that points at it. The clone is attached to the document through its own listener.
struct SessionConfigurationClone {
    explicit SessionConfigurationClone(const InstConfigListener* document);

    std::optional<CloneListener> listener; // none without a document
    std::unique_ptr<CInstConfig> clone = std::make_unique<CInstConfig>();
};

// One downloaded session: the records of one recording decoded into value stores, ordered as a
// series when they form one, with the curve the recorded-data view draws, the step-voltage
// profile of soil-potential profiles and the description texts the exports carry. It owns a clone
// of the configuration in force when it was made; every label, unit and rounding goes through it.
// As live data it can be shown by every view that shows live values.
class CSavedDownloadData : private SessionConfigurationClone, public CRealTimeData {
public:
    enum Kind : int {
        SingleRecord = 0, // or an unordered series
        FrequencySeries = 1,
        DistanceProfile = 2,
        CouplingSet = 3,
    };

    // The clone is made from `configuration` (full form); with an entry, its identification
    // fields start the index entry.
    explicit CSavedDownloadData(const CInstConfig& configuration, const structRecordIndexType* entry = nullptr);
    CSavedDownloadData(const CSavedDownloadData&) = delete;
    CSavedDownloadData& operator=(const CSavedDownloadData&) = delete;
    ~CSavedDownloadData() override;

    // The function of the index entry.
    int currentFunction() const { return indexEntry_.nFunction; }

    virtual void setIndexEntry(const structRecordIndexType* entry);
    const structRecordIndexType& indexEntry() const { return indexEntry_; }
    structRecordIndexType& indexEntry() { return indexEntry_; }

    virtual CInstConfig& configuration() { return *clone; }
    const CInstConfig& configuration() const { return *clone; }

    virtual void setSessionNumber(int number) { sessionNumber_ = number; }
    int sessionNumber() const { return sessionNumber_; }
    int sessionKind() const { return kind_; }

    // The index entry's channel in display units, with its status and flag.
    virtual double entryChannelValue(int channel, int& status, int& flag) const;

    // Adds a record of a series of `kind` in series order (records without a key are left out).
    virtual void addRecord(int kind, const structRecordIndexType& entry);
    // Derives what depends on all records (the step-voltage profile).
    virtual void finishRecords();

    // Where the session comes from, and the instrument that recorded it.
    virtual void setSource(quint8 sourceFlag, const CBaseInstConfig::Identification& identification,
                           const QString& path, qint64 position);
    QString sourcePath() const { return sourcePath_; }
    qint64 sourcePosition() const { return sourcePosition_; }
    quint8 sourceFlag() const { return sourceFlag_; }
    void copySourceFrom(const CSavedDownloadData& other);

    // Decodes a block of records (52 words each); false for fewer than 52 words or an empty
    // first record.
    virtual bool decode(const quint16* words, qsizetype wordCount, int firstMemoryIndex, int measurementCount,
                        unsigned versionMajor, unsigned versionMinor, unsigned versionBuild);

    // The display settings of another configuration (the document's or a list view's).
    virtual void applyDisplayUnits(const CInstConfig& configuration);

    // Texts and factor of the curve's axes.
    QString curveAxisLabel(bool isDistance) const;
    QString curveAxisUnit(bool isDistance) const;
    double curveValueFactor() const;

    // Channels 15 and 16 of the index entry written back into its raw words.
    void storeDistancesInRawWords();

    // Distances typed by the user, in display units.
    void setDistanceD(double value);
    void setDistanceA(double value);

    qint64 recordTime() const { return indexEntry_.tRecorded; }

    // Appends the description strings of `entry` (exports carry them).
    void describe(QString& text, const structRecordIndexType& entry) const;

    // Record i of the series; the index entry alone for a single-record session; none otherwise.
    const structRecordIndexType* record(int index) const;
    int recordCount() const { return int(records_.size()); }

    // Main result against frequency (Hz) or distance d (mm), in the instrument's units.
    const std::map<qint64, double>& curvePoints() const { return curve_; }
    // Potential step per unit current at each whole metre (key in mm).
    const std::map<qint64, double>& stepVoltagePoints() const { return stepVoltage_; }

    // The channels a series is keyed and valued by.
    int keyChannel() const;
    int valueChannel() const;
    // A record's key in a series of the session's kind; none without a usable key value.
    std::optional<qint64> recordKey(int kind, const structRecordIndexType& entry) const;

    // The copy of the index entry in a recording list, refreshed from this session.
    void setListEntry(structRecordIndexType* entry) { listEntry_ = entry; }
    structRecordIndexType* listEntry() const { return listEntry_; }

    // The kind two records of one recording form.
    int sessionKindOf(const structRecordIndexType& first, const structRecordIndexType& next) const;

private:
    void decodeValues(structRecordIndexType& entry) const;
    void recomputeResistivity();
    double typedMetres(double value) const;

    std::map<qint64, double> curve_;
    std::map<qint64, double> stepVoltage_;
    structRecordIndexType indexEntry_;
    int sessionNumber_ = 0;
    int kind_ = SingleRecord;
    QString sourcePath_;
    qint64 sourcePosition_ = 0;
    quint8 sourceFlag_ = 1;
    QList<structRecordIndexType> records_;
    structRecordIndexType* listEntry_ = nullptr;
};
