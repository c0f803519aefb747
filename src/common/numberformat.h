#pragma once

// How numbers are shown: `Settings`/`NumFormat`, 0 scientific notation ("12E+3"), 1 with a
// multiplier letter ("12K").
namespace NumberFormat {
inline constexpr int scientific = 0;
inline constexpr int multiplier = 1;

int clamp(int stored); // above 1 reads as 1, below 0 as 0
int read();
void write(int format); // stored clamped
} // namespace NumberFormat
