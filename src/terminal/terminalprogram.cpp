#include "terminal/terminalprogram.h"

#include "common/distribution.h"
#include "common/languagechoice.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "terminal/cliarguments.h"
#include "terminal/clisession.h"
#include "terminal/terminalprompts.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTextStream>

#include <clocale>
#include <cstdio>

QStringList takeTerminalWords(int argc, char** argv)
{
    // Standard error carries the program's own texts in the run's language.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    return given;
}

int runTerminalProgram(const QStringList& given, CliCommands::ReportCommand report)
{
    std::setlocale(LC_NUMERIC, "C");
    // Chosen before any text is made; the parser below checks the switch's value.
    QStringList withoutLanguage = given;
    LanguageChoice::apply(LanguageChoice::takeArgument(withoutLanguage));
    QCoreApplication::setOrganizationName(loadString(StringId::companyName));
    QCoreApplication::setApplicationName(loadString(StringId::applicationName));
    // The distribution's vocabulary and questions, fixed for the run as the desktop program does.
    loadDistributionFlag();

    const CliArguments arguments = parseCliArguments(given);
    if (arguments.showHelp || arguments.usageError) {
        QTextStream(arguments.usageError ? stderr : stdout) << arguments.message;
        return arguments.usageError ? CliCommands::exitRefused : CliCommands::exitDone;
    }
    TerminalPrompts prompts;
    prompts.setPolicy(arguments.policy);
    prompts.setQuiet(arguments.quiet);
    setUserPrompts(&prompts);

    QTextStream out(stdout);
    int code = CliCommands::exitFailed;
    {
        CliSession session(arguments);
        code = CliCommands::run(arguments, session, out, report);
        out.flush();
    }
    // Every command that did not succeed says why; this is the last word when nothing else did.
    if (code != CliCommands::exitDone && !prompts.hasSaidAnything())
        prompts.say(loadString(code == CliCommands::exitRefused ? StringId::cliCancelled : StringId::cliCommandFailed));
    setUserPrompts(nullptr);
    return code;
}
