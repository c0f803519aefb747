#include "recordbuilder.h"

#include "common/settingsstore.h"
#include "document/coutputdestinations.h"
#include "document/sessionstore.h"
#include "document/storehost.h"
#include "measurement/csaveddownloaddata.h"
#include "storage/sessiondatabaseschema.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

using namespace testrecords;

namespace {

constexpr int sessionCount = 1000;

class Host : public StoreHost, public SessionStoreHost {
public:
    QString viewerVersionText() const override { return {}; }
    const CBaseInstConfig& documentConfiguration() const override { return configuration; }
    QString MakeSessionTitle(const CBaseInstConfig&) const override { return {}; }
    QString makeSessionSubtitle() const override { return {}; }
    void showInReportViewer(const QString&) override {}
    COutputDestinations& outputs() override { return destinations; }
    QString GetChannelLabel(int, const structRecordIndexType&, bool, const QString&, bool) const override { return {}; }
    int GetFaultCurrentKA() const override { return 50; }
    bool storePairedChannel(const SessionChannel& channel) override
    {
        return SessionStore::storeSessionChannel(destinations, channel, QStringLiteral("canale"),
                                                 QStringLiteral("Ohm"));
    }

    CInstConfig configuration;
    COutputDestinations destinations{*this};
};

// A frequency series of five records: five database channels per session.
std::unique_ptr<CSavedDownloadData> frequencySeries()
{
    QList<quint16> words;
    const float frequencies[] = {41, 94, 128, 220, 439};
    for (int i = 0; i < 5; ++i) {
        Record r = makeRecord(0x0101, 6);
        setChannel(r, 0, 10.0f + i);
        setChannel(r, 14, frequencies[i]);
        words.append(QList<quint16>(r.begin(), r.end()));
    }
    CInstConfig config;
    auto session = std::make_unique<CSavedDownloadData>(config);
    CBaseInstConfig::Identification id;
    id.firmware = 0x0205;
    id.model = 5711;
    session->setSource(1, id, "bench.icp", 64);
    session->decode(words.constData(), words.size(), 0, 5, 1, 5, 3);
    return session;
}

void storeThousandSessions(benchmark::State& state)
{
    QTemporaryDir folder;
    SettingsStore::writeText("Settings", "AppDataDirectory", folder.filePath("app"));
    const auto session = frequencySeries();
    qint64 rows = 0;
    int round = 0;
    for (auto _ : state) {
        Host host;
        host.destinations.ensureDatabaseOpen(folder.filePath(QStringLiteral("store%1.lpb").arg(round++)),
                                             host.configuration);
        for (int i = 0; i < sessionCount; ++i)
            SessionStore::writeTo(*session, host, 0);
        rows += host.destinations.databaseSession().channelsAdded();
        host.destinations.closeDatabaseDestination(true);
    }
    state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

// The same number of rows of the same size, inserted in one transaction: what SQLite itself costs.
void plainInsertInOneTransaction(benchmark::State& state)
{
    QTemporaryDir folder;
    qint64 rows = 0;
    int round = 0;
    const QByteArray samples(40, '\x01');
    for (auto _ : state) {
        const QString path = folder.filePath(QStringLiteral("plain%1.lpb").arg(round++));
        SessionDatabaseSchema::createDatabase(path);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
            db.setDatabaseName(path);
            db.open();
            db.transaction();
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral(
                "INSERT INTO ChannelData (SessionNumber, ChannelNumber, ChannelName, ChannelType, StartTime,"
                " OffsetTime, RecordDuration, SampleMultiplier, NumberOfSamples, SamplePoints, ChannelInfo,"
                " TraceColor, ChannelUnits, ChannelCode, ChannelModifier, SampleSize)"
                " VALUES (0, 101, 'canale', 19, '2024-05-07 12:30:00', 0, 0, 0.001, 5, ?, ?, 0, 'Ohm', 6, 1, 4)"));
            for (int i = 0; i < sessionCount * 5; ++i) {
                insert.addBindValue(samples);
                insert.addBindValue(QStringLiteral("XUnits=Hz;Object=1;Test=1;Scale=0;XMultiplier=1;"));
                insert.exec();
                ++rows;
            }
            insert.finish();
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    }
    state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

BENCHMARK(storeThousandSessions)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(plainInsertInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
