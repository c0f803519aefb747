#include "terminal/cliarguments.h"
#include "terminal/reportprogram.h"
#include "terminal/terminalprogram.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    const QStringList given = takeTerminalWords(argc, argv);
    // The report paints, so brevanta-cli-report runs it; this program stays on Qt Core and starts
    // as fast as one. When that program cannot be started, the run below says so.
    if (cliCommandOf(given) == QLatin1String("report"))
        execReportProgram(argv);
    QCoreApplication application(argc, argv);
    return runTerminalProgram(given, nullptr);
}
