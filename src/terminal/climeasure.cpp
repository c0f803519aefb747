#include "terminal/clicommands.h"

#include "common/messages.h"
#include "measurement/catalogueoptions.h"
#include "measurement/channellayout.h"
#include "reader/cinstreader.h"
#include "terminal/cliarguments.h"
#include "terminal/clisession.h"

#include <QElapsedTimer>

namespace CliCommands {

namespace {

constexpr qint64 startTimeoutMs = 10000;

// One line per new live result: its time and every channel the function shows.
void printResult(CInstDoc& doc, int point, QTextStream& out)
{
    const CRealTimeData& live = doc.LiveData();
    const CInstConfig& c = doc.Configuration();
    const int function = c.effectiveFunction();
    const CatalogueOptions options = CatalogueOptions::of(c);
    out << live.TimeText(point);
    for (int channel = 0; channel < CTrendDataPoint::channelCount; ++channel) {
        int present = 0;
        live.GetValue(function, point, channel, present);
        if (present != CTrendDataPoint::valuePresent)
            continue;
        out << "  " << ParameterCatalogue::channelLabelText(function, channel, options) << '='
            << live.ValueText(function, point, channel, true);
    }
    out << '\n';
    out.flush();
}

struct Watched {
    int printed = 0;
    bool sawMeasurement = false;
};

// Prints the results as they come until count results, the time limit, or the end of the
// measurement; a tester that runs none within startTimeoutMs ends the watch too.
Watched watch(CliSession& session, int count, double seconds, QTextStream& out)
{
    CInstDoc& doc = session.document();
    CRealTimeData& live = doc.LiveData();
    CInstReader& reader = doc.Reader();
    int shown = live.GetCount();
    int printed = 0;
    bool seenRunning = doc.IsMeasuring() || reader.IsStartRequested();
    QElapsedTimer elapsed;
    elapsed.start();
    session.runUntil(
        [&] {
            for (; shown < live.GetCount(); ++shown, ++printed)
                printResult(doc, shown, out);
            if (!reader.IsOpen() || (count > 0 && printed >= count))
                return true;
            if (seconds > 0 && elapsed.elapsed() >= qint64(seconds * 1000))
                return true;
            const bool running = doc.IsMeasuring() || reader.IsStartRequested() || reader.IsSweepRunning();
            seenRunning = seenRunning || running;
            if (!seenRunning)
                return elapsed.elapsed() >= startTimeoutMs;
            return !running;
        },
        0);
    return {printed, seenRunning};
}

// Starts (a measurement or a sweep); with a result limit or a time limit watches and stops it.
int startAndWatch(const CliArguments& arguments, int resultLimit, CliSession& session, QTextStream& out)
{
    CInstDoc& doc = session.document();
    const OperationResult answer = doc.StartMeasurement();
    if (answer != OperationResult::Done)
        return exitCodeFor(answer);
    if (resultLimit == 0 && arguments.seconds == 0 && !doc.Configuration().bUseSweep)
        return exitDone;
    session.runUntil([&] { return doc.IsMeasuring() || !doc.Reader().IsOpen(); }, startTimeoutMs);
    watch(session, resultLimit, arguments.seconds, out);
    if (doc.IsMeasuring())
        doc.StopMeasurement();
    return doc.Reader().IsOpen() ? exitDone : exitFailed;
}

} // namespace

int measure(const CliArguments& arguments, CliSession& session, QTextStream& out)
{
    const QString action = arguments.words.value(0);
    CInstDoc& doc = session.document();
    if (action == QLatin1String("start") && arguments.words.size() == 1) {
        doc.Configuration().bUseSweep = false;
        return startAndWatch(arguments, arguments.count, session, out);
    }
    if (action == QLatin1String("watch") && arguments.words.size() == 1) {
        const Watched watched = watch(session, arguments.count, arguments.seconds, out);
        if (!doc.Reader().IsOpen())
            return exitFailed;
        if (!watched.sawMeasurement && watched.printed == 0) {
            ShowMessage(QStringLiteral("No measurement is running."));
            return exitRefused;
        }
        return exitDone;
    }
    if (action == QLatin1String("stop") && arguments.words.size() == 1)
        return exitCodeFor(doc.StopMeasurement());
    ShowMessage(QStringLiteral("measure start | watch | stop [--count <n>] [--seconds <s>]"));
    return exitRefused;
}

int sweep(const CliArguments& arguments, CliSession& session, QTextStream& out)
{
    CInstDoc& doc = session.document();
    CInstConfig& c = doc.Configuration();
    CInstConfig::SweepMasks masks = c.defaultSweepMasks();
    if (!arguments.frequencies.isEmpty()) {
        masks = {};
        for (const QString& part : arguments.frequencies.split(u',', Qt::SkipEmptyParts)) {
            bool isNumber = false;
            const int hz = part.trimmed().toInt(&isNumber);
            const int index = isNumber && hz > 0 ? c.nearestFrequencyIndex(c.efs, hz) : -1;
            if (index < 0) {
                ShowMessage(QStringLiteral("sweep: %1 Hz is not in the tester's list for this function.").arg(part));
                return exitRefused;
            }
            setSweepBit(masks.part1, masks.part2, index);
        }
    }
    c.setSweepSelection(masks.part1, masks.part2);
    const int initial = arguments.initialHz > 0 ? arguments.initialHz : c.nextSweptFrequencyAbove(0);
    c.nInitialSweepFreq = initial;
    const OperationResult written =
        doc.Setters().SetSweepSelection(c.n64SweepFrequenciesPart1, c.n64SweepFrequenciesPart2, initial);
    if (written != OperationResult::Done)
        return exitCodeFor(written);
    c.bUseSweep = true;
    // A sweep's count is of frequencies: the tester takes several results at each before stepping on.
    const int resultLimit = arguments.count * static_cast<int>(CInstReader::resultsPerSweepPoint);
    return startAndWatch(arguments, resultLimit, session, out);
}

} // namespace CliCommands
