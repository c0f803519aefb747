#include "cbaseinstreader.h"

#include "common/msclock.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "common/tickstate.h"
#include "link/modbusfunctions.h"
#include "measurement/cbaseinstconfig.h"
#include "reader/readerhost.h"
#include "reader/readertexts.h"
#include "reader/transferoperation.h"

#include <algorithm>
#include <span>

namespace {
constexpr int linkStatusPane = 1;

// Text ids the engine shows.

// The first 41 ticks after the timer starts do not set the maximum reply time.
constexpr quint32 ticksBeforeMaxReply = 40;

bool isBefore(quint32 now, quint32 deadline)
{
    const qint32 difference = static_cast<qint32>(now - deadline);
    return difference <= -1 && difference >= -((1 << 30) - 1);
}

} // namespace

CBaseInstReader::CBaseInstReader(CBaseInstConfig* configuration) : configuration_(configuration) {}

CBaseInstReader::~CBaseInstReader() = default;

// ---------------------------------------------------------------------------------------------
// Timing

void CBaseInstReader::SetLinkTiming(quint32 baud)
{
    if (baud == 0)
        return;
    timingBaud_ = baud;
    timing_ = linkTimingFor(baud);
}

void CBaseInstReader::UseBaud(quint32 baud)
{
    if (baud == 0 || baud == timingBaud_)
        return;
    SetLinkTiming(baud);
    NotifyTickPeriod();
}

void CBaseInstReader::NotifyTickPeriod()
{
    if (host_ && timing_.interFrameDelay != 0)
        host_->SetTickPeriod(timing_.interFrameDelay);
}

quint32 CBaseInstReader::GetTimeout() const
{
    return stepResends_ < 2 ? timing_.firstTimeout : timing_.laterTimeout;
}

quint32 CBaseInstReader::GetStepTimeout(ReaderStep) const
{
    return GetTimeout();
}

void CBaseInstReader::changeBaudRate(quint32 rate)
{
    if (rate == 0)
        return;
    CBasePortCom::pause(static_cast<int>(timing_.interFrameDelay));
    rememberedBaud_ = GetBaud();
    if (rate != GetBaud())
        CModBusMaster::changeBaudRate(rate);
    SetLinkTiming(rate);
    NotifyTickPeriod();
}

void CBaseInstReader::SetMaxBaud(quint32 rate)
{
    if (rate != 0)
        maxBaud_ = rate;
}

// ---------------------------------------------------------------------------------------------
// Texts and state helpers

void CBaseInstReader::SetStatusId(int id)
{
    statusText_ = loadString(id);
}

void CBaseInstReader::SetLinkStatusId(int id)
{
    userPrompts()->setStatusText(linkStatusPane, loadString(id));
}

void CBaseInstReader::SetLinkStatusText(const QString& text)
{
    userPrompts()->setStatusText(linkStatusPane, text);
}

void CBaseInstReader::SetStep(ReaderStep step)
{
    step_ = step;
    stepResends_ = 0;
    pollsSinceSend_ = 0;
    receivedCount_ = 0;
}

void CBaseInstReader::ResetResends()
{
    stepResends_ = 0;
    pollsSinceSend_ = 0;
}

void CBaseInstReader::CountResend()
{
    ++totalResends_;
    ++stepResends_;
    pollsSinceSend_ = 0;
}

void CBaseInstReader::MarkLinkGood()
{
    linkGood_ = true;
    linkGoodBaud_ = GetBaud();
}

void CBaseInstReader::SetOpenFailed()
{
    linkLost_ = false;
    openFailed_ = true;
}

void CBaseInstReader::ClearLinkFlags()
{
    linkLost_ = false;
    openFailed_ = false;
}

bool CBaseInstReader::IsInCycle() const
{
    return operation_ == OpPollCycle || operation_ == OpBaudSearch;
}

void CBaseInstReader::SetViewNeeds(bool a, bool b, bool c, bool d)
{
    viewNeeds_ = {a, b, c, d};
}

quint16 CBaseInstReader::GetReadResult(quint32 index) const
{
    return index < resultCount_ ? resultValues_[index] : 0;
}

quint16* CBaseInstReader::WordsFor(std::vector<quint16>& words, std::size_t count)
{
    if (words.size() < count)
        words.resize(count);
    return words.data();
}

void CBaseInstReader::SetParts(quint32 part, quint32 parts)
{
    progress_.parts = parts;
    progress_.part = parts < 2 ? 0 : part;
}

