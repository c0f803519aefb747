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
    if (!(tenths > 0))
        return 0;
    return tenths >= 65535.0 ? 65535 : static_cast<quint16>(tenths + 0.5);
}

} // namespace

CInstReader::CInstReader(CInstConfig* configuration)
    : CBaseSettableBaudInstReader(configuration), instConfig_(configuration)
{
}

CInstReader::~CInstReader() = default;

// ---------------------------------------------------------------------------------------------
// Step table

bool CInstReader::StartReadAt(qint32 step, quint32 firstRegister, quint32 count)
{
    if (count == 0 || count > maxRegisters || firstRegister + count - 1 > 0xFFFF)
        return false;
    SetStep(step);
    registerStart_ = firstRegister;
    registerCount_ = count;
    StartRead();
    return true;
}

bool CInstReader::StartWriteAt(qint32 step, quint32 firstRegister, std::span<const quint16> values)
{
    if (values.empty() || values.size() > maxRegisters || firstRegister + values.size() - 1 > 0xFFFF)
        return false;
    SetStep(step);
    registerStart_ = firstRegister;
    registerCount_ = static_cast<quint32>(values.size());
    std::copy(values.begin(), values.end(), writeValues_->begin());
    if (values.size() == 1)
        SendWriteOne();
    else
        StartWriteMany();
    return true;
}

