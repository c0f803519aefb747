#pragma once

#include <QtGlobal>

// The process-wide tick index (0..999) advanced by the timer pump and read by the reader.
// Touched only on the user-interface thread.
namespace TickState {
inline constexpr quint32 wrap = 1000;
quint32 index();
void startTimer(); // the next tick carries 0
void advance();
} // namespace TickState
