#pragma once

#include "common/operationresult.h"
#include "measurement/csaveddownloaddata.h"
#include "measurement/structrecordindextype.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class CInstConfig;
struct CatalogueOptions;

// What the recording lists need from the document and its main frame: the windows that show
// sessions, and sessions built from the downloaded data.
class RecordingListHost {
public:
    virtual ~RecordingListHost() = default;

    // The sessions shown in the main frame's recorded-data windows.
    virtual QList<CSavedDownloadData*> sessionsInWindows() const = 0;
    // Brings the window showing `session` to the top; false when none does.
    virtual bool activateWindowOf(CSavedDownloadData* session) = 0;
    // Opens a window for `session` (registering it with the frame's window list); false when it cannot.
    virtual bool showSessionWindow(CSavedDownloadData* session) = 0;
    virtual void closeWindowOf(CSavedDownloadData* session) = 0;
    // Builds the session of `entry` from the downloaded data (refused: stopped).
    virtual OperationResult buildSessionForEntry(const structRecordIndexType& entry,
                                                 std::unique_ptr<CSavedDownloadData>& session) = 0;
    // The views are told that sessions were added.
    virtual void sessionsChanged() = 0;
};

// The document's recording lists: the index of recordings (one entry per memory record, sorted
// by record identifier, entries reused across refills) and the open sessions built from them.
class CListsOfRecordedData {
public:
    static constexpr int columnCountValue = 13;
    static constexpr int fixedColumnCountValue = 6;
    static constexpr int growthStep = 100;

    CListsOfRecordedData() = default;
    CListsOfRecordedData(const CListsOfRecordedData&) = delete;
    CListsOfRecordedData& operator=(const CListsOfRecordedData&) = delete;
    virtual ~CListsOfRecordedData();

    // The document (through its host interface) and its configuration.
    void attach(RecordingListHost* host, CInstConfig* configuration);
    void setConfiguration(CInstConfig* configuration) { configuration_ = configuration; }
    CInstConfig* configuration() const { return configuration_; }

    // --- Open sessions ---
    // Takes the session; with withIndexEntry a copy of its index entry joins the index.
    // Answers the session kept in the list, or null (message 914) when memory ran out.
    CSavedDownloadData* addSession(std::unique_ptr<CSavedDownloadData> session, bool withIndexEntry);
    bool containsSession(const CSavedDownloadData* session) const;
    // The last session whose own entry is identical to `entry`.
    CSavedDownloadData* findSessionByEntry(const structRecordIndexType& entry) const;
    CSavedDownloadData* sessionAt(int index) const;
    int sessionCount() const { return int(sessions_.size()); }
    // "Scaricato con la versione %s" for the first session, when it carries a version.
    void showDownloadVersion() const;
    void refreshEntryFromSession(const CSavedDownloadData& session);
    void closeAllSessionWindows();
    void applyDisplayUnits(const CInstConfig& configuration);

    // --- Index of recordings ---
    // Adds a copy of `entry` in identifier order; the index, or -1 without an entry or memory.
    int addEntry(const structRecordIndexType* entry);
    bool containsEntry(const structRecordIndexType* entry) const;
    void clearEntries() { used_ = 0; }
    structRecordIndexType* entryAt(int index) const;
    structRecordIndexType* lastEntry() const;
    structRecordIndexType* findEntry(const structRecordIndexType& entry, int* index = nullptr) const;
    int entryCount() const { return int(used_); }
    // Entry slots the index can hold before it grows (a multiple of growthStep).
    int entryCapacity() const { return int(capacity_); }

    // --- Opening ---
    // Finds or builds the session of `entry`; activate opens its window.
    OperationResult openEntry(CSavedDownloadData*& result, const structRecordIndexType& entry, bool activate);
    bool activateWindowOfEntry(const structRecordIndexType& entry);
    CSavedDownloadData* findOpenSessionForEntry(const structRecordIndexType& entry, int* windowIndex = nullptr) const;
    // Failed without an entry; done when a window shows it already; otherwise openEntry with activation.
    OperationResult viewEntry(const structRecordIndexType* entry);
    // Gathers `entry` into an open sweep (kind 1) or profile (kind 2) session, or a new one.
    void openRecording(const structRecordIndexType& entry, int sessionKind);

    // --- Columns of the recording list ---
    virtual int columnCount() const { return columnCountValue; }
    virtual int fixedColumnCount() const { return fixedColumnCountValue; }
    virtual QString columnHeader(int column) const;
    virtual QString cellText(const structRecordIndexType& entry, int column) const;

private:
    structRecordIndexType* newEntry();
    CatalogueOptions options() const;

    RecordingListHost* host_ = nullptr;
    CInstConfig* configuration_ = nullptr;
    std::vector<std::unique_ptr<CSavedDownloadData>> sessions_;
    // Slots [0, used_) hold the index in order; the rest are allocated entries kept for reuse.
    std::vector<std::unique_ptr<structRecordIndexType>> entries_;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

// The text of a channel value in the recording list: the value in display units with six
// decimals or "- - -", followed by its range flag; empty when the function has no parameter
// there. Only the entry's 18 channels are ever read.
QString recordedValueText(const structRecordIndexType& entry, int channel, const CatalogueOptions& options);
