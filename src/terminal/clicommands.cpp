#include "terminal/clicommands.h"

#include "common/formatting.h"
#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "link/porttable.h"
#include "terminal/cliarguments.h"
#include "terminal/clinumbers.h"
#include "terminal/clisession.h"
#include "terminal/reportprogram.h"
#include "terminal/terminalprompts.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSerialPortInfo>

namespace CliCommands {

namespace {
bool needsTester(const QString& command)
{
    return command != QLatin1String("ports") && command != QLatin1String("sessions")
        && command != QLatin1String("store") && command != QLatin1String("analyse")
        && command != QLatin1String("report");
}

// The registers command's words: which registers, and the values of a write.
struct RegisterRequest {
    bool write = false;
    quint16 first = 0;
    quint16 count = 1;
    QList<quint16> values;
};

std::optional<RegisterRequest> registerRequestOf(const QStringList& words)
{
    // Decimal, or hexadecimal after 0x; never octal for a leading zero.
    auto parse = [](const QString& text, bool& ok) {
        static const QRegularExpression hex(QStringLiteral(R"(\A0[xX][0-9a-fA-F]{1,4}\z)"));
        if (hex.match(text).hasMatch())
            return quint16(text.mid(2).toUInt(&ok, 16));
        const std::optional<qint64> value = CliNumbers::wholeIn(text, 0, 0xFFFF);
        ok = value.has_value();
        return quint16(value.value_or(0));
    };
    bool ok = words.size() >= 2;
    RegisterRequest request;
    request.first = ok ? parse(words[1], ok) : 0;
    request.write = ok && words[0] == QLatin1String("write");
    if (ok && words[0] == QLatin1String("read") && words.size() <= 3) {
        request.count = words.size() > 2 ? parse(words[2], ok) : 1;
        ok = ok && request.count > 0 && quint32(request.first) + request.count <= 0x10000;
    } else if (request.write && words.size() > 2) {
        for (const QString& word : words.mid(2))
            request.values << parse(word, ok);
        ok = ok && quint32(request.first) + quint32(request.values.size()) <= 0x10000;
    } else {
        ok = false;
    }
    return ok ? std::optional(request) : std::nullopt;
}

// A version as its bare numbers: the label beside it already says what it is.
QString versionText(int major, int minor)
{
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}

// A refused request said as such, with the register the tester refused.
int failedRegisterAccess(const CInstReader& reader, OperationResult answer)
{
    if (answer == OperationResult::Failed && reader.LastExceptionCode() != 0)
        ShowMessage(loadString(StringId::cliExceptionReply)
                        .arg(reader.LastExceptionRegister())
                        .arg(reader.LastExceptionCode()));
    return exitCodeFor(answer);
}

QString clockUsageProblem(const CliArguments& arguments)
{
    if (arguments.now && !arguments.setTime.isEmpty())
        return loadString(StringId::cliSetAndNow);
    if (arguments.setTime.isEmpty())
        return {};
    const QDateTime chosen = QDateTime::fromString(arguments.setTime, Qt::ISODate);
    if (!chosen.isValid())
        return loadString(StringId::cliTimeForm).arg(arguments.setTime);
    // The tester's clock range, known without the tester.
    if (chosen.toSecsSinceEpoch() < CInstDoc::EarliestClockTime())
        return loadString(StringId::cliClockTooEarly);
    if (chosen.toSecsSinceEpoch() > UserPrompts::latestDateTime)
        return loadString(StringId::cliClockTooLate).arg(TerminalPrompts::latestClockText());
    return {};
}

} // namespace

QString usageProblem(const CliArguments& arguments)
{
    const QString& command = arguments.command;
    if (command == QLatin1String("set"))
        return setUsageProblem(arguments);
    if (command == QLatin1String("config"))
        return configUsageProblem(arguments);
    if (command == QLatin1String("measure"))
        return measureUsageProblem(arguments);
    if (command == QLatin1String("sweep"))
        return sweepUsageProblem(arguments);
    if (command == QLatin1String("download") || command == QLatin1String("sessions")
        || command == QLatin1String("store") || command == QLatin1String("analyse")
        || command == QLatin1String("report"))
        return archiveUsageProblem(arguments);
    if (command == QLatin1String("registers")) {
        if (registerRequestOf(arguments.words))
            return {};
        return loadString(StringId::cliRegistersWords);
    }
    if (!arguments.words.isEmpty())
        return loadString(StringId::cliNoWords).arg(command);
    if (command == QLatin1String("clock"))
        return clockUsageProblem(arguments);
    return {};
}

int exitCodeFor(OperationResult result)
{
    switch (result) {
    case OperationResult::Done: return exitDone;
    case OperationResult::Refused: return exitRefused;
    default: return exitFailed;
    }
}

int run(const CliArguments& arguments, CliSession& session, QTextStream& out, ReportCommand report)
{
    // Before anything is opened: a usage error costs no connection and sends nothing.
    const QString problem = usageProblem(arguments);
    if (!problem.isEmpty()) {
        ShowMessage(problem);
        return exitRefused;
    }
    if (!session.prepare())
        return exitFailed;
    const QString& command = arguments.command;
    if (!needsTester(command)) {
        if (command == QLatin1String("ports"))
            return ports(out);
        if (command == QLatin1String("sessions"))
            return sessions(arguments, session, out);
        if (command == QLatin1String("analyse"))
            return analyse(arguments, session, out);
        if (command == QLatin1String("report")) {
            if (report)
                return report(arguments, session, out);
            ShowMessage(loadString(StringId::reportProgramMissing).arg(reportProgramPath()));
            return exitFailed;
        }
        return store(arguments, session, out);
    }
    if (!session.connect())
        return exitFailed;
    int code = exitFailed;
    if (command == QLatin1String("identify"))
        code = identify(session, out);
    else if (command == QLatin1String("status"))
        code = status(session, out);
    else if (command == QLatin1String("config"))
        code = config(arguments, session, out);
    else if (command == QLatin1String("set"))
        code = set(arguments, session, out);
    else if (command == QLatin1String("measure"))
        code = measure(arguments, session, out);
    else if (command == QLatin1String("sweep"))
        code = sweep(arguments, session, out);
    else if (command == QLatin1String("download"))
        code = download(arguments, session, out);
    else if (command == QLatin1String("erase"))
        code = erase(session, out);
    else if (command == QLatin1String("clock"))
        code = clock(arguments, session, out);
    else if (command == QLatin1String("registers"))
        code = registers(arguments, session, out);
    out.flush();
    session.disconnect();
    return code;
}

int ports(QTextStream& out)
{
    QList<int> listed;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const int number = PortTable::portNumber(info.systemLocation());
        if (number > 0)
            listed << number;
        const QString name = number > 0 ? QStringLiteral("COM%1").arg(number) : QStringLiteral("-");
        out << name.leftJustified(7) << info.systemLocation() << "  " << info.description() << '\n';
    }
    for (int number : PortTable::assignedPortNumbers()) {
        if (!listed.contains(number))
            out << QStringLiteral("COM%1").arg(number).leftJustified(7) << PortTable::devicePath(number) << "  "
                << loadString(StringId::cliPortNotPresent) << '\n';
    }
    return exitDone;
}

