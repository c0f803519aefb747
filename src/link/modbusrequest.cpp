#include "modbusrequest.h"

namespace {
constexpr char hexDigits[] = "0123456789ABCDEF";
} // namespace

void ModbusRequest::begin()
{
    length_ = 0;
    sum_ = 0;
}

void ModbusRequest::add(quint8 byte)
{
    if (length_ >= capacity)
        return;
    bytes_[length_++] = byte;
    sum_ = quint16(sum_ + byte);
}

void ModbusRequest::add16(quint16 value)
{
    add(quint8(value >> 8));
    add(quint8(value & 0xFF));
}

void ModbusRequest::writeFrame(QByteArray& text) const
{
    text.resize(qsizetype(length_) * 2 + 5);
    char* out = text.data();
    const auto appendHex = [&out](quint8 byte) {
        *out++ = hexDigits[byte >> 4];
        *out++ = hexDigits[byte & 0x0F];
    };
    *out++ = ':';
    for (quint32 i = 0; i < length_; ++i)
        appendHex(bytes_[i]);
    appendHex(quint8(-sum_ & 0xFF));
    *out++ = '\r';
    *out = '\n';
}
