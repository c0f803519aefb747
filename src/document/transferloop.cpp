#include "document/transferloop.h"

#include "common/userprompts.h"

#include <QEventLoop>
#include <QTimer>

namespace {
constexpr int finishedPollMs = 5;
} // namespace

int runTransferLoop(TransferProgress& transfer, const std::function<void()>& tick,
                    const std::function<int()>& periodMs)
{
    if (transfer.isFinished())
        return transfer.endCode();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (transfer.isFinished())
            loop.quit();
    });
    poll.start(finishedPollMs);
    QTimer ticker;
    if (tick) {
        QObject::connect(&ticker, &QTimer::timeout, &loop, [&] { tick(); });
        ticker.start(qMax(1, periodMs ? periodMs() : finishedPollMs));
    }
    loop.exec();
    return transfer.endCode();
}
