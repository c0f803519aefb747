#pragma once

// The hints every view is told with, from the document, the configuration, the live data and the
// reader alike.
namespace UpdateHint {
inline constexpr int Link = 1;          // link state, status or identification changed
inline constexpr int LiveValues = 2;    // new live values; the object is the live data
inline constexpr int Configuration = 3; // configuration, labels or units changed
inline constexpr int Clock = 4;         // instrument clock or live time base changed
inline constexpr int Sessions = 5;      // sessions were added to the recording lists
inline constexpr int NumberFormat = 7;  // number format or colours changed
inline constexpr int LiveRestarted = 8; // live data restarted
} // namespace UpdateHint
