#pragma once

#include "link/cmodbuscommand.h"

#include <QtGlobal>

class CBasePortCom;

// Reads Modbus ASCII reply frames out of a port's receive ring, one frame per decode, and
// judges the last valid one against the request that was sent.
class ModbusReplyDecoder {
public:
    struct Statistics {
        quint32 framesWithoutStart = 0; // decodes that found no ':'
        quint32 framesIncomplete = 0;   // decodes that found ':' but no line feed yet
        quint32 badFrames = 0;
        quint32 goodFrames = 0;
    };

    // Garbage before ':' is skipped, a ring without ':' is emptied, a frame still missing its
    // line feed stays for the next decode; characters of a following frame stay in the ring.
    void decode(CBasePortCom& port);

    // True when the last valid reply completes the request (requestFunction is the function
    // code that was sent); otherwise retry / exception / mismatch tell why not.
    bool isComplete(quint8 requestFunction, quint8 address, quint8 function, quint16 start, quint16 count, bool& retry,
                    bool& exception, bool& mismatch) const;

    void clearFlags();
    bool isReplyStarted() const;
    bool isReplyValid() const;
    bool isFrameError() const;
    const CModBusCommand& lastReply() const;
    const Statistics& statistics() const;
    // Clock value of the last valid reply; hadReply is false when none was ever decoded.
    quint32 lastGoodReplyTime(bool& hadReply) const;

private:
    // The unread bytes of a port's ring, walked without a call to the port per character.
    struct RingCursor {
        const quint8* ring;
        quint32 size;
        quint32 read;
        quint32 write;
        bool empty() const { return read == write; }
        quint32 available() const { return write >= read ? write - read : size - read + write; }
        quint8 peek(quint32 ahead) const { return ring[read + ahead < size ? read + ahead : read + ahead - size]; }
        void skip(quint32 count) { read = read + count < size ? read + count : read + count - size; }
        quint8 take()
        {
            const quint8 byte = ring[read];
            read = read + 1 == size ? 0 : read + 1;
            return byte;
        }
    };

    bool readPair(RingCursor& cursor, quint8& value);
    // The data's hex pairs in a row, most of a reply, decoded straight into the frame up to the
    // first other character, the ring's end or the frame's capacity; readPair takes the rest.
    void readDigitPairs(RingCursor& cursor);
    void readFrame(CBasePortCom& port);
    bool checksumMatches() const;

    CModBusCommand frame_;
    CModBusCommand lastReply_;
    Statistics statistics_;
    bool endOfFrame_ = false;
    bool replyStarted_ = false;
    bool replyValid_ = false;
    bool frameError_ = false;
    bool hadGoodReply_ = false;
    quint32 lastGoodReplyTime_ = 0;
};
