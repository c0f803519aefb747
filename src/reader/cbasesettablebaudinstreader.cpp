/*
 * Finds the speed at which a silent instrument answers again, in a modal transfer nested inside
 * the operation that fell silent. MayContinue calls ResyncBaud, which puts the interrupted request
 * and the transfer fields aside; BaudSearch then shows the dialog while StepBaudSearch and
 * NextBaud read one register at one speed after another. During the search Finish ends the dialog,
 * not the interrupted operation, which is resumed or ended once the dialog has closed.
 */
#include "cbasesettablebaudinstreader.h"

#include "common/stringids.h"
#include "common/stringtable.h"
#include "measurement/cbaseinstconfig.h"
#include "reader/readerhost.h"
#include "reader/readertexts.h"
#include "reader/transferoperation.h"

#include <algorithm>

namespace {

constexpr quint16 searchRegister = 1;

} // namespace

CBaseSettableBaudInstReader::CBaseSettableBaudInstReader(CBaseInstConfig* configuration)
    : CBaseInstReader(configuration)
{
}

CBaseSettableBaudInstReader::~CBaseSettableBaudInstReader() = default;

bool CBaseSettableBaudInstReader::Open(int portIndex, quint32 baud, bool showError)
{
    if (!CBaseInstReader::Open(portIndex, baud, showError))
        return false;
    // Opening at 4800 therefore aims at 9600, and IsBaudSettled stays false until the link runs at
    // that speed.
    SetMaxBaud(std::max(baud, lowestMaxBaud));
    return true;
}

bool CBaseSettableBaudInstReader::StartNextQueued()
{
    return !searchDialogRunning_ && CBaseInstReader::StartNextQueued();
}

bool CBaseSettableBaudInstReader::IsBaudSettled() const
{
    return IsOpen() && GetBaud() == GetMaxBaud() && operation_ != OpBaudSearch;
}

void CBaseSettableBaudInstReader::Finish(OperationResult result)
{
    // The interrupted operation is still open underneath, so a result arriving now belongs to the
    // search; passing it to the base would end the wrong operation.
    if (searchDialogRunning_) {
        if (searchDialog_)
            searchDialog_->end(result);
        return;
    }
    CBaseInstReader::Finish(result);
}

bool CBaseSettableBaudInstReader::IsCheckDue()
{
    return operation_ != OpBaudSearch && CBaseInstReader::IsCheckDue();
}

TransferOperation* CBaseSettableBaudInstReader::ActiveTransfer() const
{
    return searchDialogRunning_ ? searchDialog_ : CBaseInstReader::ActiveTransfer();
}

bool CBaseSettableBaudInstReader::MayContinue(bool longRetry)
{
    if (!longRetry || operation_ == OpBaudSearch)
        return true;
    if (configuration_ && configuration_->haveReadBaseRegs())
        return false;
    if (isKnownDevice())
        return true;
    // On 0 ResyncBaud has already finished the interrupted operation, so the caller must not go on
    // with its request.
    if (ResyncBaud() == 0)
        return false;
    ResetResends();
    return true;
}

quint32 CBaseSettableBaudInstReader::ResyncBaud()
{
    if (isKnownDevice())
        return 1;
    linkGoodBaud_ = 0;
    // The search overwrites the request, the register range and the step, so both copies are taken
    // before registerStart_ changes.
    saveRequest();
    const TransferState interrupted = SaveTransferState();
    searchIndex_ = -1;
    registerStart_ = searchRegister;
    registerCount_ = 1;

    const OperationResult result = BaudSearch();
    searchIndex_ = -1;
    if (result == OperationResult::Done) {
        if (host_)
            host_->SetLinkBaud(GetBaud());
        resetReceive(true);
        restoreRequest();
        RestoreTransferState(interrupted);
        return GetBaud();
    }
    // Restored before Finish, so that the result ends the interrupted operation and not the
    // search.
    restoreRequest();
    RestoreTransferState(interrupted);
    DropLink();
    Finish(result);
    if (result == OperationResult::Refused) {
        SetLinkStatusId(StringId::noCommunication);
        linkLost_ = openFailed_ = false;
        MarkLinkBad();
    }
    return 0;
}

