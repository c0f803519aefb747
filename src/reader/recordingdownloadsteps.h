#pragma once

class CInstReader;
class CModBusCommand;

// The download of the recording memory (operations 8 and 9) is handled apart from the reader:
// the reader hands every finished step of those operations to the handler attached to it.
class RecordingDownloadSteps {
public:
    virtual ~RecordingDownloadSteps() = default;

    // A step of operation 8 or 9 finished; reply is null when it failed or sent nothing. The
    // handler chooses the next step (CInstReader::StartStep) or ends the operation (Finish).
    virtual void StepRecordings(CInstReader& reader, const CModBusCommand* reply) = 0;
};
