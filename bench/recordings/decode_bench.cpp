// Decoding a session archive in the program's own process, against a plain C walk of the same
// bytes: a full memory (target: at most 5 ms), and archives of 1 to 4000 sessions whose cost of
// each added session stays flat.
#include "baselinereport.h"
#include "document/carchivestorage.h"
#include "fullmemoryarchive.h"
#include "measurement/cinstconfig.h"
#include "measurement/clistsofrecordeddata.h"
#include "plainarchiveparse.h"
#include "recordbuilder.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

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

// The simulator's full memory cut to `sessions` records, each a session of its own.
QByteArray simulatorArchive(int sessions)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("memoria.icp"));
    QFile file(path);
    return writeFullMemoryArchive(path, sessions) && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void decodeEach(benchmark::State& state, QByteArray& bytes, int records)
{
    CInstConfig config;
    for (auto _ : state) {
        CListsOfRecordedData lists;
        lists.attach(nullptr, &config);
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(CArchiveStorage::readMemoryImage(file, QStringLiteral("memory.icp"), lists, config));
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.SetLabel("items are records");
}

void DecodeFullMemoryImage(benchmark::State& state)
{
    QByteArray bytes = fullMemoryArchive();
    decodeEach(state, bytes, fullMemory);
}
BENCHMARK(DecodeFullMemoryImage)->Unit(benchmark::kMillisecond);

void PlainParseFullMemoryImage(benchmark::State& state)
{
    const QByteArray bytes = fullMemoryArchive();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            plainArchiveParse(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size())));
    state.SetItemsProcessed(state.iterations() * fullMemory);
}
BENCHMARK(PlainParseFullMemoryImage)->Unit(benchmark::kMillisecond);

void DecodeSessions(benchmark::State& state)
{
    const int sessions = int(state.range(0));
    QByteArray bytes = simulatorArchive(sessions);
    if (bytes.isEmpty()) {
        state.SkipWithError("the archive could not be written");
        return;
    }
    decodeEach(state, bytes, sessions);
}
BENCHMARK(DecodeSessions)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(4000);

} // namespace

int main(int argc, char** argv)
{
    // One heap policy for every size: glibc's sliding thresholds otherwise hand some sizes fresh
    // pages on every iteration, depending on which benchmark freed what before, and the growth
    // check would measure that history instead of the decoding.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return runWithBaselineReport(argc, argv, {{"DecodeFullMemoryImage", "PlainParseFullMemoryImage", 5}}, {},
                                 {{"DecodeSessions", {1, 10, 100, 1000, 4000}, 0.2}});
}
