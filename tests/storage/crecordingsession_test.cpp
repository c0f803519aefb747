/*
 * Tests how recorded channels become a session in an SQLite file, and what is left of that file
 * when storing fails. A test opens a database through CRecordingSession, adds channel requests,
 * may fill the session header, closes, and then reads the tables back with its own SQL through
 * Readback. The reading comes after closeDatabase because the session row and the outcome of the
 * store are settled there. Messages to the user collect in scriptedPrompts(), so a test that
 * expects an exact list after an earlier step clears them first.
 */
#include "filesizelimit.h"
#include "readback.h"
#include "scriptedprompts.h"

#include "common/settingsstore.h"
#include "common/stringtable.h"
#include "storage/crecordingsession.h"
#include "storage/sessiondatabaseschema.h"
#include "storage/storefiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Takes local calendar fields because the StartTime texts expected below are in local time too, so
// the comparisons do not depend on the machine's time zone.
qint64 localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toSecsSinceEpoch();
}

// Gives an acceptable request that a test then bends to its case. Type 19 matters for the counts:
// two values make one sample, so 4 values read back as 2 samples and 10 as 5, while type 7 keeps 3
// values as 3.
ChannelRecordRequest channel(int number, QList<qint32> samples, qint64 start)
{
    ChannelRecordRequest request;
    request.channelNumber = number;
    request.name = QStringLiteral("Canale %1").arg(number);
    request.units = QStringLiteral("Ohm");
    request.code = 6;
    request.type = 19;
    request.samples = std::move(samples);
    request.startTime = start;
    request.scale = 0.001;
    request.description = QStringLiteral("XUnits=Hz;");
    return request;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder that
// QTemporaryDir removes afterwards. At first path is only a name; no file exists there until a
// test makes one.
class SessionDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Must come before a writer needs the template, which is made under this directory. Being
        // a subfolder, it also keeps the template out of the file lists that later tests compare.
        SettingsStore::writeText(QStringLiteral("Settings"), QStringLiteral("AppDataDirectory"),
                                 folder.filePath("app"));
        path = folder.filePath("results.lpb");
    }

    // Goes by the path and not through the writer, so the file itself is checked. Columns come
    // back joined by '|' and rows by line feeds, the form of the expected texts.
    QString query(const QString& statement) const { return Readback::sqlite(path, statement); }

    QTemporaryDir folder;
    QString path;
};