void CBaseInstReader::SetProgress(double percent)
{
    const int overall = overallPercent(percent, progress_);
    if (progress_.parts > 1 || progress_.part == 0)
        statusText_ = formatStringId(StringId::transferPercent, overall);
    else
        statusText_ = formatStringId(StringId::partPercent, static_cast<int>(progress_.part), overall);
    if (TransferOperation* transfer = ActiveTransfer())
        transfer->notifyChanged();
}

void CBaseInstReader::StartWait(quint32 ms, bool resetAfter)
{
    waitMs_ = ms;
    const quint32 deadline = MsClock::now() + ms;
    if (!waiting_ || !isBefore(deadline, waitDeadline_))
        waitDeadline_ = deadline;
    waiting_ = true;
    resetAfterWait_ = resetAfter;
}

quint32 CBaseInstReader::WaitRemainingMs() const
{
    const qint32 left = waiting_ ? static_cast<qint32>(waitDeadline_ - MsClock::now()) : 0;
    return left > 0 ? static_cast<quint32>(left) : 0;
}

void CBaseInstReader::RefreshAfterOperation()
{
    refreshAfterOperation_ = false;
    if (!host_)
        return;
    host_->OnLiveTimeBaseRestarted();
    host_->OnLiveDataRestarted();
}

CBaseInstReader::TransferState CBaseInstReader::SaveTransferState() const
{
    return {operation_, step_,          registerStart_, registerCount_,   writeOffset_,
            remaining_, firstRegister_, receivedCount_, transferRunning_, requestOutstanding_};
}

void CBaseInstReader::RestoreTransferState(const TransferState& state)
{
    operation_ = state.operation;
    step_ = state.step;
    registerStart_ = state.registerStart;
    registerCount_ = state.registerCount;
    writeOffset_ = state.writeOffset;
    remaining_ = state.remaining;
    firstRegister_ = state.firstRegister;
    receivedCount_ = state.receivedCount;
    transferRunning_ = state.transferRunning;
    requestOutstanding_ = state.requestOutstanding;
}

// ---------------------------------------------------------------------------------------------
// Link

bool CBaseInstReader::Open(int portIndex, quint32 baud, bool showError)
{
    if (portIndex < 0)
        return false;
    UseBaud(baud);
    if (openSerial(portIndex, baud, showError)) {
        linkLost_ = openFailed_ = false;
        requestOutstanding_ = false;
        clearRts();
        setDtr();
        return true;
    }
    SetOpenFailed();
    SetLinkStatusId(StringId::notConnected);
    return false;
}

bool CBaseInstReader::OpenSocket(const QHostAddress& address, quint16 port, quint32 baud)
{
    UseBaud(baud);
    if (openSocket(address, port)) {
        linkLost_ = openFailed_ = false;
        requestOutstanding_ = false;
        return true;
    }
    SetOpenFailed();
    SetLinkStatusId(StringId::notConnected);
    return false;
}

bool CBaseInstReader::EnsureConnected(bool force)
{
    if (!IsOpen() && host_ && (force || !linkLost_))
        host_->ConnectAndCheck(true);
    if (IsOpen())
        return true;
    SetLinkStatusId(StringId::notConnected);
    return false;
}

void CBaseInstReader::Close(bool)
{
    checkTime_ = 0;
    MarkLinkBad();
    Finish(OperationResult::Failed);
    requestOutstanding_ = false;
    if (IsOpen()) {
        close();
        SetLinkStatusId(StringId::notConnected);
    }
    if (host_ && !host_->IsClosing())
        host_->RefreshAll();
}

void CBaseInstReader::DropLink()
{
    Finish(OperationResult::Failed);
    linkLost_ = true;
    Close(false);
    SetLinkStatusId(StringId::notConnected);
    if (host_)
        host_->RefreshAll();
}

void CBaseInstReader::GiveUp()
{
    // A nested search that failed has already dropped the link and ended the operation.
    if (!IsOpen() && IsIdle())
        return;
    if (host_ && host_->ActiveGraphKeepsRunning())
        Finish(OperationResult::Failed);
    else
        DropLink();
}

bool CBaseInstReader::IsCheckDue()
{
    const quint32 now = MsClock::now();
    const qint32 sinceCheck = static_cast<qint32>(now - checkTime_);
    if (sinceCheck < static_cast<qint32>(checkIntervalMs) && sinceCheck >= -32768)
        return false;
    bool hadReply = false;
    const quint32 sinceReply = sinceLastGoodReply(hadReply);
    if (checkTime_ != 0 && hadReply && sinceReply < checkIntervalMs)
        return false;
    checkTime_ = now;
    return true;
}

