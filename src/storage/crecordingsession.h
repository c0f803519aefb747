#pragma once

#include "storage/csessionheader.h"
#include "storage/teamserver.h"

#include <QList>
#include <QString>

#include <memory>

// One channel row for `ChannelData`, as the document's channel writers hand it over.
struct ChannelRecordRequest {
    int channelNumber = 0;
    QString name;
    QString units;
    int code = 0;
    int modifier = 0;
    int type = 0; // 19 and 20: paired channels (value, x, value, x …)
    QList<qint32> samples;
    bool fullSpan = false; // the record duration covers all samples, not the gaps between them
    QString description;
    quint32 colour = 0;
    qint64 startTime = 0; // seconds since 1970
    double offsetSeconds = 0;
    double durationSeconds = 0;
    double scale = 1;
};

// The writer of the session database: a local SQLite file, or the team server (PostgreSQL), both
// through Qt SQL with the same statements. For a file it copies the template, keeps one session
// row open while channel rows are appended, and writes the session row when the database is
// closed; on the server every opening is a new session whose number the server hands out. Each
// opening is one transaction up to the close. Every value goes in through bound parameters.
struct sqlite3;

class CRecordingSession {
public:
    enum OpenResult { Opened = 1, Cancelled = 2, Failed = 3, TemplateFailed = 4 };
    static constexpr int nameLimit = 49;
    static constexpr int sampleBufferBytes = 524288;

    CRecordingSession();
    ~CRecordingSession();
    CRecordingSession(const CRecordingSession&) = delete;
    CRecordingSession& operator=(const CRecordingSession&) = delete;

    bool hasOpenDatabase() const;
    QString databasePath() const { return path_; }

    // Opens path for storing, continuing its last session or starting session 0. fromTemplate
    // makes it anew from the template: built beside it and put in its place only when closed
    // complete, so an existing file is kept until then. Messages are shown here.
    int openDatabase(const QString& path, bool fromTemplate);

    // Opens the team server for storing: a new session numbered by the server. Failed (the user
    // told why) when it is not configured, cannot be reached or refuses the login.
    int openServer(const TeamServer& server);
    bool isServer() const;

    // Asks for a database file and makes it anew from the template (after asking before an
    // existing one is replaced); the dialog comes again when the template cannot be copied.
    int selectDatabaseFile();

    // Appends one channel row to the open session; false when nothing was written. Once a write
    // has failed, nothing more is written and closing keeps none of the session.
    bool addChannelRecord(const ChannelRecordRequest& channel);

    // Drops what the open store wrote (rolled back) and closes, writing nothing.
    void abandonDatabase();

    // Writes the session row, commits and closes everything. True when the session is on disk
    // (or nothing was open); false, with the write that failed told, when none of it was kept.
    bool closeDatabase();

    // The session row being written (its details and texts are filled by the document).
    CSessionHeader& header() { return header_; }
    const CSessionHeader& header() const { return header_; }
    int channelsAdded() const { return channelsAdded_; }

private:
    struct Connection;

    bool copyTemplate(const QString& target) const;
    void discardWorkingFile();
    bool loadLastSession(sqlite3* handle);
    bool takeServerSession();
    void fillDataTypes();
    void prepareChannelInsert();
    bool writeSessionRow(QString& reason);
    void widenSessionSpan(const QDateTime& start, const ChannelRecordRequest& channel, int sampleCount);
    void release();

    std::unique_ptr<Connection> connection_;
    CSessionHeader header_;
    QString path_;
    QString workingPath_;     // the file open: path_, or the new database being built beside it
    qint64 editedRowId_ = -1; // the row continued; -1 for a row still to be added
    int channelsAdded_ = 0;
    bool startPending_ = true;
};
