#include "baselinereport.h"
#include "measurement/columnenvelope.h"
#include "measurement/sampleseries.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int pointCount = 1'000'000;
constexpr int columns = 1600;

// A long trend: one point a second with a wandering value, a few gaps and overflows.
const std::vector<SeriesSample>& trend()
{
    static const std::vector<SeriesSample> samples = [] {
        std::vector<SeriesSample> s(pointCount);
        for (int i = 0; i < pointCount; ++i) {
            const SampleState state =
                i % 9973 == 0 ? SampleState::NoValue : (i % 4999 == 0 ? SampleState::Overflow : SampleState::Value);
            s[size_t(i)] = {1.7e9 + i, 100 + 40 * std::sin(i * 1e-4) + (i % 1000 * 7919 % 1000) * 1e-3, state};
        }
        return s;
    }();
    return samples;
}

void MinMaxBaseline(benchmark::State& state)
{
    std::vector<double> values;
    values.reserve(pointCount);
    for (const SeriesSample& s : trend())
        values.push_back(s.value);
    for (auto _ : state) {
        double low = values.front();
        double high = values.front();
        for (double v : values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        benchmark::DoNotOptimize(low);
        benchmark::DoNotOptimize(high);
    }
}
BENCHMARK(MinMaxBaseline)->Unit(benchmark::kMillisecond);

void Envelope(benchmark::State& state, bool logarithmic)
{
    const SampleSeries series(SeriesKey::Time, trend());
    const KeyAxis axis(trend().front().key, trend().back().key, columns, logarithmic);
    for (auto _ : state)
        benchmark::DoNotOptimize(ColumnEnvelope::compute(series, 0, 0, pointCount, axis));
}
BENCHMARK_CAPTURE(Envelope, Linear, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Envelope, Logarithmic, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWithBaselineReport(
        argc, argv, {{"Envelope/Linear", "MinMaxBaseline", 5}, {"Envelope/Logarithmic", "MinMaxBaseline", 5}});
}