TEST_F(SessionDatabaseTest, NewDatabaseHoldsOneSessionWithItsChannelsAndTheFunctionList)
{
    CRecordingSession writer;
    ASSERT_EQ(writer.openDatabase(path, true), CRecordingSession::Opened);
    // The folder was empty, so the template can only have been made by this openDatabase call.
    EXPECT_TRUE(QFile::exists(SessionDatabaseSchema::templatePath()));

    const qint64 start = localTime(2024, 5, 7, 10, 0, 0);
    // The values probe the stored byte form checked below: a negative one, the largest positive
    // one, a small one, and one whose four bytes all differ.
    ChannelRecordRequest longNames = channel(301, {-1, 2147483647, 5, 0x01020304}, start);
    // Longer than what is kept: name and units of 60 characters read back with 49.
    longNames.name = QString(60, QLatin1Char('n'));
    longNames.units = QString(60, QLatin1Char('u'));
    ASSERT_TRUE(writer.addChannelRecord(longNames));
    ChannelRecordRequest plain = channel(0, {10, 20, 30}, start + 5);
    plain.type = 7;
    ASSERT_TRUE(writer.addChannelRecord(plain));
    ASSERT_TRUE(writer.addChannelRecord(channel(2, QList<qint32>(10, 7), start)));
    // Set after the channels went in and still expected in the row. The quotes and the SQL inside
    // must arrive as plain text and not end or extend the statement.
    writer.header().SiteName = QStringLiteral("Cabina 'Nord'\"; DROP TABLE Sessions; --");
    writer.closeDatabase();
    EXPECT_FALSE(writer.hasOpenDatabase());

    // Session and record numbers count from 0, so three channels give the range 0 to 2. The start
    // stays at 10:00:00, the earliest one, although the second channel begins five seconds later.
    EXPECT_EQ(query("SELECT SessionNumber, StartingChanRecord, EndingChanRecord, StartTime, SiteName FROM Sessions"),
              "0|0|2|2024-05-07 10:00:00|Cabina 'Nord'\"; DROP TABLE Sessions; --");
    EXPECT_EQ(query("SELECT SessionNumber, ChannelNumber, length(ChannelName), length(ChannelUnits), ChannelType,"
                    " NumberOfSamples, SampleSize, SampleMultiplier, ChannelInfo FROM ChannelData ORDER BY rowid"),
              "0|301|49|49|19|2|4|0.001|XUnits=Hz;\n"
              "0|0|8|3|7|3|4|0.001|XUnits=Hz;\n"
              "0|2|8|3|19|5|4|0.001|XUnits=Hz;");
    // Samples are little-endian 32-bit words with the sign as a separate top bit, not two's
    // complement: -1 becomes 0x80000001, stored as 01000080, while 5 becomes 05000000.
    EXPECT_EQ(query("SELECT hex(SamplePoints) FROM ChannelData WHERE ChannelNumber = 301"),
              "01000080FFFFFF7F0500000004030201");
    EXPECT_EQ(Readback::decodeSamples(query("SELECT hex(SamplePoints) FROM ChannelData WHERE ChannelNumber = 0")),
              (QList<qint64>{10, 20, 30}));

    EXPECT_EQ(
        query("SELECT count(*), min(ID), max(ID), min(TypeNumber), max(TypeNumber), min(ModNumber) FROM DataTypes"),
        "22|0|21|19|19|-1");
    // Codes 13 and 14 each occur twice, so ID and not CodeNumber tells the rows apart. The inner
    // ORDER BY fixes the order in which the codes are joined.
    EXPECT_EQ(query("SELECT group_concat(CodeNumber, ',') FROM (SELECT CodeNumber FROM DataTypes ORDER BY ID)"),
              "-1,1,2,3,4,5,6,7,8,9,10,11,12,13,13,14,14,15,16,17,18,19");
    EXPECT_EQ(query("SELECT DisplayName FROM DataTypes WHERE ID = 0"), loadString(1615));
    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());
}

// Texts go in as Qt's UTF-8 of them, whatever they hold (a lone surrogate becomes '?'), a null
// text as NULL and an empty one as an empty text.
TEST_F(SessionDatabaseTest, TextsAreStoredAsTheirUtf8AndNullStaysNull)
{
    // The text at index i goes to channel i + 1. Index 1 is a null QString and index 2 an empty
    // one, two cases that compare equal in Qt but must differ in the file.
    const QString texts[] = {
        QStringLiteral("Ohm"),
        QString(),
        QStringLiteral(""),
        QStringLiteral("R \u03a9 \u00b5A \u00e0 \u20ac"),
        QString::fromUtf16(u"\U0001F600 x"),
        QString::fromUtf16(u"a\xD800 b \xDC00"),
        QString::fromUtf16(u"\xD83D"),
    };
    CRecordingSession writer;
    ASSERT_EQ(writer.openDatabase(path, true), CRecordingSession::Opened);
    int number = 0;
    for (const QString& text : texts) {
        ChannelRecordRequest request = channel(++number, {1, 2}, localTime(2024, 5, 7));
        request.units = text;
        request.description = text;
        ASSERT_TRUE(writer.addChannelRecord(request));
    }
    writer.header().SiteName = texts[3];
    ASSERT_TRUE(writer.closeDatabase());

    number = 0;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // hex() of NULL is an empty text, so a null column reads "null|" and an empty one "text|";
        // only typeof separates them. "Ohm" reads "text|4F686D".
        const QString expected = text.isNull() ? QStringLiteral("null|") : "text|" + text.toUtf8().toHex().toUpper();
        EXPECT_EQ(query(QStringLiteral("SELECT typeof(ChannelUnits), hex(ChannelUnits) FROM ChannelData"
                                       " WHERE ChannelNumber = %1")
                            .arg(++number)),
                  expected);
        // The query above already advanced number, so this one looks at the same channel.
        EXPECT_EQ(query(QStringLiteral("SELECT typeof(ChannelInfo), hex(ChannelInfo) FROM ChannelData"
                                       " WHERE ChannelNumber = %1")
                            .arg(number)),
                  expected);
    }
    EXPECT_EQ(query("SELECT hex(SiteName) FROM Sessions"), texts[3].toUtf8().toHex().toUpper());
}

