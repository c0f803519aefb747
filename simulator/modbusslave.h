#pragma once

#include "testermodel.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace testersim {

// What a request frame asked for.
struct ModbusRequest {
    uint8_t address = 0;
    uint8_t function = 0;
    uint16_t start = 0;
    uint16_t count = 0;
    std::vector<uint16_t> values; // the values of a write
    uint8_t malformed = 0;        // exception code when the frame's data do not fit its function
};

constexpr uint8_t exceptionIllegalFunction = 1;
constexpr uint8_t exceptionIllegalAddress = 2;
constexpr uint8_t exceptionIllegalValue = 3;
constexpr uint8_t exceptionBusy = 6;

ModbusRequest parseRequest(const std::vector<uint8_t>& frame);

// Address, function | 0x80, code: the binary body of an exception reply.
std::vector<uint8_t> exceptionReply(uint8_t address, uint8_t function, uint8_t code);

// Answers read holding registers (3) and write multiple registers (16) from the model; other
// functions get exception 1, registers the tester lacks 2, counts or values it refuses 3.
class ModbusSlave {
public:
    struct Outcome {
        std::optional<std::vector<uint8_t>> reply; // none for a broadcast or another slave's frame
        uint8_t exception = 0;
    };

    explicit ModbusSlave(TesterModel& model) : model_(model) {}

    Outcome execute(const ModbusRequest& request, int64_t nowMs);
    bool addressedToUs(const ModbusRequest& request) const;

private:
    Outcome readRegisters(const ModbusRequest& request);
    Outcome writeRegisters(const ModbusRequest& request, bool broadcast);

    TesterModel& model_;
};

} // namespace testersim
