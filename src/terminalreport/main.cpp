#include "graphs/paintingapplication.h"
#include "terminal/terminalprogram.h"
#include "terminalreport/reportcommand.h"

// The terminal front end on a painting application, with the report command; brevanta-cli
// starts it for that command with the words it was given.
int main(int argc, char** argv)
{
    const QStringList given = takeTerminalWords(argc, argv);
    const std::unique_ptr<QCoreApplication> application = makePaintingApplication(argc, argv);
    return runTerminalProgram(given, CliCommands::report);
}
