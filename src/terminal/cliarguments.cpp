#include "terminal/cliarguments.h"

#include "common/languagechoice.h"
#include "link/porttable.h"

#include <QCommandLineParser>

#include <vector>

namespace {

struct CommandInfo {
    const char* name;
    const char* usage;
    const char* summary;
    std::vector<const char*> options; // names of the subcommand's options
};

const std::vector<CommandInfo>& commands()
{
    static const std::vector<CommandInfo> list = {
        {"ports", "ports", "List the serial ports and their numbers.", {}},
        {"identify", "identify", "Connect and show who the tester is.", {}},
        {"status", "status", "Connect and show the status lines.", {}},
        {"config",
         "config show | load <file> | save <file>",
         "Show the measurement configuration, load a configuration file into the tester, or save it.",
         {}},
        {"set",
         "set <setting> <value>",
         "Change one setting; settings: function auto four-pole schlumberger frequency voltage long smoothing "
         "s-plug dc-plus distance-d distance-a metric beeper alarm alarm-limit alarm-above flex-turns "
         "flex-sensitivity flex-inputs fault-current auto-connect.",
         {}},
        {"measure",
         "measure start | watch | stop [--count <n>] [--seconds <s>] [--wait <s>]",
         "Start a measurement (and watch it with --count or --seconds), watch live values, or stop.",
         {"count", "seconds", "wait"}},
        {"sweep",
         "sweep [--frequencies <hz,hz,...>] [--initial <hz>] [--count <n>] [--seconds <s>] [--wait <s>]",
         "Run a frequency sweep and print its results, four at each frequency; --count stops after that "
         "many frequencies.",
         {"frequencies", "initial", "count", "seconds", "wait"}},
        {"download", "download <archive>", "Download every recording of the tester into a session archive.", {}},
        {"sessions", "sessions <archive>", "List the sessions of a session archive.", {}},
        {"store",
         "store <archive> --db <file> | --xlsx <file> | --csv <file> [--session <n>]",
         "Store the sessions of an archive into a session database, a spreadsheet or a comma-separated file.",
         {"db", "xlsx", "csv", "session"}},
        {"erase", "erase", "Erase the tester's recording memory.", {}},
        {"clock", "clock [--set <yyyy-mm-ddThh:mm:ss> | --now]", "Show or set the tester's clock.", {"set", "now"}},
        {"registers",
         "registers read <first> [<count>] | write <first> <value>...",
         "Read or write raw holding registers.",
         {}},
    };
    return list;
}

const CommandInfo* findCommand(const QString& name)
{
    for (const CommandInfo& info : commands()) {
        if (name == QLatin1String(info.name))
            return &info;
    }
    return nullptr;
}

QList<QCommandLineOption> globalOptions()
{
    return {
        {QStringLiteral("port"), QStringLiteral("Serial port: number 1..256 or device path."), QStringLiteral("port")},
        {QStringLiteral("address"), QStringLiteral("Modbus address of the tester."), QStringLiteral("address")},
        {QStringLiteral("baud"), QStringLiteral("Link speed (9600..38400)."), QStringLiteral("rate")},
        {QStringLiteral("tcp"), QStringLiteral("Connect over TCP instead of a serial port."),
         QStringLiteral("host:port")},
        {QStringLiteral("demo"), QStringLiteral("Start the tester simulator on a pseudo-terminal and use it.")},
        {QStringLiteral("yes"), QStringLiteral("Answer every question with yes (overwrite, erase, ...).")},
        {QStringLiteral("no"), QStringLiteral("Answer every question with no.")},
        {QStringLiteral("quiet"), QStringLiteral("No link texts or progress bar on standard error.")},
        {QStringLiteral("language"),
         QStringLiteral("Language of the texts: it or en (default: the setting, else the locale)."),
         QStringLiteral("it|en")},
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show help (for a subcommand after its name).")},
    };
}

QCommandLineOption commandOption(const char* name)
{
    const QString key = QString::fromLatin1(name);
    if (key == QLatin1String("now"))
        return {key, QStringLiteral("Set the clock to the computer's time.")};
    static const QHash<QString, QPair<QString, QString>> described = {
        {QStringLiteral("count"), {QStringLiteral("Stop after this many results."), QStringLiteral("n")}},
        {QStringLiteral("seconds"), {QStringLiteral("Stop after this many seconds."), QStringLiteral("s")}},
        {QStringLiteral("wait"),
         {QStringLiteral("Give the tester this many seconds to start measuring (default 10)."), QStringLiteral("s")}},
        {QStringLiteral("frequencies"), {QStringLiteral("Frequencies to sweep, in Hz."), QStringLiteral("hz,hz,...")}},
        {QStringLiteral("initial"), {QStringLiteral("First frequency of the sweep."), QStringLiteral("hz")}},
        {QStringLiteral("db"), {QStringLiteral("Session database (.lpb) to store into."), QStringLiteral("file")}},
        {QStringLiteral("xlsx"), {QStringLiteral("Spreadsheet (.xlsx) to store into."), QStringLiteral("file")}},
        {QStringLiteral("csv"), {QStringLiteral("Comma-separated file (.csv) to store into."), QStringLiteral("file")}},
        {QStringLiteral("session"), {QStringLiteral("Only this session (1-based)."), QStringLiteral("n")}},
        {QStringLiteral("set"), {QStringLiteral("Set the clock to this local time."), QStringLiteral("time")}},
    };
    const auto [description, value] = described.value(key);
    return {key, description, value};
}

bool takesValue(const QString& argument)
{
    for (const QCommandLineOption& option : globalOptions()) {
        for (const QString& name : option.names()) {
            if (argument == QLatin1String("--") + name || argument == QLatin1String("-") + name)
                return !option.valueName().isEmpty();
        }
    }
    return false;
}

QString commandHelp(const CommandInfo& info, const QCommandLineParser& parser)
{
    QString text = QStringLiteral("Usage: brevanta-cli [global options] %1\n\n%2\n\n")
                       .arg(QString::fromLatin1(info.usage), QString::fromLatin1(info.summary));
    return text + parser.helpText().section(u'\n', 2);
}

// A port number 1..256 or a device path; whether that device exists is found out on opening.
bool isPortArgument(const QString& port)
{
    bool isNumber = false;
    const int number = port.toInt(&isNumber);
    return isNumber ? PortTable::isValidPortNumber(number) : PortTable::isValidDevicePath(port);
}

} // namespace

