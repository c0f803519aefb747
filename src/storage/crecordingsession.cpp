#include "crecordingsession.h"

#include "common/distribution.h"
#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "common/userprompts.h"
#include "measurement/measurementfunctions.h"
#include "storage/rowwriter.h"
#include "storage/samplepoints.h"
#include "storage/sessiondatabasecolumns.h"
#include "storage/sessiondatabaseschema.h"
#include "storage/sessionrows.h"
#include "storage/sqlitefirstrow.h"
#include "storage/sqlitehandle.h"
#include "storage/storefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

namespace {
using SessionRows::dateTimeValue;

// A start in seconds since 1970 as a local calendar date-time; before 2000 the viewer's
// convention of 1 January 1971 is used. The zone is read once when a database is opened
// (tzset), not again for every channel row.
QDateTime calendarStart(qint64 seconds)
{
    static const QDateTime viewerEpoch(QDate(1971, 1, 1), QTime(0, 0), Qt::UTC);
    static const QDateTime firstKept(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    const std::time_t time = std::time_t(seconds);
    std::tm local{};
    if (qint64(time) != seconds || !localtime_r(&time, &local))
        return viewerEpoch;
    const QDateTime calendar(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                             QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)), Qt::UTC);
    if (!calendar.isValid() || calendar < firstKept)
        return viewerEpoch;
    return calendar;
}

QString cut(const QString& text, int limit)
{
    return text.size() > limit ? text.left(limit) : text;
}

void showWithPath(int stringId, const QString& path)
{
    ShowMessage(StoreFiles::fillText(stringId, {path}), MessageFlags::IconError);
}

// The three tables of a session file, each found by its exact name as in Qt SQL's list of tables.
// Asked on SQLite's own handle, as is the last session: Qt SQL makes a record of every column of
// a query, which costs more than the opening's reads themselves.
bool hasSessionTables(sqlite3* handle)
{
    SqliteFirstRow row;
    return row.read(handle,
                    QStringLiteral("SELECT count(DISTINCT name) FROM sqlite_master WHERE type = 'table'"
                                   " AND name IN ('ChannelData', 'Sessions', 'DataTypes')"))
        == SqliteFirstRow::Row
        && row.value(0).toInt() == 3;
}

bool isPairedType(int type)
{
    return type == 19 || type == 20;
}

} // namespace

struct CRecordingSession::Connection {
    QString name;
    std::unique_ptr<RowWriter> insertChannel;
    TeamServer server;
    bool onServer = false;
    bool inTransaction = false; // open from the opening until the commit
    QString refusal;            // why the server refused a write: its transaction can no longer commit

    // With false, the lookup returns the connection without trying to open it.
    QSqlDatabase database() const { return QSqlDatabase::database(name, false); }
};

CRecordingSession::CRecordingSession() = default;

// Destruction commits the stored rows instead of discarding them, and may show a message when that
// fails.
CRecordingSession::~CRecordingSession()
{
    closeDatabase();
}

bool CRecordingSession::hasOpenDatabase() const
{
    return connection_ != nullptr;
}

