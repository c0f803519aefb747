// The earth tester's polling cycle and measurement control: the background cycle that reads the
// header, status, system word and live block and repairs what is out of line on the way, the
// start/stop watch, the frequency sweep, and operation 12 (start a measurement).
#include "cinstreader.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "measurement/cinstconfig.h"
#include "reader/readerhost.h"

namespace {

constexpr int twoClampModel = 5711;

} // namespace

void CInstReader::RequestStart()
{
    if (stopRequested_ || !startRequested_)
        controlAttempts_ = 0;
    startRequested_ = true;
    stopRequested_ = false;
}

void CInstReader::RequestStop()
{
    if (startRequested_ || !stopRequested_)
        controlAttempts_ = 0;
    stopRequested_ = true;
    startRequested_ = false;
}

void CInstReader::ClearWatch()
{
    startRequested_ = stopRequested_ = false;
    controlAttempts_ = 0;
}

void CInstReader::ClearMeasurementControl()
{
    sweepRunning_ = false;
    sweepHits_ = 0;
    ClearWatch();
}

bool CInstReader::KeepsFrequency() const
{
    return instConfig_->effectiveFunction() == MeasurementFunction::TwoClamp && instConfig_->ModelNum == twoClampModel;
}

bool CInstReader::NeedsDistanceStep() const
{
    const CInstConfig& config = *instConfig_;
    const CInstConfig::DistanceNeeds needs = config.distancesNeeded(true);
    return (needs.d || needs.a) && !config.bOldFirmware && config.effectiveFunction() != MeasurementFunction::ThreePole;
}

void CInstReader::StartControlOrSystemWord()
{
    StartStep(instConfig_->bStatusBit2 ? 11 : 17);
}

// ---------------------------------------------------------------------------------------------
// Polling cycle

void CInstReader::StepPollCycle(const CModBusCommand* reply)
{
    CInstConfig& config = *instConfig_;
    switch (step_) {
    case 1: StartStep(7); break;
    case 7:
        if (!reply) {
            // The instrument stopped answering the cycle.
            Finish(OperationResult::Done);
            Close(true);
            break;
        }
        if (TakeHeader())
            StartSpeedOrStatus();
        break;
    case 25:
        if (reply)
            changeBaudRate(GetMaxBaud());
        StartStep(10);
        break;
    case 10:
        savedLongMeasurement_ = config.bLongMeasurement;
        config.decodeStatusBlock(ReadWords(), quietIdentify_);
        if (config.bResultPending)
            startedMeasurement_ = false;
        // The instrument's long-measurement setting follows the program's, not the reverse.
        if (config.bLongMeasurement != savedLongMeasurement_)
            StartStep(savedLongMeasurement_ ? 32 : 33);
        else
            StartControlOrSystemWord();
        break;
    case 32:
    case 33: StartControlOrSystemWord(); break;
    case 17: StartStep(11); break;
    case 11:
        config.decodeSystemWord(ReadWords());
        StartStep(config.bSPlugMismatch ? 34 : 12);
        break;
    case 34: StartStep(12); break;
    case 12: StepLiveBlock(); break;
    case 19: StepSweep(); break;
    default: Finish(OperationResult::Done); break;
    }
}

void CInstReader::StepLiveBlock()
{
    const CInstConfig& config = *instConfig_;
    if (stopRequested_) {
        if (config.bMeasurementInProgress) {
            if (++controlAttempts_ > maxControlAttempts) {
                ShowMessageId(StringId::cannotStop, MessageFlags::IconError);
                DropLink();
            }
            Finish(OperationResult::Done);
            return;
        }
        // The stop has shown.
        ClearWatch();
    }
    if (host_)
        host_->DecodeLiveBlock(ReadWords());
    if (startRequested_) {
        if (!config.bMeasurementInProgress) {
            ++controlAttempts_;
            if (sweepRunning_ && controlAttempts_ <= maxControlAttempts) {
                // Stay on this step: the engine reads the live block again after its time-out.
                registerStart_ = firstRegister_;
                registerCount_ = liveBlockWords;
                remaining_ = liveBlockWords;
                receivedCount_ = 0;
                return;
            }
            ShowMessageId(StringId::cannotStart, MessageFlags::IconError);
            ClearMeasurementControl();
            Finish(OperationResult::Done);
            return;
        }
        // The start has shown; a measurement that ends later is no failed start.
        ClearWatch();
    }
    if (config.bMeasurementInProgress && config.bStatusBit0)
        StartStep(19);
    else
        Finish(OperationResult::Done);
}

void CInstReader::StepSweep()
{
    if (!sweepRunning_ || !host_ || !host_->TakeNewResult()) {
        Finish(OperationResult::Done);
        return;
    }
    if (++sweepHits_ < resultsPerSweepPoint) {
        Finish(OperationResult::Done);
        return;
    }
    host_->OnSweepPointComplete();
    sweepFrequency_ = instConfig_->nextSweptFrequencyAbove(sweepFrequency_);
    if (sweepFrequency_ == 0) {
        sweepRunning_ = false;
        host_->OnSweepFinished();
        StartStep(21);
        return;
    }
    if (KeepsFrequency()) {
        Finish(OperationResult::Done);
        return;
    }
    StartStep(30);
}

// ---------------------------------------------------------------------------------------------
// Starting and stopping

OperationResult CInstReader::StartSweep()
{
    const int first = instConfig_->nextSweptFrequencyAbove(0);
    if (first == 0)
        return OperationResult::Refused;
    sweepFrequency_ = first;
    sweepRunning_ = true;
    sweepHits_ = 0;
    return StartMeasurement();
}

OperationResult CInstReader::StartMeasurement()
{
    CInstConfig& config = *instConfig_;
    if (host_) {
        host_->OnClockChanged();
        if (!config.bAutoMode && !sweepRunning_)
            host_->ShowTrendView();
    }
    if (!sweepRunning_)
        sweepFrequency_ = config.nFreq;
    startedMeasurement_ = true;
    // The live data restarts with the new measurement (announced afterwards).
    refreshAfterOperation_ = true;
    return Run(OpStartMeasurement, false);
}

void CInstReader::StepStartMeasurement(const CModBusCommand*)
{
    const CInstConfig& config = *instConfig_;
    const auto afterFrequency = [&] {
        if (config.bAutoMode)
            StartStep(24);
        else
            StartStep(NeedsDistanceStep() ? 31 : 22);
    };
    switch (step_) {
    case 1: StartStep(config.effectiveFunction() == MeasurementFunction::DcTwoWireCompensation ? 20 : 23); break;
    case 23:
        if (KeepsFrequency())
            afterFrequency();
        else
            StartStep(30);
        break;
    case 30: afterFrequency(); break;
    case 24: StartStep(NeedsDistanceStep() ? 31 : 22); break;
    case 31: StartStep(22); break;
    case 22: StartStep(20); break;
    default: Finish(OperationResult::Done); break;
    }
}

OperationResult CInstReader::StopMeasurement()
{
    const quint16 stop = controlStop;
    const OperationResult result = WriteRegisters(&stop, 1, measurementControlRegister);
    if (sweepRunning_) {
        sweepRunning_ = false;
        if (host_)
            host_->OnSweepFinished();
    }
    RequestStop();
    return result;
}
