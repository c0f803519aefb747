/*
 * Keeps one counter that wraps round a fixed range.
 */
#include "tickstate.h"

namespace {
quint32 tickIndex = 0;
}

namespace TickState {

quint32 index()
{
    return tickIndex;
}

void startTimer()
{
    // Starts at 999, so the first advance gives 1000 % 1000 = 0.
    tickIndex = wrap - 1;
}

void advance()
{
    tickIndex = (tickIndex + 1) % wrap;
}

} // namespace TickState