bool CBaseInstReader::MayContinue(bool)
{
    return true;
}

// ---------------------------------------------------------------------------------------------
// Requests

void CBaseInstReader::SendRead()
{
    readHoldingRegisters(modbusAddress_, static_cast<quint16>(registerStart_), static_cast<quint16>(registerCount_));
    requestOutstanding_ = true;
}

void CBaseInstReader::StartRead()
{
    firstRegister_ = registerStart_;
    remaining_ = static_cast<qint32>(registerCount_);
    registerCount_ = std::min<quint32>(registerCount_, defaultRegistersPerRead);
    SendRead();
}

void CBaseInstReader::StartWriteMany()
{
    const quint32 n = registerCount_;
    if (n > maxRegisters)
        return;
    firstRegister_ = registerStart_;
    registerCount_ = std::min<quint32>(n, registersPerWrite);
    writeOffset_ = 0;
    remaining_ = static_cast<qint32>(n);
    writeMultipleRegisters(modbusAddress_, static_cast<quint16>(registerStart_), static_cast<quint16>(registerCount_),
                           std::span<const quint16>(WordsFor(writeValues_, registerCount_), registerCount_));
    requestOutstanding_ = modbusAddress_ != 0;
}

void CBaseInstReader::SendWriteOne()
{
    writeOffset_ = 0;
    remaining_ = 1;
    firstRegister_ = registerStart_;
    registerCount_ = 1;
    writeMultipleRegisters(modbusAddress_, static_cast<quint16>(registerStart_), 1,
                           std::span<const quint16>(WordsFor(writeValues_, 1), 1));
    requestOutstanding_ = modbusAddress_ != 0;
}

void CBaseInstReader::WriteOne(quint16 value, quint16 registerNumber)
{
    registerStart_ = registerNumber;
    WordsFor(writeValues_, 1)[0] = value;
    SendWriteOne();
}

bool CBaseInstReader::ContinueRead(const CModBusCommand& reply)
{
    ResetResends();
    const quint32 offset = registerStart_ - firstRegister_;
    const quint32 count = std::min(registerCount_, maxRegisters - std::min(offset, maxRegisters));
    quint16* const words =
        WordsFor(readValues_, std::max(std::min(offset, maxRegisters) + count, receivedCount_ + count));
    reply.getRegisters(std::span(words + offset, count));
    receivedCount_ += count;
    remaining_ -= static_cast<qint32>(registerCount_);
    if (remaining_ <= 0) {
        SetProgress(100);
        return true;
    }
    registerStart_ += registerCount_;
    registerCount_ = std::min(registerCount_, static_cast<quint32>(remaining_));
    SendRead();
    SetProgress(100.0 * receivedCount_ / (receivedCount_ + static_cast<quint32>(remaining_)));
    return false;
}

bool CBaseInstReader::ContinueWrite()
{
    ResetResends();
    remaining_ -= static_cast<qint32>(registerCount_);
    if (remaining_ < 1)
        return true;
    registerStart_ += registerCount_;
    writeOffset_ += registerCount_;
    registerCount_ = std::min(static_cast<quint32>(remaining_), static_cast<quint32>(registersPerWrite));
    writeMultipleRegisters(
        modbusAddress_, static_cast<quint16>(registerStart_), static_cast<quint16>(registerCount_),
        std::span<const quint16>(WordsFor(writeValues_, writeOffset_ + registerCount_) + writeOffset_, registerCount_));
    requestOutstanding_ = modbusAddress_ != 0;
    return false;
}

// ---------------------------------------------------------------------------------------------
// One tick

void CBaseInstReader::Service()
{
    if (!IsOpen())
        return;
    if (waiting_) {
        const quint32 now = MsClock::now();
        if (isBefore(now, waitDeadline_)) {
            if (waitMs_ >= 1000)
                SetLinkStatusText(formatStringId(StringId::waitMs, static_cast<int>(waitDeadline_ - now)));
            return;
        }
        waiting_ = false;
        if (resetAfterWait_) {
            resetReceive(true);
            IsCheckDue();
            resetAfterWait_ = false;
        }
    }
    bool error = false;
    poll(error);
    if (error) {
        DropLink();
        SetOpenFailed();
        return;
    }
    if (operation_ != OpIdle && step_ != ReaderStep::None) {
        Process();
        if (TransferOperation* transfer = ActiveTransfer())
            transfer->notifyChanged();
    }
}

