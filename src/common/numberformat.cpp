#include "numberformat.h"

#include "settingsstore.h"

#include <algorithm>

namespace {
QString section()
{
    return QString::fromLatin1(SettingsStore::settingsSection);
}
} // namespace

namespace NumberFormat {

int clamp(int stored)
{
    return std::clamp(stored, scientific, multiplier);
}

int read()
{
    return clamp(SettingsStore::readInt(section(), QStringLiteral("NumFormat"), scientific));
}

void write(int format)
{
    SettingsStore::writeInt(section(), QStringLiteral("NumFormat"), clamp(format));
}

} // namespace NumberFormat
