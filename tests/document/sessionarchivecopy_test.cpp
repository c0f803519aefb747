// "Salva come" of a session: a single session's archive copied from the archive it came from.
#include "recordbuilder.h"
#include "scriptedprompts.h"

#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/sessionarchivecopy.h"
#include "measurement/csaveddownloaddata.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testrecords;

namespace {

// The header takes 63 bytes of text plus one digit, so the block starts at byte 64.
constexpr qint64 blockAt = 64;

Record recordWith(int function, std::initializer_list<std::pair<int, float>> channels)
{
    Record r = makeRecord(1, function);
    for (const auto& [channel, value] : channels)
        setChannel(r, channel, value);
    return r;
}

// An archive holding the records as one block of the memory, and the session decoded from it.
struct ArchiveFixture {
    // Lays out 64 bytes of header, 32 of block header, 104 per record and then 32 bytes of
    // something else, which shows whether a copy stops at the end of the block.
    ArchiveFixture(const QList<Record>& records, const QString& folder) : path(folder + QStringLiteral("/memory.icp"))
    {
        Bytes bytes;
        bytes.text("archive header", 63).u8('1');
        bytes.blockHeader(1, 0, quint32(records.size()), quint32(records.size() * 104));
        QList<quint16> words;
        for (const Record& r : records) {
            bytes.record(r);
            // The same records are also gathered as words, so the decoded session and the bytes on
            // disk describe the same data.
            words.append(QList<quint16>(r.begin(), r.end()));
        }
        bytes.text("next block", 32);
        file = bytes.data;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
        // Closed before any copy is made, so that the whole archive is on disk when it is read.
        out.close();
        CInstConfig config;
        config.UnitsAreMetric = true;
        session = std::make_unique<CSavedDownloadData>(config);
        session->setSource(1, testerIdentification(), path, blockAt);
        EXPECT_TRUE(session->decode(words.constData(), words.size(), 0, int(records.size()), 1, 5, 3));
    }

    QString path;
    QByteArray file;
    std::unique_ptr<CSavedDownloadData> session;
};

// A file that cannot be opened gives an empty array, which the size checks then catch.
QByteArray readAll(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Each byte is made unsigned first, or values from 0x80 up would spread their sign over the higher
// bytes. The bytes 38 01 00 00 give 56 + 256 = 312. All four must lie inside the array.
quint32 le32At(const QByteArray& bytes, int offset)
{
    return quint32(quint8(bytes[offset])) | quint32(quint8(bytes[offset + 1])) << 8
        | quint32(quint8(bytes[offset + 2])) << 16 | quint32(quint8(bytes[offset + 3])) << 24;
}

} // namespace

TEST(SessionArchiveCopy, ASingleSessionIsItsBlockAndASeriesItsRecordsInOrder)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("saved.icp"));

    const ArchiveFixture single({recordWith(1, {{0, 5}})}, folder.path());
    // Both fixtures use the same memory.icp, so this session has to be saved before the sweep
    // overwrites its source.
    ASSERT_EQ(SessionArchiveCopy::save(*single.session, target), OperationResult::Done);
    QByteArray saved = readAll(target);
    // The header marked as holding one session, then the block byte for byte, nothing after.
    ASSERT_EQ(saved.size(), 64 + 32 + 104);
    // The source has '1' here; this digit is the only byte of the header that may change.
    EXPECT_EQ(saved[63], '0');
    EXPECT_EQ(saved.left(63), single.file.left(63));
    EXPECT_EQ(saved.mid(64), single.file.mid(64, 32 + 104));

    // A sweep stored out of order comes out in frequency order, with its count and length.
    const ArchiveFixture sweep(
        {recordWith(6, {{0, 10}, {14, 128}}), recordWith(6, {{0, 11}, {14, 94}}), recordWith(6, {{0, 12}, {14, 110}})},
        folder.path());
    ASSERT_EQ(sweep.session->recordCount(), 3);
    ASSERT_EQ(SessionArchiveCopy::save(*sweep.session, target), OperationResult::Done);
    saved = readAll(target);
    ASSERT_EQ(saved.size(), 64 + 32 + 3 * 104);
    // The block header starts at 64, with the record count 24 bytes in and the data length 28
    // bytes in: 3 * 104 = 312.
    EXPECT_EQ(le32At(saved, 88), 3u);
    EXPECT_EQ(le32At(saved, 92), 312u);
    // Each entry is a position in the source: the record with 94 in channel 14 was stored second,
    // so index 1 comes first.
    const int order[] = {1, 2, 0}; // 94, 110, 128 Hz
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(saved.mid(96 + 104 * i, 104), sweep.file.mid(96 + 104 * order[i], 104)) << i;
}

TEST(SessionArchiveCopy, AMissingOrShortSourceIsToldAndLeavesNoFile)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("saved.icp"));
    ArchiveFixture fixture({recordWith(1, {{0, 5}})}, folder.path());

    scriptedPrompts().messages.clear();
    // Leaves 146 bytes where the header, block header and record need 200, so the failure comes
    // while reading a source that does open.
    QFile::resize(fixture.path, 64 + 32 + 50); // the block is cut short
    EXPECT_EQ(SessionArchiveCopy::save(*fixture.session, target), OperationResult::Failed);
    // The folder is new, so the target could only be here if a partial copy had been left behind.
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_EQ(scriptedPrompts().messages.size(), 1);
    EXPECT_TRUE(scriptedPrompts().messages[0].text.contains(fixture.path));

    QFile::remove(fixture.path);
    EXPECT_EQ(SessionArchiveCopy::save(*fixture.session, target), OperationResult::Failed);
    EXPECT_FALSE(QFile::exists(target));
    // The list was not cleared in between: two messages mean one for each failed save.
    EXPECT_EQ(scriptedPrompts().messages.size(), 2);
}
