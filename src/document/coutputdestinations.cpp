/*
 * Chooses where a measurement store goes (database, team server, spreadsheet or comma-separated
 * file), keeps that destination open between stores and ends it. chooseStoreDestination settles
 * the kind; the data then reach the database session or the writers, and finish, given the same
 * kind, saves them and may offer the result for viewing. Database results are passed to the report
 * viewer through settings entries and the host, either singly or collected between beginBatch and
 * endBatch. The comma-separated table gathers in memory and moves in pieces to a temporary file
 * that replaces the real one only on commit.
 */
#include "coutputdestinations.h"

#include "common/messages.h"
#include "common/settingskeys.h"
#include "common/settingsstore.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "common/userprompts.h"
#include "document/channelscale.h"
#include "document/sessiondetails.h"
#include "document/storehost.h"
#include "measurement/cbaseinstconfig.h"
#include "storage/storefiles.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {
// The template names for the viewer are written to this section; the AutoOpen flag and the list of
// databases go to the instrument section.
const QString settings = QString::fromLatin1(SettingsStore::settingsSection);
const QString instrument = QString::fromLatin1(SettingsStore::instrumentSection);

// The workbook is written as .xlsx, so the spreadsheet filter and extension name that format.
QString spreadsheetFilter()
{
    // The loaded text has to name the pattern as *.xls: a text that already said *.xlsx would come
    // out as *.xlsxx.
    return loadString(StringId::spreadsheetFilter).replace(QLatin1String("*.xls"), QLatin1String("*.xlsx"));
}

QString spreadsheetExtension()
{
    // Built from the old extension, so xls becomes xlsx.
    return loadString(StringId::spreadsheetExtension) + QLatin1Char('x');
}

// The description's closing field; the channels of a store mostly share their x scale, so the
// last text made is given again for the same scale.
QString xMultiplierField(double scale)
{
    // The null check makes the first call build a text even for a scale of 0, which would
    // otherwise match the initial lastScale. The comparison is of bytes, so 0 and -0 count as
    // different and a repeated NaN still matches. A scale of 0.001 gives "XMultiplier=0.001;".
    thread_local double lastScale = 0;
    thread_local QString lastText;
    if (lastText.isNull() || std::memcmp(&lastScale, &scale, sizeof scale) != 0) {
        lastScale = scale;
        lastText = QStringLiteral("XMultiplier=%1;").arg(scale);
    }
    return lastText;
}

bool isSpreadsheetExtension(const QString& suffix)
{
    return suffix.compare(loadString(StringId::spreadsheetExtension), Qt::CaseInsensitive) == 0
        || suffix.compare(spreadsheetExtension(), Qt::CaseInsensitive) == 0;
}

} // namespace

// storing is set while an operation writes to a destination (nested operations keep it set).
class COutputDestinations::StoringScope {
public:
    // A counter rather than a flag, because scopes nest: chooseStoreDestination calling
    // openTeamServer takes it from 1 to 2 and back to 1, so isStoring() stays true until the outer
    // call returns.
    explicit StoringScope(int& storing) : storing_(storing) { ++storing_; }
    ~StoringScope() { --storing_; }
    StoringScope(const StoringScope&) = delete;
    StoringScope& operator=(const StoringScope&) = delete;

private:
    int& storing_;
};

COutputDestinations::COutputDestinations(StoreHost& host) : host_(host) {}

// A comma-separated file still open here is dropped, not saved, and an open database is closed
// without being noted for the viewer. A store that should be kept has to be finished before the
// object goes.
COutputDestinations::~COutputDestinations()
{
    closeCsvFile();
    database_.closeDatabase();
}

void COutputDestinations::setTemplateFileName(int stringId)
{
    templateFileName_ = loadString(stringId);
}

