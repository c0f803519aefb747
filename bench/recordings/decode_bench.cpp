#include "document/carchivestorage.h"
#include "measurement/cinstconfig.h"
#include "measurement/clistsofrecordeddata.h"
#include "recordbuilder.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

using namespace testrecords;

namespace {

constexpr int fullMemory = 1024;

// A full two-bank memory as an archive: singles of several functions and runs of sweep
// and profile records, as a tester fills it.
QByteArray fullMemoryArchive()
{
    QList<quint16> words;
    for (int i = 0; i < fullMemory; ++i) {
        const int group = i / 8;
        const bool series = group % 4 == 0;
        const int function = series ? 12 : (i % 3 == 0 ? 6 : 1);
        Record r = makeRecord(quint16(series ? 0x0100 + group : 0x0200 + i % 250), function);
        setChannel(r, 0, 10.0f + float(i % 17));
        setChannel(r, 14, 128.0f);
        setChannel(r, 15, float(1 + i % 8));
        setChannel(r, 17, 60.0f + float(i % 8));
        words.append(QList<quint16>(r.begin(), r.end()));
    }
    IcpIdentification id;
    id.firmware = 0x0205;
    id.model = 5711;
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    IcpArchive::writeFileHeader(out, id, true);
    IcpArchive::writeRecordBlocks(out, words.constData(), words.size());
    return bytes;
}

void DecodeFullMemoryImage(benchmark::State& state)
{
    QByteArray bytes = fullMemoryArchive();
    CInstConfig config;
    for (auto _ : state) {
        CListsOfRecordedData lists;
        lists.attach(nullptr, &config);
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(CArchiveStorage::readMemoryImage(file, QStringLiteral("memory.icp"), lists, config));
    }
    state.SetItemsProcessed(state.iterations() * fullMemory);
    state.SetLabel("items are records");
}
BENCHMARK(DecodeFullMemoryImage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
