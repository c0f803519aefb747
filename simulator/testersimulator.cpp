/*
 * Serves a simulated tester from one worker thread, which sleeps in poll() on the endpoint's
 * descriptors and a wake pipe. Bytes that arrive are assembled into frames, run against the
 * register model and logged, and their replies wait in a queue until due. The public methods run
 * on callers' threads and share the model, log, queue and statistics with the worker under one
 * mutex, which is never held during poll() or while the observer runs. After a stop the model and
 * log stay readable until the next successful start replaces them.
 */
#include "testersimulator.h"

#include "asciiframe.h"
#include "modbusslave.h"
#include "ptyendpoint.h"
#include "tcpendpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace testersim {

namespace {
// A long demo run must not grow without bound; tests stay far below this.
constexpr size_t maxLogEntries = 100000;
} // namespace

TesterSimulator::TesterSimulator() = default;

// A std::thread destroyed while joinable ends the program, so the worker is joined here before the
// members go.
TesterSimulator::~TesterSimulator()
{
    stop();
}

StartResult TesterSimulator::start(const SimulatorOptions& options)
{
    StartResult result;
    // The thread stays joinable after vanish(), so stop() must come before another start even
    // though running() already says false.
    if (thread_.joinable()) {
        result.error = "the simulator is already running";
        return result;
    }
    InstrumentOptions instrument = options.instrument;
    result.error = resolveInstrumentOptions(instrument);
    if (!result.error.empty())
        return result;

    // The endpoint and pipe are held in locals until both exist, so a failed start leaves the
    // previous run's model, log and statistics as they were.
    std::unique_ptr<Endpoint> endpoint;
    if (options.transport == SimulatorOptions::Transport::Tcp) {
        auto tcp = TcpEndpoint::listen(options.tcpPort, result.error);
        if (tcp)
            result.tcpPort = tcp->port();
        endpoint = std::move(tcp);
    } else {
        endpoint = PtyEndpoint::open(instrument.baud, result.error);
    }
    if (!endpoint)
        return result;
    int pipeFds[2];
    // Non-blocking on both ends: the drain loop in run() ends once the pipe is empty, and wake()
    // cannot hang on a full pipe, which would wake the worker anyway.
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        result.error = "pipe2 failed";
        return result;
    }
    result.address = endpoint->address();
    result.ok = true;

    std::lock_guard lock(mutex_);
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    // stop() leaves its flag set; without this reset the new worker would return on its first
    // pass.
    stopRequested_ = vanishRequested_ = false;
    portOpen_ = true;
    started_ = std::chrono::steady_clock::now();
    endpoint_ = std::move(endpoint);
    assembler_ = std::make_unique<AsciiFrameAssembler>();
    // The model's time starts at 0 because every later time comes from elapsedMs(), counted from
    // started_. The slave is built on this model, so the model comes first.
    model_ = std::make_unique<TesterModel>(instrument, 0);
    slave_ = std::make_unique<ModbusSlave>(*model_);
    injector_ = FaultInjector(options.faults);
    outgoing_.clear();
    log_.clear();
    statistics_ = {};
    // Started with the mutex held, so run() waits at its first lock until this function returns.
    // observer_ is not reset, so one set before the start or in an earlier run is still called.
    thread_ = std::thread([this] { run(); });
    return result;
}

void TesterSimulator::stop()
{
    {
        // The lock is dropped before join(), since the worker needs it to see the flag. The pipe
        // is closed only after the join, while nothing polls it any more. Not for use from the
        // observer, which runs on the thread being joined.
        std::lock_guard lock(mutex_);
        if (!thread_.joinable())
            return;
        stopRequested_ = true;
    }
    wake();
    thread_.join();
    std::lock_guard lock(mutex_);
    endpoint_.reset();
    portOpen_ = false;
    ::close(wakeRead_);
    ::close(wakeWrite_);
    wakeRead_ = wakeWrite_ = -1;
}

// Returns only once the worker has closed the port, so the caller can rely on the line being gone.
// The observer must not call it: the worker would be waiting for itself.
void TesterSimulator::vanish()
{
    std::unique_lock lock(mutex_);
    if (!thread_.joinable() || !portOpen_)
        return;
    vanishRequested_ = true;
    lock.unlock();
    wake();
    lock.lock();
    changed_.wait(lock, [this] { return !portOpen_; });
}

