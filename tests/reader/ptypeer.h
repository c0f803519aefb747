#pragma once

#include <QtGlobal>

#include <QString>

#include <vector>

// The far end of a pseudo-terminal that a test scripts byte by byte: it reads the reader's
// request frames and writes reply frames of its own making (framing and check byte built here,
// independently of the link code).
class PtyPeer {
public:
    struct Frame {
        std::vector<quint8> bytes; // address, function, data (check byte removed)
        quint32 baud = 0;          // the reader's line speed when the frame was read
        quint8 function() const { return bytes.size() > 1 ? bytes[1] : 0; }
        quint16 word(size_t byteIndex) const;
        quint16 start() const { return word(2); }
        quint16 count() const { return word(4); }
        std::vector<quint16> values() const; // the values of a function-16 request
    };

    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool isOpen() const { return masterFd_ >= 0; }
    QString devicePath() const { return devicePath_; }

    // The complete request frames that arrived since the last call.
    std::vector<Frame> takeFrames();
    // Reads what arrived now (before a port close could discard it), for takeFrames.
    void collect();
    // Collects until a frame has arrived since the last takeFrames (bounded; the pty hands bytes
    // on asynchronously, so a request just written may not be readable yet).
    void awaitFrame();
    // Writes raw bytes and waits (bounded) until the reader's side of the line holds them.
    void sendRaw(const QByteArray& bytes);
    // Writes a frame around bytes (address .. last data byte) with its check byte.
    void sendFrame(const std::vector<quint8>& bytes);
    void replyRead(quint8 address, const std::vector<quint16>& values);
    void replyWrite(quint8 address, quint16 start, quint16 count);
    void replyException(quint8 address, quint8 function, quint8 code);

    // The line speed the reader set on its side.
    quint32 lineSpeed() const;
    // Closes the pty as an unplugged device would.
    void vanish();

    static QByteArray encode(const std::vector<quint8>& bytes);

private:
    int masterFd_ = -1;
    int probeFd_ = -1; // the reader's side, held open only to look at its queue and speed
    QString devicePath_;
    QByteArray pending_;
    std::vector<Frame> collected_;
};
