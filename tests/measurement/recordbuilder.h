#pragma once

// Memory records and archive bytes written out from the record and file tables, for tests.

#include "measurement/cbaseinstconfig.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <array>
#include <bit>
#include <cstring>

namespace testrecords {

using Record = std::array<quint16, 52>;

// Word 0 identifier, word 2 function in the high byte, date words 3-5 as packed decimal.
inline Record makeRecord(quint16 id, int function, quint16 yearMonth = 0x2405, quint16 dayHour = 0x0712,
                         quint16 minuteSecond = 0x3000)
{
    Record r{};
    r[0] = id;
    r[1] = 0x0001;
    r[2] = quint16(function << 8);
    r[3] = yearMonth;
    r[4] = dayHour;
    r[5] = minuteSecond;
    r[51] = 0xFFFF;
    return r;
}

inline quint32 floatBits(float value)
{
    return std::bit_cast<quint32>(value);
}

// Channel value (high word first at 6 + 2i) and its flag byte (high byte for even channels).
inline void setChannel(Record& r, int channel, float value, quint8 flagByte = 0x01)
{
    const quint32 bits = floatBits(value);
    r[size_t(6 + 2 * channel)] = quint16(bits >> 16);
    r[size_t(7 + 2 * channel)] = quint16(bits & 0xFFFF);
    quint16& flags = r[size_t(42 + channel / 2)];
    if (channel % 2 == 0)
        flags = quint16((flags & 0x00FF) | (flagByte << 8));
    else
        flags = quint16((flags & 0xFF00) | flagByte);
}

inline void setChannelBits(Record& r, int channel, quint32 bits, quint8 flagByte = 0x01)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    setChannel(r, channel, value, flagByte);
}

// A model 5711 tester with firmware 2.05 (two memory banks) and serial number 12345678.
inline CBaseInstConfig::Identification testerIdentification()
{
    CBaseInstConfig::Identification id;
    id.serial = 0x12345678;
    id.firmware = 0x0205;
    id.regModel = 5711;
    id.model = 5711;
    return id;
}

inline QList<quint16> concat(std::initializer_list<Record> records)
{
    QList<quint16> words;
    for (const Record& r : records)
        words.append(QList<quint16>(r.begin(), r.end()));
    return words;
}

// Byte-level writers for archive fixtures.
struct Bytes {
    QByteArray data;

    Bytes& u8(int v)
    {
        data.append(char(v & 0xFF));
        return *this;
    }
    Bytes& be16(quint16 v) { return u8(v >> 8).u8(v & 0xFF); }
    Bytes& be32(quint32 v) { return be16(quint16(v >> 16)).be16(quint16(v & 0xFFFF)); }
    Bytes& le32(quint32 v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF).u8((v >> 16) & 0xFF).u8(v >> 24); }
    Bytes& zeros(int n)
    {
        data.append(QByteArray(n, '\0'));
        return *this;
    }
    // A text field of `size` bytes, zero-padded.
    Bytes& text(const char* s, int size)
    {
        QByteArray t(s);
        t = t.left(size);
        data.append(t);
        return zeros(size - int(t.size()));
    }
    Bytes& record(const Record& r)
    {
        for (quint16 w : r)
            u8(w & 0xFF).u8(w >> 8);
        return *this;
    }
    Bytes& blockHeader(int kind, quint32 first, quint32 count, quint32 length)
    {
        return u8(kind).zeros(19).le32(first).le32(count).le32(length);
    }
};

} // namespace testrecords