int CRecordingSession::openDatabase(const QString& path, bool fromTemplate)
{
    release();
    channelsAdded_ = 0;
    startPending_ = true;
    path_ = path;
    workingPath_ = fromTemplate ? StoreFiles::partialPath(path) : path;
    tzset();

    if (fromTemplate && !copyTemplate(workingPath_))
        return TemplateFailed;
    if (!QFileInfo(workingPath_).isFile()) {
        ShowMessageId(StringId::cannotOpenDatabase);
        return Failed;
    }

    connection_ = std::make_unique<Connection>();
    connection_->name = QStringLiteral("bv_session_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_->name);
        db.setDatabaseName(workingPath_);
        sqlite3* handle = db.open() ? SqliteHandle::of(db) : nullptr;
        const bool usable = hasSessionTables(handle);
        if (usable) {
            // Held exclusively while open, as the viewer must not read a half-written session.
            // One transaction from opening to closing makes a store all or nothing: channel rows
            // never outlive a session row that was not written.
            sqlite3_exec(handle, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
            // A database built beside its file is no one's until it is put in place after its
            // commit (synced), and a store that fails drops it, so its undo is kept in memory: no
            // journal file is written, synced and deleted for it.
            if (workingPath_ != path_)
                sqlite3_exec(handle, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
        }
        connection_->inTransaction = usable && sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!connection_->inTransaction || !loadLastSession(handle)) {
            ShowMessageId(StringId::cannotOpenDatabase);
            db.close();
            db = QSqlDatabase();
            release();
            discardWorkingFile();
            return Failed;
        }
    }
    if (header_.StartTime.isValid())
        startPending_ = false;
    fillDataTypes();
    prepareChannelInsert();
    return Opened;
}

int CRecordingSession::openServer(const TeamServer& server)
{
    release();
    channelsAdded_ = 0;
    startPending_ = true;
    path_.clear();
    workingPath_.clear();
    tzset();

    const QString name = QStringLiteral("bv_team_") + QUuid::createUuid().toString(QUuid::Id128);
    if (!TeamServerLink::open(server, name))
        return Failed;
    connection_ = std::make_unique<Connection>();
    connection_->name = name;
    connection_->server = server;
    connection_->onServer = true;
    // The function list goes in before the store's transaction, so that engineers storing at once
    // never wait for each other's commit.
    fillDataTypes();
    QSqlDatabase db = connection_->database();
    connection_->inTransaction = db.transaction();
    if (!connection_->inTransaction || !takeServerSession()) {
        ShowMessage(StoreFiles::fillText(StringId::teamServerUnreachable,
                                         {server.displayName(), TeamServerLink::reasonOf(db.lastError())}),
                    MessageFlags::IconError);
        db = QSqlDatabase();
        release();
        return Failed;
    }
    prepareChannelInsert();
    return Opened;
}

bool CRecordingSession::isServer() const
{
    return connection_ && connection_->onServer;
}

void CRecordingSession::prepareChannelInsert()
{
    static const QString statement =
        SessionDatabaseColumns::insertStatement(QStringLiteral("ChannelData"), SessionDatabaseColumns::channels());
    connection_->insertChannel = std::make_unique<RowWriter>(connection_->database(), connection_->onServer, statement);
}

int CRecordingSession::selectDatabaseFile()
{
    channelsAdded_ = 0;
    header_.Duration = 0;
    startPending_ = true;
    FileDialogRequest request;
    request.filter = StoreFiles::dialogFilter(loadString(StringId::databaseFilter));
    request.defaultExtension = QStringLiteral("LPB");
    request.initialFolder = StoreFiles::databaseDirectory(false);
    for (;;) {
        const std::optional<StoreFiles::ChosenFile> chosen = StoreFiles::askSaveFile(request);
        if (!chosen)
            return Cancelled;
        // The earlier database is closed only once a file has been chosen, so a cancelled dialog
        // leaves it open.
        closeDatabase();
        const int result = openDatabase(chosen->path, true);
        if (result != TemplateFailed)
            return result;
    }
}

bool CRecordingSession::copyTemplate(const QString& target) const
{
    const QString source = SessionDatabaseSchema::templatePath();
    SessionDatabaseSchema::ensureTemplate();
    QFile in(source);
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    if (!in.isOpen() || in.error() != QFileDevice::NoError) {
        showWithPath(StringId::cannotRead, source);
        return false;
    }
    // Written under the partial name, which is this store's alone until the commit puts it in
    // place; the commit's sync covers these bytes too. A copy cut short by a full disk is removed,
    // and so is the journal of a store that ended with the computer, lest it be played back here.
    QFile::remove(target + QLatin1String("-journal"));
    QFile out(target);
    // Unbuffered: the count written tells whether the disk took all of it.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        showWithPath(StringId::cannotWrite, path_);
        return false;
    }
    if (out.write(bytes) != bytes.size()) {
        const QString reason = out.errorString();
        out.close();
        QFile::remove(target);
        ShowMessage(StoreFiles::fillText(StringId::cannotWriteFile, {path_, reason}), MessageFlags::IconError);
        return false;
    }
    return true;
}

