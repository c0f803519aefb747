#pragma once

#include <array>

// The value of one hexadecimal digit, upper or lower case; -1 for any other character.
constexpr int hexDigitValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// hexDigitValue of every character as a table, 0xFF for a non-digit: one look-up per character
// where a decoder reads many.
inline constexpr std::array<unsigned char, 256> hexDigitValues = [] {
    std::array<unsigned char, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[c] = static_cast<unsigned char>(hexDigitValue(static_cast<unsigned char>(c)));
    return values;
}();
