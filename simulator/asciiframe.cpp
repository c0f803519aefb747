/*
 * Encodes byte sequences as ASCII frames and picks such frames out of a received character stream.
 * The assembler keeps its state between calls, so a frame may arrive split over several feeds and
 * one feed may complete several frames. Text outside a frame is skipped without being counted, and
 * after a rejection everything up to the next colon is skipped the same way.
 */
#include "asciiframe.h"

namespace testersim {

namespace {

// A request frame is at most 256 binary bytes in Modbus; anything longer is noise.
constexpr size_t maxFrameCharacters = 2 * 260;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

uint8_t longitudinalRedundancyCheck(const std::vector<uint8_t>& bytes)
{
    uint8_t sum = 0;
    for (uint8_t b : bytes)
        sum = static_cast<uint8_t>(sum + b);
    // Negation happens in int and the cast keeps the low byte: 01 03 sums to 04 and gives FC, so
    // body plus check byte add up to 0 modulo 256.
    return static_cast<uint8_t>(-sum);
}

std::string encodeAsciiFrame(const std::vector<uint8_t>& bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * bytes.size() + 5);
    text.push_back(':');
    auto put = [&](uint8_t b) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    };
    for (uint8_t b : bytes)
        put(b);
    put(longitudinalRedundancyCheck(bytes));
    text.append("\r\n");
    return text;
}

void AsciiFrameAssembler::feed(const char* data, size_t length, std::vector<std::vector<uint8_t>>& frames)
{
    for (size_t i = 0; i < length; ++i) {
        const char c = data[i];
        // Tested before any other state, so a colon resynchronises even between CR and LF.
        if (c == ':') {
            if (inFrame_)
                reject();
            inFrame_ = true;
            sawCarriageReturn_ = false;
            pending_.clear();
            continue;
        }
        if (!inFrame_)
            continue;
        if (sawCarriageReturn_) {
            if (c == '\n')
                finishFrame(frames);
            else
                reject();
            continue;
        }
        if (c == '\r') {
            sawCarriageReturn_ = true;
            continue;
        }
        // The length limit keeps a stream that never sends CR from growing the buffer without end.
        if (hexValue(c) < 0 || pending_.size() >= maxFrameCharacters) {
            reject();
            continue;
        }
        pending_.push_back(c);
    }
}

void AsciiFrameAssembler::reset()
{
    pending_.clear();
    inFrame_ = false;
    sawCarriageReturn_ = false;
}

void AsciiFrameAssembler::reject()
{
    // The count survives reset(), which clears only the frame in progress.
    ++rejected_;
    reset();
}

void AsciiFrameAssembler::finishFrame(std::vector<std::vector<uint8_t>>& frames)
{
    // Address, function and check byte at least, in whole pairs.
    if (pending_.size() < 6 || pending_.size() % 2 != 0) {
        reject();
        return;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(pending_.size() / 2);
    // hexValue cannot give -1 here, since feed() stores hex digits only.
    for (size_t i = 0; i < pending_.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(hexValue(pending_[i]) * 16 + hexValue(pending_[i + 1])));
    const uint8_t check = bytes.back();
    bytes.pop_back();
    if (longitudinalRedundancyCheck(bytes) != check) {
        reject();
        return;
    }
    reset();
    frames.push_back(std::move(bytes));
}

} // namespace testersim