OperationResult CBaseSettableBaudInstReader::BaudSearch()
{
    // The interrupted transfer stays open underneath; Prepare must not finish it.
    transferRunning_ = false;
    if (!Prepare(true))
        return OperationResult::Failed;
    SetOperation(OpBaudSearch);
    SetStatusId(StringId::establishing);
    // The first three attempts stay at the present speed: sameSpeedAgain_ covers the first,
    // skipNextChange_ the second, and sameSpeedAgain_, set again by then, the third. From the
    // fourth on the rates follow, two attempts at each: 9600, 9600, 115200, 115200.
    sameSpeedAgain_ = true;
    skipNextChange_ = true;
    restartAllowed_ = true;
    if (!host_)
        return OperationResult::SearchGaveUp;
    TransferOperation search(
        loadString(StringId::verifying), [this] { return statusText_; }, [this] { Finish(OperationResult::Refused); });
    searchDialog_ = &search;
    searchDialogRunning_ = true;
    const OperationResult result = RunModal(search);
    searchDialogRunning_ = false;
    searchDialog_ = nullptr;
    if (result == OperationResult::Done) {
        // A speed found in the second pass still runs with the lengthened tick; this puts the
        // normal timing back.
        SetLinkTiming(GetBaud());
        NotifyTickPeriod();
    }
    return result;
}

void CBaseSettableBaudInstReader::StepBaudSearch(const CModBusCommand* reply)
{
    switch (step_) {
    case ReaderStep::PresetProbe: StartStep(ReaderStep::PresetProbeAgain); break;
    case ReaderStep::ReadRange:
        if (reply) {
            SetStatusId(StringId::ready);
            SetLinkStatusId(StringId::communicationOk);
            MarkLinkGood();
            resetReceive(true);
            Finish(OperationResult::Done);
            break;
        }
        [[fallthrough]];
    case ReaderStep::Begin:
        // Calls the base version because the override answers false for the whole search.
        if (CBaseInstReader::IsCheckDue())
            StartStep(ReaderStep::PresetProbe);
        else
            NextBaud();
        break;
    case ReaderStep::PresetProbeAgain: NextBaud(); break;
    default: break;
    }
}

bool CBaseSettableBaudInstReader::NextBaud()
{
    if (!searchDialogRunning_)
        return false;
    if (sameSpeedAgain_) {
        sameSpeedAgain_ = false;
    } else {
        sameSpeedAgain_ = true;
        if (skipNextChange_) {
            skipNextChange_ = false;
        } else {
            if (isKnownDevice()) {
                DropLink();
                SetLinkStatusId(StringId::noCommunication);
                MarkLinkBad();
                SetStatusId(StringId::ready);
                resetReceive(true);
                return false;
            }
            // With a maxBaud of 4800 the count is 6 and index 5 selects 4800; from 9600 up the
            // count is 5.
            const int rateCount = static_cast<int>(searchRates.size()) + (GetMaxBaud() < lowestMaxBaud ? 1 : 0);
            ++searchIndex_;
            if (searchIndex_ >= rateCount) {
                if (!restartAllowed_) {
                    SetStatusId(StringId::ready);
                    SetLinkStatusId(StringId::noCommunication);
                    resetReceive(true);
                    Finish(OperationResult::SearchGaveUp);
                    return false;
                }
                // From here the list runs a second time with the slower tick, and reaching its end
                // again gives up.
                restartAllowed_ = false;
                searchIndex_ = 0;
            }
            const quint32 rate = searchIndex_ < static_cast<int>(searchRates.size())
                ? searchRates[static_cast<size_t>(searchIndex_)]
                : GetMaxBaud();
            changeBaudRate(rate);
            SetLinkStatusText(formatStringId(StringId::tryingSpeed, static_cast<int>(rate)));
            MarkLinkBad();
        }
    }
    if (!restartAllowed_) {
        SetLinkTiming(GetBaud());
        // A delay of 20 becomes 250 and one of 100 becomes 300. SetLinkTiming runs first so that
        // the factor applies to the plain delay, not to one already tripled.
        timing_.interFrameDelay = std::max(3 * timing_.interFrameDelay, secondPassMinDelay);
        NotifyTickPeriod();
    }
    resetReceive(true);
    registerStart_ = searchRegister;
    registerCount_ = 1;
    SendRead();
    SetStep(ReaderStep::ReadRange);
    return true;
}
