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

// The attempt count restarts only for a new start or one that reverses a stop. Repeating a start
// that is already being watched keeps the attempts spent so far, so repeated calls cannot prolong
// the watch. The outcome flags are reset each time.
void CInstReader::RequestStart()
{
    if (stopRequested_ || !startRequested_)
        controlAttempts_ = 0;
    startRequested_ = true;
    stopRequested_ = false;
    startFailed_ = false;
    startShown_ = false;
}

// Mirror of RequestStart: repeating a pending stop keeps its attempt count, and the two request
// flags are never both set. The outcome of the last start is left as it was.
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

// Ends the sweep state together with the watch; startedMeasurement_ and the start's outcome flags
// are not touched here.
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
    StartStep(instConfig_->bStatusBit2 ? ReaderStep::SystemWord : ReaderStep::TakeControl);
}

// ---------------------------------------------------------------------------------------------
// Polling cycle

void CInstReader::StepPollCycle(const CModBusCommand* reply)
{
    CInstConfig& config = *instConfig_;
    switch (step_) {
    case ReaderStep::Begin: StartStep(ReaderStep::Header); break;
    case ReaderStep::Header:
        if (!reply) {
            // The instrument stopped answering the cycle.
            Finish(OperationResult::Done);
            // Finish comes first, so the cycle is already closed when the link goes down.
            Close(true);
            break;
        }
        if (TakeHeader())
            StartSpeedOrStatus();
        break;
    // The own speed changes only when the write was answered; without a reply the link stays at
    // the old speed, and the cycle goes on to the status block either way.
    case ReaderStep::LinkSpeed:
        if (reply)
            changeBaudRate(GetMaxBaud());
        StartStep(ReaderStep::StatusBlock);
        break;
    case ReaderStep::StatusBlock:
        // Saved before decoding, because the decoder replaces the program's setting with the
        // instrument's. With true saved and false decoded, the LongMeasurement step goes out to
        // bring the instrument back in line.
        savedLongMeasurement_ = config.bLongMeasurement;
        config.decodeStatusBlock(ReadWords(), quietIdentify_);
        if (config.bResultPending)
            startedMeasurement_ = false;
        // The instrument's long-measurement setting follows the program's, not the reverse.
        if (config.bLongMeasurement != savedLongMeasurement_)
            StartStep(savedLongMeasurement_ ? ReaderStep::LongMeasurement : ReaderStep::NormalMeasurement);
        else
            StartControlOrSystemWord();
        break;
    case ReaderStep::LongMeasurement:
    case ReaderStep::NormalMeasurement: StartControlOrSystemWord(); break;
    case ReaderStep::TakeControl: StartStep(ReaderStep::SystemWord); break;
    case ReaderStep::SystemWord:
        config.decodeSystemWord(ReadWords());
        StartStep(config.bSPlugMismatch ? ReaderStep::SPlug : ReaderStep::LiveBlock);
        break;
    case ReaderStep::SPlug: StartStep(ReaderStep::LiveBlock); break;
    case ReaderStep::LiveBlock: StepLiveBlock(); break;
    case ReaderStep::TakeResult: StepSweep(); break;
    // The StopRequest and SweepFrequency steps that StepSweep sends also land here, which ends the
    // cycle after them.
    default: Finish(OperationResult::Done); break;
    }
}

void CInstReader::StepLiveBlock()
{
    const CInstConfig& config = *instConfig_;
    // While a stop is pending and the measurement still runs, the method returns before the live
    // block is decoded or the cycle counted. With maxControlAttempts at 3, the first three such
    // cycles end quietly and the fourth reports the error and drops the link.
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
    ++cyclesCompleted_;
    if (startRequested_) {
        // Outside a sweep, the first live block without a measurement in progress already fails
        // the start. During a sweep, attempts 1 to 3 read the block again and the fourth gives up.
        if (!config.bMeasurementInProgress) {
            ++controlAttempts_;
            if (sweepRunning_ && controlAttempts_ <= maxControlAttempts) {
                // Stay on this step: the engine reads the live block again after its time-out.
                registerStart_ = firstRegister_;
                // The whole block is outstanding again and nothing counts as received, so the
                // repeat starts from the first register.
                registerCount_ = liveBlockWords;
                remaining_ = liveBlockWords;
                receivedCount_ = 0;
                return;
            }
            ShowMessageId(StringId::cannotStart, MessageFlags::IconError);
            ClearMeasurementControl();
            // Set after the watch is cleared and before Finish, so the outcome is in place when
            // the operation ends.
            startFailed_ = true;
            Finish(OperationResult::Done);
            return;
        }
        // The start has shown; a measurement that ends later is no failed start.
        ClearWatch();
        startShown_ = true;
    }
    if (config.bMeasurementInProgress && config.bStatusBit0)
        StartStep(ReaderStep::TakeResult);
    else
        Finish(OperationResult::Done);
}

