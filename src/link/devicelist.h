#pragma once

#include "link/structusbtype.h"

#include <QLatin1StringView>
#include <QString>

#include <functional>
#include <span>

// The device list: the identifier leaves what it found in the settings store (section
// "Fennick/Devices" with NumFound and SearchMask, one section "Fennick/Device%d" per entry);
// readDeviceList runs it and reads the entries back. The stored values are outside input:
// counts are capped and speeds checked.
namespace DeviceList {

inline constexpr unsigned defaultSearchMask = 3;
inline constexpr int maxEntries = 256;

QString devicesSection();
QString deviceSection(int index);
// The keys of an entry's fields in its section.
std::span<const QLatin1StringView> entryKeys();

// Runs the identifier with searchMask and fills list from what it stored.
void readDeviceList(DeviceListType& list, unsigned searchMask);

// The first entry whose COM number is comNumber.
bool findDeviceByCom(const DeviceListType& list, int comNumber, int& index);

// The decimal number that starts at the first digit of text ("COM7" gives 7); 0 without a digit.
qint32 comNumberFromText(const QString& text);

// Replaces the identifier (tests); an empty function restores the one built on the system's
// serial port list.
void setIdentifier(std::function<void(unsigned searchMask)> identifier);

} // namespace DeviceList