// Works in three stages: take up (or, with closeFirst, close) a destination that is already open,
// then open a database without a dialog in mode 3, and otherwise ask for a file. Open destinations
// are looked at in the order database, comma-separated file, spreadsheet, and the first that the
// mode allows wins. newlyOpened becomes true only when this call opened something, so a caller can
// tell a reused destination from a new one.
OperationResult COutputDestinations::chooseStoreDestination(int& kind, int mode, const CBaseInstConfig& configuration,
                                                            bool closeFirst, const QString& defaultName,
                                                            bool* newlyOpened)
{
    // Held during the dialog as well, so isStoring() is already true while the user is still
    // choosing.
    StoringScope scope(storing_);
    if (newlyOpened)
        *newlyOpened = false;
    // Modes 2 and 3 leave filesAllowed false, so a comma-separated file or workbook left open is
    // neither reused nor closed by a database store.
    const bool databaseAllowed = mode != 1;
    const bool filesAllowed = mode == 0 || mode == 1;
    // The spreadsheet is offered only when its writer has been started; otherwise it is missing
    // from the filter and its extension is not recognised below.
    const bool spreadsheetOffered = filesAllowed && writers_.spreadsheet().isStarted();

    if (databaseAllowed && database_.hasOpenDatabase()) {
        if (!closeFirst) {
            kind = OutputKind::Database;
            return OperationResult::Done;
        }
        database_.closeDatabase();
    }
    if (filesAllowed && outputFile_.isOpen()) {
        // The file is put in its place only when the store finishes; what the table holds so far
        // goes into it in pieces, so a large store never holds its whole table.
        if (!closeFirst) {
            kind = OutputKind::CommaSeparated;
            handOverCsvText();
            return OperationResult::Done;
        }
        closeCsvFile();
    }
    if (spreadsheetOffered && writers_.spreadsheet().hasPath()) {
        if (!closeFirst) {
            kind = OutputKind::Spreadsheet;
            return OperationResult::Done;
        }
        // Finished without a question, since the user is about to choose the next destination.
        finishSpreadsheetStore(false);
    }

    QString filter;
    if (databaseAllowed)
        filter += loadString(StringId::databaseFilter);
    if (spreadsheetOffered)
        filter += spreadsheetFilter();
    if (filesAllowed)
        filter += loadString(StringId::csvFilter);
    // The default extension follows the first filter in the list: database before spreadsheet
    // before comma-separated.
    const QString extension = databaseAllowed ? loadString(StringId::databaseExtension)
        : spreadsheetOffered                  ? spreadsheetExtension()
                                              : loadString(StringId::csvExtension);
    QString name = StoreFiles::cleanName(defaultName);
    // Cuts the name at its last dot, so that it does not bring an extension of its own: "Site.A.1"
    // becomes "Site.A". File-only stores keep the name whole.
    if (databaseAllowed && name.contains(QLatin1Char('.')))
        name.truncate(name.lastIndexOf(QLatin1Char('.')));

    // With the team server chosen a database store goes there, without a file dialog; when the
    // server cannot be reached (the user was told) it goes into a local file as before.
    if (mode == 3 && SettingsKeys::TeamServerStore.read() == 1
        && openTeamServer(TeamServer::fromSettings(), configuration)) {
        kind = OutputKind::Database;
        if (newlyOpened)
            *newlyOpened = true;
        return OperationResult::Done;
    }

    if (mode == 3) {
        kind = OutputKind::Database;
        // With AutoOpen at 1, finishDatabaseStore shows the database without asking. It is set
        // before opening and put back to 0 if the database cannot be opened.
        SettingsStore::writeInt(instrument, QStringLiteral("AutoOpen"), 1);
        const QString folder = StoreFiles::databaseDirectory(true);
        // The path is made unique, so a store without a dialog gets a file of its own; with no
        // database folder known, it goes into the home directory.
        const QString path =
            StoreFiles::uniquePath(QDir(folder.isEmpty() ? QDir::homePath() : folder)
                                       .filePath(name + QLatin1Char('.') + loadString(StringId::databaseExtension)));
        if (!ensureDatabaseOpen(path, configuration)) {
            SettingsStore::writeInt(instrument, QStringLiteral("AutoOpen"), 0);
            return OperationResult::Failed;
        }
        if (newlyOpened)
            *newlyOpened = true;
        return OperationResult::Done;
    }

    FileDialogRequest request;
    request.filter = StoreFiles::dialogFilter(filter);
    request.defaultExtension = extension;
    request.initialFolder = StoreFiles::databaseDirectory(true);
    request.initialName = name;
    const std::optional<StoreFiles::ChosenFile> chosen = StoreFiles::askSaveFile(request);
    // A cancelled dialog leaves kind as the caller passed it, so the result must be checked before
    // kind is used.
    if (!chosen)
        return OperationResult::Refused;

    // The suffix of the returned path decides the kind, not the filter picked in the dialog.
    const QString suffix = QFileInfo(chosen->path).suffix();
    if (databaseAllowed && suffix.compare(loadString(StringId::databaseExtension), Qt::CaseInsensitive) == 0)
        kind = OutputKind::Database;
    else if (spreadsheetOffered && isSpreadsheetExtension(suffix))
        kind = OutputKind::Spreadsheet;
    else
        kind = OutputKind::CommaSeparated;

    if (kind == OutputKind::Database) {
        // Choosing a file that already existed clears AutoOpen, so finishDatabaseStore asks before
        // showing it.
        if (chosen->existed)
            SettingsStore::writeInt(instrument, QStringLiteral("AutoOpen"), 0);
        if (!ensureDatabaseOpen(chosen->path, configuration))
            return OperationResult::Failed;
    } else if (kind == OutputKind::Spreadsheet) {
        writers_.spreadsheet().startWorkbook(chosen->path);
    } else {
        if (!createCsvFile(chosen->path))
            return OperationResult::Failed;
        // Rows left from an earlier store would otherwise be written at the head of the new file.
        writers_.csvText().clear();
    }
    if (newlyOpened)
        *newlyOpened = true;
    return OperationResult::Done;
}