bool CInstReader::StartStep(qint32 step)
{
    CInstConfig& config = *instConfig_;
    const bool beforeIdentification = step == 2 || step == 7 || step == 9 || step == 37;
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
    case 2:
    case 8:
    case 9:
    case 37: return StartReadAt(step, registerStart_, registerCount_);
    case 5: return writeOne(systemWordRegister, config.encodeSystemWord() | systemWordReset);
    case 7: dataChanged_ = false; return StartReadAt(step, headerRegister, headerWords);
    case 10: return StartReadAt(step, statusBlockRegister, static_cast<quint32>(config.statusBlockLength()));
    case 11: return StartReadAt(step, systemWordRegister, 1);
    case 12: return StartReadAt(step, liveBlockRegister, liveBlockWords);
    case 13: return StartReadAt(step, frequencyCountRegister, 2);
    case 14: {
        // Never more slots than the list can hold.
        const int slotCount = std::clamp(config.nFreqCountPending, 0, static_cast<int>(maxListFrequencies));
        return StartReadAt(step, frequencyListRegister, 2 * static_cast<quint32>(slotCount));
    }
    case 15: return StartReadAt(step, bankRegister, 1);
    case 16: return writeOne(systemWordRegister, config.encodeSystemWord());
    case 17:
        if (!writeCommand(commandTakeControl))
            return false;
        Wait(commandSettleMs);
        return true;
    case 18:
        if (!writeCommand(commandRelease))
            return false;
        Wait(commandSettleMs);
        return true;
    case 19: return writeCommand(commandTakeResult);
    case 20:
        if (config.bAutoMode)
            ClearWatch();
        else
            RequestStart();
        return writeOne(measurementControlRegister, controlStart);
    case 21: RequestStop(); return writeOne(measurementControlRegister, controlStop);
    case 22: return writeCommand(config.nUVAR == 32 ? commandHighVoltage : commandLowVoltage);
    case 23: return writeCommand(commandPrepareStart);
    case 24: return writeCommand(commandAutomatic);
    case 25: return writeOne(linkSpeedRegister, static_cast<quint16>(std::min<quint32>(GetMaxBaud() / 100, 0xFFFF)));
    case 26: return StartReadAt(step, recordAddress_, recordHeadWords);
    case 27: return StartReadAt(step, recordAddress_, recordWords);
    case 28: return StartReadAt(step, sweepTableRegister, sweepTableWords);
    case 29: {
        std::vector<quint16> table(sweepTableWords);
        const int count = host_ ? host_->BuildSweepList(table.data(), sweepTableWords) : 0;
        table.resize(static_cast<size_t>(std::clamp(count, 0, static_cast<int>(sweepTableWords))));
        return StartWriteAt(step, sweepTableRegister, table);
    }
    case 30: {
        sweepHits_ = 0;
        int hz = sweepFrequency_;
        if (config.bOldFirmware && hz == 513)
            hz = 512;
        if (!writeOne(static_cast<quint32>(config.frequencyRegister()),
                      static_cast<quint16>(std::clamp(hz, 0, 0xFFFF))))
            return false;
        config.nFreq = sweepFrequency_;
        return true;
    }
    case 31: {
        const CInstConfig::DistanceNeeds needs = config.distancesNeeded(true);
        const quint16 d = tenthsOf(config.distanceDDisplay());
        const quint16 a = tenthsOf(config.distanceADisplay());
        if (needs.d) {
            const std::array<quint16, 2> both{d, a};
            return StartWriteAt(step, distanceDRegister, std::span<const quint16>(both.data(), needs.a ? 2 : 1));
        }
        return writeOne(distanceARegister, a);
    }
    case 32:
        if (!writeCommand(commandLongMeasurement))
            return false;
        config.bLongMeasurement = true;
        return true;
    case 33:
        if (!writeCommand(commandNormalMeasurement))
            return false;
        config.bLongMeasurement = false;
        return true;
    case 34:
        config.bSPlugMismatch = false;
        return writeCommand(config.bUIN_S_Plug ? commandSPlugUsed : commandSPlugUnused);
    case 35:
    case 36: {
        const quint16 bank = (step == 35 ? 2 : 0) | (config.bReaderFlag ? 1 : 0);
        return writeOne(bankRegister, bank);
    }
    default: return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void CInstReader::Complete(const CModBusCommand* reply)
{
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
    StartStep(getBaud() != GetMaxBaud() ? 25 : 10);
}

void CInstReader::StepIdentify(const CModBusCommand* reply)
{
    CInstConfig& config = *instConfig_;
    if (!reply && step_ != 1 && step_ != 2 && step_ != 7 && step_ != 17 && step_ != 37)
        return;
    switch (step_) {
    case 1: StartStep(7); break;
    case 7:
        if (!reply) {
            Finish(OperationResult::Failed);
            break;
        }
        if (TakeHeader())
            StartSpeedOrStatus();
        break;
    case 25:
        changeBaudRate(GetMaxBaud());
        StartStep(10);
        break;
    case 10:
        config.decodeStatusBlock(ReadWords(), quietIdentify_);
        if (quietIdentify_ && config.bStatusBit2)
            StartStep(18);
        else
            StartStep(config.bStatusBit2 ? 11 : 17);
        break;
    case 18: StartStep(17); break;
    case 17: StartStep(11); break;
    case 11:
        config.decodeSystemWord(ReadWords());
        if (quietIdentify_)
            StartStep(13);
        else if (config.bSPlugMismatch)
            StartStep(34);
        else
            Finish(OperationResult::Done);
        break;
    case 13:
        config.decodeFrequencyCountBlock(ReadWords());
        if (config.nFreqCountPending != 0)
            StartStep(14);
        else
            Finish(OperationResult::Done);
        break;
    case 14:
        config.decodeFrequencyListBlock(ReadWords());
        if (config.bSPlugMismatch)
            StartStep(34);
        else
            Finish(OperationResult::Done);
        break;
    case 34: Finish(OperationResult::Done); break;
    default: break;
    }
}

void CInstReader::StepVerify(const CModBusCommand* reply)
{
    if (step_ == 1) {
        StartStep(9);
        return;
    }
    if (step_ != 9)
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
    const bool atSlowest = getBaud() == 9600;
    changeBaudRate(atSlowest ? GetMaxBaud() : 9600);
    // A link whose speed cannot change (the socket) never reaches 9600, so each attempt counts.
    if (atSlowest || isSocketMode())
        ++verifyAttempts_;
    StartStep(9);
}

void CInstReader::changeBaudRate(quint32 rate)
{
    CBaseInstReader::changeBaudRate(rate);
    if (operation_ == OpVerifyConnection && isOpen())
        activePort().writeText("\r\n");
}

void CInstReader::Close(bool polite)
{
    if (host_)
        host_->OnLinkEnding();
    ClearMeasurementControl();
    const CInstConfig& config = *instConfig_;
    if (isOpen() && config.haveReadBaseRegs() && config.bStatusBit2 && polite && !linkLost_) {
        CBasePortCom::pause(static_cast<int>(GetTickPeriod()));
        WriteOne(commandRelease, static_cast<quint16>(config.commandRegister()));
        CBasePortCom::pause(static_cast<int>(2 * GetTickPeriod()));
    }
    CBaseSettableBaudInstReader::Close(polite);
}

// ---------------------------------------------------------------------------------------------
// Configuration, sweep table, function

OperationResult CInstReader::ResetSystemWord()
{
    const quint16 value = systemWordReset;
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
    if (transferRunning_)
        writeConfigDeferred_ = true;
    else
        WriteConfiguration();
}

bool CInstReader::StartPollCycle()
{
    if (writeConfigDeferred_) {
        writeConfigDeferred_ = false;
        WriteConfiguration();
        return false;
    }
    return CBaseSettableBaudInstReader::StartPollCycle();
}

void CInstReader::StepWriteConfiguration(const CModBusCommand* reply)
{
    if (step_ == 1) {
        StartStep(16);
    } else if (step_ == 16) {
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
    if (step_ == 1) {
        StartStep(28);
    } else if (step_ == 28) {
        if (reply)
            instConfig_->decodeSweepTableBlock(ReadWords());
        Finish(reply ? OperationResult::Done : OperationResult::Failed);
    }
}

void CInstReader::StepWriteSweep(const CModBusCommand* reply)
{
    if (step_ == 1) {
        // Fewer than two frequencies: nothing to write.
        if (!StartStep(29) && operation_ != OpIdle)
            Finish(OperationResult::Refused);
    } else if (step_ == 29) {
        Finish(reply ? OperationResult::Done : OperationResult::Failed);
    }
}

OperationResult CInstReader::SetFunction(int code)
{
    const quint16 registerNumber = static_cast<quint16>(instConfig_->functionRegister());
    const quint16 value = static_cast<quint16>(std::clamp(code, 0, 0xFFFF));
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
    recordWords_.insert(recordWords_.end(), words.begin(), words.end());
}
