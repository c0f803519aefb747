#include "instdocrig.h"

#include "common/settingskeys.h"
#include "link/porttable.h"
#include "scriptedprompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

DocumentRig::DocumentRig() : document(std::make_unique<CInstDoc>())
{
    document->SetMainFrame(&frame);
    document->InitDocument();
    scriptedPrompts().transferPump = [this](TransferProgress&) { tick(); };
}

DocumentRig::~DocumentRig()
{
    scriptedPrompts().transferPump = {};
    document.reset();
    simulator.stop();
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
    return tickUntil([&] { return reader.QueuedCount() == 0 && reader.IsIdle(); });
}

std::vector<testersim::LoggedRequest> DocumentRig::writesTo(uint16_t registerNumber) const
{
    std::vector<testersim::LoggedRequest> writes;
    for (const testersim::LoggedRequest& request : simulator.requestLog()) {
        const bool isWrite = request.function == 6 || request.function == 16;
        if (isWrite && request.start == registerNumber)
            writes.push_back(request);
    }
    return writes;
}
