#include "serialnumber.h"

DecodedSerialNumber decodeSerialNumber(quint32 packed)
{
    DecodedSerialNumber result;
    result.available = true;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const quint32 byte = (packed >> shift) & 0xFF;
        const quint32 high = byte >> 4;
        const quint32 low = byte & 0x0F;
        if (high > 9 || low > 9)
            result.available = false;
        result.value = result.value * 100 + high * 10 + low;
    }
    if (!result.available)
        result.value = 0;
    return result;
}