bool TesterSimulator::running() const
{
    std::lock_guard lock(mutex_);
    return thread_.joinable() && portOpen_;
}

void TesterSimulator::wake()
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &byte, 1);
}

int64_t TesterSimulator::elapsedMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
}

// With nothing queued the worker sleeps until a descriptor or the pipe wakes it. Otherwise it
// sleeps until the front entry is due: due at 1500 and now 1200 gives 300 ms, an overdue entry
// gives 0, and a wait above 1000 ms is taken in several rounds.
int TesterSimulator::pollTimeout(int64_t nowMs) const
{
    if (outgoing_.empty())
        return -1;
    return static_cast<int>(std::clamp<int64_t>(outgoing_.front().dueMs - nowMs, 0, 1000));
}

void TesterSimulator::run()
{
    std::string data;
    std::vector<LoggedRequest> heard;
    while (true) {
        std::vector<pollfd> set;
        int timeout = -1;
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_)
                return;
            if (vanishRequested_ && endpoint_) {
                endpoint_->close();
                endpoint_.reset();
                outgoing_.clear();
                portOpen_ = false;
                changed_.notify_all();
            }
            if (endpoint_)
                set = endpoint_->pollSet();
            timeout = pollTimeout(elapsedMs());
        }
        // The pipe goes last so that it can be checked with back() and popped, which hands
        // service() the set just as pollSet() built it. After vanish() the pipe is the only entry.
        set.push_back({wakeRead_, POLLIN, 0});
        ::poll(set.data(), set.size(), timeout);
        if (set.back().revents & POLLIN) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {}
        }
        set.pop_back();

        RequestObserver observer;
        {
            std::lock_guard lock(mutex_);
            if (endpoint_) {
                data.clear();
                endpoint_->service(set, data);
                if (!data.empty())
                    receive(data, heard);
                flushDue(elapsedMs());
            }
            if (!heard.empty()) {
                changed_.notify_all();
                // Copied under the lock and called after it is released, so an observer may itself
                // use methods that lock, such as requestLog() or poke().
                observer = observer_;
            }
        }
        if (observer)
            for (const LoggedRequest& request : heard)
                observer(request);
        heard.clear();
    }
}

void TesterSimulator::receive(const std::string& data, std::vector<LoggedRequest>& heard)
{
    // An endpoint that reports no client speed skips the comparison.
    const std::optional<int> lineSpeed = endpoint_->clientSpeed();
    if (lineSpeed && *lineSpeed != model_->baud()) {
        // Characters sent at another speed reach the tester as noise.
        statistics_.bytesAtWrongSpeed += data.size();
        // Drops a half-received frame too, so its start cannot join up with characters sent later
        // at the right speed.
        assembler_->reset();
        return;
    }
    std::vector<std::vector<uint8_t>> frames;
    assembler_->feed(data.data(), data.size(), frames);
    statistics_.framesRejected = assembler_->rejectedFrames();
    for (const auto& frame : frames)
        handleFrame(frame, heard);
}

