#pragma once

#include <QString>

// The program that runs the terminal's report command, brevanta-cli-report: only it links Qt Gui,
// which the report paints with, so that every other command starts without it.

// Its place: beside this program, found from this program's own file, never from the command
// line or PATH.
QString reportProgramPath();

// Replaces this process by the report program with the same words, so that its standard
// streams and exit code are the command's. Returns only when it could not be started.
void execReportProgram(char** argv);
