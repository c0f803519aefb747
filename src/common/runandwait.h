#pragma once

#include <QString>
#include <QStringList>

// Starts the program `file` in `folder` (also its working folder) and waits until it ends. Timers
// and painting go on meanwhile, so the tick pump obeys its busy counter; input waits until the
// end. A program whose file does not exist is skipped without a message. Returns whether it ran.
bool RunAndWait(const QString& file, const QStringList& arguments, const QString& folder);
