#include "cmodbuscommand.h"

#include <algorithm>

quint32 CModBusCommand::payloadLength() const
{
    return dataLength < 2 ? 0 : dataLength - 1;
}

quint8 CModBusCommand::payloadByte(quint64 index) const
{
    return index < payloadLength() ? data[index] : 0;
}

quint16 CModBusCommand::getRegister(quint32 i) const
{
    const quint64 first = quint64(i) * 2;
    if (first + 1 >= payloadLength())
        return 0;
    return quint16(payloadByte(first) << 8 | payloadByte(first + 1));
}

void CModBusCommand::getRegisters(std::span<quint16> out) const
{
    const std::size_t whole = std::min<std::size_t>(out.size(), payloadLength() / 2);
    for (std::size_t i = 0; i < whole; ++i)
        out[i] = quint16(data[2 * i] << 8 | data[2 * i + 1]);
    std::fill(out.begin() + qsizetype(whole), out.end(), quint16(0));
}

quint16 CModBusCommand::getRegisterAfterByte(quint32 i) const
{
    const quint64 first = quint64(i) * 2 + 1;
    if (first + 1 >= payloadLength())
        return 0;
    return quint16(payloadByte(first) << 8 | payloadByte(first + 1));
}

quint8 CModBusCommand::getDataByte(quint32 i) const
{
    return payloadByte(quint64(i) + 7);
}

bool CModBusCommand::push(quint8 byte)
{
    if (dataLength >= capacity)
        return false;
    data[dataLength++] = byte;
    return true;
}

void CModBusCommand::clear()
{
    *this = CModBusCommand();
}