TEST_F(SessionDatabaseTest, ClosingWithoutChannelsStillWritesTheNewSession)
{
    CRecordingSession writer;
    ASSERT_EQ(writer.openDatabase(path, true), CRecordingSession::Opened);
    writer.closeDatabase();
    // An end of -1 below a start of 0 marks an empty range, and without a channel there is no
    // start time to store.
    EXPECT_EQ(query("SELECT SessionNumber, StartingChanRecord, EndingChanRecord, StartTime IS NULL FROM Sessions"),
              "0|0|-1|1");
    EXPECT_EQ(query("SELECT count(*) FROM ChannelData"), "0");
}

TEST_F(SessionDatabaseTest, ReopeningContinuesTheLastSessionAndKeepsItsTexts)
{
    const qint64 start = localTime(2024, 5, 7, 10, 0, 0);
    {
        // The inner block destroys this writer, so the second one can know the session only from
        // the file.
        CRecordingSession writer;
        ASSERT_EQ(writer.openDatabase(path, true), CRecordingSession::Opened);
        writer.header().Comments = QStringLiteral("prima");
        ASSERT_TRUE(writer.addChannelRecord(channel(1, {1, 2}, start)));
        writer.closeDatabase();
    }
    CRecordingSession writer;
    ASSERT_EQ(writer.openDatabase(path, false), CRecordingSession::Opened);
    EXPECT_EQ(writer.header().Comments, QStringLiteral("prima"));
    // Starts a minute before the stored session and must pull its start back to 09:59:00; the next
    // channel, at 10:00:00, must not move it forward again.
    ASSERT_TRUE(writer.addChannelRecord(channel(2, {3, 4}, start - 60)));
    ASSERT_TRUE(writer.addChannelRecord(channel(3, {5, 6}, start)));
    writer.closeDatabase();

    // Still one row: the reopened session is updated in place, and its range grows from 0..0 to
    // 0..2.
    EXPECT_EQ(
        query(
            "SELECT count(*), SessionNumber, StartingChanRecord, EndingChanRecord, StartTime, Comments FROM Sessions"),
        "1|0|0|2|2024-05-07 09:59:00|prima");
    EXPECT_EQ(query("SELECT count(*) FROM ChannelData WHERE SessionNumber = 0"), "3");
    EXPECT_EQ(query("SELECT count(*) FROM DataTypes"), "22");
}

