#pragma once

#include <QtGlobal>

#include <array>
#include <span>

// One decoded Modbus frame. For a received frame, data holds the data bytes followed by the
// received LRC byte; the accessors read only the data before the LRC.
class CModBusCommand {
public:
    static constexpr quint32 capacity = 2048;

    // Data bytes without the LRC (0 when fewer than two bytes were stored).
    quint32 payloadLength() const;
    // Big-endian register i of the data; 0 unless both of its bytes lie before the LRC.
    quint16 getRegister(quint32 i) const;
    // Registers 0 .. out.size() - 1 as getRegister gives them, in one pass.
    void getRegisters(std::span<quint16> out) const;
    // Register i of data that begins with one area byte (memory-read replies); same bound.
    quint16 getRegisterAfterByte(quint32 i) const;
    // Data byte i + 7 (past the memory-read reply header); 0 beyond the data.
    quint8 getDataByte(quint32 i) const;
    // Appends one byte; false when the record is full.
    bool push(quint8 byte);
    void clear();

    quint8 startChar = ':';
    quint8 address = 0;
    quint8 function = 0;
    quint8 subCode = 0;
    quint32 dataLength = 0;
    std::array<quint8, capacity> data{};
    quint32 expectedCount = 0;

private:
    quint8 payloadByte(quint64 index) const;
};