bool parseTcpAddress(const QString& text, QHostAddress& address, quint16& port)
{
    const qsizetype colon = text.lastIndexOf(u':');
    bool valid = false;
    const uint number = colon > 0 ? text.mid(colon + 1).toUInt(&valid) : 0;
    if (!valid || number == 0 || number > 65535 || !address.setAddress(text.left(colon)))
        return false;
    port = quint16(number);
    return true;
}

QString cliOverview()
{
    QString text = QStringLiteral("Usage: brevanta-cli [global options] <command> [arguments]\n\nCommands:\n");
    for (const CommandInfo& info : commands())
        text +=
            QStringLiteral("  %1\n      %2\n").arg(QString::fromLatin1(info.usage), QString::fromLatin1(info.summary));
    text += QStringLiteral("\nGlobal options:\n");
    for (const QCommandLineOption& option : globalOptions()) {
        const QString value =
            option.valueName().isEmpty() ? QString() : QStringLiteral(" <%1>").arg(option.valueName());
        text += QStringLiteral("  --%1%2\n      %3\n").arg(option.names().last(), value, option.description());
    }
    text += QStringLiteral("\nExit codes: 0 done, 2 refused or cancelled, 3 failed.\n"
                           "'brevanta-cli <command> --help' describes one command.\n");
    return text;
}

