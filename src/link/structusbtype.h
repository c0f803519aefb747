#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One entry of the device list: a port the identifier found, with what it knows about the
// device behind it. Types 3 and 4 are plain serial links (4 a Bluetooth link); every other type
// is a recognised device.
struct structUSBType {
    static constexpr quint16 typeUsbDevice = 1;
    static constexpr quint16 typePlainSerial = 3;
    static constexpr quint16 typeBluetooth = 4;

    QString fullPath;
    QString productId;
    QString power;
    QString serialNumber;
    QString vendorId;
    QString btAddress;
    QString productText;
    QString versionMajor;
    QString versionMinor;
    QString comPortText;
    qint32 format = 0;
    qint32 subsidiary = 0;
    qint32 facility = 0;
    qint32 model = 0;
    QString instrumentSerial;
    qint32 bpsRate = 0; // 0: the port has no fixed speed
    quint16 deviceType = 0;
    qint32 comNumber = 0; // from comPortText: the number at its first digit, 0 without one

    bool isPlainLink() const { return deviceType == typePlainSerial || deviceType == typeBluetooth; }
};

using DeviceListType = QList<structUSBType>;
