#include "cbaseportcom.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <QThread>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <utility>

namespace {
std::function<void(int)>& pauseFunction()
{
    static std::function<void(int)> replacement;
    return replacement;
}

constexpr quint32 filterChunk = 256;

} // namespace

CBasePortCom::CBasePortCom()
{
    setRingSize(defaultRingSize);
}

CBasePortCom::~CBasePortCom() = default;

void CBasePortCom::enableFlowFilter()
{
    flowFilter_ = true;
}

void CBasePortCom::disableFlowFilter()
{
    flowFilter_ = false;
}

quint32 CBasePortCom::isHeldOff() const
{
    return heldOff_;
}

void CBasePortCom::clearHeldOff()
{
    heldOff_ = 0;
}

quint32 CBasePortCom::writeText(const char* text)
{
    return write(QByteArrayView(text));
}

quint32 CBasePortCom::writeBlock(QByteArrayView bytes)
{
    return write(bytes);
}

quint32 CBasePortCom::writeByte(quint8 byte)
{
    const char single = char(byte);
    return write(QByteArrayView(&single, 1));
}

bool CBasePortCom::setRingSize(quint32 bytes)
{
    readIndex_ = writeIndex_ = 0;
    ring_.reset();
    ringSize_ = 0;
    ring_.reset(new (std::nothrow) quint8[bytes == 0 ? 1 : bytes]());
    if (!ring_) {
        ShowMessageId(StringId::outOfMemory);
        return false;
    }
    ringSize_ = bytes;
    return true;
}

quint32 CBasePortCom::getRingSize() const
{
    return ringSize_;
}

quint32 CBasePortCom::getFreeSpace() const
{
    return ringSize_ == 0 ? 0 : ringSize_ - 1 - getCount();
}

bool CBasePortCom::isEmpty() const
{
    return readIndex_ == writeIndex_;
}

bool CBasePortCom::isFull() const
{
    return ringSize_ == 0 || (writeIndex_ + 1) % ringSize_ == readIndex_;
}

quint32 CBasePortCom::getCount() const
{
    return writeIndex_ >= readIndex_ ? writeIndex_ - readIndex_ : writeIndex_ + ringSize_ - readIndex_;
}

const quint8* CBasePortCom::getRing() const
{
    return ring_.get();
}

const quint8* CBasePortCom::getWritePointer() const
{
    return ring_.get() + writeIndex_;
}

const quint8* CBasePortCom::getReadPointer() const
{
    return ring_.get() + readIndex_;
}

const quint8* CBasePortCom::getRingEnd() const
{
    return ring_.get() + ringSize_;
}

quint32 CBasePortCom::getReadIndex() const
{
    return readIndex_;
}

void CBasePortCom::setReadIndex(quint32 index)
{
    readIndex_ = ringSize_ == 0 ? 0 : index % ringSize_;
}

quint32 CBasePortCom::getWriteIndex() const
{
    return writeIndex_;
}

quint8 CBasePortCom::byteAt(quint32 index) const
{
    return ringSize_ == 0 ? 0 : ring_[index % ringSize_];
}

void CBasePortCom::findFrame(quint8 start, quint8 end, bool& started, bool& complete, quint32& startIndex)
{
    frameStart_ = start;
    frameEnd_ = end;
    // The unread bytes lie in at most two runs, up to the ring's end and then from its beginning,
    // each searched for the byte wanted next in one call.
    const quint8* ring = ring_.get();
    const bool wraps = writeIndex_ < readIndex_;
    const std::array<std::pair<quint32, quint32>, 2> runs{
        {{readIndex_, wraps ? ringSize_ : writeIndex_}, {0, wraps ? writeIndex_ : 0}}};
    for (auto [from, to] : runs) {
        while (from < to) {
            const void* found = std::memchr(ring + from, started ? end : start, to - from);
            if (found == nullptr)
                break;
            const quint32 index = quint32(static_cast<const quint8*>(found) - ring);
            if (started) {
                complete = true;
                return;
            }
            started = true;
            startIndex = index;
            from = index + 1;
        }
    }
}

qint32 CBasePortCom::getLastReceived() const
{
    return lastReceived_;
}

