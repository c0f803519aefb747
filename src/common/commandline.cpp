#include "commandline.h"

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--quit-after")) {
            bool ok = false;
            const int ms = i + 1 < arguments.size() ? arguments[i + 1].toInt(&ok) : 0;
            if (ok && ms >= 0)
                line.quitAfterMs = ms;
            ++i;
            continue;
        }
        if (line.fileArgument.isEmpty())
            line.fileArgument = arguments[i];
    }
    return line;
}
