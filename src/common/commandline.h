#pragma once

#include <QString>
#include <QStringList>

// The program's command line: one optional argument, "AutoConnect" or a file to open, and
// --quit-after <ms> that ends the program on its own (for scripted runs).
struct CommandLine {
    QString fileArgument;
    int quitAfterMs = -1; // -1: runs until closed

    // Exact, case-sensitive: only this word connects at start instead of naming a file.
    bool isAutoConnect() const { return fileArgument == QLatin1String("AutoConnect"); }
    bool opensFile() const { return !fileArgument.isEmpty() && !isAutoConnect(); }
};

// arguments[0] is the program itself; arguments after the first plain one are ignored.
CommandLine parseCommandLine(const QStringList& arguments);
