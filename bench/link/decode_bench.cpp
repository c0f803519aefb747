// Decode throughput of the longest reply the reader asks for: 115 registers, 471 characters.
#include "scriptedport.h"

#include "link/modbusreplydecoder.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray longestReply()
{
    QByteArray binary;
    binary.append(char(1)).append(char(3)).append(char(230));
    for (int i = 0; i < 115; ++i)
        binary.append(char(i >> 8)).append(char(i & 0xFF));
    quint8 sum = 0;
    for (char byte : binary)
        sum = quint8(sum + quint8(byte));
    binary.append(char(quint8(-sum)));
    return ':' + binary.toHex().toUpper() + "\r\n";
}

void decodeLongestReply(benchmark::State& state)
{
    const QByteArray frame = longestReply();
    ScriptedPort port;
    ModbusReplyDecoder decoder;
    bool error = false;
    for (auto _ : state) {
        port.queued = frame;
        port.receive(error);
        decoder.decode(port);
        if (!decoder.isReplyValid())
            state.SkipWithError("reply not decoded");
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(qint64(state.iterations()) * frame.size());
}

BENCHMARK(decodeLongestReply);

} // namespace

BENCHMARK_MAIN();
