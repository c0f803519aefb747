#pragma once

#include "common/operationresult.h"
#include "link/cmodbusmaster.h"
#include "reader/documentreader.h"
#include "reader/linktiming.h"
#include "reader/operationqueue.h"
#include "reader/progressmeter.h"
#include "reader/readerstep.h"

#include <QString>

#include <array>
#include <span>
#include <vector>

class CBaseInstConfig;
class ReaderHost;
class TransferOperation;

// Instrument operations on top of the Modbus master, run one exchange per tick: connect and
// close, chunked reads and writes of any number of registers, verify, the background polling
// cycle, the queue of pending operations and the modal transfer. It owns the time-outs, the
// resend policy, waits, the progress text and the reply-time statistics; what the registers
// mean is the derived reader's (the step table and the step handlers).
class CBaseInstReader : public CModBusMaster, public DocumentReader {
public:
    // Operation codes.
    enum Operation : qint32 {
        OpIdle = 0,
        OpPollCycle = 1,
        OpBaudSearch = 2,
        OpWriteRegisters = 3,
        OpWriteRegister = 4,
        OpReadRegisters = 5,
        OpWriteConfiguration = 6,
        OpIdentify = 7,
        OpReadRecording = 8,
        OpReadRecordings = 9,
        OpReadSweepTable = 10,
        OpWriteSweepTable = 11,
        OpStartMeasurement = 12,
        OpVerifyConnection = 13,
    };

    static constexpr quint32 maxRegisters = 32768;
    static constexpr quint16 defaultRegistersPerRead = 115;
    static constexpr quint16 registersPerWrite = 101;
    // Unanswered ticks before a silent request may be sent again (with its time-out passed).
    static constexpr quint32 ticksBeforeResend = 6;
    // Resends of one step before the next expiry gives up: eight sends in all.
    static constexpr quint32 maxResends = 7;
    // A connection check is due at most this often.
    static constexpr quint32 checkIntervalMs = 6000;

    explicit CBaseInstReader(CBaseInstConfig* configuration);
    ~CBaseInstReader() override;

    void AttachHost(ReaderHost* host) { host_ = host; }
    ReaderHost* GetHost() const { return host_; }

    // The master's speed change, with the pause around it and the timing of the new speed.
    void changeBaudRate(quint32 rate) override;

    // DocumentReader
    bool IsOpen() const override { return CModBusMaster::IsOpen(); }
    bool IsPortBusy() const override { return CModBusMaster::IsPortBusy(); }
    bool IsInCycle() const override;
    bool IsIdle() const override { return operation_ == OpIdle; }
    void Service() override;
    bool StartPollCycle() override;
    bool StartNextQueued() override;
    void SetViewNeeds(bool a, bool b, bool c, bool d) override;
    bool TakeDataChanged() const override { return dataChanged_; }
    void ClearDataChanged() override { dataChanged_ = false; }
    bool HasResent() const override { return stepResends_ > 0; }
    quint32 GetTickPeriod() const override { return timing_.interFrameDelay; }
    int GetPortIndex() const override { return CModBusMaster::GetPortIndex(); }
    quint32 GetBaud() const override { return CModBusMaster::GetBaud(); }

    // Link
    virtual bool Open(int portIndex, quint32 baud, bool showError);
    // The socket link, with the timing of a serial link at baud (its time-outs and tick).
    bool OpenSocket(const QHostAddress& address, quint16 port, quint32 baud);
    virtual bool EnsureConnected(bool force);
    virtual void Close(bool polite);
    virtual void DropLink();
    void ClearLinkFlags();
    bool IsLinkLost() const { return linkLost_; }
    bool IsOpenFailed() const { return openFailed_; }
    bool IsLinkGood() const { return linkGood_; }
    bool IsNested() const { return noAsk_; }
    bool IsTransferRunning() const { return transferRunning_; }
    quint8 GetModbusAddress() const { return modbusAddress_; }
    void SetModbusAddress(quint8 address) { modbusAddress_ = address; }
    quint32 GetMaxBaud() const { return maxBaud_; }
    virtual void SetMaxBaud(quint32 rate);
    virtual bool IsBaudSettled() const { return true; }

