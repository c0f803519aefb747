#include "fuzzsupport.h"
#include "memoryvfs.h"
#include "sqlitearena.h"
#include "storage/crecordingsession.h"
#include "storage/sessiondatabaseschema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <optional>

// An existing session database of any state opened for appending: a database made by the
// program, or one that already holds a session, with any bytes of its file changed. Opening
// refuses what it cannot use, a store into what it opened is appended to the last session, and
// what a store committed is there when the file is opened again.
// Input: a byte choosing the starting file, patches of the file (a 16-bit place, a byte; a place
// of 0xFFFF ends them), then channels of a byte for the sample count and that many samples.
namespace {

std::optional<QTemporaryDir> folder; // removed with its file when the run ends
QByteArray starts[2];                // an empty database, one holding a session

QString databasePath()
{
    return folder->filePath(QStringLiteral("append.lpb"));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ChannelRecordRequest channel(int number, const QList<qint32>& samples)
{
    ChannelRecordRequest request;
    request.channelNumber = number;
    request.name = QStringLiteral("R");
    request.units = QStringLiteral("Ohm");
    request.samples = samples;
    request.startTime = 1700000000 + number;
    request.durationSeconds = samples.size();
    return request;
}

// The end of the last session row as a new connection reads it from the file (no row reads as
// the end of no session), or none when SQLite cannot read it (damage the store never touched).
// Read with SQLite alone: the store's own opening ran on this file already, and a second one cost
// more than the rest of the input.
BV_NOT_COVERED std::optional<qint64> lastSessionEnding(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    std::optional<qint64> ending;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT EndingChanRecord FROM Sessions ORDER BY rowid DESC LIMIT 1", -1, &query,
                              nullptr)
            == SQLITE_OK) {
        const int step = sqlite3_step(query);
        if (step == SQLITE_ROW)
            ending = sqlite3_column_int64(query, 0);
        else if (step == SQLITE_DONE)
            ending = CSessionHeader{}.EndingChanRecord;
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return ending;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepareFuzzProcess();
    check(SqliteArena::install());
    // The starting files are made on disk, in memory where /dev/shm is.
    folder.emplace(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/bv-fuzz-XXXXXX") : QString());
    check(folder->isValid());
    const QString path = databasePath();
    check(SessionDatabaseSchema::createDatabase(path));
    starts[0] = fileBytes(path);
    CRecordingSession store;
    check(store.openDatabase(path, false) == CRecordingSession::Opened);
    store.header().SessionNumber = 7;
    check(store.addChannelRecord(channel(1, {1, 2, 3})) && store.closeDatabase());
    starts[1] = fileBytes(path);
    // From here SQLite's files are in memory; the file on disk stays for the program's own check
    // that the database is there.
    check(MemoryVfs::install());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReader input(data, size);
    const QByteArray& start = starts[input.byte() & 1];
    const QString path = databasePath();
    std::vector<unsigned char>& bytes =
        MemoryVfs::only(path.toStdString(), start.constData(), std::size_t(start.size()));
    while (!input.empty()) {
        const std::uint16_t place = input.word();
        if (place == 0xFFFF)
            break;
        bytes[place % bytes.size()] = input.byte();
    }

    CRecordingSession store;
    if (store.openDatabase(path, false) != CRecordingSession::Opened) {
        check(!store.hasOpenDatabase());
        return 0;
    }
    const int before = store.header().EndingChanRecord;
    int added = 0;
    for (int number = 1; !input.empty() && number <= 8; ++number) {
        QList<qint32> samples(input.byte());
        for (qint32& sample : samples)
            sample = qint32(input.word()) - 0x8000;
        added += store.addChannelRecord(channel(number, samples)) ? 1 : 0;
    }
    check(store.channelsAdded() == added);
    const int ending = store.header().EndingChanRecord;
    check(ending == before + added);
    if (!store.closeDatabase())
        return 0;
    check(!store.hasOpenDatabase());

    if (added > 0) {
        const std::optional<qint64> last = lastSessionEnding(path);
        check(!last || *last == ending);
    }
    return 0;
}
