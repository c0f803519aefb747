#include "common/runandwait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

void writeScript(const QString& path, const QByteArray& body)
{
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(RunAndWait, AMissingProgramIsSkipped)
{
    QTemporaryDir folder;
    EXPECT_FALSE(RunAndWait(QStringLiteral("Merrowin.exe"), {}, folder.path()));
    EXPECT_FALSE(RunAndWait(QStringLiteral("Merrowin.exe"), {}, QString()));
    QDir(folder.path()).mkdir(QStringLiteral("Kestrana.exe")); // a folder is not a program
    EXPECT_FALSE(RunAndWait(QStringLiteral("Kestrana.exe"), {}, folder.path()));
}

TEST(RunAndWait, WaitsForTheProgramWhileTimersKeepRunning)
{
    QTemporaryDir folder;
    // The program ends only once the timer below has run three times during the wait.
    writeScript(folder.filePath(QStringLiteral("Merrowin.exe")),
                "while [ ! -f go ]; do sleep 0.01; done\necho \"$1\" > ran\n");
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3) {
            QFile go(folder.filePath(QStringLiteral("go")));
            go.open(QIODevice::WriteOnly);
        }
    });
    timer.start(5);
    EXPECT_TRUE(RunAndWait(QStringLiteral("Merrowin.exe"), {QStringLiteral("argument")}, folder.path() + u'/'));
    EXPECT_GE(ticks, 3);
    QFile ran(folder.filePath(QStringLiteral("ran"))); // written in the program's working folder
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll().trimmed(), QByteArray("argument"));
}

TEST(RunAndWait, InputMadeMeanwhileIsLost)
{
    QTemporaryDir folder;
    writeScript(folder.filePath(QStringLiteral("Merrowin.exe")), "while [ ! -f go ]; do sleep 0.01; done\n");
    struct Counter : QObject {
        int keys = 0;
        int others = 0;
        bool event(QEvent* event) override
        {
            keys += event->type() == QEvent::KeyPress;
            others += event->type() == QEvent::User;
            return true;
        }
    } receiver;
    QTimer::singleShot(0, [&] {
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::KeyPress));
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QTimer::singleShot(5, [&] { QFile(folder.filePath(QStringLiteral("go"))).open(QIODevice::WriteOnly); });
    });
    EXPECT_TRUE(RunAndWait(QStringLiteral("Merrowin.exe"), {}, folder.path()));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(receiver.keys, 0);
    EXPECT_EQ(receiver.others, 1); // everything else is delivered

    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::KeyPress));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(receiver.keys, 1);
}

TEST(RunAndWait, AProgramThatCannotStartReturnsAtOnce)
{
    QTemporaryDir folder;
    QFile notExecutable(folder.filePath(QStringLiteral("Kestrana.exe")));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    EXPECT_FALSE(RunAndWait(QStringLiteral("Kestrana.exe"), {}, folder.path()));
}
