/*
 * Reads stored records from the instrument one at a time and writes them to an archive. Download
 * writes the archive header, then has the reader run its download operation, whose steps come back
 * to StepRecordings. Progress lives in the reader: its record address, record count and collected
 * words carry the state from one step to the next. Both a full memory and an unusable record lead
 * to EndDownload, after which Download turns the collected words into archive blocks.
 */
#include "reader/crecordingdownload.h"

#include "common/stringids.h"
#include "measurement/cinstconfig.h"
#include "reader/cinstreader.h"
#include "reader/readerhost.h"
#include "reader/readertexts.h"
#include "storage/icparchive.h"

#include <QIODevice>

#include <algorithm>
#include <span>
#include <vector>

void CRecordingDownload::StepRecordings(CInstReader& reader, const CModBusCommand* reply)
{
    CInstConfig& config = reader.Configuration();
    const bool twoBanks = config.bFirmwareAtLeast_2_05;
    switch (reader.GetStep()) {
    case ReaderStep::Begin: reader.StartStep(twoBanks ? ReaderStep::BankRead : ReaderStep::Record); return;
    case ReaderStep::BankRead: {
        const std::span<const quint16> words = reader.ReadWords();
        if (!reply || words.empty()) {
            EndDownload(reader);
            return;
        }
        // Bit 0 goes to the configuration, and the other bits decide whether a bank must be
        // selected first. A value of 0 or 1 goes straight to the records; 3 sets the flag and
        // selects the first bank.
        const quint16 bank = words[0];
        config.bReaderFlag = (bank & 1) != 0;
        reader.StartStep((bank & ~1) == 0 ? ReaderStep::Record : ReaderStep::FirstBank);
        return;
    }
    case ReaderStep::SecondBank:
    case ReaderStep::FirstBank: reader.StartStep(ReaderStep::Record); return;
    case ReaderStep::Record: break;
    default: return;
    }

    const std::span<const quint16> words = reader.ReadWords();
    // The size is tested before words[0] is touched, so an empty read is harmless. A first word of
    // 0xFFFF ends the download like a missing reply does.
    const bool valid = reply && words.size() == CInstReader::recordWords && words[0] != 0xFFFF;
    if (valid) {
        reader.AppendRecordWords(words);
        reader.SetRecordCount(reader.RecordCount() + 1);
    }
    // Any operation other than OpReadRecordings stops after this one record.
    if (!valid || reader.GetOperation() != CInstReader::OpReadRecordings) {
        EndDownload(reader);
        return;
    }
    const quint32 records = reader.RecordCount();
    const quint32 total = twoBanks ? 2 * recordsPerBank : recordsPerBank;
    reader.SetProgress(std::min<quint32>(100, records * 100 / total));
    if (ReaderHost* host = reader.GetHost())
        host->OnDownloadProgress(records, total);
    if (records >= total) {
        EndDownload(reader);
    } else if (twoBanks && records == recordsPerBank) {
        // The second bank is read through the same registers, so the address returns to 32768
        // while the record count runs on.
        reader.SetRecordAddress(CInstReader::recordingMemoryRegister);
        reader.StartStep(ReaderStep::SecondBank);
    } else {
        reader.SetRecordAddress(reader.RecordAddress() + recordStride);
        reader.StartStep(ReaderStep::Record);
    }
}

void CRecordingDownload::EndDownload(CInstReader& reader)
{
    reader.SetStatusId(StringId::ready);
    // Running into an unusable record is no failure as long as something was read before it. The
    // host is notified in both cases, after the operation has finished.
    reader.Finish(reader.RecordWordsRead().empty() ? OperationResult::Failed : OperationResult::Done);
    if (ReaderHost* host = reader.GetHost())
        host->OnRecordingsRead();
}

CBaseInstConfig::Identification CRecordingDownload::IdentificationOf(const CInstReader& reader)
{
    const CInstConfig& c = reader.Configuration();
    CBaseInstConfig::Identification id;
    id.subFab = c.RegSubFabID;
    id.serial = c.RegSerialNum;
    id.regModel = c.RegModelNum;
    id.firmware = c.RegFirmwareVersion;
    id.hasCalibration = c.HasCalibrationInfo;
    id.calibrationSite = c.RegCalibrationSite;
    id.calibrationDate = c.RegCalibrationDate;
    id.nextCalibrationDate = c.RegCalibrationNextDate;
    id.hasHardware = c.HasHardwareVersion;
    id.hardware = c.RegHardwareVersion;
    id.model = c.ModelNum;
    return id;
}

OperationResult CRecordingDownload::Download(CInstReader& reader, QIODevice& archive)
{
    if (!reader.Configuration().haveReadBaseRegs())
        return OperationResult::Failed;
    if (!IcpArchive::writeFileHeader(archive, IdentificationOf(reader), true))
        return OperationResult::Failed;
    const OperationResult code = reader.DownloadRecordings();
    const std::vector<quint16>& words = reader.RecordWordsRead();
    // Written before the result is checked, so records collected ahead of a failure still reach
    // the archive.
    const int blocks = IcpArchive::writeRecordBlocks(archive, words.data(), qsizetype(words.size()));
    if (code != OperationResult::Done)
        return code;
    // A download that ended well but gave no block counts as failed.
    return blocks > 0 ? OperationResult::Done : OperationResult::Failed;
}
