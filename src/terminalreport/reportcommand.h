#pragma once

#include <QTextStream>

class CliSession;
struct CliArguments;

namespace CliCommands {

// The PDF report of an archive or a session database, its words checked by the terminal's
// run. Needs a Qt Gui application (it paints).
int report(const CliArguments& arguments, CliSession& session, QTextStream& out);

} // namespace CliCommands
