#pragma once

#include <QtGlobal>

// The Modbus function codes the link sends and expects.
namespace ModbusFunction {
inline constexpr quint8 readHolding = 3;
inline constexpr quint8 writeSingle = 6;
inline constexpr quint8 writeMultiple = 16;
inline constexpr quint8 memory = 85;    // the maker's memory access
inline constexpr quint8 memoryRead = 7; // its sub-function
inline constexpr quint8 exceptionFlag = 0x80;
} // namespace ModbusFunction