CliArguments parseCliArguments(const QStringList& arguments)
{
    CliArguments result;
    // The command is the first word that is neither an option nor an option's value.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(u'-')) {
            if (!argument.contains(u'=') && takesValue(argument))
                ++i;
            continue;
        }
        result.command = argument;
        break;
    }
    const CommandInfo* info = findCommand(result.command);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(globalOptions());
    QStringList commandOptions;
    if (info) {
        for (const char* name : info->options) {
            parser.addOption(commandOption(name));
            commandOptions << QString::fromLatin1(name);
        }
    }
    auto value = [&](const QString& name) { return commandOptions.contains(name) ? parser.value(name) : QString(); };
    if (!parser.parse(arguments)) {
        result.usageError = true;
        result.message = parser.errorText() + u'\n';
        return result;
    }
    result.showHelp = parser.isSet(QStringLiteral("help"));
    if (!info) {
        result.usageError = !result.showHelp;
        result.message = (result.command.isEmpty() || result.showHelp
                              ? QString()
                              : QStringLiteral("Unknown command '%1'.\n\n").arg(result.command))
            + cliOverview();
        return result;
    }
    if (result.showHelp) {
        result.message = commandHelp(*info, parser);
        return result;
    }

    result.words = parser.positionalArguments().mid(1);
    result.port = parser.value(QStringLiteral("port"));
    result.tcp = parser.value(QStringLiteral("tcp"));
    result.demo = parser.isSet(QStringLiteral("demo"));
    result.quiet = parser.isSet(QStringLiteral("quiet"));
    if (parser.isSet(QStringLiteral("language"))
        && !LanguageChoice::fromCode(parser.value(QStringLiteral("language")))) {
        result.usageError = true;
        result.message =
            QStringLiteral("--language: '%1' is neither it nor en.\n").arg(parser.value(QStringLiteral("language")));
        return result;
    }
    if (parser.isSet(QStringLiteral("yes")) && parser.isSet(QStringLiteral("no"))) {
        result.usageError = true;
        result.message = QStringLiteral("--yes and --no exclude each other.\n");
        return result;
    }
    if (parser.isSet(QStringLiteral("yes")))
        result.policy = TerminalPrompts::Policy::Yes;
    else if (parser.isSet(QStringLiteral("no")))
        result.policy = TerminalPrompts::Policy::No;

    bool ok = true;
    auto number = [&](const QString& name, auto& target, double low, double high) {
        const bool defined =
            commandOptions.contains(name) || name == QLatin1String("address") || name == QLatin1String("baud");
        if (!defined || !parser.isSet(name))
            return;
        bool valid = false;
        const double value = parser.value(name).toDouble(&valid);
        if (!valid || value < low || value > high) {
            ok = false;
            result.message += QStringLiteral("--%1: '%2' is not a number in %3..%4.\n")
                                  .arg(name, parser.value(name))
                                  .arg(low)
                                  .arg(high);
            return;
        }
        target = static_cast<std::remove_reference_t<decltype(target)>>(value);
    };
    number(QStringLiteral("address"), result.address, 1, 247);
    number(QStringLiteral("baud"), result.baud, 9600, 38400);
    number(QStringLiteral("count"), result.count, 0, 1e6);
    number(QStringLiteral("seconds"), result.seconds, 0, 1e6);
    number(QStringLiteral("wait"), result.startWait, 0, 3600);
    number(QStringLiteral("initial"), result.initialHz, 1, 65535);
    number(QStringLiteral("session"), result.session, 1, 1e6);
    result.frequencies = value(QStringLiteral("frequencies"));
    result.database = value(QStringLiteral("db"));
    result.spreadsheet = value(QStringLiteral("xlsx"));
    result.commaSeparated = value(QStringLiteral("csv"));
    result.setTime = value(QStringLiteral("set"));
    result.now = commandOptions.contains(QStringLiteral("now")) && parser.isSet(QStringLiteral("now"));
    if (!result.port.isEmpty() && !isPortArgument(result.port)) {
        ok = false;
        result.message += QStringLiteral("--port: '%1' is no port: give a number 1..256 or a device path under /dev.\n")
                              .arg(result.port);
    }
    QHostAddress tcpAddress;
    quint16 tcpPort = 0;
    if (!result.tcp.isEmpty() && !parseTcpAddress(result.tcp, tcpAddress, tcpPort)) {
        ok = false;
        result.message += QStringLiteral("--tcp wants <address>:<port>, e.g. 192.168.1.20:502.\n");
    }
    if (!result.port.isEmpty() && !result.tcp.isEmpty()) {
        ok = false;
        result.message += QStringLiteral("--port and --tcp exclude each other.\n");
    }
    if (result.demo && (!result.port.isEmpty() || !result.tcp.isEmpty())) {
        ok = false;
        result.message += QStringLiteral("--demo brings its own tester; drop --port and --tcp.\n");
    }
    if (!ok) {
        result.usageError = true;
        result.message +=
            QStringLiteral("Usage: brevanta-cli [global options] %1\n").arg(QString::fromLatin1(info->usage));
    }
    return result;
}
