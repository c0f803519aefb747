#pragma once

#include "reader/cbasesettablebaudinstreader.h"

#include <QtGlobal>

#include <vector>

class CInstConfig;
class RecordingDownloadSteps;

// The earth tester's reader: its register map, the step table that turns a step into
// one request, and the step handlers of every operation (identify, verify, the polling cycle,
// measurement start, configuration and sweep-table transfers). The download of recordings is
// handed to an attached RecordingDownloadSteps.
class CInstReader : public CBaseSettableBaudInstReader {
public:
    // Register map.
    static constexpr quint16 headerRegister = 0;
    static constexpr quint16 headerWords = 17;
    static constexpr quint16 linkSpeedRegister = 13;
    static constexpr quint16 measurementControlRegister = 18;
    static constexpr quint16 systemWordRegister = 256;
    static constexpr quint16 liveBlockRegister = 512;
    static constexpr quint16 liveBlockWords = 70;
    static constexpr quint16 statusBlockRegister = 768;
    static constexpr quint16 distanceDRegister = 1027;
    static constexpr quint16 distanceARegister = 1028;
    static constexpr quint16 sweepTableRegister = 20480;
    static constexpr quint16 sweepTableWords = 4096;
    static constexpr quint16 frequencyCountRegister = 24576;
    static constexpr quint16 frequencyListRegister = 24578;
    static constexpr quint16 maxListFrequencies = 91;
    static constexpr quint16 bankRegister = 32752;
    static constexpr quint16 recordingMemoryRegister = 32768;
    static constexpr quint16 recordWords = 52;
    static constexpr quint16 recordHeadWords = 6;

    // Values of the command register.
    static constexpr quint16 commandTakeResult = 1;
    static constexpr quint16 commandTakeControl = 2;
    static constexpr quint16 commandRelease = 4;
    static constexpr quint16 commandNormalMeasurement = 8;
    static constexpr quint16 commandLongMeasurement = 16;
    static constexpr quint16 commandPrepareStart = 32;
    static constexpr quint16 commandAutomatic = 64;
    static constexpr quint16 commandSPlugUsed = 512;
    static constexpr quint16 commandSPlugUnused = 1024;
    static constexpr quint16 commandLowVoltage = 2048;
    static constexpr quint16 commandHighVoltage = 4096;
    // Values of the measurement control register.
    static constexpr quint16 controlStart = 1;
    static constexpr quint16 controlStop = 2;
    // The system word's bit that asks the instrument to erase its recording memory.
    static constexpr quint16 systemWordReset = 0x8000;

    // Start/stop watch: polling cycles a requested start or stop may take to show.
    static constexpr quint32 maxControlAttempts = 3;
    // Results taken at one sweep frequency before moving on.
    static constexpr quint32 resultsPerSweepPoint = 4;
    static constexpr quint32 commandSettleMs = 250;

    explicit CInstReader(CInstConfig* configuration);
    ~CInstReader() override;

    CInstConfig& Configuration() const { return *instConfig_; }

    // The speed change; during a verify a bare CR LF follows so that the instrument drops any
    // frame begun at the old speed.
    void changeBaudRate(quint32 rate) override;
    // A polite close first releases an instrument under remote control.
    void Close(bool polite) override;
    bool StartPollCycle() override;

    // Operations.
    OperationResult ResetSystemWord();
    OperationResult WriteConfiguration();
    void WriteConfigurationSoon();
    OperationResult StartSweep();
    OperationResult StartMeasurement();
    OperationResult StopMeasurement();
    OperationResult ReadSweepTable();
    OperationResult WriteSweepTable();
    OperationResult SetFunction(int code);

    // The measurement was started by this program and the status has not shown it yet.
    bool HasStartedMeasurement() const { return startedMeasurement_; }
    bool IsSweepRunning() const { return sweepRunning_; }
    bool IsStartRequested() const { return startRequested_; }
    bool IsStopRequested() const { return stopRequested_; }
    // The start watch's outcome for the last requested start: it showed, or it did not show
    // within the watch (both false while it is watched, and for a start it does not watch).
    bool HasStartShown() const { return startShown_; }
    bool HasStartFailed() const { return startFailed_; }
    // Polling cycles that came to the live block, the cycle's last read: one more than before
    // means the status has been read again.
    quint32 CyclesCompleted() const { return cyclesCompleted_; }

    // Download of recordings (operations 8 and 9) through the attached handler.
    void SetRecordingDownload(RecordingDownloadSteps* steps) { download_ = steps; }
    // Starts operation 9 from the first record of the first bank; answers its result.
    OperationResult DownloadRecordings();
    quint32 RecordAddress() const { return recordAddress_; }
    void SetRecordAddress(quint32 address) { recordAddress_ = address; }
    quint32 RecordCount() const { return recordCount_; }
    void SetRecordCount(quint32 count) { recordCount_ = count; }
    void AppendRecordWords(std::span<const quint16> words);
    const std::vector<quint16>& RecordWordsRead() const { return recordWords_; }

    // The step table, for the download handler: sends the request of step and makes it current.
    bool StartStep(ReaderStep step) override;
    using CBaseInstReader::SetStatusId;

protected:
    void Complete(const CModBusCommand* reply) override;
    void StepPollCycle(const CModBusCommand* reply) override;
    void StepVerify(const CModBusCommand* reply) override;
    bool IsCheckDue() override { return false; }

private:
    void StepIdentify(const CModBusCommand* reply);
    void StepWriteConfiguration(const CModBusCommand* reply);
    void StepReadSweep(const CModBusCommand* reply);
    void StepWriteSweep(const CModBusCommand* reply);
    void StepStartMeasurement(const CModBusCommand* reply);
    void StepLiveBlock();
    void StepSweep();

    // The header block just read: decode, check compatibility, settle the speed. False when the
    // instrument was refused (the link is then dropped).
    bool TakeHeader();
    // After the header: push the highest speed, or go on to the status block.
    void StartSpeedOrStatus();
    // The next step after the status block's repairs: the system word when the instrument is
    // under control, else take control first.
    void StartControlOrSystemWord();
    bool NeedsDistanceStep() const;
    bool KeepsFrequency() const; // the two-clamp function on the model 5711

    void RequestStart();
    void RequestStop();
    void ClearWatch();
    void ClearMeasurementControl();

    bool StartReadAt(ReaderStep step, quint32 firstRegister, quint32 count);
    bool StartWriteAt(ReaderStep step, quint32 firstRegister, std::span<const quint16> values);

    CInstConfig* instConfig_ = nullptr;
    RecordingDownloadSteps* download_ = nullptr;

    quint32 recordAddress_ = recordingMemoryRegister;
    quint32 recordCount_ = 0;
    std::vector<quint16> recordWords_;

    int sweepFrequency_ = 0;
    quint32 sweepHits_ = 0;
    bool sweepRunning_ = false;
    bool stopRequested_ = false;
    bool startRequested_ = false;
    quint32 controlAttempts_ = 0;
    bool savedLongMeasurement_ = false;
    bool writeConfigDeferred_ = false;
    bool startedMeasurement_ = false;
    bool startShown_ = false;
    bool startFailed_ = false;
    bool tookControl_ = false; // the take-control command went out on this link
    quint32 cyclesCompleted_ = 0;
};