// The comma-separated counterpart of chooseStoreDestination. A file that is already open is reused
// with its collected text untouched; false means either that the user cancelled or that the file
// could not be created.
bool COutputDestinations::chooseCsvFile(const QString& defaultName, bool closeFirst)
{
    StoringScope scope(storing_);
    if (outputFile_.isOpen()) {
        if (!closeFirst)
            return true;
        closeCsvFile();
    }
    FileDialogRequest request;
    request.filter = StoreFiles::dialogFilter(loadString(StringId::csvFilter));
    request.defaultExtension = loadString(StringId::csvExtension);
    request.initialFolder = StoreFiles::databaseDirectory(true);
    request.initialName = StoreFiles::cleanName(defaultName);
    const std::optional<StoreFiles::ChosenFile> chosen = StoreFiles::askSaveFile(request);
    if (!chosen || !createCsvFile(chosen->path))
        return false;
    writers_.csvText().clear();
    return true;
}

// Any database still open is closed first, since there is one session object for files and server
// alike. The header is prepared before the names are filled in, and the host supplies title and
// subtitle from the configuration.
bool COutputDestinations::ensureDatabaseOpen(const QString& path, const CBaseInstConfig& configuration)
{
    if (database_.hasOpenDatabase())
        database_.closeDatabase();
    if (database_.openDatabase(path, true) != CRecordingSession::Opened)
        return false;
    PrepareSessionDetails(database_.header());
    FillSessionNames(database_.header(), host_.MakeSessionTitle(configuration), host_.makeSessionSubtitle());
    return true;
}

bool COutputDestinations::openTeamServer(const TeamServer& server, const CBaseInstConfig& configuration)
{
    StoringScope scope(storing_);
    if (database_.hasOpenDatabase())
        database_.closeDatabase();
    if (database_.openServer(server) != CRecordingSession::Opened)
        return false;
    PrepareSessionDetails(database_.header());
    FillSessionNames(database_.header(), host_.MakeSessionTitle(configuration), host_.makeSessionSubtitle());
    return true;
}

// The information text has to be in the header before closeDatabase, whose answer tells whether
// the session was saved. Without an open server session nothing is done and the answer is false.
bool COutputDestinations::finishTeamServerStore(const CBaseInstConfig* sessionConfiguration)
{
    StoringScope scope(storing_);
    if (!database_.isServer())
        return false;
    database_.header().SessionInfo = sessionInfo(sessionConfiguration);
    return database_.closeDatabase();
}

