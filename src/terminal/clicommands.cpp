#include "terminal/clicommands.h"

#include "common/formatting.h"
#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "link/porttable.h"
#include "terminal/cliarguments.h"
#include "terminal/clisession.h"

#include <QSerialPortInfo>

namespace CliCommands {

namespace {
bool needsTester(const QString& command)
{
    return command != QLatin1String("ports") && command != QLatin1String("sessions")
        && command != QLatin1String("store");
}

int usage(const QString& text)
{
    ShowMessage(text);
    return exitRefused;
}

} // namespace

int exitCodeFor(OperationResult result)
{
    switch (result) {
    case OperationResult::Done: return exitDone;
    case OperationResult::Refused: return exitRefused;
    default: return exitFailed;
    }
}

int run(const CliArguments& arguments, CliSession& session, QTextStream& out)
{
    if (!session.prepare())
        return exitFailed;
    const QString& command = arguments.command;
    if (!needsTester(command)) {
        if (command == QLatin1String("ports"))
            return ports(out);
        if (command == QLatin1String("sessions"))
            return sessions(arguments, session, out);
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
            out << QStringLiteral("COM%1").arg(number).leftJustified(7) << PortTable::devicePath(number)
                << "  (not present)\n";
    }
    return exitDone;
}

int identify(CliSession& session, QTextStream& out)
{
    const CInstConfig& c = session.document().Configuration();
    out << "model: " << c.modelText() << '\n'
        << "serial: " << c.serialText() << '\n'
        << "firmware: " << c.firmwareText() << '\n';
    if (c.HasHardwareVersion)
        out << "hardware: " << c.hardwareText() << '\n';
    out << "clock: " << FormatShortDate(c.tInstrumentClock) << ' ' << FormatTime(c.tInstrumentClock, 0, 0) << '\n';
    return exitDone;
}

int status(CliSession& session, QTextStream& out)
{
    CInstDoc& doc = session.document();
    // A polling cycle or two, so that the lines show the link as established.
    constexpr qint64 settleMs = 3000;
    session.runUntil(
        [&] { return doc.IsConnectionAnnounced() && doc.GetStatusLines().value(0) == loadString(StringId::connected); },
        settleMs);
    doc.RefreshAll();
    for (const QString& line : doc.GetStatusLines())
        out << line << '\n';
    return exitDone;
}

int erase(CliSession& session, QTextStream& out)
{
    const OperationResult answer = session.document().EraseInstrumentMemory();
    if (answer == OperationResult::Done)
        out << "memory erased\n";
    return exitCodeFor(answer);
}

int clock(const CliArguments& arguments, CliSession& session, QTextStream& out)
{
    CInstDoc& doc = session.document();
    if (arguments.now || !arguments.setTime.isEmpty()) {
        if (arguments.now && !arguments.setTime.isEmpty())
            return usage(QStringLiteral("clock: --set and --now exclude each other."));
        qint64 chosen = QDateTime::currentSecsSinceEpoch();
        if (!arguments.now) {
            const QDateTime parsed = QDateTime::fromString(arguments.setTime, Qt::ISODate);
            if (!parsed.isValid())
                return usage(QStringLiteral("clock: '%1' is no time like 2026-05-01T14:30:00.").arg(arguments.setTime));
            chosen = parsed.toSecsSinceEpoch();
        }
        auto* prompts = dynamic_cast<TerminalPrompts*>(userPrompts());
        if (prompts)
            prompts->setDateTimeAnswer(chosen);
        const OperationResult answer = doc.SetInstrumentClock();
        if (answer != OperationResult::Done)
            return exitCodeFor(answer);
        session.runUntil([&] { return doc.Configuration().tInstrumentClock >= chosen; }, 5000);
    }
    const qint64 t = doc.Configuration().tInstrumentClock;
    out << FormatShortDate(t) << ' ' << FormatTime(t, 0, 0) << '\n';
    return exitDone;
}

int registers(const CliArguments& arguments, CliSession& session, QTextStream& out)
{
    const QStringList& words = arguments.words;
    auto parse = [](const QString& text, bool& ok) {
        const uint value = text.toUInt(&ok, 0);
        ok = ok && value <= 0xFFFF;
        return quint16(value);
    };
    bool ok = words.size() >= 2;
    const quint16 first = ok ? parse(words[1], ok) : 0;
    CInstReader& reader = session.document().Reader();
    if (ok && words[0] == QLatin1String("read")) {
        const quint16 count = words.size() > 2 ? parse(words[2], ok) : 1;
        if (!ok || count == 0 || quint32(first) + count > 0x10000)
            return usage(QStringLiteral("registers read <first> [<count>]: registers 0..65535."));
        const OperationResult answer = reader.ReadRegisters(first, count);
        if (answer != OperationResult::Done)
            return exitCodeFor(answer);
        for (quint32 i = 0; i < count && i < reader.GetReadResultCount(); ++i)
            out << (first + i) << ' ' << reader.GetReadResult(i) << '\n';
        return exitDone;
    }
    if (ok && words[0] == QLatin1String("write") && words.size() > 2) {
        QList<quint16> values;
        for (const QString& word : words.mid(2))
            values << parse(word, ok);
        if (!ok || quint32(first) + quint32(values.size()) > 0x10000)
            return usage(QStringLiteral("registers write <first> <value>...: values 0..65535."));
        return exitCodeFor(reader.WriteRegisters(values.constData(), quint32(values.size()), first));
    }
    return usage(QStringLiteral("registers read <first> [<count>] | write <first> <value>..."));
}

} // namespace CliCommands
