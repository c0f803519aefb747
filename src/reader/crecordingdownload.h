#pragma once

#include "common/operationresult.h"
#include "measurement/cbaseinstconfig.h"
#include "reader/recordingdownloadsteps.h"

#include <QtGlobal>

class QIODevice;

// The download of the tester's recording memory: records of 52 words every 64 registers from
// register 32768, in one bank or two (selected through the bank register), until the first empty
// record or the 512th record of the last bank; then the records grouped into recordings and
// written as the blocks of a session archive.
class CRecordingDownload : public RecordingDownloadSteps {
public:
    static constexpr quint32 recordStride = 64;
    static constexpr quint32 recordsPerBank = 512;

    void StepRecordings(CInstReader& reader, const CModBusCommand* reply) override;

    // The whole memory into `archive` (its header first). Done when at least one block was
    // written, failed when nothing was (refused without identification, or an empty memory), or the
    // reader's result when the transfer ended early; the records read before such an end are still
    // written, so a cut-off download leaves an archive of what was read.
    static OperationResult Download(CInstReader& reader, QIODevice& archive);

    // The identification the archive's file header carries.
    static CBaseInstConfig::Identification IdentificationOf(const CInstReader& reader);

private:
    static void EndDownload(CInstReader& reader);
};