quint32 CBaseInstReader::CheckReply(bool& retry, bool& exception, bool& mismatch)
{
    const quint32 elapsed =
        checkReply(modbusAddress_, getLastFunction(), getLastStart(), getLastCount(), retry, exception, mismatch);
    if (elapsed == 0) {
        requestOutstanding_ = false;
        lastReplyMs_ = elapsedSinceSend();
        if (maxReplyMs_ != 0 || TickState::index() > ticksBeforeMaxReply)
            maxReplyMs_ = std::max(maxReplyMs_, lastReplyMs_);
    }
    return elapsed;
}

void CBaseInstReader::Process()
{
    if (IsNoReplyStep(step_)) {
        resetReceive(true);
        Complete(nullptr);
        return;
    }
    if (operation_ == OpBaudSearch) {
        // A garbled frame (likely at a wrong speed) is no answer.
        Complete(isReplyValid() ? getLastReply() : nullptr);
        return;
    }
    bool retry = false;
    bool exception = false;
    bool mismatch = false;
    const quint32 elapsed = CheckReply(retry, exception, mismatch);
    if (step_ == ReaderStep::Begin) {
        // Nothing of this operation has been sent: start at once unless the previous
        // operation's request is still waiting for its reply or its time-out.
        if (elapsed == 0 || !requestOutstanding_) {
            resetReceive(true);
            Complete(nullptr);
            return;
        }
        exception = true;
        retry = false;
    }
    if (elapsed != 0) {
        Decide(elapsed, retry, exception, mismatch);
        return;
    }
    const CModBusCommand* reply = getLastReply();
    if (reply) {
        SetLinkStatusId(StringId::communicationOk);
        MarkLinkGood();
    }
    switch (getLastFunction()) {
    case ModbusFunction::writeMultiple:
        if (ContinueWrite())
            Complete(reply);
        break;
    case ModbusFunction::readHolding:
        if (!reply || ContinueRead(*reply))
            Complete(reply);
        break;
    default: Complete(reply); break;
    }
}

void CBaseInstReader::Decide(quint32 elapsed, bool retry, bool exception, bool mismatch)
{
    if (mismatch)
        return;
    if (exception) {
        lastExceptionCode_ = getLastExceptionCode();
        lastExceptionRegister_ = getLastStart();
    }
    if (step_ == ReaderStep::Begin) {
        if (elapsed >= GetStepTimeout(step_)) {
            requestOutstanding_ = false;
            resetReceive(true);
            Complete(nullptr);
        } else {
            ++pollsSinceSend_;
        }
        return;
    }
    if ((pollsSinceSend_ >= ticksBeforeResend && elapsed >= GetStepTimeout(step_)) || retry) {
        Resend(retry, exception);
        return;
    }
    if (exception) {
        Complete(nullptr);
        return;
    }
    ++pollsSinceSend_;
}

void CBaseInstReader::ShowLinkQuality()
{
    bool hadReply = false;
    const quint32 since = sinceLastGoodReply(hadReply);
    if (!hadReply) {
        SetLinkStatusId(StringId::noCommunication);
    } else if (since > GetStepTimeout(step_)) {
        SetLinkStatusText(formatStringId(StringId::msSinceReply, static_cast<int>(since)));
    } else {
        SetLinkStatusId(StringId::communicationOk);
        MarkLinkGood();
    }
}

