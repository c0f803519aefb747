#include "modbusreplydecoder.h"

#include "link/cbaseportcom.h"
#include "link/modbusfunctions.h"

#include "common/hexdigit.h"
#include "common/msclock.h"

#include <algorithm>

namespace {

constexpr quint8 colon = ':';
constexpr quint8 carriageReturn = 0x0D;
constexpr quint8 lineFeed = 0x0A;

using namespace ModbusFunction;

// Replies whose data starts with a byte count.
bool hasByteCount(quint8 function)
{
    switch (function) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 20:
    case 23: return true;
    default: return false;
    }
}

// Exception replies to functions 3, 6 and 16.
bool isExceptionReply(quint8 function)
{
    return function == 131 || function == 134 || function == 144;
}

} // namespace

void ModbusReplyDecoder::clearFlags()
{
    replyStarted_ = replyValid_ = frameError_ = false;
}

bool ModbusReplyDecoder::readPair(RingCursor& cursor, quint8& value)
{
    // Two hex digits, nearly every pair of a reply, in one look-up each; the walk below takes the
    // rest (line ends, bad characters, a frame already ended or broken) as it always has.
    if (!frameError_ && !endOfFrame_ && cursor.available() >= 2) {
        const quint8 high = hexDigitValues[cursor.peek(0)];
        const quint8 low = hexDigitValues[cursor.peek(1)];
        if ((high | low) < 16) {
            cursor.skip(2);
            value = quint8(high << 4 | low);
            return true;
        }
    }
    value = 0;
    quint8 collected[2] = {0, 0};
    int count = 0;
    while (count < 2 && !cursor.empty()) {
        const quint8 c = cursor.take();
        if (c == carriageReturn) {
            if (cursor.empty()) {
                endOfFrame_ = true;
                break;
            }
            // Stop in front of the line feed that follows; anything else breaks the frame.
            if (cursor.ring[cursor.read] != lineFeed) {
                frameError_ = true;
                break;
            }
            continue;
        }
        if (c == lineFeed) {
            endOfFrame_ = true;
            break;
        }
        collected[count++] = c;
    }
    // Running out of characters before the line feed leaves the frame unfinished.
    if (frameError_ || (count < 2 && !endOfFrame_))
        return false;
    if (count < 2 || endOfFrame_)
        return true;
    const int high = hexDigitValue(collected[0]);
    const int low = hexDigitValue(collected[1]);
    if (high < 0 || low < 0) {
        frameError_ = true;
        return false;
    }
    value = quint8(high << 4 | low);
    return true;
}

void ModbusReplyDecoder::readDigitPairs(RingCursor& cursor)
{
    const quint32 contiguous = (cursor.write >= cursor.read ? cursor.write : cursor.size) - cursor.read;
    const quint32 pairs = std::min(contiguous / 2, CModBusCommand::capacity - frame_.dataLength);
    const quint8* digits = cursor.ring + cursor.read;
    quint32 taken = 0;
    for (; taken < pairs; ++taken) {
        const quint8 high = hexDigitValues[digits[2 * taken]];
        const quint8 low = hexDigitValues[digits[2 * taken + 1]];
        if ((high | low) >= 16)
            break;
        frame_.data[frame_.dataLength++] = quint8(high << 4 | low);
    }
    cursor.skip(2 * taken);
}

void ModbusReplyDecoder::readFrame(CBasePortCom& port)
{
    RingCursor cursor{port.getRing(), port.getRingSize(), port.getReadIndex(), port.getWriteIndex()};
    frame_.clear();
    readPair(cursor, frame_.address);
    readPair(cursor, frame_.function);
    quint8 byteCount = 0;
    if (hasByteCount(frame_.function)) {
        readPair(cursor, byteCount);
        frame_.expectedCount = byteCount;
    } else if (frame_.function == writeSingle || frame_.function == writeMultiple) {
        frame_.expectedCount = 4; // the echoed register and value or count
    } else if (frame_.function == memory) {
        readPair(cursor, frame_.subCode);
        readPair(cursor, byteCount);
        frame_.expectedCount = byteCount;
    } else if (isExceptionReply(frame_.function)) {
        readPair(cursor, frame_.subCode);
    }
    while (!endOfFrame_ && !frameError_) {
        readDigitPairs(cursor);
        quint8 value = 0;
        if (!readPair(cursor, value) || endOfFrame_ || !frame_.push(value))
            break;
    }
    port.setReadIndex(cursor.read);
}