int identify(CliSession& session, QTextStream& out)
{
    const CInstConfig& c = session.document().Configuration();
    const QString separator = QStringLiteral(": ");
    out << loadString(StringId::cliModelLabel) << separator << c.modelText() << '\n'
        << loadString(StringId::cliSerialLabel) << separator << c.serialText() << '\n'
        << loadString(StringId::cliFirmwareLabel) << separator << versionText(c.firmwareMajor(), c.firmwareMinor())
        << '\n';
    if (c.HasHardwareVersion)
        out << loadString(StringId::cliHardwareLabel) << separator
            << versionText(c.RegHardwareVersion >> 8, c.RegHardwareVersion & 0xFF) << '\n';
    out << loadString(StringId::cliClockLabel) << separator << FormatShortDate(c.tInstrumentClock) << ' '
        << FormatTime(c.tInstrumentClock, 0, 0) << '\n';
    return exitDone;
}

int status(CliSession& session, QTextStream& out)
{
    CInstDoc& doc = session.document();
    // The lines tell what only a polling cycle reads (an alarm, a fault, the measuring state).
    if (!session.waitForStatus())
        return exitFailed;
    doc.RefreshAll();
    for (const QString& line : doc.GetStatusLines())
        out << line << '\n';
    return exitDone;
}

int erase(CliSession& session, QTextStream& out)
{
    const OperationResult answer = session.document().EraseInstrumentMemory();
    if (answer == OperationResult::Done)
        out << loadString(StringId::cliMemoryErased) << '\n';
    return exitCodeFor(answer);
}

int clock(const CliArguments& arguments, CliSession& session, QTextStream& out)
{
    CInstDoc& doc = session.document();
    if (arguments.now || !arguments.setTime.isEmpty()) {
        const qint64 chosen = arguments.now ? QDateTime::currentSecsSinceEpoch()
                                            : QDateTime::fromString(arguments.setTime, Qt::ISODate).toSecsSinceEpoch();
        auto* prompts = dynamic_cast<TerminalPrompts*>(userPrompts());
        if (prompts)
            prompts->setDateTimeAnswer(chosen);
        const OperationResult answer = doc.SetInstrumentClock();
        if (answer != OperationResult::Done)
            return exitCodeFor(answer);
        // Set once the tester reads back the time given, run on by the seconds since: a time
        // earlier than the clock's is set too.
        QElapsedTimer sinceWrite;
        sinceWrite.start();
        const bool taken = session.waitUntilShown([&] {
            const qint64 shown = doc.Configuration().tInstrumentClock;
            return shown >= chosen && shown <= chosen + sinceWrite.elapsed() / 1000 + 1;
        });
        if (!doc.Reader().IsOpen())
            return exitFailed;
        if (!taken) {
            const qint64 shown = doc.Configuration().tInstrumentClock;
            ShowMessage(loadString(StringId::cliClockNotTaken).arg(FormatShortDate(shown), FormatTime(shown, 0, 0)));
            return exitFailed;
        }
    }
    const qint64 t = doc.Configuration().tInstrumentClock;
    out << FormatShortDate(t) << ' ' << FormatTime(t, 0, 0) << '\n';
    return exitDone;
}

int registers(const CliArguments& arguments, CliSession& session, QTextStream& out)
{
    const RegisterRequest request = *registerRequestOf(arguments.words);
    CInstReader& reader = session.document().Reader();
    const OperationResult answer = request.write
        ? reader.WriteRegisters(request.values.constData(), quint32(request.values.size()), request.first)
        : reader.ReadRegisters(request.first, request.count);
    if (answer != OperationResult::Done)
        return failedRegisterAccess(reader, answer);
    if (request.write)
        return exitDone;
    for (quint32 i = 0; i < request.count && i < reader.GetReadResultCount(); ++i)
        out << (request.first + i) << ' ' << reader.GetReadResult(i) << '\n';
    return exitDone;
}

} // namespace CliCommands