void CBaseInstReader::Resend(bool retry, bool exception)
{
    MarkLinkBad();
    ShowLinkQuality();
    if (exception && !retry) {
        if (GiveUpFinishes())
            Finish(OperationResult::Failed);
        else
            Complete(nullptr);
        return;
    }
    CountResend();
    // Asked once the eighth send has gone unanswered, so every step gets its eight sends.
    if (!noAsk_ && !retry) {
        noAsk_ = true;
        const bool mayContinue = MayContinue(stepResends_ > maxResends);
        noAsk_ = false;
        if (!mayContinue) {
            GiveUp();
            return;
        }
    }
    if (stepResends_ > maxResends && !retry) {
        if (GiveUpFinishes())
            GiveUp();
        else
            Complete(nullptr);
        return;
    }
    switch (getLastFunction()) {
    case ModbusFunction::writeMultiple:
        if (!MayResend()) {
            Complete(nullptr);
            return;
        }
        if (step_ == ReaderStep::LinkSpeed)
            changeBaudRate(rememberedBaud_);
        writeMultipleRegisters(
            modbusAddress_, static_cast<quint16>(registerStart_), static_cast<quint16>(registerCount_),
            std::span<const quint16>(WordsFor(writeValues_, writeOffset_ + registerCount_) + writeOffset_,
                                     registerCount_));
        requestOutstanding_ = modbusAddress_ != 0;
        break;
    case ModbusFunction::readHolding:
        if (MayResend())
            SendRead();
        else
            Complete(nullptr);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Operations

bool CBaseInstReader::CompleteBase(const CModBusCommand* reply)
{
    if (step_ == ReaderStep::Begin)
        resetReceive(true);
    switch (operation_) {
    case OpPollCycle:
        if (!queue_.isEmpty())
            Finish(OperationResult::Done);
        else
            StepPollCycle(reply);
        return true;
    case OpWriteRegisters: StepWriteMany(reply); return true;
    case OpWriteRegister: StepWriteOne(reply); return true;
    case OpReadRegisters: StepRead(reply); return true;
    case OpVerifyConnection: StepVerify(reply); return true;
    default: return false;
    }
}

// A transfer the instrument refused (an exception reply) failed; it is never reported as done.
void CBaseInstReader::StepWriteMany(const CModBusCommand* reply)
{
    if (step_ == ReaderStep::Begin) {
        SetStep(ReaderStep::WriteRange);
        StartWriteMany();
    } else if (step_ == ReaderStep::WriteRange) {
        SetStatusId(StringId::ready);
        Finish(reply ? OperationResult::Done : OperationResult::Failed);
    }
}

void CBaseInstReader::StepWriteOne(const CModBusCommand* reply)
{
    if (step_ == ReaderStep::Begin) {
        SetStep(ReaderStep::WriteSingle);
        SendWriteOne();
    } else if (step_ == ReaderStep::WriteSingle) {
        SetStatusId(StringId::ready);
        Finish(reply ? OperationResult::Done : OperationResult::Failed);
    }
}

void CBaseInstReader::StepRead(const CModBusCommand* reply)
{
    if (step_ == ReaderStep::Begin) {
        StartStep(ReaderStep::ReadRange);
    } else if (step_ == ReaderStep::ReadRange) {
        resultCount_ = reply ? receivedCount_ : 0;
        std::copy_n(readValues_.begin(), resultCount_, WordsFor(resultValues_, resultCount_));
        SetStatusId(StringId::ready);
        Finish(reply ? OperationResult::Done : OperationResult::Failed);
    }
}

bool CBaseInstReader::Prepare(bool allowUnconfigured)
{
    lastExceptionCode_ = 0;
    if (!configuration_)
        return false;
    if (!configuration_->haveReadBaseRegs() && !allowUnconfigured)
        return false;
    if (!EnsureConnected(true))
        return false;
    if (transferRunning_)
        Finish(OperationResult::Done);
    if (!IsLinkGood())
        IsCheckDue();
    SetStep(ReaderStep::Begin);
    return true;
}

OperationResult CBaseInstReader::WriteRegisters(const quint16* values, quint32 count, quint16 firstRegister)
{
    if (count == 1)
        return WriteRegister(values[0], firstRegister);
    if (count == 0 || count > maxRegisters || firstRegister + count - 1 > 0xFFFF)
        return OperationResult::Failed;
    if (!Prepare(false))
        return OperationResult::Failed;
    SetOperation(OpWriteRegisters);
    registerCount_ = count;
    registerStart_ = firstRegister;
    std::copy_n(values, count, WordsFor(writeValues_, count));
    return RunTransferDialog();
}

OperationResult CBaseInstReader::WriteRegister(quint16 value, quint16 registerNumber)
{
    if (!Prepare(false))
        return OperationResult::Failed;
    SetOperation(OpWriteRegister);
    registerStart_ = registerNumber;
    registerCount_ = 1;
    WordsFor(writeValues_, 1)[0] = value;
    return RunTransferDialog();
}

OperationResult CBaseInstReader::ReadRegisters(quint16 firstRegister, quint32 count)
{
    if (count == 0 || count > maxRegisters || firstRegister + count - 1 > 0xFFFF)
        return OperationResult::Failed;
    if (!Prepare(true))
        return OperationResult::Failed;
    SetOperation(OpReadRegisters);
    progress_ = ProgressParts{1, 1, 1, 1, progress_.outerWeight, 1};
    SetProgress(0);
    registerStart_ = firstRegister;
    registerCount_ = count;
    return RunTransferDialog();
}

OperationResult CBaseInstReader::VerifyConnection(quint16 registerNumber)
{
    if (!Prepare(true))
        return OperationResult::Failed;
    SetOperation(OpVerifyConnection);
    SetStatusId(StringId::verifying);
    registerStart_ = registerNumber;
    verifyAttempts_ = 1;
    registerCount_ = 1;
    StartStep(ReaderStep::ReadRange);
    return RunTransferDialog();
}

OperationResult CBaseInstReader::Identify(bool quiet)
{
    quietIdentify_ = quiet;
    if (quiet)
        SetStatusId(StringId::establishing);
    const OperationResult result = Run(OpIdentify, false);
    quietIdentify_ = false;
    return result;
}

OperationResult CBaseInstReader::Run(qint32 operation, bool resetProgress)
{
    if (!Prepare(operation == OpIdentify))
        return OperationResult::Failed;
    SetOperation(operation);
    if (resetProgress)
        SetProgress(0);
    const OperationResult result = RunTransferDialog();
    if (refreshAfterOperation_)
        RefreshAfterOperation();
    return result;
}

TransferOperation* CBaseInstReader::ActiveTransfer() const
{
    return transferRunning_ ? transfer_ : nullptr;
}

OperationResult CBaseInstReader::RunModal(TransferOperation& transfer)
{
    constexpr int deepestNesting = 1000;
    int released = 0;
    while (host_->IsBusy() && released < deepestNesting) {
        host_->LeaveBusy();
        ++released;
    }
    const OperationResult result = transfer.run();
    for (int i = 0; i < released; ++i)
        host_->EnterBusy();
    return result;
}

OperationResult CBaseInstReader::RunTransferDialog()
{
    if (transferRunning_)
        return OperationResult::Failed;
    if (!host_) {
        SetOperation(OpIdle);
        SetStep(ReaderStep::None);
        return OperationResult::Failed;
    }
    TransferOperation transfer(
        loadString(StringId::transferCaption), [this] { return statusText_; },
        [this] { Finish(OperationResult::Refused); });
    // A queued operation started from a tick of this transfer runs its own, nested one.
    TransferOperation* const outer = transfer_;
    transfer_ = &transfer;
    transferRunning_ = true;
    const OperationResult result = RunModal(transfer);
    if (transferRunning_ && transfer_ == &transfer)
        EndTransfer();
    transfer_ = outer;
    return result;
}

void CBaseInstReader::EndTransfer()
{
    transferRunning_ = false;
    SetOperation(OpIdle);
    SetStep(ReaderStep::None);
}

void CBaseInstReader::Finish(OperationResult result)
{
    if (operation_ == OpPollCycle)
        ++abortedCycles_;
    resetReceive(false);
    ResetResends();
    SetOperation(OpIdle);
    SetStep(ReaderStep::None);
    if (transfer_ && transferRunning_) {
        transfer_->end(result);
        EndTransfer();
    }
}

bool CBaseInstReader::StartPollCycle()
{
    if (!EnsureConnected(false))
        return false;
    progress_ = ProgressParts{1, 1, 1, 1, 1, 1};
    if (!IsOpen())
        return false;
    SetOperation(OpPollCycle);
    SetStep(ReaderStep::Begin);
    return true;
}

void CBaseInstReader::Enqueue(qint32 operation, bool withDialog, bool resetProgress, quint16 registerNumber,
                              quint16 value)
{
    queue_.enqueue({operation, withDialog, resetProgress, registerNumber, value});
}

bool CBaseInstReader::StartNextQueued()
{
    const std::optional<QueuedOperation> next = queue_.takeOldest();
    if (!next || next->operation == OpIdle)
        return false;
    if (next->operation == OpWriteRegisters || next->operation == OpWriteRegister) {
        registerStart_ = next->registerNumber;
        registerCount_ = 1;
        WordsFor(writeValues_, 1)[0] = next->value;
    } else if (next->operation == OpVerifyConnection) {
        registerStart_ = next->registerNumber;
        registerCount_ = 1;
    }
    if (transferRunning_)
        Finish(OperationResult::Done);
    if (next->withDialog) {
        Run(next->operation, next->resetProgress);
    } else {
        SetOperation(next->operation);
        SetStep(ReaderStep::Begin);
    }
    return true;
}
