#include "installationcheck.h"

#include "runandwait.h"
#include "settingskeys.h"

#include <QDir>
#include <QSettings>

namespace {
constexpr qsizetype longestInstallDate = 64;
}

ViewerRelease readViewerRelease(const QString& programDirectory)
{
    QSettings ini(QDir(programDirectory).filePath(QStringLiteral("Lumaplot.ini")), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Lumaplot"));
    const auto number = [&ini](const char* key) { return ini.value(QString::fromLatin1(key), 0).toInt(); };
    ViewerRelease release;
    release.version = QString::asprintf("%d.%02d.%04d", number("Major"), number("Minor"), number("Build"));
    release.date = ini.value(QStringLiteral("InstallDate")).toString().left(longestInstallDate);
    return release;
}

bool checkInstallation(const QString& programDirectory)
{
    const ViewerRelease installed = readViewerRelease(programDirectory);
    if (installed.version == SettingsKeys::InstalledVersion.read()
        && installed.date == SettingsKeys::InstallDate.read())
        return false;
    const QString yes = QStringLiteral("Yes");
    SettingsKeys::ResetRegistry.write(yes);
    SettingsKeys::RegisterAndExit.write(yes);
    RunAndWait(QStringLiteral("Kestrana.exe"), {}, programDirectory);
    return true;
}
