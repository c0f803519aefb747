#include "simulatorrig.h"

#include "common/msclock.h"
#include "link/cbaseportcom.h"
#include "link/porttable.h"

#include "scriptedprompts.h"

#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace {

// How long a tick waits at most for the simulator to deal with a request and for the reply it
// owes to arrive. The waits end as soon as that has happened; the bounds only matter when the
// simulator thread is starved on a loaded machine.
constexpr int heardWaitMs = 10000;
constexpr int replyWaitMs = 2000;

// The simulator has dealt with what arrived: it heard a request, or dropped bytes sent at
// another speed, or decoded a frame that was not addressed to it.
bool dealtWith(const testersim::TesterSimulator& simulator, size_t requestsBefore,
               const testersim::LinkStatistics& before)
{
    if (simulator.requestCount() > requestsBefore || !simulator.running())
        return true;
    const testersim::LinkStatistics now = simulator.statistics();
    return now.bytesAtWrongSpeed != before.bytesAtWrongSpeed || now.framesDecoded != before.framesDecoded
        || now.framesRejected != before.framesRejected;
}

} // namespace

SimulatorRig::SimulatorRig(testersim::SimulatorOptions options)
{
    MsClock::setSource([this] { return clock_; });
    CBasePortCom::setPauseFunction([this](int ms) { clock_ += static_cast<quint32>(std::max(ms, 0)); });
    reader = std::make_unique<CInstReader>(&config);
    reader->AttachHost(&host);
    options.transport = testersim::SimulatorOptions::Transport::Pty;
    const testersim::StartResult result = simulator.start(options);
    started_ = result.ok;
    path_ = result.address;
}

SimulatorRig::~SimulatorRig()
{
    reader.reset();
    simulator.stop();
    CBasePortCom::setPauseFunction({});
    MsClock::setSource({});
}

bool SimulatorRig::open(quint32 baud)
{
    const int number = PortTable::assignPortNumber(QString::fromStdString(path_));
    return started_ && number > 0 && reader->Open(number - 1, baud, false);
}

void SimulatorRig::settle(size_t requestsBefore, const testersim::LinkStatistics& before)
{
    const size_t repliesBefore = before.repliesSent;
    QElapsedTimer timer;
    timer.start();
    while (!dealtWith(simulator, requestsBefore, before) && timer.elapsed() < heardWaitMs)
        std::this_thread::yield();
    const std::vector<testersim::LoggedRequest> log = simulator.requestLog();
    if (log.size() <= requestsBefore || log.back().fault == testersim::Fault::Silent
        || log.back().fault == testersim::Fault::Drop)
        return;
    timer.restart();
    while (simulator.statistics().repliesSent <= repliesBefore && timer.elapsed() < replyWaitMs)
        std::this_thread::yield();
    // The pty hands the reply on asynchronously: wait until the reader's side holds all of it (the
    // port may have taken part of it in already, while the request was being written).
    quint32 queued = 0;
    int stable = 0;
    timer.restart();
    while (stable < 3 && timer.elapsed() < replyWaitMs) {
        const quint32 now = reader->serialPort().getInputQueued();
        stable = (now > 0 && now == queued) ? stable + 1 : 0;
        queued = now;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void SimulatorRig::tick()
{
    const size_t requestsBefore = simulator.requestCount();
    const testersim::LinkStatistics before = simulator.statistics();
    clock_ += std::max<quint32>(reader->GetTickPeriod(), 1);
    const bool inCycle = reader->IsInCycle();
    if (!inCycle) {
        if (!reader->IsIdle()) {
            reader->Service();
        } else if (!(config.haveReadBaseRegs() && reader->StartNextQueued())) {
            reader->StartPollCycle();
        }
    } else {
        reader->Service();
    }
    // A request went out in this tick when its send time is now.
    if (reader->IsOpen() && reader->elapsedSinceSend() <= 1)
        settle(requestsBefore, before);
}

void SimulatorRig::pumpTransfers()
{
    scriptedPrompts().transferPump = [this](TransferProgress&) { tick(); };
}

void SimulatorRig::runCycles(int count)
{
    for (int done = 0; done < count && reader->IsOpen(); ++done) {
        tick(); // an idle reader starts a cycle (or a queued operation)
        runUntilIdle();
    }
}

void SimulatorRig::runUntilIdle(int limit)
{
    for (int i = 0; i < limit && !reader->IsIdle(); ++i)
        tick();
}

std::vector<testersim::LoggedRequest> SimulatorRig::requests(int function) const
{
    std::vector<testersim::LoggedRequest> selected;
    for (const testersim::LoggedRequest& request : simulator.requestLog()) {
        if (request.function == function)
            selected.push_back(request);
    }
    return selected;
}
