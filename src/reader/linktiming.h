#pragma once

#include <QtGlobal>

// The pace of the link at one speed: the gap between frames (also the tick period and the pause
// around speed changes) and the reply time-out.
struct LinkTiming {
    quint32 interFrameDelay = 0;
    quint32 firstTimeout = 0;
    quint32 laterTimeout = 0;
};

// Timing for a speed in baud; a speed of 0 has no timing (empty).
LinkTiming linkTimingFor(quint32 baud);
