#include "cmodbuscommand.h"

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
