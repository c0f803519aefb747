#pragma once

#include <QDir>
#include <QSettings>

// Settings written while fuzzing go to a private folder, never to the user's profile.
inline void useScratchProfile()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/bv-fuzz-config");
    QDir().mkpath(folder);
    qputenv("XDG_CONFIG_HOME", folder.toLocal8Bit());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

// A broken invariant is a finding.
inline void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    useScratchProfile();
    return 0;
}