// Closing first drops an unfinished file, and the failure flag is cleared so that an error in the
// previous file does not condemn this one.
bool COutputDestinations::createCsvFile(const QString& path)
{
    closeCsvFile();
    outputFile_.setFileName(path);
    csvWriteFailed_ = false;
    // Unbuffered, so that a write cut short by a full disk is seen by its count rather than
    // lost in a buffer flushed at the commit.
    if (outputFile_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    ShowMessage(StoreFiles::fillText(StringId::cannotWrite, {path}), MessageFlags::IconError);
    return false;
}

// Writes on from where the last write stopped. If 60 of 100 bytes are taken and the next write
// returns 0 or -1, the loop ends with 60 and the answer is false. An empty table counts as
// written. The text is cleared in either case, so a failed piece cannot be tried again.
bool COutputDestinations::writeCsvText()
{
    const QByteArray bytes = writers_.csvText().encoded();
    // A write cut short is tried on until it fails outright, so the system says why.
    qint64 written = 0;
    for (qint64 n = 0; written < bytes.size(); written += n) {
        n = outputFile_.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            break;
    }
    writers_.csvText().clear();
    return written == bytes.size();
}

void COutputDestinations::handOverCsvText()
{
    // Pieces of 64 KB: a few writes for a large store, and the table's room, kept for the next
    // piece, stays that small however many sessions follow.
    constexpr qsizetype pieceUnits = 32 * 1024;
    // Below 32768 units the text waits for more rows or for writeCsvFile. After one failed piece
    // no further piece is written, because the file would then have a gap.
    if (csvWriteFailed_ || writers_.csvText().size() < pieceUnits)
        return;
    // A write that fails is told when the store finishes, with the system's reason it left.
    csvWriteFailed_ = !writeCsvText();
}

bool COutputDestinations::writeCsvFile()
{
    // The order matters: commit is reached only when no earlier piece failed and the rest was
    // written completely, so a partial table never replaces an existing file.
    if (!csvWriteFailed_ && writeCsvText() && outputFile_.commit())
        return true;
    // Read before closeCsvFile, because cancelling the write replaces the error text with its own.
    const QString reason = outputFile_.errorString();
    closeCsvFile();
    ShowMessage(StoreFiles::fillText(StringId::cannotWriteFile, {outputFile_.fileName(), reason}),
                MessageFlags::IconError);
    return false;
}

void COutputDestinations::closeCsvFile()
{
    // A file closed before it was finished is dropped: whatever it would replace stays.
    if (outputFile_.isOpen()) {
        // QSaveFile has no public close; a commit after cancelWriting closes it and discards the
        // temporary file.
        outputFile_.cancelWriting();
        outputFile_.commit();
    }
}

// Closing this way bypasses finishDatabaseStore: no information text is added and nothing is noted
// for the viewer.
bool COutputDestinations::closeDatabaseDestination(bool close)
{
    if (!database_.hasOpenDatabase())
        return false;
    if (close) {
        database_.closeDatabase();
        return false;
    }
    return true;
}

bool COutputDestinations::closeCsvDestination(bool close)
{
    if (!outputFile_.isOpen())
        return false;
    if (close) {
        closeCsvFile();
        return false;
    }
    return true;
}

// Unlike the comma-separated file, which is dropped on closing, the workbook goes through its
// normal finish, only without a question.
bool COutputDestinations::closeSpreadsheetDestination(bool close)
{
    if (!writers_.spreadsheet().hasPath())
        return false;
    if (close) {
        finishSpreadsheetStore(false);
        return false;
    }
    return true;
}

// Must be given the kind that chooseStoreDestination returned. A kind that is none of the three
// does nothing and counts as done.
OperationResult COutputDestinations::finish(int kind, const CBaseInstConfig* sessionConfiguration)
{
    bool written = true;
    if (kind == OutputKind::Database)
        written = finishDatabaseStore(sessionConfiguration);
    else if (kind == OutputKind::Spreadsheet)
        written = finishSpreadsheetStore(true);
    else if (kind == OutputKind::CommaSeparated)
        written = finishCsvStore(true, false);
    return written ? OperationResult::Done : OperationResult::Failed;
}

// The cases are tested in order: a server session is committed and never shown, a database without
// a path is closed without the viewer, and within a batch the database is only noted, since
// endBatch shows them together. Only a single local database reaches the question and the viewer.
bool COutputDestinations::finishDatabaseStore(const CBaseInstConfig* sessionConfiguration)
{
    StoringScope scope(storing_);
    if (database_.isServer())
        return finishTeamServerStore(sessionConfiguration);
    if (!database_.hasOpenDatabase())
        return true; // nothing to finish, nothing lost
    if (database_.databasePath().isEmpty())
        return recordDatabaseForViewer(false, sessionConfiguration, 0);
    // The first database of a batch gets index 0, the next 1, and so on; recordDatabaseForViewer
    // uses the index to decide where the path is kept.
    if (batchActive_)
        return recordDatabaseForViewer(true, sessionConfiguration, batchCount_++);
    // The question comes only when AutoOpen is 0; a missing setting counts as 1.
    const bool show = SettingsStore::readInt(instrument, QStringLiteral("AutoOpen"), 1) != 0
        || ShowMessageId(StringId::viewSavedFilesQuestion, MessageFlags::YesNo) == AnswerYes;
    if (!show)
        return recordDatabaseForViewer(false, sessionConfiguration, 0);
    if (!recordDatabaseForViewer(true, sessionConfiguration, 0))
        return false;
    // A single store has no further DatabaseName entries, so the count is reset before the viewer
    // starts; otherwise the number from an earlier batch would still stand.
    SettingsStore::writeInt(instrument, QStringLiteral("NumDatabases"), 0);
    SettingsStore::writeInt(instrument, QStringLiteral("AutoOpen"), 1);
    host_.showInReportViewer(lastDatabasePath_);
    lastDatabasePath_.clear();
    return true;
}

bool COutputDestinations::recordDatabaseForViewer(bool show, const CBaseInstConfig* sessionConfiguration, int index)
{
    if (!database_.hasOpenDatabase())
        return false;
    // Path and information text are dealt with while the database is open: the text must be in the
    // header when closeDatabase writes the session.
    const QString path = database_.databasePath();
    const QString product = loadString(StringId::productName);
    database_.header().SessionInfo = sessionInfo(sessionConfiguration);
    // Only a database whose session is on disk goes to the viewer.
    if (!database_.closeDatabase())
        return false;
    if (show && !path.isEmpty()) {
        // Index 0 is the path handed directly to the viewer; later ones are left in the settings
        // as DatabaseName1, DatabaseName2 and so on.
        if (index == 0)
            lastDatabasePath_ = path;
        else
            SettingsStore::writeText(instrument, QStringLiteral("DatabaseName%1").arg(index), path);
        SettingsStore::writeText(settings, QStringLiteral("TemplateGroup"), product);
        SettingsStore::writeText(settings, QStringLiteral("TemplateFile"), templateFileName_);
    }
    return true;
}

QString COutputDestinations::sessionInfo(const CBaseInstConfig* sessionConfiguration) const
{
    // The literal yields two backslashes between product and template name. Both arguments go in
    // with one arg call, so a percent sign in the first is not taken for a placeholder.
    const QString info =
        QStringLiteral("DefaultTemplate=%1\\\\%2;").arg(loadString(StringId::productName), templateFileName_);
    return appendVersionInfo(sessionConfiguration, info);
}

QString COutputDestinations::appendVersionInfo(const CBaseInstConfig* configuration, const QString& text) const
{
    // Without a session configuration the download version comes from the document's own
    // configuration.
    const CBaseInstConfig& source = configuration ? *configuration : host_.documentConfiguration();
    return text
        + QStringLiteral("LumaplotVersion=%1;Driver=%2;DriverVersion=%3;DriverDownloadVersion=%4;")
              .arg(host_.viewerVersionText(), messageBoxTitle(), loadString(StringId::ownVersion),
                   source.downloadVersionText());
}

// With open set the file is opened without asking; with only ask set the user decides. An empty
// file is neither offered nor opened, though it still counts as written. Without an open file the
// collected text is discarded and the answer is true, as nothing was to be saved.
bool COutputDestinations::finishCsvStore(bool ask, bool open)
{
    StoringScope scope(storing_);
    if (!outputFile_.isOpen()) {
        writers_.csvText().clear();
        return true;
    }
    // Kept from before the commit, for the size check, the question and the opening that follow
    // it.
    const QString path = outputFile_.fileName();
    const bool written = writeCsvFile();
    if (written && QFileInfo(path).size() > 0) {
        if (ask && !open)
            open = ShowMessage(StoreFiles::fillText(StringId::viewSavedFileQuestion, {path}), MessageFlags::YesNo)
                == AnswerYes;
        if (open)
            openWithShell(path, QString(), QString(), true);
    }
    writers_.csvText().clear();
    return written;
}

bool COutputDestinations::finishSpreadsheetStore(bool ask)
{
    StoringScope scope(storing_);
    // Taken before finish ends the workbook, since the path is still needed to open it. Any
    // outcome other than Failed counts as success.
    const QString path = writers_.spreadsheet().path();
    const CXLSData::FinishOutcome outcome = writers_.spreadsheet().finish(ask, false);
    if (outcome == CXLSData::FinishOutcome::SavedOpen)
        openWithShell(path, QString(), QString(), true);
    return outcome != CXLSData::FinishOutcome::Failed;
}

void COutputDestinations::beginBatch()
{
    batchCount_ = 0;
    batchActive_ = true;
}

// The count written leaves out the first database, whose path is passed directly: for three
// databases NumDatabases is 2, matching DatabaseName1 and DatabaseName2. An empty batch starts no
// viewer.
void COutputDestinations::endBatch()
{
    if (batchActive_ && batchCount_ > 0) {
        SettingsStore::writeInt(instrument, QStringLiteral("NumDatabases"), batchCount_ - 1);
        SettingsStore::writeInt(instrument, QStringLiteral("AutoOpen"), 1);
        host_.showInReportViewer(lastDatabasePath_);
        lastDatabasePath_.clear();
    }
    endBatchFlags();
}

// Leaves batch mode without starting the viewer; endBatch uses it for its last step.
void COutputDestinations::endBatchFlags()
{
    batchCount_ = 0;
    batchActive_ = false;
}

bool COutputDestinations::openWithShell(const QString& path, const QString& directory, const QString& parameters,
                                        bool retryFolder)
{
    if (userPrompts()->openWithShell(path, directory, parameters))
        return true;
    // The folder is opened without the parameters, which were meant for the file. True therefore
    // means that the file or its folder was opened.
    return retryFolder && userPrompts()->openWithShell(QFileInfo(path).absolutePath(), directory, QString());
}

// Turns both lists into integer samples, each with its own scale, and stores them interleaved in
// one record. With 3 decimals and a factor of 1 the value scale is 0.001, unless compute has to
// choose another to suit the values.
bool COutputDestinations::writePairedChannel(const PairedChannelRequest& channel)
{
    const double valueScale = ChannelScale::compute(channel.values, channel.valueDecimals) * channel.valueFactor;
    const double xScale = ChannelScale::forBase(channel.xs, channel.xMultiplier);
    const QList<qint32> values = ChannelScale::toSamples(channel.values, valueScale);
    const QList<qint32> xs = ChannelScale::toSamples(channel.xs, xScale);

    ChannelRecordRequest record;
    record.channelNumber = channel.channelNumber;
    record.name = channel.name;
    record.units = channel.units;
    record.code = channel.code;
    record.modifier = channel.modifier;
    record.type = channel.type;
    record.startTime = channel.startTime;
    record.offsetSeconds = channel.offsetSeconds;
    record.durationSeconds = channel.durationSeconds;
    // The record's scale applies to the values only; the scale of the x samples travels in the
    // description as XMultiplier, so a reader needs both to restore the pairs.
    record.scale = valueScale;
    record.colour = channel.colour;
    record.description = channel.description + xMultiplierField(xScale);
    // The shorter list sets the number of pairs: three values and two xs give four samples, v0 x0
    // v1 x1, and the third value is left out.
    const qsizetype pairs = std::min(values.size(), xs.size());
    record.samples.reserve(pairs * 2);
    for (qsizetype i = 0; i < pairs; ++i)
        record.samples << values[i] << xs[i];
    return database_.addChannelRecord(record);
}
