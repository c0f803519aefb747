/*
 * Turns a binary Modbus frame into a request and carries it out on the tester model. Parsing never
 * fails outright: it notes a misfit in the request, and execution turns that into an exception
 * reply. Execution first filters by address, then moves the model's time on, then picks the read
 * or write path. Both paths check the whole register range before they touch the model, so a
 * refused request changes no register.
 */
#include "modbusslave.h"

namespace testersim {

namespace {

constexpr uint8_t readHoldingRegisters = 3;
constexpr uint8_t writeMultipleRegisters = 16;
constexpr uint16_t maxReadCount = 125;
constexpr uint16_t maxWriteCount = 123;

uint16_t word(const std::vector<uint8_t>& frame, size_t at)
{
    return static_cast<uint16_t>(frame[at] << 8 | frame[at + 1]);
}

void append16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
}

} // namespace

ModbusRequest parseRequest(const std::vector<uint8_t>& frame)
{
    ModbusRequest request;
    // Too short to hold an address and a function. Both stay 0, so execute treats the request as a
    // broadcast and sends no reply.
    if (frame.size() < 2) {
        request.malformed = exceptionIllegalValue;
        return request;
    }
    request.address = frame[0];
    request.function = frame[1];
    if (request.function == readHoldingRegisters) {
        // Address, function, start and count make exactly 6 bytes; no checksum is expected in the
        // frame.
        if (frame.size() != 6) {
            request.malformed = exceptionIllegalValue;
            return request;
        }
        request.start = word(frame, 2);
        request.count = word(frame, 4);
    } else if (request.function == writeMultipleRegisters) {
        if (frame.size() < 7) {
            request.malformed = exceptionIllegalValue;
            return request;
        }
        request.start = word(frame, 2);
        request.count = word(frame, 4);
        const size_t byteCount = frame[6];
        // The byte count must agree with both the register count and the frame length: 2 registers
        // need a byte count of 4 and a frame of 11 bytes.
        if (byteCount != 2u * request.count || frame.size() != 7 + byteCount) {
            request.malformed = exceptionIllegalValue;
            return request;
        }
        for (size_t i = 0; i < request.count; ++i)
            request.values.push_back(word(frame, 7 + 2 * i));
    }
    return request;
}

std::vector<uint8_t> exceptionReply(uint8_t address, uint8_t function, uint8_t code)
{
    return {address, static_cast<uint8_t>(function | 0x80), code};
}

bool ModbusSlave::addressedToUs(const ModbusRequest& request) const
{
    return request.address == model_.slaveAddress() || request.address == 0;
}

ModbusSlave::Outcome ModbusSlave::execute(const ModbusRequest& request, int64_t nowMs)
{
    if (!addressedToUs(request))
        return {};
    // Time has to move before any register is touched, because the clock and the due time of
    // results are worked out from it.
    model_.advance(nowMs);
    const bool broadcast = request.address == 0;
    uint8_t code = 0;
    // The function is judged before the frame's shape, so an unsupported function gets code 1.
    if (request.function != readHoldingRegisters && request.function != writeMultipleRegisters)
        code = exceptionIllegalFunction;
    else if (request.malformed)
        code = request.malformed;
    else if (request.function == readHoldingRegisters && !broadcast)
        return readRegisters(request);
    else if (request.function == writeMultipleRegisters)
        return writeRegisters(request, broadcast);
    else
        return {}; // a broadcast read has no one to answer it
    if (broadcast)
        return {std::nullopt, code};
    return {exceptionReply(request.address, request.function, code), code};
}

ModbusSlave::Outcome ModbusSlave::readRegisters(const ModbusRequest& request)
{
    auto refuse = [&](uint8_t code) { return Outcome{exceptionReply(request.address, request.function, code), code}; };
    if (request.count == 0 || request.count > maxReadCount)
        return refuse(exceptionIllegalValue);
    // The sum is computed as int and cannot wrap: start 65535 with count 1 is still allowed.
    if (request.start + request.count > 65536)
        return refuse(exceptionIllegalAddress);
    for (uint32_t a = request.start; a < uint32_t{request.start} + request.count; ++a)
        if (!model_.readable(static_cast<uint16_t>(a)))
            return refuse(exceptionIllegalAddress);
    // Has to come before the reads below, so that a result that has just fallen due is already in
    // this reply.
    model_.observe(request.start, request.count);
    // The byte count fits its single byte, as 125 registers give 250.
    std::vector<uint8_t> reply{request.address, request.function, static_cast<uint8_t>(2 * request.count)};
    for (uint32_t a = request.start; a < uint32_t{request.start} + request.count; ++a)
        append16(reply, model_.read(static_cast<uint16_t>(a)));
    return {reply, 0};
}

ModbusSlave::Outcome ModbusSlave::writeRegisters(const ModbusRequest& request, bool broadcast)
{
    uint8_t code = 0;
    if (request.count == 0 || request.count > maxWriteCount)
        code = exceptionIllegalValue;
    else
        code = model_.checkWrite(request.start, request.values);
    // Values are stored only after the whole block has passed, so a write is never half applied. A
    // broadcast is applied too, but gets no reply.
    if (code == 0)
        model_.write(request.start, request.values);
    if (broadcast)
        return {std::nullopt, code};
    if (code)
        return {exceptionReply(request.address, request.function, code), code};
    std::vector<uint8_t> reply{request.address, request.function};
    append16(reply, request.start);
    append16(reply, request.count);
    return {reply, 0};
}

} // namespace testersim
