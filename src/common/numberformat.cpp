/*
 * Holds the stored number format to 0 or 1 both ways: a stored 7 reads as 1.
 */
#include "numberformat.h"

#include "settingskeys.h"

#include <algorithm>

namespace NumberFormat {

int clamp(int stored)
{
    return std::clamp(stored, scientific, multiplier);
}

int read()
{
    return clamp(SettingsKeys::NumFormat.read());
}

void write(int format)
{
    SettingsKeys::NumFormat.write(clamp(format));
}

} // namespace NumberFormat
