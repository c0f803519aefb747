#pragma once

#include <QList>
#include <QString>

// Port numbers 1..256 name the serial ports everywhere (settings, dialogs, status lines); the
// port table, kept in the settings store (section "Ports", keys "COM%d"), gives each number its
// device path, so that a device keeps its number across runs. A device path entered by hand
// (a pseudo-terminal) gets a number the same way.
namespace PortTable {

inline constexpr int firstPortNumber = 1;
inline constexpr int lastPortNumber = 256;

QString section();

// Paths accepted: absolute, already clean, under /dev, without control characters.
bool isValidDevicePath(const QString& path);
bool isValidPortNumber(int number);

// The device path of a port number; empty when the number has none or is out of range.
QString devicePath(int portNumber);
// The number a device path has; 0 when it has none.
int portNumber(const QString& devicePath);
// The number of a device path, giving it the lowest free number when it has none; 0 when the
// path is not accepted or every number is taken.
int assignPortNumber(const QString& devicePath);
// Takes the number's device path out of the table (a path used for one run only).
void forgetPortNumber(int portNumber);
// Numbers that have a device path, ascending.
QList<int> assignedPortNumbers();

// "COM%d", with the device path beside it when the number has one.
QString displayName(int portNumber);
// text with its "COM%d" (or plain "%d") filled with the port's display name (or number).
QString withPortName(const QString& text, int portNumber);

} // namespace PortTable
