#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

// The bytes of one Modbus request as they are added, their checksum, and the ASCII frame that
// carries them.
class ModbusRequest {
public:
    static constexpr quint32 capacity = 512;

    void begin();
    // A byte past the capacity is dropped.
    void add(quint8 byte);
    // High byte first.
    void add16(quint16 value);
    quint8 byte(quint32 index) const { return bytes_[index]; }
    // ':', the bytes and their LRC in hex, CR LF, written over text (its buffer stays).
    void writeFrame(QByteArray& text) const;

private:
    std::array<quint8, capacity> bytes_{};
    quint32 length_ = 0;
    quint16 sum_ = 0;
};
