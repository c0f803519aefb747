#include "fuzzsupport.h"
#include "measurement/cinstconfig.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

// A configuration file or clone text from anywhere: loading never reads out of bounds, keeps
// counts and indices inside their arrays, and the text written afterwards reads back to itself.
namespace {

// The devices are kept for the run with their buffers: made for each read or write, their
// buffers cost more than the text.
QBuffer& readerOf(const QByteArray& text)
{
    static QBuffer reader;
    reader.close();
    reader.setData(text);
    reader.open(QIODevice::ReadOnly);
    return reader;
}

const QByteArray& savedFull(const CInstConfig& config, QBuffer& writer)
{
    writer.close();
    writer.buffer().resize(0); // keeps its capacity
    writer.open(QIODevice::WriteOnly);
    config.saveToArchive(writer, true);
    return writer.data();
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
        config.loadFromArchive(readerOf(text), full);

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
            static QBuffer cloneWriter, configWriter;
            check(savedFull(clone, cloneWriter) == savedFull(config, configWriter));
        }
    }
    return 0;
}
