#include "terminalreport/reportcommand.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/cinstdoc.h"
#include "graphs/databasereport.h"
#include "graphs/reportcontents.h"
#include "graphs/reportwriter.h"
#include "graphs/sessionreport.h"
#include "measurement/clistsofrecordeddata.h"
#include "storage/csessionheader.h"
#include "storage/sessiondatabasereader.h"
#include "terminal/cliarguments.h"
#include "terminal/clicommands.h"
#include "terminal/clisession.h"

#include <QFile>
#include <QFileInfo>

namespace CliCommands {

namespace {

// A session database is an SQLite file, whatever its name; anything else is read as an archive.
bool isSessionDatabase(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArrayLiteral("SQLite format 3\0");
}

// The contents of the database or the archive at path; none (after the message) when it cannot be read.
std::optional<ReportContents> contentsOf(const QString& path, CInstDoc& doc)
{
    if (!QFileInfo(path).isFile()) {
        ShowMessage(loadString(StringId::cliNoSuchFile).arg(path));
        return std::nullopt;
    }
    if (isSessionDatabase(path)) {
        const std::optional<QList<StoredSession>> stored = SessionDatabaseReader::read(path);
        if (!stored)
            return std::nullopt;
        return databaseReportContents(*stored);
    }
    if (!openSessions(path, doc))
        return std::nullopt;
    QList<const CSavedDownloadData*> sessions;
    for (int i = 0; i < doc.Lists().sessionCount(); ++i)
        sessions.append(doc.Lists().sessionAt(i));
    // The terminal has no session details to ask for; the title page goes without site and operator.
    return sessionReportContents(sessions, CSessionHeader{});
}

} // namespace

int report(const CliArguments& arguments, CliSession& session, QTextStream& out)
{
    CInstDoc& doc = session.document();
    std::optional<ReportContents> contents = contentsOf(arguments.words[0], doc);
    if (!contents)
        return exitFailed;
    const qsizetype count = contents->sections.size();
    if (count == 0) {
        ShowMessage(loadString(StringId::reportNoSessions).arg(arguments.words[0]));
        return exitRefused;
    }
    if (arguments.session > count) {
        ShowMessage(loadString(StringId::cliArchiveHolds).arg(count));
        return exitRefused;
    }
    if (arguments.session > 0)
        contents->sections = {contents->sections[arguments.session - 1]};
    if (!writeReport(arguments.pdf, *contents, doc.DisplayColors())) {
        ShowMessage(loadString(StringId::pdfReportNotWritten).arg(arguments.pdf));
        return exitFailed;
    }
    out << loadString(StringId::cliReportWritten).arg(contents->sections.size()).arg(arguments.pdf) << '\n';
    return exitDone;
}

} // namespace CliCommands
