#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A bare serial client for the simulator's tests: plain POSIX calls on the device path and the
// test's own frame arithmetic, so the slave is checked without any of the program's link code.
class PtyClient {
public:
    explicit PtyClient(const std::string& path, int baud = 38400);
    ~PtyClient();
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    void setSpeed(int baud);
    void send(const std::string& text);
    // Characters up to and including the next line feed; what arrived when the time ran out.
    std::string receiveLine(int timeoutMs = 2000);
    // True when nothing at all arrives within `ms`.
    bool staysQuiet(int ms);
    // True when the line reports hang-up or an error (the tester vanished).
    bool lineLost(int timeoutMs = 2000);

    // ":" + hex + LRC + CR LF, built here independently of the simulator.
    static std::string frame(const std::vector<uint8_t>& bytes);
    static std::string readRequest(uint16_t start, uint16_t count, uint8_t address = 1);
    static std::string writeRequest(uint16_t start, const std::vector<uint16_t>& values, uint8_t address = 1);
    // The bytes of a reply frame with a correct check byte (address .. data); none otherwise.
    static std::optional<std::vector<uint8_t>> replyBytes(const std::string& line);
    // The registers of a function-3 reply; none for anything else.
    static std::optional<std::vector<uint16_t>> registers(const std::string& line);

    // Sends a request and waits for the reply line.
    std::string exchange(const std::string& request)
    {
        send(request);
        return receiveLine();
    }
    std::vector<uint16_t> read(uint16_t start, uint16_t count);

private:
    int fd_ = -1;
};