bool CRecordingSession::loadLastSession(sqlite3* handle)
{
    SqliteFirstRow row;
    const SqliteFirstRow::Outcome outcome =
        row.read(handle, QStringLiteral("SELECT rowid, * FROM Sessions ORDER BY rowid DESC LIMIT 1"));
    if (outcome == SqliteFirstRow::Failed)
        return false;
    header_ = CSessionHeader{};
    editedRowId_ = -1;
    if (outcome == SqliteFirstRow::NoRow)
        return true;
    editedRowId_ = row.value(0).toLongLong();
    header_ = SessionRows::headerOf(row);
    return true;
}

bool CRecordingSession::takeServerSession()
{
    // The number is the server's: engineers storing at once never share one.
    QSqlQuery query(connection_->database());
    if (!query.exec(QStringLiteral("SELECT nextval(pg_get_serial_sequence('sessions', 'sessionnumber'))"))
        || !query.next())
        return false;
    header_ = CSessionHeader{};
    header_.SessionNumber = query.value(0).toInt();
    editedRowId_ = -1;
    return true;
}

void CRecordingSession::fillDataTypes()
{
    // Row 0 names the product; codes 13 and 14 each take two rows, as the viewer's list expects.
    static constexpr int codes[CSessionHeader::detailCount] = {-1, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                               11, 12, 13, 13, 14, 14, 15, 16, 17, 18, 19};
    const bool wireVocabulary = distributionFlag() == 0;
    // The server keeps rows that are there already: a refused row would end its transaction.
    QString statement = QStringLiteral(
        "INSERT INTO DataTypes (ID, DisplayName, TypeNumber, CodeNumber, ModNumber) VALUES (?, ?, 19, ?, -1)");
    if (connection_->onServer)
        statement += QStringLiteral(" ON CONFLICT (ID) DO NOTHING");
    RowWriter insert(connection_->database(), connection_->onServer, statement);
    QString reason;
    for (int id = 0; id < CSessionHeader::detailCount; ++id) {
        const int code = codes[id];
        const QString name = code < 0 ? loadString(StringId::messageTitleDistributed)
                                      : loadString(measurementFunctionNameId(code, wireVocabulary));
        if (!insert.write(std::array<RowValue, 3>{id, name, code}, reason))
            return; // rows already there: the list is complete
    }
}

bool CRecordingSession::addChannelRecord(const ChannelRecordRequest& channel)
{
    if (!connection_ || !connection_->insertChannel || !connection_->refusal.isEmpty())
        return false;
    // Checked before the row is counted, so a refused channel leaves the session's range intact.
    if (channel.samples.size() > sampleBufferBytes / SamplePoints::bytesPerSample)
        return false;

    const QDateTime start = calendarStart(channel.startTime);
    if (startPending_) {
        header_.StartTime = start;
        header_.Duration = 0;
        startPending_ = false;
    }
    const int sampleCount = isPairedType(channel.type) ? channel.samples.size() / 2 : channel.samples.size();

    const std::array<RowValue, 16> values = {header_.SessionNumber,
                                             channel.channelNumber,
                                             cut(channel.name, nameLimit),
                                             channel.type,
                                             dateTimeValue(start),
                                             channel.offsetSeconds,
                                             channel.durationSeconds,
                                             channel.scale,
                                             sampleCount,
                                             SamplePoints::encode(channel.samples),
                                             channel.description,
                                             static_cast<qint64>(channel.colour),
                                             cut(channel.units, nameLimit),
                                             channel.code,
                                             channel.modifier,
                                             SamplePoints::bytesPerSample};
    if (!connection_->insertChannel->write(values, connection_->refusal))
        return false;

    ++header_.EndingChanRecord;
    ++channelsAdded_;
    widenSessionSpan(start, channel, sampleCount);
    return true;
}