    // Foreground operations.
    OperationResult WriteRegisters(const quint16* values, quint32 count, quint16 firstRegister);
    OperationResult WriteRegister(quint16 value, quint16 registerNumber);
    OperationResult ReadRegisters(quint16 firstRegister, quint32 count);
    quint16 GetReadResult(quint32 index) const;
    // The registers the current step has read so far.
    std::span<const quint16> ReadWords() const { return {readValues_.data(), receivedCount_}; }
    quint32 GetReadResultCount() const { return resultCount_; }
    OperationResult VerifyConnection(quint16 registerNumber);
    OperationResult Identify(bool quiet);
    OperationResult Run(qint32 operation, bool resetProgress);

    // Queue
    void Enqueue(qint32 operation, bool withDialog, bool resetProgress, quint16 registerNumber, quint16 value);
    int QueuedCount() const { return queue_.count(); }

    void Wait(quint32 ms) { StartWait(ms, false); }
    // How long the wait the reader is in has still to run; 0 when it waits for nothing.
    quint32 WaitRemainingMs() const;

    // Ends the current operation with result (and the transfer showing it).
    virtual void Finish(OperationResult result);
    void EndTransfer();

    // State
    qint32 GetOperation() const { return operation_; }
    ReaderStep GetStep() const { return step_; }
    QString GetStatusText() const { return statusText_; }
    quint32 GetTimeout() const;
    virtual quint32 GetStepTimeout(ReaderStep step) const;
    quint32 GetTotalResends() const { return totalResends_; }
    quint32 GetLastReplyMs() const { return lastReplyMs_; }
    quint32 GetMaxReplyMs() const { return maxReplyMs_; }
    // The exception code and first register of the last request the tester refused with an
    // exception reply since the last operation began; code 0 when none was refused.
    quint8 LastExceptionCode() const { return lastExceptionCode_; }
    quint16 LastExceptionRegister() const { return lastExceptionRegister_; }
    quint32 GetAbortedCycles() const { return abortedCycles_; }
    bool GetViewNeedA() const { return viewNeeds_[0]; }
    bool GetViewNeedD() const { return viewNeeds_[3]; }
    void SetParts(quint32 part, quint32 parts);
    void SetProgress(double percent);

    // Timing for a speed (a speed of 0 keeps the last valid timing).
    void SetLinkTiming(quint32 baud);
    void UseBaud(quint32 baud);

protected:
    // The derived reader's step table: sends the request of step and makes it current.
    virtual bool StartStep(ReaderStep step) = 0;
    // A step finished (reply null: it failed or sent nothing); the derived reader dispatches.
    virtual void Complete(const CModBusCommand* reply) = 0;
    virtual void StepPollCycle(const CModBusCommand* reply) = 0;
    virtual void StepVerify(const CModBusCommand* reply) = 0;
    bool CompleteBase(const CModBusCommand* reply);

    virtual bool MayContinue(bool longRetry);
    virtual bool IsCheckDue();
    virtual bool MayResend() const { return operation_ != OpVerifyConnection; }
    virtual bool GiveUpFinishes() const { return true; }
    bool IsNoReplyStep(ReaderStep step) const
    {
        return step == ReaderStep::PresetProbe || step == ReaderStep::PresetProbeAgain;
    }

    bool Prepare(bool allowUnconfigured);
    OperationResult RunTransferDialog();
    // Runs a transfer modally with the document's busy counter released, restored afterwards
    // to exactly the depth it had.
    OperationResult RunModal(TransferOperation& transfer);
    // The transfer shown while the current operation runs (the baud-rate search has its own).
    virtual TransferOperation* ActiveTransfer() const;

    void SetOperation(qint32 operation) { operation_ = operation; }
    void SetStep(ReaderStep step);
    void ResetResends();
    void CountResend();
    void MarkLinkGood();
    void MarkLinkBad() { linkGood_ = false; }
    void SetOpenFailed();
    void StartWait(quint32 ms, bool resetAfter);
    void NotifyTickPeriod();
    void RefreshAfterOperation();