// Session start and duration from the channels' starts and lengths.
TEST_F(SessionDatabaseTest, SessionSpanCoversEveryChannel)
{
    struct Case {
        const char* what;
        qint64 start;
        int samples;
        bool fullSpan;
        double offset;
        double duration;
        const char* expected; // StartTime|Duration of the session after this channel alone
    };
    // Eleven samples over 10 s have ten gaps of 1 s, and counting a full interval for each sample
    // gives 11 s; with fullSpan it stays 10. An offset of 0.5 plus 2 makes 2.5, rounded up to 3. A
    // single sample has no gap to widen.
    const Case cases[] = {
        {"gaps between samples widen to full intervals", localTime(2024, 1, 2), 11, false, 0, 10,
         "2024-01-02 00:00:00|11.0"},
        {"full span taken as given", localTime(2024, 1, 2), 11, true, 0, 10, "2024-01-02 00:00:00|10.0"},
        {"offset added and rounded up", localTime(2024, 1, 2), 1, false, 0.5, 2, "2024-01-02 00:00:00|3.0"},
        {"before 2000 stored as 1971", localTime(1999, 1, 1, 12), 1, false, 0, 0, "1971-01-01 00:00:00|0.0"},
        {"non-finite lengths count as none", localTime(2024, 1, 2), 4, false, qQNaN(), qInf(),
         "2024-01-02 00:00:00|0.0"},
    };
    for (const Case& c : cases) {
        QFile::remove(path);
        CRecordingSession writer;
        ASSERT_EQ(writer.openDatabase(path, true), CRecordingSession::Opened) << c.what;
        ChannelRecordRequest request = channel(1, QList<qint32>(c.samples, 1), c.start);
        // Replaces type 19, whose paired values would halve the sample count that the widening is
        // worked out from.
        request.type = 1;
        request.fullSpan = c.fullSpan;
        request.offsetSeconds = c.offset;
        request.durationSeconds = c.duration;
        ASSERT_TRUE(writer.addChannelRecord(request)) << c.what;
        writer.closeDatabase();
        EXPECT_EQ(query("SELECT StartTime, Duration FROM Sessions"), c.expected) << c.what;
    }
}

TEST_F(SessionDatabaseTest, EarlierChannelMovesTheStartAndKeepsTheLaterEnd)
{
    CRecordingSession writer;
    ASSERT_EQ(writer.openDatabase(path, true), CRecordingSession::Opened);
    // Runs from 10:00:00 to 10:01:40. The earlier channel starts at 09:59:00 and ends after 10 s,
    // so the session spans 09:59:00 to 10:01:40, which is 160 s.
    ChannelRecordRequest late = channel(1, {1}, localTime(2024, 1, 2, 10, 0, 0));
    late.type = 1;
    late.durationSeconds = 100;
    ChannelRecordRequest early = late;
    early.startTime = localTime(2024, 1, 2, 9, 59, 0);
    early.durationSeconds = 10;
    ASSERT_TRUE(writer.addChannelRecord(late));
    ASSERT_TRUE(writer.addChannelRecord(early));
    writer.closeDatabase();
    EXPECT_EQ(query("SELECT StartTime, Duration FROM Sessions"), "2024-01-02 09:59:00|160.0");
}

TEST_F(SessionDatabaseTest, RefusedChannelsLeaveTheSessionRangeIntact)
{
    CRecordingSession writer;
    EXPECT_FALSE(writer.addChannelRecord(channel(1, {1}, 0))); // nothing open
    ASSERT_EQ(writer.openDatabase(path, true), CRecordingSession::Opened);
    // One 4-byte value more than the sample buffer holds. The refusal must not use up a record
    // number: the next channel still gets record 0.
    EXPECT_FALSE(
        writer.addChannelRecord(channel(1, QList<qint32>(CRecordingSession::sampleBufferBytes / 4 + 1, 0), 0)));
    ASSERT_TRUE(writer.addChannelRecord(channel(2, {1, 2}, localTime(2024, 1, 2))));
    writer.closeDatabase();
    EXPECT_EQ(query("SELECT EndingChanRecord FROM Sessions"), "0");
    EXPECT_EQ(query("SELECT count(*) FROM ChannelData"), "1");
}

TEST_F(SessionDatabaseTest, UnwritableTargetOrUnusableFileIsReportedAndLeavesTheWriterClosed)
{
    CRecordingSession writer;
    const QString missingFolder = folder.filePath("missing/results.lpb");
    EXPECT_EQ(writer.openDatabase(missingFolder, true), CRecordingSession::TemplateFailed);
    EXPECT_EQ(scriptedPrompts().messageTexts(),
              QStringList{loadString(923).replace(QLatin1String("%s"), missingFolder)});
    EXPECT_FALSE(writer.hasOpenDatabase());

    scriptedPrompts().clear();
    QFile notADatabase(path);
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write("plain text, not a database");
    notADatabase.close();
    EXPECT_EQ(writer.openDatabase(path, false), CRecordingSession::Failed);
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{loadString(929)});
    EXPECT_FALSE(writer.hasOpenDatabase());

    scriptedPrompts().clear();
    EXPECT_EQ(writer.openDatabase(folder.filePath("absent.lpb"), false), CRecordingSession::Failed);
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{loadString(929)});
    // SQLite by default creates a missing file on opening, so this makes sure that opening an
    // existing database does not leave an empty one behind.
    EXPECT_FALSE(QFile::exists(folder.filePath("absent.lpb")));
}

