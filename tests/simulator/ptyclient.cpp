/*
 * Plays the master's side of a Modbus ASCII line over a terminal device. The constructor opens the
 * device in raw mode; a request is then built as a frame and sent, and its reply is read up to the
 * line end or a deadline. Decoding goes in two steps, from text to checked bytes and from bytes to
 * register words. Bad or late replies show as short lines, nullopt or an empty vector.
 */
#include "ptyclient.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace {

speed_t speedConstant(int baud)
{
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B38400;
    }
}

// Capitals only; a lower-case digit gives -1, which makes replyBytes reject the line.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

PtyClient::PtyClient(const std::string& path, int baud)
{
    // Reads must not block, as the waiting is done by poll with a time limit.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ >= 0)
        setSpeed(baud);
}

PtyClient::~PtyClient()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void PtyClient::setSpeed(int baud)
{
    termios settings{};
    tcgetattr(fd_, &settings);
    // Raw mode keeps the terminal layer from echoing or translating the CR and LF that end a
    // frame.
    cfmakeraw(&settings);
    cfsetspeed(&settings, speedConstant(baud));
    tcsetattr(fd_, TCSANOW, &settings);
}

void PtyClient::send(const std::string& text)
{
    [[maybe_unused]] const ssize_t written = ::write(fd_, text.data(), text.size());
}

std::string PtyClient::receiveLine(int timeoutMs)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (line.empty() || line.back() != '\n') {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0 || !(p.revents & POLLIN))
            break;
        // Reading one byte at a time leaves whatever follows the line end for the next call.
        char c;
        if (::read(fd_, &c, 1) == 1)
            line.push_back(c);
    }
    return line;
}

bool PtyClient::staysQuiet(int ms)
{
    pollfd p{fd_, POLLIN, 0};
    // Only a timeout counts as quiet; a hang-up also wakes poll and gives false.
    return ::poll(&p, 1, ms) == 0;
}

bool PtyClient::lineLost(int timeoutMs)
{
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    if (p.revents & (POLLHUP | POLLERR))
        return true;
    char c;
    return ::read(fd_, &c, 1) <= 0;
}

std::string PtyClient::frame(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = ":";
    unsigned sum = 0;
    auto put = [&](uint8_t b) {
        text += digits[b >> 4];
        text += digits[b & 15];
    };
    for (uint8_t b : bytes) {
        put(b);
        sum += b;
    }
    // Makes the sum of all bytes a multiple of 256: 01 03 00 00 00 01 adds up to 5, so FB follows.
    put(static_cast<uint8_t>(0x100 - (sum & 0xFF)));
    return text + "\r\n";
}

std::string PtyClient::readRequest(uint16_t start, uint16_t count, uint8_t address)
{
    return frame({address, 3, uint8_t(start >> 8), uint8_t(start), uint8_t(count >> 8), uint8_t(count)});
}

std::string PtyClient::writeRequest(uint16_t start, const std::vector<uint16_t>& values, uint8_t address)
{
    const auto n = static_cast<uint16_t>(values.size());
    // The byte count is a single byte, so at most 127 registers fit.
    std::vector<uint8_t> bytes{address,         16,         uint8_t(start >> 8), uint8_t(start),
                               uint8_t(n >> 8), uint8_t(n), uint8_t(2 * n)};
    for (uint16_t v : values) {
        bytes.push_back(uint8_t(v >> 8));
        bytes.push_back(uint8_t(v));
    }
    return frame(bytes);
}

std::optional<std::vector<uint8_t>> PtyClient::replyBytes(const std::string& line)
{
    // The shortest line is a colon, three bytes as six digits, and CR LF: nine characters.
    if (line.size() < 9 || line.front() != ':' || line.substr(line.size() - 2) != "\r\n" || line.size() % 2 != 1)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    unsigned sum = 0;
    for (size_t i = 1; i + 2 < line.size(); i += 2) {
        const int high = hexDigit(line[i]);
        const int low = hexDigit(line[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        sum += bytes.back();
    }
    if ((sum & 0xFF) != 0)
        return std::nullopt;
    bytes.pop_back();
    return bytes;
}

std::optional<std::vector<uint16_t>> PtyClient::registers(const std::string& line)
{
    auto bytes = replyBytes(line);
    // The third byte gives the data length, so two registers mean a 4 there and seven bytes in
    // all.
    if (!bytes || bytes->size() < 3 || (*bytes)[1] != 3 || (*bytes)[2] + 3u != bytes->size())
        return std::nullopt;
    std::vector<uint16_t> words;
    for (size_t i = 3; i + 1 < bytes->size(); i += 2)
        words.push_back(static_cast<uint16_t>((*bytes)[i] << 8 | (*bytes)[i + 1]));
    return words;
}

std::vector<uint16_t> PtyClient::read(uint16_t start, uint16_t count)
{
    return registers(exchange(readRequest(start, count))).value_or(std::vector<uint16_t>{});
}