void CRecordingSession::widenSessionSpan(const QDateTime& start, const ChannelRecordRequest& channel, int sampleCount)
{
    // Durations and offsets that are infinite or not a number count as 0.
    double length = std::isfinite(channel.durationSeconds) ? channel.durationSeconds : 0.0;
    // A duration that covers only the gaps is stretched by one sample: 11 samples over 10 s have
    // gaps of 1 s and give 11 s. A single sample has no gap, and the test keeps the divisor above
    // 0.
    if (sampleCount > 1 && !channel.fullSpan)
        length = length / (sampleCount - 1) * sampleCount;
    double span = std::ceil((std::isfinite(channel.offsetSeconds) ? channel.offsetSeconds : 0.0) + length);
    if (!std::isfinite(span))
        span = 0;
    // Converting a double beyond the range of qint64 is undefined, so the span is clamped first.
    const QDateTime end = start.addSecs(static_cast<qint64>(std::clamp(span, -1e12, 1e12)));
    // Taken before StartTime can change below, because the old end depends on the old start.
    const QDateTime sessionEnd = header_.StartTime.addSecs(static_cast<qint64>(header_.Duration));
    // An earlier channel moves the start back and keeps the later end: a session from 100 to 160 s
    // joined by a channel from 80 to 120 s starts at 80 and lasts 80 s. A channel inside the
    // session changes nothing.
    if (start < header_.StartTime) {
        header_.StartTime = start;
        header_.Duration = static_cast<double>(start.secsTo(std::max(sessionEnd, end)));
    } else if (end > sessionEnd) {
        header_.Duration = static_cast<double>(header_.StartTime.secsTo(end));
    }
}

bool CRecordingSession::writeSessionRow(QString& reason)
{
    // Both statements are the same for every session: made once.
    static const QString insert =
        SessionDatabaseColumns::insertStatement(QStringLiteral("Sessions"), SessionDatabaseColumns::sessions());
    static const QString update = QStringLiteral("UPDATE Sessions SET %1 = ? WHERE rowid = ?")
                                      .arg(SessionDatabaseColumns::sessions().join(QLatin1String(" = ?, ")));
    std::vector<RowValue> values = {header_.SessionNumber, header_.StartingChanRecord, header_.EndingChanRecord,
                                    dateTimeValue(header_.StartTime), header_.Duration};
    values.reserve(values.size() + sessionTextColumns().size() + 1);
    for (const SessionTextColumn& column : sessionTextColumns())
        values.emplace_back(cut(header_.*column.field, column.limit));

    if (editedRowId_ >= 0)
        values.emplace_back(editedRowId_);
    return RowWriter(connection_->database(), connection_->onServer, editedRowId_ < 0 ? insert : update)
        .write(values, reason);
}

bool CRecordingSession::closeDatabase()
{
    if (!connection_)
        return true;
    QString reason = connection_->refusal;
    bool written = reason.isEmpty() && writeSessionRow(reason);
    if (written) {
        QSqlDatabase db = connection_->database();
        written = db.commit();
        connection_->inTransaction = !written;
        if (!written)
            reason = TeamServerLink::reasonOf(db.lastError());
    }
    const bool onServer = connection_->onServer;
    const QString where = onServer ? connection_->server.displayName() : path_;
    if (channelsAdded_ > 0) {
        header_.EndingChanRecord = -1;
        header_.StartingChanRecord = 0;
    }
    release();
    if (written && !onServer && workingPath_ != path_) {
        written = StoreFiles::moveIntoPlace(workingPath_, path_);
        if (!written)
            reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!written) {
        if (!onServer)
            discardWorkingFile();
        ShowMessage(StoreFiles::fillText(onServer ? StringId::teamServerNotSaved : StringId::cannotWriteDatabase,
                                         {where, reason.trimmed()}),
                    MessageFlags::IconError);
    }
    return written;
}

void CRecordingSession::abandonDatabase()
{
    const bool onServer = connection_ && connection_->onServer;
    release();
    if (!onServer)
        discardWorkingFile();
}

void CRecordingSession::discardWorkingFile()
{
    // Only a database built for this store goes; an existing one was changed in its transaction.
    if (workingPath_ == path_)
        return;
    QFile::remove(workingPath_);
    QFile::remove(workingPath_ + QLatin1String("-journal"));
}

void CRecordingSession::release()
{
    if (!connection_)
        return;
    const QString name = connection_->name;
    connection_->insertChannel.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen()) {
            if (connection_->inTransaction)
                db.rollback();
            db.close();
        }
    }
    connection_.reset();
    QSqlDatabase::removeDatabase(name);
}