TEST_F(SessionDatabaseTest, TemplateCopyThatRunsOutOfSpaceKeepsTheOldDatabase)
{
    // Made before the limit applies; otherwise making the template would fail and the copy would
    // never be reached. The size check below makes sure that the copy really crosses 2048 bytes.
    ASSERT_TRUE(SessionDatabaseSchema::ensureTemplate());
    ASSERT_GT(QFileInfo(SessionDatabaseSchema::templatePath()).size(), 2048);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the sessions stored before");
    old.close();

    // Writes beyond 2 KiB fail as on a full disk.
    CRecordingSession writer;
    int result = 0;
    {
        // Lives only in this block, so the checks afterwards run without the limit.
        const FileSizeLimit full(2048);
        result = writer.openDatabase(path, true);
    }

    EXPECT_EQ(result, CRecordingSession::TemplateFailed);
    ASSERT_EQ(scriptedPrompts().messageTexts().size(), 1);
    // Compares only up to the first '%' left after the path is filled in, so the test does not
    // depend on what a later field receives.
    EXPECT_TRUE(scriptedPrompts().messageTexts()[0].startsWith(StoreFiles::fillText(5482, {path}).section(u'%', 0, 0)))
        << scriptedPrompts().messageTexts()[0].toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the sessions stored before");
    // Also shows that no partial copy stays beside the old file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"results.lpb"});
}

TEST_F(SessionDatabaseTest, SessionThatDoesNotFitKeepsNoneOfItAndLeavesTheOldFile)
{
    // The template fits; the channels do not, so the store fails as on a full disk, be it while
    // a channel goes in or at the commit. Made new or over an existing file.
    ASSERT_TRUE(SessionDatabaseSchema::ensureTemplate());
    const qint64 templateSize = QFileInfo(SessionDatabaseSchema::templatePath()).size();
    for (const bool existing : {true, false}) {
        scriptedPrompts().clear();
        QFile::remove(path);
        if (existing) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the sessions stored before");
        }
        // Taken after old has left its block, which closes the file and writes out its text. The
        // list is empty in the round without an existing file, so there a failed store must leave
        // nothing at path.
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        CRecordingSession writer;
        bool closed = true;
        {
            // Leaves 8192 bytes above the template, while the channels bring 64 * 2000 * 4 =
            // 512000 bytes of samples. Opening must therefore succeed and the store must fail.
            const FileSizeLimit full(rlim_t(templateSize) + 8192);
            ASSERT_EQ(writer.openDatabase(path, true), CRecordingSession::Opened);
            // The results are not checked, as it is left open which call fails first;
            // closeDatabase has to report the failure in either case.
            for (int i = 0; i < 64; ++i)
                writer.addChannelRecord(channel(i, QList<qint32>(2000, i), localTime(2024, 5, 7)));
            closed = writer.closeDatabase();
        }
        EXPECT_FALSE(closed) << existing;
        EXPECT_FALSE(writer.hasOpenDatabase());
        // One message for the whole store, however many channels were turned away.
        ASSERT_EQ(scriptedPrompts().messageTexts().size(), 1) << existing;
        EXPECT_TRUE(
            scriptedPrompts().messageTexts()[0].startsWith(StoreFiles::fillText(5481, {path}).section(u'%', 0, 0)))
            << scriptedPrompts().messageTexts()[0].toStdString();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before) << existing;
        if (existing) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), "the sessions stored before");
        }
    }
}

