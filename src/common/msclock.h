#pragma once

#include <QtGlobal>

#include <functional>

// The link's millisecond clock: an unsigned 32-bit counter that wraps. Tests replace it so
// that time-outs run without waiting.
namespace MsClock {
quint32 now();
void setSource(std::function<quint32()> source); // empty function restores the real clock
} // namespace MsClock