void TesterSimulator::handleFrame(const std::vector<uint8_t>& frame, std::vector<LoggedRequest>& heard)
{
    // Counts frames for other addresses as well, though these are neither logged nor answered.
    ++statistics_.framesDecoded;
    const ModbusRequest request = parseRequest(frame);
    if (!slave_->addressedToUs(request))
        return;
    const int64_t now = elapsedMs();
    LoggedRequest entry;
    entry.timeMs = now;
    entry.address = request.address;
    entry.function = request.function;
    entry.start = request.start;
    entry.count = request.count;
    entry.values = request.values;
    entry.baud = model_->baud();

    const bool broadcast = request.address == 0;
    const int64_t due = now + injector_.settings().replyDelayMs;
    // Busy answers without executing, so the model is unchanged. Any other fault chosen here
    // leaves the request unexecuted and unanswered, but still logged.
    Fault fault = injector_.beforeExecution();
    if (fault == Fault::Busy) {
        entry.exception = exceptionBusy;
        if (!broadcast)
            outgoing_.push_back({due,
                                 encodeAsciiFrame(exceptionReply(request.address, request.function, exceptionBusy)),
                                 std::nullopt});
    } else if (fault == Fault::None) {
        const ModbusSlave::Outcome outcome = slave_->execute(request, now);
        entry.exception = outcome.exception;
        const std::optional<int> newBaud = model_->takeSpeedChange();
        std::string bytes;
        if (outcome.reply) {
            // By now the request has taken effect, so a Drop here loses only the reply: a write
            // has changed the model although the client hears nothing.
            fault = injector_.afterExecution();
            if (fault != Fault::Drop) {
                bytes = encodeAsciiFrame(*outcome.reply);
                injector_.damage(fault, bytes);
            }
        }
        if (fault == Fault::Split) {
            // The colon and four characters now, the rest later, as a slow line would deliver it.
            outgoing_.push_back({due, bytes.substr(0, 5), std::nullopt});
            // The speed change travels with the second part, so the whole reply leaves first. With
            // now 1000, a delay of 20 and a gap of 50, the parts are due at 1020 and 1070.
            outgoing_.push_back({due + injector_.settings().splitGapMs, bytes.substr(5), newBaud});
        } else if (!bytes.empty() || newBaud) {
            // An entry with no bytes still carries a speed change when the reply was dropped or
            // there was none.
            outgoing_.push_back({due, std::move(bytes), newBaud});
        }
    }
    entry.fault = fault;
    heard.push_back(entry);
    log_.push_back(std::move(entry));
    if (log_.size() > maxLogEntries)
        log_.pop_front();
}

// Only the front is examined, so replies leave in the order they were queued even if a later one
// is due sooner.
void TesterSimulator::flushDue(int64_t nowMs)
{
    while (!outgoing_.empty() && outgoing_.front().dueMs <= nowMs) {
        Outgoing& next = outgoing_.front();
        if (!next.bytes.empty()) {
            endpoint_->send(next.bytes);
            ++statistics_.repliesSent;
        }
        if (next.newBaud)
            model_->setBaud(*next.newBaud);
        outgoing_.pop_front();
    }
}

// Replies already queued keep the bytes and due times they were given.
void TesterSimulator::setFaults(const FaultSettings& faults)
{
    std::lock_guard lock(mutex_);
    injector_ = FaultInjector(faults);
}

FaultSettings TesterSimulator::faults() const
{
    std::lock_guard lock(mutex_);
    return injector_.settings();
}

std::vector<LoggedRequest> TesterSimulator::requestLog() const
{
    std::lock_guard lock(mutex_);
    return {log_.begin(), log_.end()};
}

size_t TesterSimulator::requestCount() const
{
    std::lock_guard lock(mutex_);
    return log_.size();
}

void TesterSimulator::clearRequestLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

// Counts what the log holds since the start or the last clear, not new arrivals. The log is
// capped, so a count above maxLogEntries can only time out.
bool TesterSimulator::waitForRequests(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return log_.size() >= count; });
}

void TesterSimulator::setRequestObserver(RequestObserver observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

// Reads without calling observe(), so peeking does not bring out a measurement result that has
// come due.
std::optional<uint16_t> TesterSimulator::peek(uint16_t address) const
{
    std::lock_guard lock(mutex_);
    if (!model_ || !model_->readable(address))
        return std::nullopt;
    return model_->read(address);
}

void TesterSimulator::poke(uint16_t address, uint16_t value)
{
    std::lock_guard lock(mutex_);
    if (model_)
        model_->pin(address, value);
}

void TesterSimulator::release(uint16_t address)
{
    std::lock_guard lock(mutex_);
    if (model_)
        model_->unpin(address);
}

void TesterSimulator::releaseAll()
{
    std::lock_guard lock(mutex_);
    if (model_)
        model_->unpinAll();
}

bool TesterSimulator::loadScenario(std::string_view name)
{
    std::lock_guard lock(mutex_);
    return model_ && model_->loadScenario(name);
}

InstrumentState TesterSimulator::state() const
{
    std::lock_guard lock(mutex_);
    return model_ ? model_->state() : InstrumentState{};
}

int TesterSimulator::baud() const
{
    std::lock_guard lock(mutex_);
    return model_ ? model_->baud() : 0;
}

void TesterSimulator::setBaud(int baud)
{
    std::lock_guard lock(mutex_);
    if (model_)
        model_->setBaud(baud);
}

LinkStatistics TesterSimulator::statistics() const
{
    std::lock_guard lock(mutex_);
    return statistics_;
}

} // namespace testersim
