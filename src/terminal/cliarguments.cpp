#include "terminal/cliarguments.h"

#include "common/languagechoice.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/portsettings.h"
#include "link/baudrates.h"
#include "link/porttable.h"
#include "terminal/clinumbers.h"

#include <QCommandLineParser>

#include <vector>

namespace {

struct CommandInfo {
    const char* name;
    int usageId;
    int summaryId;
    std::vector<const char*> options; // names of the subcommand's options
};

const std::vector<CommandInfo>& commands()
{
    static const std::vector<CommandInfo> list = {
        {"ports", StringId::cliPortsUsage, StringId::cliPortsSummary, {}},
        {"identify", StringId::cliIdentifyUsage, StringId::cliIdentifySummary, {}},
        {"status", StringId::cliStatusUsage, StringId::cliStatusSummary, {}},
        {"config", StringId::cliConfigUsage, StringId::cliConfigSummary, {}},
        {"set", StringId::cliSetUsage, StringId::cliSetSummary, {}},
        {"measure", StringId::cliMeasureUsage, StringId::cliMeasureSummary, {"count", "seconds", "wait"}},
        {"sweep",
         StringId::cliSweepUsage,
         StringId::cliSweepSummary,
         {"frequencies", "initial", "count", "seconds", "wait"}},
        {"download", StringId::cliDownloadUsage, StringId::cliDownloadSummary, {}},
        {"sessions",
         StringId::cliSessionsUsage,
         StringId::cliSessionsSummary,
         {"server", "site", "serial", "from", "to"}},
        {"store", StringId::cliStoreUsage, StringId::cliStoreSummary, {"db", "xlsx", "csv", "server", "session"}},
        {"analyse", StringId::cliAnalyseUsage, StringId::cliAnalyseSummary, {"session"}},
        {"report", StringId::cliReportUsage, StringId::cliReportSummary, {"pdf", "session"}},
        {"erase", StringId::cliEraseUsage, StringId::cliEraseSummary, {}},
        {"clock", StringId::cliClockUsage, StringId::cliClockSummary, {"set", "now"}},
        {"registers", StringId::cliRegistersUsage, StringId::cliRegistersSummary, {}},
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

// The options every command takes, by name; a value name of 0 marks a switch. The names alone
// find the command, before the language is chosen and any text loaded.
struct GlobalOption {
    const char* name;
    int description;
    int valueName;
};

constexpr GlobalOption globalOptionTable[] = {
    {"port", StringId::cliPortOption, StringId::cliPortValue},
    {"address", StringId::cliAddressOption, StringId::cliAddressValue},
    {"baud", StringId::cliBaudOption, StringId::cliBaudValue},
    {"tcp", StringId::cliTcpOption, StringId::cliTcpValue},
    {"demo", StringId::cliDemoOption, 0},
    {"yes", StringId::cliYesOption, 0},
    {"no", StringId::cliNoOption, 0},
    {"quiet", StringId::cliQuietOption, 0},
    {"remember", StringId::cliRememberOption, 0},
    {"language", StringId::cliLanguageOption, StringId::cliLanguageValue},
    {"help", StringId::cliHelpOption, 0},
};

QList<QCommandLineOption> makeGlobalOptions(TextLanguage language)
{
    QList<QCommandLineOption> options;
    for (const GlobalOption& option : globalOptionTable) {
        QStringList names{QString::fromLatin1(option.name)};
        if (qstrcmp(option.name, "help") == 0)
            names.prepend(QStringLiteral("h"));
        options.append(QCommandLineOption(names, loadString(option.description, language),
                                          option.valueName != 0 ? loadString(option.valueName, language) : QString()));
    }
    return options;
}

// What make gives for the chosen language, made once for each: the global options and the
// overview are the same for every command line, and a parse would otherwise load and copy every
// text of them again.
template<auto make>
const auto& madeForLanguage()
{
    using Made = decltype(make(TextLanguage::Italian));
    if (textLanguage() == TextLanguage::English) {
        static const Made english = make(TextLanguage::English);
        return english;
    }
    static const Made italian = make(TextLanguage::Italian);
    return italian;
}

const QList<QCommandLineOption>& globalOptions()
{
    return madeForLanguage<makeGlobalOptions>();
}

QCommandLineOption commandOption(const CommandInfo& command, const char* name)
{
    const QString key = QString::fromLatin1(name);
    if (key == QLatin1String("now"))
        return {key, loadString(StringId::cliNowOption)};
    if (key == QLatin1String("server"))
        return {key,
                loadString(qstrcmp(command.name, "store") == 0 ? StringId::cliServerStoreOption
                                                               : StringId::cliServerListOption)};
    // A sweep counts the frequencies it has measured, a measurement its results.
    if (key == QLatin1String("count") && qstrcmp(command.name, "sweep") == 0)
        return {key, loadString(StringId::cliSweepCountOption), QStringLiteral("n")};
    static const QHash<QString, QPair<int, QString>> described = {
        {QStringLiteral("count"), {StringId::cliCountOption, QStringLiteral("n")}},
        {QStringLiteral("seconds"), {StringId::cliSecondsOption, QStringLiteral("s")}},
        {QStringLiteral("wait"), {StringId::cliWaitOption, QStringLiteral("s")}},
        {QStringLiteral("frequencies"), {StringId::cliFrequenciesOption, QStringLiteral("hz,hz,...")}},
        {QStringLiteral("initial"), {StringId::cliInitialOption, QStringLiteral("hz")}},
        {QStringLiteral("db"), {StringId::cliDatabaseOption, QStringLiteral("file")}},
        {QStringLiteral("xlsx"), {StringId::cliSpreadsheetOption, QStringLiteral("file")}},
        {QStringLiteral("csv"), {StringId::cliCsvOption, QStringLiteral("file")}},
        {QStringLiteral("pdf"), {StringId::cliPdfOption, QStringLiteral("file")}},
        {QStringLiteral("session"), {StringId::cliSessionOption, QStringLiteral("n")}},
        {QStringLiteral("site"), {StringId::cliSiteOption, QString()}},
        {QStringLiteral("serial"), {StringId::cliSerialOption, QStringLiteral("n")}},
        {QStringLiteral("from"), {StringId::cliFromOption, QStringLiteral("yyyy-mm-dd")}},
        {QStringLiteral("to"), {StringId::cliToOption, QStringLiteral("yyyy-mm-dd")}},
        {QStringLiteral("set"), {StringId::cliSetTimeOption, QString()}},
    };
    const auto [descriptionId, value] = described.value(key);
    // The clock's and the site's value names are words, the others are symbols.
    QString valueName = value;
    if (key == QLatin1String("set"))
        valueName = loadString(StringId::cliTimeValue);
    else if (key == QLatin1String("site"))
        valueName = loadString(StringId::cliTextValue);
    return {key, loadString(descriptionId), valueName};
}

// Whether "--name" or "-name" is an option that takes a value.
bool takesValue(const QString& argument, const QList<QCommandLineOption>& options)
{
    const qsizetype dashes = argument.startsWith(QLatin1String("--")) ? 2 : argument.startsWith(u'-') ? 1 : 0;
    if (dashes == 0)
        return false;
    const QStringView given = QStringView(argument).sliced(dashes);
    for (const QCommandLineOption& option : options) {
        const QStringList names = option.names(); // a constant list: iterating it copies nothing
        for (const QString& name : names) {
            if (given == name)
                return !option.valueName().isEmpty();
        }
    }
    return false;
}

// Whether an argument is an option (or the value of one that takes it) rather than a word: a
// negative number such as the "-1" of "set flex-sensitivity -1" is a word.
bool isOptionArgument(const QString& argument)
{
    return argument.startsWith(u'-') && argument != QLatin1String("-") && !CliNumbers::looksNegative(argument);
}

// The arguments with every option first and the words after "--", so that the parser takes
// each word as a word even when it starts with a minus.
QStringList optionsBeforeWords(const QStringList& arguments, const QList<QCommandLineOption>& options)
{
    QStringList ordered = arguments.mid(0, 1);
    QStringList words;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            words += arguments.mid(i + 1);
            break;
        }
        if (!isOptionArgument(argument)) {
            words << argument;
            continue;
        }
        ordered << argument;
        if (!argument.contains(u'=') && takesValue(argument, options) && i + 1 < arguments.size())
            ordered << arguments[++i];
    }
    return ordered + QStringList{QStringLiteral("--")} + words;
}

// The link speeds a tester takes, as a list for the refusal.
QString supportedBaudRates()
{
    QStringList rates;
    for (quint32 rate : offeredBaudRates) {
        if (rate >= PortSettings::minBaud && rate <= PortSettings::maxBaud)
            rates << QString::number(rate);
    }
    return rates.join(QStringLiteral(", "));
}

bool isSupportedBaudRate(qint64 rate)
{
    return rate >= PortSettings::minBaud && rate <= PortSettings::maxBaud && isOfferedBaudRate(quint32(rate));
}

QString commandHelp(const CommandInfo& info, const QCommandLineParser& parser)
{
    QString text = loadString(StringId::cliUsageOf).arg(loadString(info.usageId)) + QStringLiteral("\n\n")
        + loadString(info.summaryId) + QStringLiteral("\n\n");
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

namespace {

QString makeOverview(TextLanguage language)
{
    const auto text = [language](int id) { return loadString(id, language); };
    QString overview =
        text(StringId::cliUsageOverview) + QStringLiteral("\n\n") + text(StringId::cliCommandsHeading) + u'\n';
    for (const CommandInfo& info : commands())
        overview += QStringLiteral("  %1\n      %2\n").arg(text(info.usageId), text(info.summaryId));
    overview += u'\n' + text(StringId::cliGlobalOptionsHeading) + u'\n';
    for (const QCommandLineOption& option : makeGlobalOptions(language)) {
        const QString value =
            option.valueName().isEmpty() ? QString() : QStringLiteral(" <%1>").arg(option.valueName());
        overview += QStringLiteral("  --%1%2\n      %3\n").arg(option.names().constLast(), value, option.description());
    }
    overview += u'\n' + text(StringId::cliExitCodes) + u'\n' + text(StringId::cliHelpOfOneCommand) + u'\n';
    return overview;
}

} // namespace

QString cliOverview()
{
    return madeForLanguage<makeOverview>();
}

namespace {

// Whether the argument names one of the global options that take a value.
bool globalOptionTakesValue(const QString& argument)
{
    const QStringView given = QStringView(argument).sliced(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    for (const GlobalOption& option : globalOptionTable) {
        if (option.valueName != 0 && given == QLatin1String(option.name))
            return true;
    }
    return false;
}

// The command is the first word that is neither an option nor an option's value.
QString commandOf(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--"))
            return arguments.value(i + 1);
        if (isOptionArgument(argument)) {
            if (!argument.contains(u'=') && globalOptionTakesValue(argument))
                ++i;
            continue;
        }
        return argument;
    }
    return {};
}

} // namespace

QString cliCommandOf(const QStringList& arguments)
{
    return commandOf(arguments);
}

CliArguments parseCliArguments(const QStringList& arguments)
{
    CliArguments result;
    result.command = commandOf(arguments);
    const CommandInfo* info = findCommand(result.command);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QList<QCommandLineOption> options = globalOptions();
    QStringList commandOptions;
    if (info) {
        for (const char* name : info->options) {
            options << commandOption(*info, name);
            commandOptions << QString::fromLatin1(name);
        }
    }
    parser.addOptions(options);
    auto value = [&](const QString& name) { return commandOptions.contains(name) ? parser.value(name) : QString(); };
    if (!parser.parse(optionsBeforeWords(arguments, options))) {
        result.usageError = true;
        result.message = parser.errorText() + u'\n';
        return result;
    }
    result.showHelp = parser.isSet(QStringLiteral("help"));
    if (!info) {
        result.usageError = !result.showHelp;
        result.message = (result.command.isEmpty() || result.showHelp
                              ? QString()
                              : loadString(StringId::cliUnknownCommand).arg(result.command) + QStringLiteral("\n\n"))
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
    result.remember = parser.isSet(QStringLiteral("remember"));
    if (parser.isSet(QStringLiteral("language"))
        && !LanguageChoice::fromCode(parser.value(QStringLiteral("language")))) {
        result.usageError = true;
        result.message = loadString(StringId::cliLanguageRefused).arg(parser.value(QStringLiteral("language"))) + u'\n';
        return result;
    }
    if (parser.isSet(QStringLiteral("yes")) && parser.isSet(QStringLiteral("no"))) {
        result.usageError = true;
        result.message = loadString(StringId::cliYesAndNo) + u'\n';
        return result;
    }
    if (parser.isSet(QStringLiteral("yes")))
        result.policy = TerminalPrompts::Policy::Yes;
    else if (parser.isSet(QStringLiteral("no")))
        result.policy = TerminalPrompts::Policy::No;

    bool ok = true;
    auto refuse = [&](const QString& text) {
        ok = false;
        result.message += text + u'\n';
    };
    // Every option given with a value says something: an empty one is refused, not taken as absent.
    for (const QCommandLineOption& option : options) {
        // A copy: the list names() returns is gone at the end of this line.
        const QString name = option.names().constLast();
        if (!option.valueName().isEmpty() && parser.isSet(name) && parser.value(name).isEmpty())
            refuse(loadString(StringId::cliEmptyValue).arg(name));
    }
    auto isGiven = [&](const QString& name) {
        return (commandOptions.contains(name) || name == QLatin1String("address") || name == QLatin1String("baud"))
            && parser.isSet(name) && !parser.value(name).isEmpty();
    };
    auto whole = [&](const QString& name, auto& target, qint64 low, qint64 high) {
        if (!isGiven(name))
            return;
        const std::optional<qint64> number = CliNumbers::wholeIn(parser.value(name), low, high);
        if (!number)
            refuse(loadString(StringId::cliNotAWholeNumberIn).arg(name, parser.value(name)).arg(low).arg(high));
        else
            target = static_cast<std::remove_reference_t<decltype(target)>>(*number);
    };
    auto decimal = [&](const QString& name, double& target, double low, double high) {
        if (!isGiven(name))
            return;
        const std::optional<double> number = CliNumbers::decimalIn(parser.value(name), low, high);
        if (!number)
            refuse(loadString(StringId::cliNotANumberIn).arg(name, parser.value(name)).arg(low).arg(high));
        else
            target = *number;
    };
    whole(QStringLiteral("address"), result.address, 1, 247);
    if (isGiven(QStringLiteral("baud"))) {
        const std::optional<qint64> rate = CliNumbers::wholeIn(parser.value(QStringLiteral("baud")), 0, 1 << 30);
        if (rate && isSupportedBaudRate(*rate))
            result.baud = quint32(*rate);
        else
            refuse(loadString(StringId::cliBaudNotSupported)
                       .arg(parser.value(QStringLiteral("baud")), supportedBaudRates()));
    }
    whole(QStringLiteral("count"), result.count, 0, 1000000);
    decimal(QStringLiteral("seconds"), result.seconds, 0, 1e6);
    decimal(QStringLiteral("wait"), result.startWait, 0, 3600);
    whole(QStringLiteral("initial"), result.initialHz, 1, 65535);
    whole(QStringLiteral("session"), result.session, 1, 1000000);
    result.frequencies = value(QStringLiteral("frequencies"));
    result.database = value(QStringLiteral("db"));
    result.spreadsheet = value(QStringLiteral("xlsx"));
    result.commaSeparated = value(QStringLiteral("csv"));
    result.server = commandOptions.contains(QStringLiteral("server")) && parser.isSet(QStringLiteral("server"));
    result.site = value(QStringLiteral("site"));
    result.serial = value(QStringLiteral("serial"));
    result.from = value(QStringLiteral("from"));
    result.to = value(QStringLiteral("to"));
    result.pdf = value(QStringLiteral("pdf"));
    result.setTime = value(QStringLiteral("set"));
    result.now = commandOptions.contains(QStringLiteral("now")) && parser.isSet(QStringLiteral("now"));
    if (!result.port.isEmpty() && !isPortArgument(result.port))
        refuse(QStringLiteral("--port: ") + loadString(StringId::cliNoPort).arg(result.port));
    QHostAddress tcpAddress;
    quint16 tcpPort = 0;
    if (!result.tcp.isEmpty() && !parseTcpAddress(result.tcp, tcpAddress, tcpPort))
        refuse(loadString(StringId::cliTcpForm));
    const bool portGiven = parser.isSet(QStringLiteral("port"));
    const bool tcpGiven = parser.isSet(QStringLiteral("tcp"));
    if (portGiven && tcpGiven)
        refuse(loadString(StringId::cliPortAndTcp));
    if (result.demo && (portGiven || tcpGiven))
        refuse(loadString(StringId::cliDemoAndPort));
    if (!ok) {
        result.usageError = true;
        result.message += loadString(StringId::cliUsageOf).arg(loadString(info->usageId)) + u'\n';
    }
    return result;
}
