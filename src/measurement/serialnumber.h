#pragma once

#include <QtGlobal>

// The instrument's serial number: eight packed decimal digits, most significant first.
struct DecodedSerialNumber {
    quint32 value = 0;
    bool available = false; // false when a nibble is not a decimal digit
};

DecodedSerialNumber decodeSerialNumber(quint32 packed);
