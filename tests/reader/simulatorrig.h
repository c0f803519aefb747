#pragma once

#include "readerrig.h"

#include "simulator/testersimulator.h"

#include <memory>

// A reader against the tester simulator on a pseudo-terminal. The reader's clock is the test's
// and moves by one tick period per tick; after a tick that sent a request the rig waits (briefly,
// bounded) until the simulator has heard it and its reply has reached the reader's side, so the
// exchange rules run tick for tick without waiting out the tick periods.
class SimulatorRig {
public:
    explicit SimulatorRig(testersim::SimulatorOptions options = {});
    ~SimulatorRig();

    bool started() const { return started_; }
    bool open(quint32 baud = 38400);

    // One tick of the document's pump: a foreground operation is serviced; an idle reader
    // starts the next queued operation or a polling cycle.
    void tick();
    // Ticks for the modal transfers the reader runs.
    void pumpTransfers();
    // Polling cycles until count have finished.
    void runCycles(int count);
    // Ticks until the reader is idle again (bounded).
    void runUntilIdle(int limit = 5000);

    // The simulator's log of the requests of one function (3 or 16) heard so far.
    std::vector<testersim::LoggedRequest> requests(int function) const;

    testersim::TesterSimulator simulator;
    FakeReaderHost host;
    CInstConfig config;
    std::unique_ptr<CInstReader> reader;

private:
    void settle(size_t requestsBefore, const testersim::LinkStatistics& before);

    bool started_ = false;
    std::string path_;
    quint32 clock_ = 100000;
};
