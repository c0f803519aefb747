#pragma once

#include <functional>

class TransferProgress;

// Runs the event loop until the transfer has ended and answers its end code. While it runs,
// tick() is called every periodMs() milliseconds: a transfer started inside one of the
// document's ticks gets no further ticks from the document's timer, whose handler is still
// running, so the front end has to keep the exchange going.
int runTransferLoop(TransferProgress& transfer, const std::function<void()>& tick,
                    const std::function<int()>& periodMs);