void CBasePortCom::resetRing(int firstByte)
{
    readIndex_ = writeIndex_ = 0;
    if (firstByte >= 0 && firstByte <= 0xFF && ringSize_ > 1) {
        ring_[0] = quint8(firstByte);
        writeIndex_ = 1;
    }
}

quint32 CBasePortCom::extractFrame(quint8* buffer, quint32 startIndex, quint32 capacity)
{
    if (ringSize_ == 0 || startIndex >= ringSize_ || ring_[startIndex] != frameStart_)
        return 0;
    // Only bytes between startIndex and the write index are frame data.
    const quint32 available =
        writeIndex_ >= startIndex ? writeIndex_ - startIndex : writeIndex_ + ringSize_ - startIndex;
    const quint32 limit = std::min({capacity, available, getCount()});
    quint32 copied = 0;
    quint32 index = startIndex;
    while (copied < limit) {
        const quint8 byte = ring_[index];
        buffer[copied++] = byte;
        index = (index + 1) % ringSize_;
        if (byte == frameEnd_)
            break;
    }
    readIndex_ = index;
    return copied;
}

quint8 CBasePortCom::getByte()
{
    if (isEmpty())
        return 0;
    const quint8 byte = ring_[readIndex_];
    readIndex_ = (readIndex_ + 1) % ringSize_;
    return byte;
}

bool CBasePortCom::isWriting() const
{
    return writing_;
}

void CBasePortCom::setWriting(bool flag)
{
    writing_ = flag;
}

void CBasePortCom::requestAbort()
{
    abortRequested_ = true;
}

void CBasePortCom::pause(int ms)
{
    if (pauseFunction())
        pauseFunction()(ms);
    else if (ms > 0)
        QThread::msleep(ulong(ms));
}

void CBasePortCom::setPauseFunction(std::function<void(int)> replacement)
{
    pauseFunction() = std::move(replacement);
}

qint32 CBasePortCom::receiveInto(quint32 length, bool& error)
{
    error = false;
    length = std::min(length, getFreeSpace());
    if (length == 0)
        return 0;
    return flowFilter_ ? receiveFiltered(length, error) : receiveDirect(length, error);
}

qint32 CBasePortCom::receiveDirect(quint32 length, bool& error)
{
    const quint32 firstPart = std::min(length, ringSize_ - writeIndex_);
    const qint32 first = readRaw(ring_.get() + writeIndex_, firstPart, error);
    if (error || first <= 0)
        return 0;
    quint32 total = quint32(first);
    if (total == firstPart && length > firstPart) {
        // Bytes of the first read stay counted even when the second read fails.
        const qint32 second = readRaw(ring_.get(), length - firstPart, error);
        if (!error)
            total += quint32(std::max(second, 0));
    }
    writeIndex_ = (writeIndex_ + total) % ringSize_;
    return qint32(total);
}

qint32 CBasePortCom::receiveFiltered(quint32 length, bool& error)
{
    quint8 chunk[filterChunk];
    quint32 requested = 0;
    quint32 stored = 0;
    while (requested < length) {
        const quint32 ask = std::min(filterChunk, length - requested);
        const qint32 got = readRaw(chunk, ask, error);
        if (error)
            return qint32(requested);
        requested += ask;
        for (qint32 i = 0; i < got; ++i) {
            const quint8 byte = chunk[i];
            if (byte == xonByte) {
                heldOff_ = 0;
            } else if (byte == xoffByte) {
                heldOff_ = 1;
            } else {
                storeByte(byte);
                ++stored;
            }
        }
        if (got < qint32(ask))
            break;
    }
    return qint32(stored);
}

void CBasePortCom::storeByte(quint8 byte)
{
    ring_[writeIndex_] = byte;
    writeIndex_ = (writeIndex_ + 1) % ringSize_;
}

qint32 CBasePortCom::receiveQueued(quint32 queued, bool& error)
{
    error = false;
    if (queued == 0)
        return 0;
    lastReceived_ = 0;
    if (getFreeSpace() == 0)
        resetRing();
    lastReceived_ = receiveInto(std::min(getFreeSpace(), queued), error);
    return lastReceived_;
}

void CBasePortCom::setLastReceived(qint32 count)
{
    lastReceived_ = count;
}

bool CBasePortCom::abortRequested() const
{
    return abortRequested_;
}
