#pragma once

#include "reader/cbaseinstreader.h"

#include <array>

// The reader for a link whose speed is uncertain: it aims at the highest speed the instrument
// accepts (maxBaud), tells whether the link runs at it, and when an instrument that is not in
// the device list stops answering before it has been identified, searches for a speed at which
// it answers again (operation 2, in a modal transfer of its own).
class CBaseSettableBaudInstReader : public CBaseInstReader {
public:
    // The speeds tried, in order; maxBaud itself is tried sixth when it is below 9600.
    static constexpr std::array<quint32, 5> searchRates{9600, 115200, 57600, 38400, 19200};
    static constexpr quint32 lowestMaxBaud = 9600;
    // The slowest tick of the second pass through the speeds.
    static constexpr quint32 secondPassMinDelay = 250;

    explicit CBaseSettableBaudInstReader(CBaseInstConfig* configuration);
    ~CBaseSettableBaudInstReader() override;

    bool Open(int portIndex, quint32 baud, bool showError) override;
    // Nothing queued starts while the speed is being searched.
    bool StartNextQueued() override;
    bool IsBaudSettled() const override;
    void Finish(OperationResult result) override;

    // Searches the speed again; the speed found, 1 at once for a device-list port (its speed is
    // fixed), 0 when nothing answered or the search was cancelled (the link is then dropped).
    quint32 ResyncBaud();
    bool IsSearching() const { return searchDialogRunning_; }

protected:
    bool IsCheckDue() override;
    // Asked when a step's eighth send went unanswered: an identified instrument gives up; an
    // unidentified one on a port outside the device list gets a baud-rate search, and when it
    // finds the speed the interrupted request goes on at that speed with a fresh count of sends.
    bool MayContinue(bool longRetry) override;
    TransferOperation* ActiveTransfer() const override;

    OperationResult BaudSearch();
    void StepBaudSearch(const CModBusCommand* reply);
    bool NextBaud();

private:
    // The search's transfer; it lives on the stack of BaudSearch.
    TransferOperation* searchDialog_ = nullptr;
    bool searchDialogRunning_ = false;
    bool restartAllowed_ = false;
    bool sameSpeedAgain_ = false;
    bool skipNextChange_ = false;
    int searchIndex_ = -1;
};
