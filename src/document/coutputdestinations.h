#pragma once

#include "common/operationresult.h"
#include "document/coutputwriters.h"
#include "storage/crecordingsession.h"

#include <QList>
#include <QSaveFile>
#include <QString>

class CBaseInstConfig;
class StoreHost;

// One channel of (value, x) pairs for the session database, as a stored session hands it over.
struct PairedChannelRequest {
    int channelNumber = 0;
    QString name;
    QString units;
    int code = 0;
    int modifier = 0;
    int type = 19;
    qint64 startTime = 0;
    double offsetSeconds = 0;
    double durationSeconds = 0;
    double valueFactor = 1; // the value scale is 10^-valueDecimals x this factor
    int valueDecimals = 3;
    double xMultiplier = 1; // the x scale (widened when the x values would not fit)
    QList<double> values;
    QList<double> xs;
    QString description;
    quint32 colour = 0;
};

// Where downloaded and live sessions are stored: the session database, a spreadsheet or a
// comma-separated file. A chosen destination stays open between stores until it is finished or
// closed, so several sessions can go into one file; a batch collects several databases for one
// start of the report viewer.
class COutputDestinations {
public:
    explicit COutputDestinations(StoreHost& host);
    ~COutputDestinations();
    COutputDestinations(const COutputDestinations&) = delete;
    COutputDestinations& operator=(const COutputDestinations&) = delete;

    COutputWriters& writers() { return writers_; }
    CRecordingSession& databaseSession() { return database_; }
    bool isStoring() const { return storing_ > 0; }
    QString lastDatabasePath() const { return lastDatabasePath_; }
    QString templateFileName() const { return templateFileName_; }
    void setTemplateFileName(int stringId);
    bool isDatabaseOpen() const { return database_.hasOpenDatabase(); }
    bool isCsvOpen() const { return outputFile_.isOpen(); }

    // Mode 0 allows the database and the files, 1 only the files, 2 only the database (with a
    // dialog), 3 a new database in the database folder without a dialog (or a new session on the
    // team server when the settings choose it and it answers). An open destination that is
    // allowed is used again unless closeFirst. kind tells which one was chosen. Refused when the
    // user chose none, failed when the chosen file cannot be made (the user was told).
    OperationResult chooseStoreDestination(int& kind, int mode, const CBaseInstConfig& configuration, bool closeFirst,
                                           const QString& defaultName, bool* newlyOpened = nullptr);
    bool chooseCsvFile(const QString& defaultName, bool closeFirst);

    // Opens path as a new database from the template and asks for the session details.
    bool ensureDatabaseOpen(const QString& path, const CBaseInstConfig& configuration);
    // Opens the team server for a store of its own (a new session there) and asks for the
    // session details; false (the user told why) when it cannot be reached.
    bool openTeamServer(const TeamServer& server, const CBaseInstConfig& configuration);
    // Ends a store into the team server: writes the session row with its information text and
    // commits. False (the user told why) when nothing of the store was saved.
    bool finishTeamServerStore(const CBaseInstConfig* sessionConfiguration);

    // With close set the destination is closed (finished) and the answer is false; otherwise
    // the answer tells whether it is open.
    bool closeDatabaseDestination(bool close);
    bool closeCsvDestination(bool close);
    bool closeSpreadsheetDestination(bool close);

    // Ends a store into the destination of that kind: done only when its data are on disk;
    // failed (the user was told what failed) when they could not be written.
    OperationResult finish(int kind, const CBaseInstConfig* sessionConfiguration);
    bool finishDatabaseStore(const CBaseInstConfig* sessionConfiguration);
    // The collected text goes in place of the file only when all of it was written; false when
    // it could not be (the user was told, an older file is left as it was).
    bool finishCsvStore(bool ask, bool open);
    bool finishSpreadsheetStore(bool ask);

    void beginBatch();
    void endBatch();
    void endBatchFlags();

    // Writes the database's information text and closes it, then (when show) notes it for the
    // viewer. False when no database was open or its session could not be written.
    bool recordDatabaseForViewer(bool show, const CBaseInstConfig* sessionConfiguration, int index);
    // The viewer's version keys appended to text.
    QString appendVersionInfo(const CBaseInstConfig* configuration, const QString& text) const;

    // Opens a file with the desktop's program; with retryFolder its folder when that fails.
    bool openWithShell(const QString& path, const QString& directory, const QString& parameters, bool retryFolder);

    // Scales the values and x values separately, appends "XMultiplier=" to the description and
    // stores the channel in the open database.
    bool writePairedChannel(const PairedChannelRequest& channel);

private:
    class StoringScope;

    // The session row's information text for the viewer.
    QString sessionInfo(const CBaseInstConfig* sessionConfiguration) const;

    bool createCsvFile(const QString& path);
    // The table written into the open file and emptied; false when not all of it was written.
    bool writeCsvText();
    // The table written out once it holds a piece's worth, between the sessions of a store.
    void handOverCsvText();
    bool writeCsvFile();
    void closeCsvFile();

    StoreHost& host_;
    COutputWriters writers_;
    CRecordingSession database_;
    QSaveFile outputFile_;        // the comma-separated file, in place only once finished
    bool csvWriteFailed_ = false; // a piece of the table could not be written into it
    QString lastDatabasePath_;
    QString templateFileName_;
    int storing_ = 0;
    int batchCount_ = 0;
    bool batchActive_ = false;
};
