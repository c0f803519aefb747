#pragma once

#include <QtGlobal>

#include <array>

// The link speeds the program offers, slowest first, and the speed a port starts at.
inline constexpr std::array<quint32, 9> offeredBaudRates{1200, 2400, 4800, 7200, 9600, 19200, 38400, 57600, 115200};
inline constexpr quint32 defaultBaudRate = 9600;

constexpr bool isOfferedBaudRate(quint32 rate)
{
    for (quint32 offered : offeredBaudRates) {
        if (offered == rate)
            return true;
    }
    return false;
}
