#pragma once

#include "common/operationresult.h"

#include <QTextStream>

#include <optional>
#include <utility>

class CInstDoc;
class CListsOfRecordedData;
class CliSession;
struct CliArguments;

// The subcommands of the terminal front end. Each prints its result on out and answers the exit
// code: 0 done, 2 refused or cancelled, 3 failed.
namespace CliCommands {

inline constexpr int exitDone = 0;
inline constexpr int exitRefused = 2;
inline constexpr int exitFailed = 3;

// An operation's result as an exit code.
int exitCodeFor(OperationResult result);

// The report command, which paints: only brevanta-cli-report, linked with Qt Gui, has one.
using ReportCommand = int (*)(const CliArguments& arguments, CliSession& session, QTextStream& out);

// Checks the subcommand's words and options first (see usageProblem), then runs it. The
// subcommands below take their words as checked. Without a report command the report fails,
// told as the report program missing (brevanta-cli runs here only when it could not start it).
int run(const CliArguments& arguments, CliSession& session, QTextStream& out, ReportCommand report = nullptr);

// What is wrong with the subcommand's words and options, as a sentence; empty when nothing.
// Answered from the command line alone, without the tester.
QString usageProblem(const CliArguments& arguments);
QString setUsageProblem(const CliArguments& arguments);
QString configUsageProblem(const CliArguments& arguments);
QString measureUsageProblem(const CliArguments& arguments);
QString sweepUsageProblem(const CliArguments& arguments);
QString archiveUsageProblem(const CliArguments& arguments); // download, sessions, store, analyse, report

// The sessions of an archive in the document's lists; false (with the storage's message) when
// it cannot be read or holds none.
bool openSessions(const QString& path, CInstDoc& doc);
// The sessions --session chooses, first and one past the last; nullopt (told) when the archive
// holds fewer.
std::optional<std::pair<int, int>> chosenSessions(const CliArguments& arguments, const CListsOfRecordedData& lists);

// The team database server: the listing's words and filters, whether a file is a session
// database (copied rather than decoded), the listing and the store.
QString serverListUsageProblem(const CliArguments& arguments);
bool isSessionDatabaseFile(const QString& path);
int serverSessions(const CliArguments& arguments, QTextStream& out);
int storeOnServer(const CliArguments& arguments, CliSession& session, QTextStream& out);

// Those that need no tester.
int ports(QTextStream& out);
int sessions(const CliArguments& arguments, CliSession& session, QTextStream& out);
int store(const CliArguments& arguments, CliSession& session, QTextStream& out);
int analyse(const CliArguments& arguments, CliSession& session, QTextStream& out);

// Those that talk to the tester (connected by run).
int identify(CliSession& session, QTextStream& out);
int status(CliSession& session, QTextStream& out);
int config(const CliArguments& arguments, CliSession& session, QTextStream& out);
int set(const CliArguments& arguments, CliSession& session, QTextStream& out);
int measure(const CliArguments& arguments, CliSession& session, QTextStream& out);
int sweep(const CliArguments& arguments, CliSession& session, QTextStream& out);
int download(const CliArguments& arguments, CliSession& session, QTextStream& out);
int erase(CliSession& session, QTextStream& out);
int clock(const CliArguments& arguments, CliSession& session, QTextStream& out);
int registers(const CliArguments& arguments, CliSession& session, QTextStream& out);

} // namespace CliCommands