    // Requests
    void SendRead();
    void StartRead();
    void StartWriteMany();
    void SendWriteOne();
    void WriteOne(quint16 value, quint16 registerNumber);
    bool ContinueRead(const CModBusCommand& reply);
    bool ContinueWrite();

    void StepWriteMany(const CModBusCommand* reply);
    void StepWriteOne(const CModBusCommand* reply);
    void StepRead(const CModBusCommand* reply);

    void SetStatusId(int id);
    static void SetLinkStatusId(int id);
    static void SetLinkStatusText(const QString& text);

    // The reader's transfer fields, put aside while a nested exchange (the baud-rate search) runs.
    struct TransferState {
        qint32 operation = 0;
        ReaderStep step = ReaderStep::None;
        quint32 registerStart = 0;
        quint32 registerCount = 0;
        quint32 writeOffset = 0;
        qint32 remaining = 0;
        quint32 firstRegister = 0;
        quint32 receivedCount = 0;
        bool transferRunning = false;
        bool requestOutstanding = false;
    };
    TransferState SaveTransferState() const;
    void RestoreTransferState(const TransferState& state);

    CBaseInstConfig* configuration_ = nullptr;
    ReaderHost* host_ = nullptr;

    qint32 operation_ = OpIdle;
    ReaderStep step_ = ReaderStep::None;
    quint8 modbusAddress_ = 1;

    // The register buffers grow to what the transfers use (a new word is zero) and never shrink,
    // so they read as buffers of maxRegisters zero words would; receivedCount_ never passes the
    // size of readValues_, nor resultCount_ that of resultValues_.
    static quint16* WordsFor(std::vector<quint16>& words, std::size_t count);

    quint32 registerStart_ = 0;
    quint32 registerCount_ = 0;
    std::vector<quint16> writeValues_;
    quint32 writeOffset_ = 0;
    qint32 remaining_ = 0;
    quint32 firstRegister_ = 0;
    std::vector<quint16> readValues_;
    quint32 receivedCount_ = 0;
    std::vector<quint16> resultValues_;
    quint32 resultCount_ = 0;

    LinkTiming timing_;
    quint32 timingBaud_ = 0;
    quint32 maxBaud_ = 9600;
    quint32 rememberedBaud_ = 9600;

    quint32 stepResends_ = 0;
    quint32 totalResends_ = 0;
    quint32 pollsSinceSend_ = 0;
    quint32 verifyAttempts_ = 0;
    // A request that expects a reply was sent and neither answered nor timed out: a new
    // operation waits for it before sending its own.
    bool requestOutstanding_ = false;

    quint32 waitDeadline_ = 0;
    quint32 waitMs_ = 0;
    bool waiting_ = false;
    bool resetAfterWait_ = false;

    bool linkLost_ = false;
    bool openFailed_ = false;
    bool linkGood_ = false;
    quint32 linkGoodBaud_ = 0;
    bool transferRunning_ = false;
    bool noAsk_ = false;
    // Run restarts the live display once the operation is over.
    bool refreshAfterOperation_ = false;
    bool dataChanged_ = false;
    bool quietIdentify_ = true;
    std::array<bool, 4> viewNeeds_{};

    ProgressParts progress_;
    QString statusText_;

    quint32 lastReplyMs_ = 0;
    quint32 maxReplyMs_ = 0;
    quint32 abortedCycles_ = 0;
    quint8 lastExceptionCode_ = 0;
    quint16 lastExceptionRegister_ = 0;
    quint32 checkTime_ = 0;

    // The transfer being shown; it lives on the stack of the RunTransferDialog showing it.
    TransferOperation* transfer_ = nullptr;
    OperationQueue queue_;

private:
    void Process();
    void Decide(quint32 elapsed, bool retry, bool exception, bool mismatch);
    void Resend(bool retry, bool exception);
    void GiveUp();
    void ShowLinkQuality();
    quint32 CheckReply(bool& retry, bool& exception, bool& mismatch);
};