void CInstReader::StepSweep()
{
    // The order of the tests matters: outside a sweep TakeNewResult is not called, so no result is
    // consumed here.
    if (!sweepRunning_ || !host_ || !host_->TakeNewResult()) {
        Finish(OperationResult::Done);
        return;
    }
    // Counting from zero, the first three new results just end the cycle; the fourth completes the
    // point.
    if (++sweepHits_ < resultsPerSweepPoint) {
        Finish(OperationResult::Done);
        return;
    }
    host_->OnSweepPointComplete();
    sweepFrequency_ = instConfig_->nextSweptFrequencyAbove(sweepFrequency_);
    // Zero means that no swept frequency lies above the current one, so the sweep is over. The
    // flag is cleared before the host is told, so IsSweepRunning already answers false inside the
    // callback.
    if (sweepFrequency_ == 0) {
        sweepRunning_ = false;
        host_->OnSweepFinished();
        StartStep(ReaderStep::StopRequest);
        return;
    }
    // Here the sweep position moves on, but no frequency is written to the instrument.
    if (KeepsFrequency()) {
        Finish(OperationResult::Done);
        return;
    }
    StartStep(ReaderStep::SweepFrequency);
}

// ---------------------------------------------------------------------------------------------
// Starting and stopping

OperationResult CInstReader::StartSweep()
{
    const int first = instConfig_->nextSweptFrequencyAbove(0);
    if (first == 0)
        return OperationResult::Refused;
    // The sweep state must be set before StartMeasurement, which would otherwise overwrite
    // sweepFrequency_ with the configured frequency. A sweep without frequencies has been refused
    // by then, leaving the state unchanged.
    sweepFrequency_ = first;
    sweepRunning_ = true;
    sweepHits_ = 0;
    return StartMeasurement();
}

OperationResult CInstReader::StartMeasurement()
{
    CInstConfig& config = *instConfig_;
    if (host_) {
        host_->OnLiveTimeBaseRestarted();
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

// Each step leads to the next whether or not a reply came. A manual start without distances runs
// PrepareStart, SweepFrequency, TestVoltage, StartRequest; automatic mode adds AutomaticStart
// after the frequency, and needed distances go just before the test voltage. DC two-wire
// compensation goes straight to StartRequest.
void CInstReader::StepStartMeasurement(const CModBusCommand*)
{
    const CInstConfig& config = *instConfig_;
    const auto afterFrequency = [&] {
        if (config.bAutoMode)
            StartStep(ReaderStep::AutomaticStart);
        else
            StartStep(NeedsDistanceStep() ? ReaderStep::Distances : ReaderStep::TestVoltage);
    };
    switch (step_) {
    case ReaderStep::Begin:
        StartStep(config.effectiveFunction() == MeasurementFunction::DcTwoWireCompensation ? ReaderStep::StartRequest
                                                                                           : ReaderStep::PrepareStart);
        break;
    case ReaderStep::PrepareStart:
        if (KeepsFrequency())
            afterFrequency();
        else
            StartStep(ReaderStep::SweepFrequency);
        break;
    case ReaderStep::SweepFrequency: afterFrequency(); break;
    case ReaderStep::AutomaticStart:
        StartStep(NeedsDistanceStep() ? ReaderStep::Distances : ReaderStep::TestVoltage);
        break;
    case ReaderStep::Distances: StartStep(ReaderStep::TestVoltage); break;
    case ReaderStep::TestVoltage: StartStep(ReaderStep::StartRequest); break;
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
    // The watch is armed even if the write failed; later polling cycles then find out whether the
    // measurement really ended. The caller still gets the result of the write.
    RequestStop();
    return result;
}