bool ModbusReplyDecoder::checksumMatches() const
{
    if (frame_.dataLength == 0)
        return false;
    quint32 sum = frame_.address + frame_.function;
    // The count byte of write replies is implied, not received, so it is not summed.
    if (hasByteCount(frame_.function))
        sum += frame_.expectedCount;
    else if (frame_.function == memory)
        sum += frame_.subCode + frame_.expectedCount;
    const quint32 length = frame_.payloadLength();
    for (quint32 i = 0; i < length; ++i)
        sum += frame_.data[i];
    return quint8(-sum & 0xFF) == frame_.data[frame_.dataLength - 1];
}

void ModbusReplyDecoder::decode(CBasePortCom& port)
{
    endOfFrame_ = false;
    clearFlags();
    if (port.isEmpty())
        return;
    bool started = false;
    bool complete = false;
    quint32 startIndex = 0;
    port.findFrame(colon, lineFeed, started, complete, startIndex);
    if (!started) {
        ++statistics_.framesWithoutStart;
        ++statistics_.framesIncomplete;
        port.resetRing();
        return;
    }
    if (!complete) {
        ++statistics_.framesIncomplete;
        return;
    }
    port.setReadIndex(startIndex + 1);
    replyStarted_ = true;
    readFrame(port);
    if (frameError_ || !endOfFrame_) {
        ++statistics_.badFrames;
        return;
    }
    const bool lengthMatches = frame_.payloadLength() == frame_.expectedCount;
    if (!lengthMatches || (!isExceptionReply(frame_.function) && !checksumMatches())) {
        frameError_ = true;
        ++statistics_.badFrames;
        return;
    }
    replyValid_ = true;
    ++statistics_.goodFrames;
    lastReply_ = frame_;
    lastGoodReplyTime_ = MsClock::now();
    hadGoodReply_ = true;
}

bool ModbusReplyDecoder::isComplete(quint8 requestFunction, quint8 address, quint8 function, quint16 start,
                                    quint16 count, bool& retry, bool& exception, bool& mismatch) const
{
    retry = exception = mismatch = false;
    if (!replyValid_) {
        retry = frameError_;
        return false;
    }
    const CModBusCommand& reply = lastReply_;
    if (address != 0 && reply.address != address)
        return false;
    if (reply.function == function) {
        switch (requestFunction) {
        case readHolding: mismatch = reply.payloadLength() != 2u * count; return !mismatch;
        case writeSingle: retry = reply.payloadLength() < 2; return !retry;
        case writeMultiple:
            if (reply.getRegister(0) != start)
                return false;
            retry = reply.getRegister(1) != count;
            return !retry;
        case memory:
            if (reply.subCode != memoryRead)
                return false;
            retry = reply.payloadLength() < reply.expectedCount;
            return !retry;
        default: return false;
        }
    }
    if (reply.function == function + exceptionFlag) {
        exception = reply.subCode >= 1 && reply.subCode <= 4; // illegal function, address, value, failure
        retry = reply.subCode == 5 || reply.subCode == 6;     // acknowledge, busy
        return false;
    }
    mismatch = true;
    return false;
}

bool ModbusReplyDecoder::isReplyStarted() const
{
    return replyStarted_;
}

bool ModbusReplyDecoder::isReplyValid() const
{
    return replyValid_;
}

bool ModbusReplyDecoder::isFrameError() const
{
    return frameError_;
}

const CModBusCommand& ModbusReplyDecoder::lastReply() const
{
    return lastReply_;
}

const ModbusReplyDecoder::Statistics& ModbusReplyDecoder::statistics() const
{
    return statistics_;
}

quint32 ModbusReplyDecoder::lastGoodReplyTime(bool& hadReply) const
{
    hadReply = hadGoodReply_;
    return lastGoodReplyTime_;
}
