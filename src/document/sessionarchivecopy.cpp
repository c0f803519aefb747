/*
 * Assembles a one-session archive in memory from the source's file header, the session's block
 * header and its data, then writes it in one go. With more than one record the data is rebuilt
 * from the records in memory and the block header gets a new count and length; otherwise the data
 * is copied from the source. Once the destination is open, each failure closes and removes it
 * before the user is told.
 */
#include "sessionarchivecopy.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "common/userprompts.h"
#include "measurement/csaveddownloaddata.h"
#include "measurement/measurementfunctions.h"
#include "storage/storefiles.h"

#include <QFile>
#include <QtEndian>

namespace {
constexpr qint64 fileHeaderBytes = 64;
constexpr qint64 contentFlagOffset = 63;
constexpr char singleSessionFlag = '0';
constexpr qint64 blockHeaderBytes = 32;
constexpr qint64 blockCountOffset = 24; // then the data length, both little-endian
constexpr qint64 blockLengthOffset = 28;
constexpr qint64 recordBytes = 2 * structRecordIndexType::recordWords;

OperationResult tell(int stringId, const QString& path, unsigned flags)
{
    ShowMessage(StoreFiles::fillText(stringId, {path}), flags);
    return OperationResult::Failed;
}

// Words are laid out little-endian whatever the machine's own order: word i starts at byte 2 * i,
// and 0x1234 becomes 34 12.
QByteArray rawBytes(const structRecordIndexType& record)
{
    QByteArray bytes(recordBytes, '\0');
    for (int i = 0; i < structRecordIndexType::recordWords; ++i)
        qToLittleEndian(record.nRawWords[size_t(i)], bytes.data() + 2 * i);
    return bytes;
}
} // namespace

namespace SessionArchiveCopy {

OperationResult save(const CSavedDownloadData& session, const QString& destination)
{
    const QString sourcePath = session.sourcePath();
    QFile source(sourcePath);
    // The source is opened first, so an unreadable one leaves an existing destination untouched.
    if (!source.open(QIODevice::ReadOnly))
        return tell(StringId::cannotRead, sourcePath, MessageFlags::IconError);
    QFile target(destination);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return tell(StringId::cannotWrite, destination, MessageFlags::IconError);

    QByteArray header = source.read(fileHeaderBytes);
    QByteArray block;
    // A short header or a failed seek leaves the block empty, so the one size check below also
    // covers these cases.
    if (header.size() == fileHeaderBytes && source.seek(session.sourcePosition()))
        block = source.read(blockHeaderBytes);
    if (block.size() != blockHeaderBytes) {
        target.close();
        target.remove();
        return tell(StringId::cannotRead, sourcePath, MessageFlags::Ok);
    }
    header[contentFlagOffset] = singleSessionFlag;

    QByteArray data;
    if (session.recordCount() > 1) {
        // Coupling results are derived again when the session is read: they are not written.
        quint32 records = 0;
        for (int i = 0; i < session.recordCount(); ++i) {
            const structRecordIndexType& record = *session.record(i);
            // Record 0 is kept whatever its function. Four records with coupling results in the
            // last place give a count of 3 and a length of 3 * recordBytes.
            if (i > 0 && record.nFunction == MeasurementFunction::AcCouplingResults)
                continue;
            data += rawBytes(record);
            ++records;
        }
        // Count and length are set after the loop because skipped records must not be counted.
        qToLittleEndian(records, block.data() + blockCountOffset);
        qToLittleEndian(quint32(data.size()), block.data() + blockLengthOffset);
    } else {
        // The source now stands just behind the block header, so reading goes straight on with the
        // data. Its length comes from that header, and fewer bytes than promised count as a read
        // failure.
        const qint64 length = qFromLittleEndian<quint32>(block.constData() + blockLengthOffset);
        data = source.read(length);
        if (data.size() != length) {
            target.close();
            target.remove();
            return tell(StringId::cannotRead, sourcePath, MessageFlags::Ok);
        }
    }
    const QByteArray whole = header + block + data;
    // QFile buffers its writes, so the flush brings out an error such as a full disk while it can
    // still be reported.
    if (target.write(whole) != whole.size() || !target.flush()) {
        target.close();
        target.remove();
        return tell(StringId::cannotWrite, destination, MessageFlags::IconError);
    }
    return OperationResult::Done;
}

} // namespace SessionArchiveCopy
