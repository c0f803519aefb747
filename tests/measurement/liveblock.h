#pragma once

#include "measurement/crealtimedata.h"

#include <array>

// A live block as the tester sends it from register 512: channel i's single-precision value in
// words 2i (high half) and 2i + 1, its status byte in word 56 + i / 2 (high byte for even i).
struct LiveBlock {
    std::array<quint16, CRealTimeData::liveBlockWords> words{};

    LiveBlock& channel(int i, quint16 high, quint16 low, quint8 status)
    {
        words[size_t(2 * i)] = high;
        words[size_t(2 * i + 1)] = low;
        quint16& statusWord = words[size_t(56 + i / 2)];
        statusWord =
            i % 2 == 0 ? quint16((statusWord & 0x00FF) | (status << 8)) : quint16((statusWord & 0xFF00) | status);
        return *this;
    }
};
