#include "fuzzsupport.h"
#include "measurement/cinstconfig.h"
#include "measurement/crealtimedata.h"
#include "measurement/csaveddownloaddata.h"
#include "measurement/structrecordindextype.h"

#include <array>
#include <cmath>
#include <memory>
#include <span>

// Live blocks of any content, in any order with the ends of measurements, on a tester whose state
// came from its own header, status and system words: every value the trend and its sessions keep
// is finite and the views' figures of them (values, texts, minimum, maximum and average) can be
// drawn from them. Input: a byte of state (model, firmware, sweep, distances), a header block of
// 17 words, a status block of 5 words and the system word, then steps of a byte (what happens)
// and, for a block, its 70 words.
namespace {

class SessionSink : public RealTimeDataListener {
public:
    void liveResult(const CRealTimeData&) override { ++results; }
    void addResultToSeries(const structRecordIndexType& entry, int kind) override
    {
        check(kind == CSavedDownloadData::FrequencySeries || kind == CSavedDownloadData::DistanceProfile);
        for (double value : entry.fValue)
            check(std::isfinite(value));
    }
    void showResultSession(std::unique_ptr<CSavedDownloadData> session) override
    {
        QString text;
        session->describe(text, session->indexEntry());
        for (int channel = 0; channel < structRecordIndexType::channelCount; ++channel) {
            int status = 0;
            int flag = 0;
            check(std::isfinite(session->entryChannelValue(channel, status, flag)));
        }
    }
    int results = 0;
};

// The next count words, at the end of one buffer for every block: a decoder reading past them
// reaches the buffer's end, which the sanitizer guards as it would a block of their own. Taking
// the words from the input is the fuzzer's own work: its branches are no coverage of the program.
BV_NOT_COVERED std::span<const quint16> words(FuzzReader& input, int count)
{
    static std::array<quint16, CRealTimeData::liveBlockWords> buffer;
    const std::span<quint16> block = std::span<quint16>(buffer).last(std::size_t(count));
    input.words(block);
    return block;
}

// After every step; the fuzzer's own checks, run many times an input, so no coverage of the program.
BV_NOT_COVERED void checkStep(const CRealTimeData& live)
{
    check(live.GetResultIndex() < live.GetCount());
    for (double value : live.Current().values)
        check(std::isfinite(value));
}

// The fuzzer's own walk over every point of every channel: the program's code it calls keeps its
// coverage, the loop's branches are none of the program's.
BV_NOT_COVERED void checkTrend(const CRealTimeData& live, int function)
{
    const int points = live.GetCount();
    for (int channel = 0; channel < CTrendDataPoint::channelCount; ++channel) {
        for (int point = 0; point < points; ++point) {
            int present = 0;
            check(std::isfinite(live.GetValue(function, point, channel, present)));
            live.ValueText(function, point, channel, true);
        }
        const CRealTimeData::Statistics figures = live.MinMaxAverage(function, 0, points - 1, channel);
        check(figures.count <= points);
        if (figures.count > 0)
            check(figures.minimum <= figures.average && figures.average <= figures.maximum);
    }
    if (points > 0) {
        live.DateText(points - 1);
        live.TimeText(points - 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReader input(data, size);
    const std::uint8_t state = input.byte();
    CInstConfig config;
    config.setModel(state & 1 ? 5711 : 5712);
    const bool oldFirmware = state & 2;
    config.setFirmware(oldFirmware ? 1 : 2, 7, true);
    config.decodeHeaderBlock(words(input, 17));
    config.decodeStatusBlock(words(input, oldFirmware ? 5 : 4), true);
    config.decodeSystemWord(words(input, 1));
    config.bUseSweep = state & 4;
    if (state & 8) {
        config.fDistanceDMeters = input.word() / 10.0;
        config.fDistanceAMeters = input.word() / 10.0;
    }

    SessionSink sink;
    CRealTimeData live(&config, &sink);
    while (!input.empty()) {
        switch (input.byte() % 8) {
        case 0: live.TakeResult(); break;
        case 1: live.MeasurementEnded(); break;
        case 2: live.Reset(); break;
        case 3: config.decodeStatusBlock(words(input, oldFirmware ? 5 : 4), true); break;
        case 4: live.Decode(words(input, input.byte() % CRealTimeData::liveBlockWords)); break;
        default: live.Decode(words(input, CRealTimeData::liveBlockWords)); break;
        }
        checkStep(live);
    }
    check(sink.results >= live.GetCount());
    checkTrend(live, config.effectiveFunction());
    live.InputVoltageTooHigh();
    live.HasNoise();
    return 0;
}
