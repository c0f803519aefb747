#pragma once

#include "faultinjector.h"
#include "instrumentoptions.h"
#include "testermodel.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testersim {

class AsciiFrameAssembler;
class Endpoint;
class ModbusSlave;

struct SimulatorOptions {
    enum class Transport { Pty, Tcp };
    Transport transport = Transport::Pty;
    uint16_t tcpPort = 0; // 0 takes any free port
    InstrumentOptions instrument;
    FaultSettings faults;
};

struct StartResult {
    bool ok = false;
    std::string address; // the pseudo-terminal's device path, or "127.0.0.1:<port>"
    uint16_t tcpPort = 0;
    std::string error;
};

// One request the tester heard.
struct LoggedRequest {
    int64_t timeMs = 0; // since start
    uint8_t address = 0;
    uint8_t function = 0;
    uint16_t start = 0;
    uint16_t count = 0;
    std::vector<uint16_t> values;
    uint8_t exception = 0; // the exception it was answered with, 0 for none
    Fault fault = Fault::None;
    int baud = 0; // the tester's link speed when it heard the request
};

struct LinkStatistics {
    size_t framesDecoded = 0;
    size_t framesRejected = 0;    // malformed or with a wrong check byte
    size_t bytesAtWrongSpeed = 0; // arrived while the client's line was set to another speed
    size_t repliesSent = 0;
};

// The earth tester as a Modbus ASCII slave on a pseudo-terminal or a TCP socket, served by a
// thread of its own (poll() on its descriptors), so a caller on any thread, with or without an
// event loop, talks to it through ordinary serial or socket code. Every method is thread-safe.
//
// Link speed on a pseudo-terminal: the tester listens at its own speed, and a request counts as
// heard only when the client's side of the line (the slave's termios, as the client set it) is
// at that same speed; bytes sent at another speed are dropped as noise. A write to register 13
// changes the tester's speed once its reply has gone out. Over TCP the speed is only recorded.
class TesterSimulator {
public:
    using RequestObserver = std::function<void(const LoggedRequest&)>;

    TesterSimulator();
    ~TesterSimulator();
    TesterSimulator(const TesterSimulator&) = delete;
    TesterSimulator& operator=(const TesterSimulator&) = delete;

    StartResult start(const SimulatorOptions& options);
    void stop();
    // Closes the port as an unplugged tester would; the client's reads and writes then fail.
    void vanish();
    bool running() const;

    void setFaults(const FaultSettings& faults);
    FaultSettings faults() const;

    std::vector<LoggedRequest> requestLog() const;
    size_t requestCount() const;
    void clearRequestLog();
    // Waits until at least `count` requests are in the log.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    // Called on the simulator's thread for every request heard (used by the program's --log).
    void setRequestObserver(RequestObserver observer);

    // What a read of the register would answer now; none for a register the tester lacks.
    std::optional<uint16_t> peek(uint16_t address) const;
    // Makes every read of the register answer `value` until released.
    void poke(uint16_t address, uint16_t value);
    void release(uint16_t address);
    void releaseAll();

    bool loadScenario(std::string_view name);
    InstrumentState state() const;
    int baud() const;
    // Changes the tester's speed behind the client's back.
    void setBaud(int baud);
    LinkStatistics statistics() const;

private:
    struct Outgoing {
        int64_t dueMs;
        std::string bytes; // empty when the reply is lost
        std::optional<int> newBaud;
    };

    void run();
    void receive(const std::string& data, std::vector<LoggedRequest>& heard);
    void handleFrame(const std::vector<uint8_t>& frame, std::vector<LoggedRequest>& heard);
    void flushDue(int64_t nowMs);
    int pollTimeout(int64_t nowMs) const;
    int64_t elapsedMs() const;
    void wake();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::thread thread_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    bool stopRequested_ = false;
    bool vanishRequested_ = false;
    bool portOpen_ = false;
    std::chrono::steady_clock::time_point started_;

    std::unique_ptr<Endpoint> endpoint_;
    std::unique_ptr<AsciiFrameAssembler> assembler_;
    std::unique_ptr<TesterModel> model_;
    std::unique_ptr<ModbusSlave> slave_;
    FaultInjector injector_;
    std::deque<Outgoing> outgoing_;
    std::deque<LoggedRequest> log_;
    RequestObserver observer_;
    LinkStatistics statistics_;
};

} // namespace testersim
