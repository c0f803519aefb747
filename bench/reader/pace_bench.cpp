// The reader's pace against the tester simulator in real time: a read of 4096 registers must take
// no more ticks than its chunks (elapsed / (chunks x tick period) at most 1.05), and background
// polling must cost well under 1 % of one core.
#include "link/porttable.h"
#include "measurement/cinstconfig.h"
#include "reader/cinstreader.h"
#include "reader/readerhost.h"
#include "simulator/testersimulator.h"

#include "common/userprompts.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The targets: no tick wasted (5 % for the scheduler's jitter), polling far below 1 % of a core.
constexpr double maxPaceRatio = 1.05;
constexpr double maxPollingCpuPercent = 1.0;

class BenchHost final : public ReaderHost {
public:
    void SetTickPeriod(quint32) override {}
    bool IsBusy() const override { return false; }
    void EnterBusy() override {}
    void LeaveBusy() override {}
    void RefreshAll() override {}
    void OnLiveDataRestarted() override {}
    void OnRecordingsRead() override {}
    void OnLiveTimeBaseRestarted() override {}
    bool IsClosing() const override { return false; }
    bool ActiveGraphKeepsRunning() const override { return false; }
    void ShowTrendView() override {}
    bool ConnectAndCheck(bool) override { return false; }
    void SetLinkBaud(quint32) override {}
    void OnLinkEnding() override {}
    int BuildSweepList(quint16*, int) override { return 0; }
    void DecodeLiveBlock(std::span<const quint16>) override {}
    bool TakeNewResult() override { return false; }
    void OnSweepPointComplete() override {}
    void OnSweepFinished() override {}
    void OnDownloadProgress(quint32, quint32) override {}
};

// The document's pump in real time: one tick per tick period on a fixed schedule.
class TickPump {
public:
    explicit TickPump(CInstReader& reader) : reader_(reader), next_(Clock::now()) {}

    void tick()
    {
        next_ += std::chrono::milliseconds(reader_.GetTickPeriod());
        std::this_thread::sleep_until(next_);
        if (reader_.IsInCycle() || !reader_.IsIdle())
            reader_.Service();
        else
            reader_.StartPollCycle();
    }

    void restart() { next_ = Clock::now(); }

private:
    CInstReader& reader_;
    Clock::time_point next_;
};

// Answers nothing; a modal transfer is shown by ticking until it ends.
class BenchPrompts final : public UserPrompts {
public:
    int showMessage(const QString&, const QString&, unsigned) override { return AnswerOk; }
    FileExistsAnswer askFileExists(const QString&) override { return FileExistsCancel; }
    std::optional<QString> askOpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> askSaveFile(const FileDialogRequest&) override { return std::nullopt; }
    void setStatusText(int, const QString&) override {}
    OperationResult runTransfer(TransferProgress& transfer) override
    {
        // The first tick starts the operation and sends its first request; the pace counts from there.
        pump->restart();
        pump->tick();
        firstTick = Clock::now();
        while (!transfer.isFinished())
            pump->tick();
        return transfer.endCode();
    }

    TickPump* pump = nullptr;
    Clock::time_point firstTick;
};

struct Connection {
    testersim::TesterSimulator simulator;
    BenchHost host;
    CInstConfig config;
    CInstReader reader{&config};
    TickPump pump{reader};
    BenchPrompts prompts;
    bool ready = false;

    explicit Connection(int baud)
    {
        testersim::SimulatorOptions options;
        options.instrument.baud = baud;
        const testersim::StartResult started = simulator.start(options);
        // The speed kept with the configuration is the highest the reader keeps to.
        config.nBaudRate = baud;
        reader.AttachHost(&host);
        prompts.pump = &pump;
        setUserPrompts(&prompts);
        const int number = started.ok ? PortTable::assignPortNumber(QString::fromStdString(started.address)) : 0;
        ready = number > 0 && reader.Open(number - 1, static_cast<quint32>(baud), false)
            && reader.Identify(true) == OperationResult::Done;
    }

    ~Connection()
    {
        reader.Close(false);
        setUserPrompts(nullptr);
        simulator.stop();
    }
};

double threadCpuSeconds()
{
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return static_cast<double>(spent.tv_sec) + spent.tv_nsec / 1e9;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_Read4096Registers(benchmark::State& state)
{
    const int baud = static_cast<int>(state.range(0));
    Connection link(baud);
    if (!link.ready) {
        state.SkipWithError("the simulator did not answer");
        return;
    }
    constexpr quint32 registers = 4096;
    const quint32 chunks =
        (registers + CBaseInstReader::defaultRegistersPerRead - 1) / CBaseInstReader::defaultRegistersPerRead;
    for (auto _ : state) {
        const OperationResult result = link.reader.ReadRegisters(CInstReader::sweepTableRegister, registers);
        const double elapsedMs =
            std::chrono::duration<double, std::milli>(Clock::now() - link.prompts.firstTick).count();
        if (result != OperationResult::Done) {
            state.SkipWithError("the read failed");
            return;
        }
        const double paceMs = chunks * static_cast<double>(link.reader.GetTickPeriod());
        state.SetIterationTime(elapsedMs / 1000);
        state.counters["elapsed_ms"] = elapsedMs;
        state.counters["pace_ms"] = paceMs;
        state.counters["ratio"] = elapsedMs / paceMs;
        state.counters["resends"] = link.reader.GetTotalResends();
        std::printf("%d baud: %u registers in %u chunks, %.0f ms elapsed, pace %.0f ms (%u x %u ms), ratio %.3f\n",
                    baud, registers, chunks, elapsedMs, paceMs, chunks, link.reader.GetTickPeriod(),
                    elapsedMs / paceMs);
        if (elapsedMs / paceMs > maxPaceRatio)
            state.SkipWithError("ticks were wasted: the read took more than 1.05 times its pace");
    }
}
BENCHMARK(BM_Read4096Registers)->Arg(115200)->Arg(38400)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BackgroundPolling(benchmark::State& state)
{
    const char* configured = std::getenv("BV_BENCH_POLL_SECONDS");
    const int seconds = configured ? std::max(1, std::atoi(configured)) : 60;
    Connection link(38400);
    if (!link.ready) {
        state.SkipWithError("the simulator did not answer");
        return;
    }
    for (auto _ : state) {
        const double threadBefore = threadCpuSeconds();
        const double processBefore = processCpuSeconds();
        const Clock::time_point start = Clock::now();
        const Clock::time_point end = start + std::chrono::seconds(seconds);
        link.pump.restart();
        quint32 cycles = 0;
        while (Clock::now() < end) {
            const bool wasIdle = link.reader.IsIdle();
            link.pump.tick();
            cycles += wasIdle && link.reader.IsInCycle() ? 1 : 0;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double readerCpu = threadCpuSeconds() - threadBefore;
        const double processCpu = processCpuSeconds() - processBefore;
        state.SetIterationTime(wall);
        state.counters["cycles"] = cycles;
        state.counters["reader_cpu_percent"] = 100 * readerCpu / wall;
        state.counters["process_cpu_percent"] = 100 * processCpu / wall;
        std::printf("background polling for %.0f s: %u cycles, reader thread %.3f s CPU (%.3f %% of one core), "
                    "whole process with the simulator %.3f s (%.3f %%)\n",
                    wall, cycles, readerCpu, 100 * readerCpu / wall, processCpu, 100 * processCpu / wall);
        if (100 * processCpu / wall >= maxPollingCpuPercent)
            state.SkipWithError("background polling took 1 % of a core or more");
    }
}
BENCHMARK(BM_BackgroundPolling)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // A private settings profile: the port table must not touch the user's.
    QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
