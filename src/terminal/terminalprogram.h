#pragma once

#include "terminal/clicommands.h"

#include <QStringList>

// The start and run the terminal's two programs share: brevanta-cli on a plain core application,
// brevanta-cli-report on a painting one with the report command.

// The words of the command line, taken before the application is made: a Qt Gui one would take
// "-session" and others of its own out of them. Keeps Qt's notes to developers off standard
// error from here on, unless QT_LOGGING_RULES asks for them.
QStringList takeTerminalWords(int argc, char** argv);

// Runs the command the words name on the application already made: the language, the
// distribution's vocabulary, the command line, the prompts and the session; the exit code.
int runTerminalProgram(const QStringList& given, CliCommands::ReportCommand report);
