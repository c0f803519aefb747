/*
 * Runs the instrument's operations as chains of steps. StartStep turns a step into one register
 * read or write, and Complete passes the outcome to the handler of the running operation, which
 * decodes the words and then starts the next step or finishes. The configuration object is shared
 * by both sides: handlers fill it from replies, and StartStep takes registers, lengths and values
 * from it, so steps beyond the first probes need an identified instrument. Order matters most
 * where the link speed changes and where remote control is taken or given back, because Close
 * relies on what those steps recorded.
 */
#include "cinstreader.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "measurement/cinstconfig.h"
#include "reader/readerhost.h"
#include "reader/readertexts.h"
#include "reader/recordingdownloadsteps.h"

#include <algorithm>
#include <array>

namespace {

constexpr quint16 tenthsOf(double displayValue)
{
    const double tenths = displayValue * 10.0;
    // Written as a negated comparison so that NaN, for which every ordering test is false, ends as
    // 0 together with zero and negative values.
    if (!(tenths > 0))
        return 0;
    // Limits before the cast, since converting a double beyond the 16-bit range is undefined; a
    // display value of 6553.5 or more is sent as 65535.
    return tenths >= 65535.0 ? 65535 : static_cast<quint16>(tenths + 0.5);
}

} // namespace

// The same configuration goes to the base class and into instConfig_. It is held as a plain
// pointer, not deleted here and dereferenced without a check, so it must be non-null and outlive
// the reader.
CInstReader::CInstReader(CInstConfig* configuration)
    : CBaseSettableBaudInstReader(configuration), instConfig_(configuration)
{
}

CInstReader::~CInstReader() = default;

// ---------------------------------------------------------------------------------------------
// Step table

bool CInstReader::StartReadAt(ReaderStep step, quint32 firstRegister, quint32 count)
{
    // The last register must still fit a 16-bit address: 512 with 70 words ends at 581. Zero is
    // rejected first, as count - 1 would otherwise wrap. A refusal comes before SetStep, so the
    // current step and range stay as they were.
    if (count == 0 || count > maxRegisters || firstRegister + count - 1 > 0xFFFF)
        return false;
    SetStep(step);
    registerStart_ = firstRegister;
    registerCount_ = count;
    StartRead();
    return true;
}

bool CInstReader::StartWriteAt(ReaderStep step, quint32 firstRegister, std::span<const quint16> values)
{
    if (values.empty() || values.size() > maxRegisters || firstRegister + values.size() - 1 > 0xFFFF)
        return false;
    SetStep(step);
    registerStart_ = firstRegister;
    registerCount_ = static_cast<quint32>(values.size());
    // The callers in StartStep pass spans over local arrays that vanish on return, so the words
    // are copied into the reader's own buffer before the request is started.
    std::copy(values.begin(), values.end(), WordsFor(writeValues_, values.size()));
    if (values.size() == 1)
        SendWriteOne();
    else
        StartWriteMany();
    return true;
}

