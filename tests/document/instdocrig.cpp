/*
 * Joins a real document to the tester simulator and drives it without a user interface. The
 * constructor replaces the link's clock and pause function, and both share a counter of skipped
 * milliseconds, so waits pass without being slept through. Tests start the simulator, store its
 * port, connect and then call tick, directly or through tickUntil and drainQueue, to move requests
 * and replies along.
 */
#include "instdocrig.h"

#include "common/msclock.h"
#include "common/settingskeys.h"
#include "link/cbaseportcom.h"
#include "link/porttable.h"
#include "scriptedprompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

DocumentRig::DocumentRig()
{
    // The link's clock runs in real time (the tester answers in real time), but jumps over the
    // reader's pauses and settle waits, which a simulator on a pseudo-terminal does not need.
    const quint32 start = MsClock::now();
    realClock_.start();
    MsClock::setSource([this, start] { return start + quint32(realClock_.elapsed()) + skippedMs_; });
    CBasePortCom::setPauseFunction([this](int ms) { skippedMs_ += quint32(std::max(ms, 0)); });
    document = std::make_unique<CInstDoc>();
    document->SetMainFrame(&frame);
    document->InitDocument();
    // Keeps the link working while a scripted transfer dialog is open, when the test itself cannot
    // tick.
    scriptedPrompts().transferPump = [this](TransferProgress&) { tick(); };
}

DocumentRig::~DocumentRig()
{
    scriptedPrompts().transferPump = {};
    // The document goes first, while the simulator and the replaced clock still exist. The hooks
    // capture this rig, so they must be cleared before it disappears.
    document.reset();
    simulator.stop();
    CBasePortCom::setPauseFunction({});
    MsClock::setSource({});
}

int DocumentRig::startSimulator(const testersim::SimulatorOptions& options)
{
    const testersim::StartResult started = simulator.start(options);
    if (!started.ok)
        return 0;
    portNumber_ = PortTable::assignPortNumber(QString::fromStdString(started.address));
    return portNumber_;
}

void DocumentRig::rememberPort(int baud)
{
    SettingsKeys::PreferredPort.write(portNumber_ - 1);
    SettingsKeys::ComPort.write(portNumber_ - 1);
    SettingsKeys::PreferredRate.write(baud);
    SettingsKeys::BpsRate.write(baud);
}

bool DocumentRig::connect()
{
    document->StartUp(true);
    return document->Reader().IsOpen() && document->Configuration().haveReadBaseRegs();
}

void DocumentRig::tick()
{
    QCoreApplication::processEvents(); // the tester's reply first, then the tick it belongs to
    // Adds the reader's remaining wait to the clock, so the tick that follows finds its request
    // due.
    skippedMs_ += document->Reader().WaitRemainingMs();
    document->OnTimerTick();
    QCoreApplication::processEvents();
    QThread::usleep(300);
}

bool DocumentRig::tickUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > timeoutMs)
            return false;
        tick();
    }
    return true;
}

bool DocumentRig::drainQueue()
{
    CInstReader& reader = document->Reader();
    // An empty queue is not enough: the last request may still be awaiting its reply.
    return tickUntil([&] { return reader.QueuedCount() == 0 && reader.IsIdle(); });
}

std::vector<testersim::LoggedRequest> DocumentRig::writesTo(uint16_t registerNumber) const
{
    std::vector<testersim::LoggedRequest> writes;
    for (const testersim::LoggedRequest& request : simulator.requestLog()) {
        // Modbus functions 6 and 16 write one and several registers.
        const bool isWrite = request.function == 6 || request.function == 16;
        if (isWrite && request.start == registerNumber)
            writes.push_back(request);
    }
    return writes;
}