TEST_F(SessionDatabaseTest, SessionRowThatCannotBeFoundAgainFailsTheStoreAndKeepsTheFile)
{
    CRecordingSession writer;
    ASSERT_EQ(writer.openDatabase(path, true), CRecordingSession::Opened);
    ASSERT_TRUE(writer.addChannelRecord(channel(1, {1, 2}, localTime(2024, 5, 7))));
    ASSERT_TRUE(writer.closeDatabase());
    // The sessions' page claims a second row, whose place is the page's start: read as the last
    // session, but no update finds it.
    const qint64 pageSize = query("PRAGMA page_size").trimmed().toLongLong();
    // SQLite numbers pages from 1, hence the page - 1 below: with pages of 4096 bytes and root
    // page 2, the byte written is at 4100.
    const qint64 page = query("SELECT rootpage FROM sqlite_master WHERE name = 'Sessions'").trimmed().toLongLong();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((page - 1) * pageSize + 4));
    // Low byte of the page's two-byte, big-endian cell count, raised from 1 to 2.
    ASSERT_EQ(file.write("\x02", 1), 1);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read after the damage, so the last check compares with the file exactly as the writer found
    // it.
    const QByteArray damaged = file.readAll();
    file.close();

    scriptedPrompts().clear();
    // Opening and adding still succeed; the missing row shows only when closeDatabase updates the
    // session.
    ASSERT_EQ(writer.openDatabase(path, false), CRecordingSession::Opened);
    ASSERT_TRUE(writer.addChannelRecord(channel(2, {3}, localTime(2024, 5, 8))));
    EXPECT_FALSE(writer.closeDatabase());
    ASSERT_EQ(scriptedPrompts().messageTexts().size(), 1);
    EXPECT_TRUE(scriptedPrompts().messageTexts()[0].startsWith(StoreFiles::fillText(5481, {path}).section(u'%', 0, 0)))
        << scriptedPrompts().messageTexts()[0].toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

TEST_F(SessionDatabaseTest, SelectedFileIsMadeFromTheTemplateAfterAsking)
{
    CRecordingSession writer;
    const QString elsewhere = folder.filePath("missing/x.lpb");
    scriptedPrompts().saveAnswers = {elsewhere, path};
    EXPECT_EQ(writer.selectDatabaseFile(), CRecordingSession::Opened);
    EXPECT_EQ(scriptedPrompts().saveRequests.size(), 2); // the template could not go to the first
    EXPECT_EQ(scriptedPrompts().saveRequests[0].defaultExtension, "LPB");
    EXPECT_EQ(writer.databasePath(), path);
    writer.closeDatabase();

    scriptedPrompts().clear();
    scriptedPrompts().saveAnswers = {path};
    scriptedPrompts().fileExistsAnswers = {FileExistsCancel};
    // Cancelling the question about the existing file returns 2 and opens nothing. The session
    // stored by the first half is still there afterwards, so the file was not replaced.
    EXPECT_EQ(writer.selectDatabaseFile(), 2);
    EXPECT_FALSE(writer.hasOpenDatabase());
    EXPECT_EQ(query("SELECT count(*) FROM Sessions"), "1");
}

TEST_F(SessionDatabaseTest, TemplateThatCannotBeMadeIsReported)
{
    // The application-data folder is a file, so the template cannot be created there.
    const QString blocked = folder.filePath("blocked");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Overrides the directory chosen in SetUp. It has to happen before openDatabase, which looks
    // for the template there.
    SettingsStore::writeText(QStringLiteral("Settings"), QStringLiteral("AppDataDirectory"), blocked);
    CRecordingSession writer;
    EXPECT_EQ(writer.openDatabase(path, true), CRecordingSession::TemplateFailed);
    // The message names the template's path and not the database's, since the failure came before
    // anything was copied to path.
    EXPECT_EQ(scriptedPrompts().messageTexts(),
              QStringList{loadString(921).replace(QLatin1String("%s"), blocked + "/Template.mdb")});
}

} // namespace
