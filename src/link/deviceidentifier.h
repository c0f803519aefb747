#pragma once

#include "link/structusbtype.h"

#include <QString>
#include <QtGlobal>

class QSerialPortInfo;

// The in-process identifier: looks at the system's serial ports, gives each a port number
// through the port table and writes the device list into the settings store.
namespace DeviceIdentifier {

// What the system tells about one serial port.
struct PortFacts {
    QString systemLocation; // device path
    QString portName;
    QString description;
    QString manufacturer;
    QString serialNumber;
    bool hasVendorIdentifier = false;
    quint16 vendorIdentifier = 0;
    bool hasProductIdentifier = false;
    quint16 productIdentifier = 0;
};

PortFacts factsOf(const QSerialPortInfo& info);

// The device-list entry for a port with the given port number: USB serial adapters are
// recognised devices, Bluetooth serial links type 4, other serial ports type 3.
structUSBType describePort(const PortFacts& facts, int portNumber);

// Writes the entries as the device list (NumFound, SearchMask and one section per entry).
void storeDeviceList(const DeviceListType& devices, unsigned searchMask);

// Finds the system's serial ports and stores them as the device list.
void identifyDevices(unsigned searchMask);

} // namespace DeviceIdentifier
