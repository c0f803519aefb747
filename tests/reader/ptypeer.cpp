/*
 * Plays the device end of a serial line in ASCII framing: a colon, hex pairs ending in a check
 * byte, then CR LF. The constructor opens the pty master and also the reader's side, kept as a
 * probe for line speed and queued bytes. Incoming bytes gather in pending_, collect cuts them into
 * frames, and takeFrames hands those over. Replies go through encode and sendRaw. Once vanish has
 * set both descriptors to -1, collecting and sending do nothing.
 */
#include "ptypeer.h"

#include "common/hexdigit.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <utility>

namespace {

// speed_t holds a platform constant that need not equal the baud number, hence the table; a speed
// outside it gives 0.
quint32 speedValue(speed_t speed)
{
    switch (speed) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

} // namespace

quint16 PtyPeer::Frame::word(size_t byteIndex) const
{
    // A frame too short for both bytes gives 0 instead of a read past its end. For {4, 3, 0, 18,
    // 0, 2}, word(2) is 18 and word(4) is 2.
    if (byteIndex + 1 >= bytes.size())
        return 0;
    return static_cast<quint16>(bytes[byteIndex] << 8 | bytes[byteIndex + 1]);
}

std::vector<quint16> PtyPeer::Frame::values() const
{
    std::vector<quint16> result;
    // Values begin at index 7, behind address, function, start, count and the byte count. The
    // bytes present set how many are returned, not the count field.
    for (size_t i = 7; i + 1 < bytes.size(); i += 2)
        result.push_back(word(i));
    return result;
}

PtyPeer::PtyPeer()
{
    masterFd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (masterFd_ < 0 || grantpt(masterFd_) != 0 || unlockpt(masterFd_) != 0) {
        vanish();
        return;
    }
    const char* name = ptsname(masterFd_);
    devicePath_ = QString::fromLocal8Bit(name ? name : "");
    probeFd_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios settings{};
    if (probeFd_ >= 0 && tcgetattr(probeFd_, &settings) == 0) {
        // Without raw mode the terminal would echo replies back to the master and translate CR and
        // LF, which would break the framing.
        cfmakeraw(&settings);
        tcsetattr(probeFd_, TCSANOW, &settings);
    }
}

PtyPeer::~PtyPeer()
{
    vanish();
}

void PtyPeer::vanish()
{
    if (probeFd_ >= 0)
        ::close(probeFd_);
    if (masterFd_ >= 0)
        ::close(masterFd_);
    // With -1 in both, the destructor can call this again after a test already has.
    probeFd_ = masterFd_ = -1;
}

quint32 PtyPeer::lineSpeed() const
{
    termios settings{};
    if (probeFd_ < 0 || tcgetattr(probeFd_, &settings) != 0)
        return 0;
    // Terminal settings belong to the device, not the descriptor, so the probe sees the speed set
    // through the reader's own descriptor.
    return speedValue(cfgetospeed(&settings));
}

std::vector<PtyPeer::Frame> PtyPeer::takeFrames()
{
    collect();
    return std::exchange(collected_, {});
}

void PtyPeer::awaitFrame()
{
    QElapsedTimer timer;
    timer.start();
    collect();
    while (collected_.empty() && masterFd_ >= 0 && timer.elapsed() < 10000) {
        std::this_thread::yield();
        collect();
    }
}

void PtyPeer::collect()
{
    std::vector<Frame>& frames = collected_;
    if (masterFd_ < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(masterFd_, buffer, sizeof buffer);
        // The master is non-blocking, so a drained line ends the loop with -1 instead of hanging.
        if (n <= 0)
            break;
        pending_.append(buffer, static_cast<qsizetype>(n));
    }
    // Taken once per call: a frame collected after a speed change carries the new speed.
    const quint32 baud = lineSpeed();
    for (;;) {
        const qsizetype colon = pending_.indexOf(':');
        const qsizetype end = pending_.indexOf("\r\n", colon);
        // An unfinished line stays in pending_ until a later call completes it.
        if (colon < 0 || end < 0)
            break;
        const QByteArray hex = pending_.mid(colon + 1, end - colon - 1);
        pending_.remove(0, end + 2);
        Frame frame;
        frame.baud = baud;
        // Six digits are the least: address, function and check byte.
        bool valid = hex.size() % 2 == 0 && hex.size() >= 6;
        for (qsizetype i = 0; valid && i + 1 < hex.size(); i += 2) {
            const int high = hexDigitValue(static_cast<unsigned char>(hex[i]));
            const int low = hexDigitValue(static_cast<unsigned char>(hex[i + 1]));
            valid = high >= 0 && low >= 0;
            frame.bytes.push_back(static_cast<quint8>(high << 4 | low));
        }
        if (!valid)
            continue;
        frame.bytes.pop_back(); // the check byte
        frames.push_back(frame);
    }
}

QByteArray PtyPeer::encode(const std::vector<quint8>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray frame(":");
    quint8 sum = 0;
    for (quint8 byte : bytes) {
        frame += digits[byte >> 4];
        frame += digits[byte & 15];
        sum = static_cast<quint8>(sum + byte);
    }
    // The two's complement makes all bytes add up to 0 modulo 256: {4, 3} sums to 7, so F9 follows
    // and the frame is ":0403F9".
    const quint8 lrc = static_cast<quint8>(-sum);
    frame += digits[lrc >> 4];
    frame += digits[lrc & 15];
    frame += "\r\n";
    return frame;
}

void PtyPeer::sendRaw(const QByteArray& bytes)
{
    if (masterFd_ < 0)
        return;
    // Bytes still unread from earlier replies, so that the wait below counts only the new ones on
    // top.
    int before = 0;
    if (probeFd_ >= 0)
        ioctl(probeFd_, FIONREAD, &before);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(masterFd_, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n <= 0)
            return;
        written += n;
    }
    // The pty hands bytes on asynchronously: wait until they are readable on the reader's side.
    QElapsedTimer timer;
    timer.start();
    int queued = 0;
    while (probeFd_ >= 0 && timer.elapsed() < 1000) {
        if (ioctl(probeFd_, FIONREAD, &queued) != 0 || queued >= before + bytes.size())
            break;
        std::this_thread::yield();
    }
}

void PtyPeer::sendFrame(const std::vector<quint8>& bytes)
{
    sendRaw(encode(bytes));
}

void PtyPeer::replyRead(quint8 address, const std::vector<quint16>& values)
{
    // The byte count is a single byte, so at most 127 values fit.
    std::vector<quint8> bytes{address, 3, static_cast<quint8>(2 * values.size())};
    for (quint16 value : values) {
        bytes.push_back(static_cast<quint8>(value >> 8));
        bytes.push_back(static_cast<quint8>(value & 0xFF));
    }
    sendFrame(bytes);
}

void PtyPeer::replyWrite(quint8 address, quint16 start, quint16 count)
{
    sendFrame({address, 16, static_cast<quint8>(start >> 8), static_cast<quint8>(start & 0xFF),
               static_cast<quint8>(count >> 8), static_cast<quint8>(count & 0xFF)});
}

void PtyPeer::replyException(quint8 address, quint8 function, quint8 code)
{
    // The top bit marks an exception: function 3 is answered as 0x83, 16 as 0x90.
    sendFrame({address, static_cast<quint8>(function | 0x80), code});
}
