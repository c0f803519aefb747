#include "document/transferloop.h"

#include "common/userprompts.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

namespace {
constexpr int finishedPollMs = 5;
} // namespace

OperationResult runTransferLoop(TransferProgress& transfer)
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
    loop.exec();
    return transfer.endCode();
}

int transferPercent(const QString& statusText)
{
    static const QRegularExpression percent(QStringLiteral("(\\d{1,3})\\s*%"));
    QRegularExpressionMatchIterator matches = percent.globalMatch(statusText);
    int value = -1;
    while (matches.hasNext())
        value = matches.next().captured(1).toInt();
    return value > 100 ? 100 : value;
}
