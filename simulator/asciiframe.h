#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testersim {

// Two's complement of the 8-bit sum of the bytes: the check byte of a Modbus ASCII frame.
uint8_t longitudinalRedundancyCheck(const std::vector<uint8_t>& bytes);

// ":" + each byte as two upper-case hex digits + the check byte + CR LF.
std::string encodeAsciiFrame(const std::vector<uint8_t>& bytes);

// Collects received characters into frames. A ":" always starts a new frame (whatever came
// before it is dropped), CR LF ends it. A frame is handed out only when its characters are hex
// pairs (either case), it holds at least an address and a function, and its check byte is right.
class AsciiFrameAssembler {
public:
    // Appends the complete, valid frames found in `data` to `frames` (address .. last data byte).
    void feed(const char* data, size_t length, std::vector<std::vector<uint8_t>>& frames);
    void reset();
    size_t rejectedFrames() const { return rejected_; }

private:
    void finishFrame(std::vector<std::vector<uint8_t>>& frames);
    void reject();

    std::string pending_;
    bool inFrame_ = false;
    bool sawCarriageReturn_ = false;
    size_t rejected_ = 0;
};

} // namespace testersim
