/*
 * Turns a link speed into a frame gap and reply time-outs, using integer arithmetic.
 */
#include "linktiming.h"

#include <algorithm>

LinkTiming linkTimingFor(quint32 baud)
{
    if (baud == 0)
        return {};
    LinkTiming timing;
    // At 9600 baud: 156 + 100 = 256, so both time-outs are 2 * 256 + 1872 = 2384.
    timing.interFrameDelay = 1500000 / baud + 100;
    timing.firstTimeout = std::max<quint32>(2 * timing.interFrameDelay + 1872, 1250);
    timing.laterTimeout = timing.firstTimeout;
    return timing;
}
