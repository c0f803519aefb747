#pragma once

// brevanta-cli run as a separate process, as a user runs it, in a home folder of its own.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class BrevantaCli : public ::testing::Test {
protected:
    // Runs in English unless the locale is given: the texts of the checks are English ones.
    CliRun cli(const QStringList& arguments, const QString& locale = QStringLiteral("C.UTF-8"))
    {
        QProcess process;
        start(process, arguments, locale);
        return finish(process, arguments);
    }
    // A run started in the background, to be finished later; several may run at once. With a
    // wrapper (a program and its arguments) the wrapper is started with the command after it.
    void start(QProcess& process, const QStringList& arguments, const QString& locale = QStringLiteral("C.UTF-8"),
               const QStringList& wrapper = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            environment.remove(variable);
        environment.insert("LANG", locale);
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        // The leak checker of a sanitizer build stops a program that runs under a tracer.
        if (!wrapper.isEmpty())
            environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home.path());
        if (wrapper.isEmpty())
            process.start(program, arguments);
        else
            process.start(wrapper.first(), wrapper.mid(1) + QStringList{program} + arguments);
    }
    CliRun finish(QProcess& process, const QStringList& arguments)
    {
        EXPECT_TRUE(process.waitForFinished(120000)) << arguments.join(' ').toStdString();
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    QString file(const QString& name) const { return home.filePath(name); }

    QTemporaryDir home;
    // The program run: brevanta-cli as built, or a copy or link of it.
    QString program = QStringLiteral(BREVANTA_CLI);
};