// Answers true when the step's request was started. False means either that the range or value
// list was refused, with the operation still running, or that the instrument is not identified and
// the operation has been finished here.
bool CInstReader::StartStep(ReaderStep step)
{
    CInstConfig& config = *instConfig_;
    // These steps may run before the header has been decoded. For others the configuration cannot
    // yet supply registers and values, so the operation ends as Done without sending anything.
    const bool beforeIdentification = step == ReaderStep::PresetProbe || step == ReaderStep::Header
        || step == ReaderStep::ReadRange || step == ReaderStep::PresetProbeAgain;
    if (!beforeIdentification && !config.haveReadBaseRegs()) {
        SetStatusId(StringId::ready);
        Finish(OperationResult::Done);
        return false;
    }
    const auto writeCommand = [&](quint16 value) {
        const std::array<quint16, 1> words{value};
        return StartWriteAt(step, static_cast<quint32>(config.commandRegister()), words);
    };
    const auto writeOne = [&](quint32 registerNumber, quint16 value) {
        const std::array<quint16, 1> words{value};
        return StartWriteAt(step, registerNumber, words);
    };

    switch (step) {
    case ReaderStep::PresetProbe:
    case ReaderStep::WriteSingle:
    case ReaderStep::ReadRange:
    case ReaderStep::PresetProbeAgain: return StartReadAt(step, registerStart_, registerCount_);
    case ReaderStep::SystemWordReset: return writeOne(systemWordRegister, config.encodeSystemWord() | systemWordReset);
    // Cleared when the header is requested and set again in TakeHeader once the block has been
    // decoded.
    case ReaderStep::Header: dataChanged_ = false; return StartReadAt(step, headerRegister, headerWords);
    case ReaderStep::StatusBlock:
        return StartReadAt(step, statusBlockRegister, static_cast<quint32>(config.statusBlockLength()));
    case ReaderStep::SystemWord: return StartReadAt(step, systemWordRegister, 1);
    case ReaderStep::LiveBlock: return StartReadAt(step, liveBlockRegister, liveBlockWords);
    case ReaderStep::FrequencyCount: return StartReadAt(step, frequencyCountRegister, 2);
    case ReaderStep::FrequencyList: {
        // Never more slots than the list can hold.
        const int slotCount = std::clamp(config.nFreqCountPending, 0, static_cast<int>(maxListFrequencies));
        // Each slot takes two registers, so a full list of 91 frequencies reads 182 words.
        return StartReadAt(step, frequencyListRegister, 2 * static_cast<quint32>(slotCount));
    }
    case ReaderStep::BankRead: return StartReadAt(step, bankRegister, 1);
    case ReaderStep::SystemWordWrite: return writeOne(systemWordRegister, config.encodeSystemWord());
    case ReaderStep::TakeControl:
        if (!writeCommand(commandTakeControl))
            return false;
        // Recorded only when the request was started, because Close uses it to decide whether a
        // release is due even before a status block has shown the control.
        tookControl_ = true;
        Wait(commandSettleMs);
        return true;
    case ReaderStep::ReleaseControl:
        if (!writeCommand(commandRelease))
            return false;
        tookControl_ = false;
        Wait(commandSettleMs);
        return true;
    case ReaderStep::TakeResult: return writeCommand(commandTakeResult);
    case ReaderStep::StartRequest:
        // A start in automatic mode is not watched, so the watch is cleared; otherwise the start
        // is registered before the request goes out.
        if (config.bAutoMode)
            ClearWatch();
        else
            RequestStart();
        return writeOne(measurementControlRegister, controlStart);
    case ReaderStep::StopRequest: RequestStop(); return writeOne(measurementControlRegister, controlStop);
    case ReaderStep::TestVoltage: return writeCommand(config.nUVAR == 32 ? commandHighVoltage : commandLowVoltage);
    case ReaderStep::PrepareStart: return writeCommand(commandPrepareStart);
    case ReaderStep::AutomaticStart: return writeCommand(commandAutomatic);
    case ReaderStep::LinkSpeed:
        // The register counts in hundreds of baud so that high speeds fit 16 bits: 115200 is sent
        // as 1152.
        return writeOne(linkSpeedRegister, static_cast<quint16>(std::min<quint32>(GetMaxBaud() / 100, 0xFFFF)));
    case ReaderStep::RecordHead: return StartReadAt(step, recordAddress_, recordHeadWords);
    case ReaderStep::Record: return StartReadAt(step, recordAddress_, recordWords);
    case ReaderStep::SweepTableRead: return StartReadAt(step, sweepTableRegister, sweepTableWords);
    case ReaderStep::SweepTableWrite: {
        std::vector<quint16> table(sweepTableWords);
        // The host fills a buffer of full size and answers how many words it used. The count is
        // clamped before the resize, and with no host it is 0, which leaves an empty table that
        // StartWriteAt refuses.
        const int count = host_ ? host_->BuildSweepList(table.data(), sweepTableWords) : 0;
        table.resize(static_cast<size_t>(std::clamp(count, 0, static_cast<int>(sweepTableWords))));
        return StartWriteAt(step, sweepTableRegister, table);
    }
    case ReaderStep::SweepFrequency: {
        sweepHits_ = 0;
        int hz = sweepFrequency_;
        // Old firmware gets 512 in place of 513, while nFreq below keeps the requested 513, so the
        // configuration and the sweep still agree on the frequency.
        if (config.bOldFirmware && hz == 513)
            hz = 512;
        if (!writeOne(static_cast<quint32>(config.frequencyRegister()),
                      static_cast<quint16>(std::clamp(hz, 0, 0xFFFF))))
            return false;
        config.nFreq = sweepFrequency_;
        return true;
    }
    case ReaderStep::Distances: {
        const CInstConfig::DistanceNeeds needs = config.distancesNeeded(true);
        const quint16 d = tenthsOf(config.distanceDDisplay());
        const quint16 a = tenthsOf(config.distanceADisplay());
        // The two distance registers are neighbours, so D and A go out in one write when both are
        // needed: 12.5 and 6.0 become 125 and 60 from register 1027. Without D, A is written alone
        // to register 1028.
        if (needs.d) {
            const std::array<quint16, 2> both{d, a};
            return StartWriteAt(step, distanceDRegister, std::span<const quint16>(both.data(), needs.a ? 2 : 1));
        }
        return writeOne(distanceARegister, a);
    }
    case ReaderStep::LongMeasurement:
        if (!writeCommand(commandLongMeasurement))
            return false;
        config.bLongMeasurement = true;
        return true;
    case ReaderStep::NormalMeasurement:
        if (!writeCommand(commandNormalMeasurement))
            return false;
        config.bLongMeasurement = false;
        return true;
    case ReaderStep::SPlug:
        config.bSPlugMismatch = false;
        return writeCommand(config.bUIN_S_Plug ? commandSPlugUsed : commandSPlugUnused);
    case ReaderStep::SecondBank:
    case ReaderStep::FirstBank: {
        // Bit 1 selects the bank and bit 0 carries bReaderFlag, so with the flag set the second
        // bank is 3 and the first is 1. Both must be written together, as they share one register.
        const quint16 bank = (step == ReaderStep::SecondBank ? 2 : 0) | (config.bReaderFlag ? 1 : 0);
        return writeOne(bankRegister, bank);
    }
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void CInstReader::Complete(const CModBusCommand* reply)
{
    // The base class goes first and answers true when it has dealt with the completion; only the
    // operations left over are dispatched below.
    if (CompleteBase(reply))
        return;
    switch (operation_) {
    case OpBaudSearch: StepBaudSearch(reply); break;
    case OpWriteConfiguration: StepWriteConfiguration(reply); break;
    case OpIdentify: StepIdentify(reply); break;
    case OpReadRecording:
    case OpReadRecordings:
        if (download_)
            download_->StepRecordings(*this, reply);
        else
            Finish(OperationResult::Failed);
        break;
    case OpReadSweepTable: StepReadSweep(reply); break;
    case OpWriteSweepTable: StepWriteSweep(reply); break;
    case OpStartMeasurement: StepStartMeasurement(reply); break;
    default: Finish(OperationResult::Failed); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Identification and verify

bool CInstReader::TakeHeader()
{
    CInstConfig& config = *instConfig_;
    config.decodeHeaderBlock(ReadWords());
    dataChanged_ = true;
    // The operation is finished before the link is dropped, and the false answer keeps
    // StepIdentify from starting another step on it.
    if (config.checkCompatibility() != 0) {
        SetStatusId(StringId::ready);
        Finish(OperationResult::Refused);
        DropLink();
        return false;
    }
    // A speed of 0 is no speed: the last valid one stays.
    if (config.bIdentChanged && config.nBaudRate > 0 && static_cast<quint32>(config.nBaudRate) < GetMaxBaud()) {
        ShowMessage(formatStringId(StringId::speedNotSupported, config.nBaudRate));
        SetMaxBaud(static_cast<quint32>(config.nBaudRate));
    }
    return true;
}

void CInstReader::StartSpeedOrStatus()
{
    // The speed is pushed only when the link is not already at the maximum, which TakeHeader may
    // just have lowered.
    StartStep(GetBaud() != GetMaxBaud() ? ReaderStep::LinkSpeed : ReaderStep::StatusBlock);
}

void CInstReader::StepIdentify(const CModBusCommand* reply)
{
    CInstConfig& config = *instConfig_;
    // Without a reply only the steps named here are handled further; the rest return, so no block
    // is decoded from a request that went unanswered.
    if (!reply && step_ != ReaderStep::Begin && step_ != ReaderStep::PresetProbe && step_ != ReaderStep::Header
        && step_ != ReaderStep::TakeControl && step_ != ReaderStep::PresetProbeAgain)
        return;
    switch (step_) {
    case ReaderStep::Begin: StartStep(ReaderStep::Header); break;
    case ReaderStep::Header:
        if (!reply) {
            Finish(OperationResult::Failed);
            break;
        }
        if (TakeHeader())
            StartSpeedOrStatus();
        break;
    case ReaderStep::LinkSpeed:
        // The link follows only after the instrument has answered the speed write, because that
        // request had to travel at the old speed.
        changeBaudRate(GetMaxBaud());
        StartStep(ReaderStep::StatusBlock);
        break;
    case ReaderStep::StatusBlock:
        config.decodeStatusBlock(ReadWords(), quietIdentify_);
        // A quiet identification gives up control that the instrument already reports and then
        // takes it afresh. Otherwise existing control is kept and the system word is read
        // directly.
        if (quietIdentify_ && config.bStatusBit2)
            StartStep(ReaderStep::ReleaseControl);
        else
            StartStep(config.bStatusBit2 ? ReaderStep::SystemWord : ReaderStep::TakeControl);
        break;
    case ReaderStep::ReleaseControl: StartStep(ReaderStep::TakeControl); break;
    case ReaderStep::TakeControl: StartStep(ReaderStep::SystemWord); break;
    case ReaderStep::SystemWord:
        config.decodeSystemWord(ReadWords());
        if (quietIdentify_)
            StartStep(ReaderStep::FrequencyCount);
        else if (config.bSPlugMismatch)
            StartStep(ReaderStep::SPlug);
        else
            Finish(OperationResult::Done);
        break;
    case ReaderStep::FrequencyCount:
        config.decodeFrequencyCountBlock(ReadWords());
        if (config.nFreqCountPending != 0)
            StartStep(ReaderStep::FrequencyList);
        else
            Finish(OperationResult::Done);
        break;
    case ReaderStep::FrequencyList:
        config.decodeFrequencyListBlock(ReadWords());
        if (config.bSPlugMismatch)
            StartStep(ReaderStep::SPlug);
        else
            Finish(OperationResult::Done);
        break;
    case ReaderStep::SPlug: Finish(OperationResult::Done); break;
    default: break;
    }
}

void CInstReader::StepVerify(const CModBusCommand* reply)
{
    if (step_ == ReaderStep::Begin) {
        StartStep(ReaderStep::ReadRange);
        return;
    }
    if (step_ != ReaderStep::ReadRange)
        return;
    if (reply) {
        SetStatusId(StringId::ready);
        Finish(OperationResult::Done);
        return;
    }
    if (verifyAttempts_ >= 8) {
        Finish(OperationResult::Failed);
        return;
    }
    // Alternates between the maximum and 9600. With a maximum of 115200, a failure there moves to
    // 9600 uncounted, and a failure at 9600 moves back and counts one, so an attempt covers both
    // speeds.
    const bool atSlowest = GetBaud() == 9600;
    changeBaudRate(atSlowest ? GetMaxBaud() : 9600);
    // A link whose speed cannot change (the socket) never reaches 9600, so each attempt counts.
    if (atSlowest || isSocketMode())
        ++verifyAttempts_;
    StartStep(ReaderStep::ReadRange);
}

void CInstReader::changeBaudRate(quint32 rate)
{
    // The base class switches first, so that the CR LF goes out at the new speed.
    CBaseInstReader::changeBaudRate(rate);
    if (operation_ == OpVerifyConnection && IsOpen())
        activePort().writeText("\r\n");
}

void CInstReader::Close(bool polite)
{
    if (host_)
        host_->OnLinkEnding();
    ClearMeasurementControl();
    const CInstConfig& config = *instConfig_;
    // A control taken in this cycle is released too, though no status has shown it yet.
    if (IsOpen() && config.haveReadBaseRegs() && (config.bStatusBit2 || tookControl_) && polite && !linkLost_) {
        CBasePortCom::pause(static_cast<int>(GetTickPeriod()));
        // WriteOne takes the value first and the register second, the reverse of the writeOne
        // helper in StartStep. The pauses keep one tick free before the write and two after it,
        // ahead of the base class closing the port.
        WriteOne(commandRelease, static_cast<quint16>(config.commandRegister()));
        CBasePortCom::pause(static_cast<int>(2 * GetTickPeriod()));
    }
    tookControl_ = false;
    CBaseSettableBaudInstReader::Close(polite);
}

// ---------------------------------------------------------------------------------------------
// Configuration, sweep table, function

OperationResult CInstReader::ResetSystemWord()
{
    const quint16 value = systemWordReset;
    // Writes the erase bit alone with the other bits zero, unlike the SystemWordReset step, which
    // combines it with the encoded system word.
    return WriteRegisters(&value, 1, systemWordRegister);
}

OperationResult CInstReader::WriteConfiguration()
{
    if (!Prepare(false))
        return OperationResult::Refused;
    SetOperation(OpWriteConfiguration);
    return RunTransferDialog();
}

void CInstReader::WriteConfigurationSoon()
{
    // During a transfer only a flag is set, so several requests merge into one write of the
    // configuration as it stands when StartPollCycle gets to it.
    if (transferRunning_)
        writeConfigDeferred_ = true;
    else
        WriteConfiguration();
}

bool CInstReader::StartPollCycle()
{
    if (writeConfigDeferred_) {
        // Cleared before the write, so a request that arrives while it runs is kept for a later
        // call. The false answer tells the caller that no polling cycle was started this time.
        writeConfigDeferred_ = false;
        WriteConfiguration();
        return false;
    }
    return CBaseSettableBaudInstReader::StartPollCycle();
}

void CInstReader::StepWriteConfiguration(const CModBusCommand* reply)
{
    if (step_ == ReaderStep::Begin) {
        StartStep(ReaderStep::SystemWordWrite);
    } else if (step_ == ReaderStep::SystemWordWrite) {
        // Cleared with or without a reply; a failed write shows only in the operation's result.
        instConfig_->bConfigWritePending = false;
        Finish(reply ? OperationResult::Done : OperationResult::Failed);
    }
}

OperationResult CInstReader::ReadSweepTable()
{
    if (!Prepare(true))
        return OperationResult::Refused;
    SetOperation(OpReadSweepTable);
    return RunTransferDialog();
}

OperationResult CInstReader::WriteSweepTable()
{
    if (!Prepare(false))
        return OperationResult::Refused;
    SetOperation(OpWriteSweepTable);
    return RunTransferDialog();
}

// A table the instrument refused to deliver leaves the one read before untouched.
void CInstReader::StepReadSweep(const CModBusCommand* reply)
{
    if (step_ == ReaderStep::Begin) {
        StartStep(ReaderStep::SweepTableRead);
    } else if (step_ == ReaderStep::SweepTableRead) {
        if (reply)
            instConfig_->decodeSweepTableBlock(ReadWords());
        Finish(reply ? OperationResult::Done : OperationResult::Failed);
    }
}

void CInstReader::StepWriteSweep(const CModBusCommand* reply)
{
    if (step_ == ReaderStep::Begin) {
        // Fewer than two frequencies: nothing to write.
        if (!StartStep(ReaderStep::SweepTableWrite) && operation_ != OpIdle)
            Finish(OperationResult::Refused);
    } else if (step_ == ReaderStep::SweepTableWrite) {
        Finish(reply ? OperationResult::Done : OperationResult::Failed);
    }
}

OperationResult CInstReader::SetFunction(int code)
{
    const quint16 registerNumber = static_cast<quint16>(instConfig_->functionRegister());
    const quint16 value = static_cast<quint16>(std::clamp(code, 0, 0xFFFF));
    // Other functions are a single register write whose result is returned. For the flexible loop,
    // Done says only that the write, the settling time and the identification were gone through,
    // not how they ended.
    if (code != MeasurementFunction::FlexLoop)
        return WriteRegisters(&value, 1, registerNumber);
    // The flexible loop changes what the instrument reports: identify it again.
    WriteOne(value, registerNumber);
    Wait(commandSettleMs);
    Identify(false);
    return OperationResult::Done;
}

// ---------------------------------------------------------------------------------------------
// Download of recordings

OperationResult CInstReader::DownloadRecordings()
{
    // Emptied before Prepare, so a refused download leaves no records of an earlier one behind.
    // That refusal is answered as Failed, not as Refused as in the other transfers.
    recordWords_.clear();
    recordCount_ = 0;
    recordAddress_ = recordingMemoryRegister;
    if (!Prepare(false))
        return OperationResult::Failed;
    statusText_ = formatStringId(StringId::transferPercent, 0);
    SetOperation(OpReadRecordings);
    return RunTransferDialog();
}

void CInstReader::AppendRecordWords(std::span<const quint16> words)
{
    // Adds the words directly behind those already read and leaves recordCount_ alone; the
    // download handler keeps count and address through their setters.
    recordWords_.insert(recordWords_.end(), words.begin(), words.end());
}
