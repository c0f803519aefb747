#include "fuzzsupport.h"
#include "measurement/cinstconfig.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

// A configuration file or clone text from anywhere: loading never reads out of bounds, keeps
// counts and indices inside their arrays, and the text written afterwards reads back to itself.
namespace {

// Written into a text kept for the run, which keeps its capacity: grown for each input, the
// buffer cost more than the writing.
const QByteArray& savedFull(const CInstConfig& config, QByteArray& text)
{
    text.resize(0);
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    config.saveToArchive(buffer, true);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepareFuzzProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text = fuzzBytes(data, size);
    for (bool full : {true, false}) {
        CInstConfig config;
        config.setModel(5712);
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly);
        config.loadFromArchive(buffer, full);

        check(config.efs >= 0 && config.efs < MeasurementFunction::count);
        check(config.numFreqsTotalForInstrument >= 0 && config.numFreqsTotalForInstrument <= 91);
        check(config.numFreqsAC2Clamp >= 0 && config.numFreqsAC2Clamp <= 4);
        check(config.numDefinedChannels >= 0 && config.numDefinedChannels <= 28);
        config.nextSweptFrequencyAbove(0);
        config.nearestFrequencyIndex(config.efs, config.nFreq);

        // Cloned and written after the full load only: after the partial one the same code runs.
        if (full) {
            CInstConfig clone;
            clone.cloneFrom(config);
            static QByteArray cloneText, configText;
            check(savedFull(clone, cloneText) == savedFull(config, configText));
        }
    }
    return 0;
}
