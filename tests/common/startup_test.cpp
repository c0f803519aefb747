#include "common/commandline.h"
#include "common/installationcheck.h"
#include "common/settingskeys.h"
#include "common/singleinstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <future>

namespace {

// The hand-over channel lives in a private runtime folder for each test.
class HandOver : public ::testing::Test {
protected:
    HandOver() : previous_(qgetenv("XDG_RUNTIME_DIR")) { qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit()); }
    ~HandOver() override { qputenv("XDG_RUNTIME_DIR", previous_); }

    // Runs a blocking client on another thread while this one serves.
    template<typename F>
    auto whileServing(F client)
    {
        auto result = std::async(std::launch::async, client);
        const QDeadlineTimer deadline(10000);
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return result.get();
    }

    void serveFor(int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

private:
    QTemporaryDir runtime_;
    QByteArray previous_;
};

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(CommandLine, TakesOneFileOrAutoConnectAndTheQuitOption)
{
    struct Case {
        QStringList arguments;
        QString file;
        bool autoConnect;
        bool opensFile;
        int quitAfter;
    };
    const QString program = QStringLiteral("brevanta-control-panel");
    const Case cases[] = {
        {{program}, {}, false, false, -1},
        {{program, QStringLiteral("AutoConnect")}, QStringLiteral("AutoConnect"), true, false, -1},
        {{program, QStringLiteral("autoconnect")}, QStringLiteral("autoconnect"), false, true, -1},
        {{program, QStringLiteral("/tmp/a.icp"), QStringLiteral("b.icp")},
         QStringLiteral("/tmp/a.icp"),
         false,
         true,
         -1},
        {{program, QStringLiteral("--quit-after"), QStringLiteral("300"), QStringLiteral("a.icp")},
         QStringLiteral("a.icp"),
         false,
         true,
         300},
        {{program, QStringLiteral("--quit-after"), QStringLiteral("soon")}, {}, false, false, -1},
        {{program, QStringLiteral("--quit-after")}, {}, false, false, -1},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        EXPECT_EQ(line.fileArgument, c.file) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(line.isAutoConnect(), c.autoConnect);
        EXPECT_EQ(line.opensFile(), c.opensFile);
        EXPECT_EQ(line.quitAfterMs, c.quitAfter);
    }
}

TEST_F(HandOver, TheRunningCopyReceivesThePath)
{
    SingleInstanceServer server;
    ASSERT_TRUE(server.listen());
    QStringList received;
    QObject::connect(&server, &SingleInstanceServer::pathReceived, [&](const QString& path) { received.append(path); });
    const QString path = QStringLiteral("/home/anna/Cabina 1.icp");
    EXPECT_TRUE(whileServing([&] { return SingleInstance::forwardToRunningCopy(path); }));
    serveFor(20);
    EXPECT_EQ(received, QStringList{path});
}

TEST_F(HandOver, WithoutARunningCopyNothingIsForwardedAndASecondServerStandsAside)
{
    EXPECT_FALSE(SingleInstance::forwardToRunningCopy(QStringLiteral("a.icp"), 200));

    SingleInstanceServer first;
    ASSERT_TRUE(first.listen());
    SingleInstanceServer second;
    EXPECT_FALSE(whileServing([&] { return second.listen(500); }));
    EXPECT_TRUE(first.isListening());
}

TEST_F(HandOver, AChannelLeftByADeadCopyIsTakenOver)
{
    writeFile(SingleInstance::serverName(), "left over");
    SingleInstanceServer server;
    ASSERT_TRUE(server.listen(200));
    EXPECT_TRUE(whileServing([] { return SingleInstance::forwardToRunningCopy(QStringLiteral("b.icp")); }));
}

TEST_F(HandOver, GarbageAndSilentPeersAreDroppedWithoutAPath)
{
    SingleInstanceServer server;
    ASSERT_TRUE(server.listen(300));
    int received = 0;
    QObject::connect(&server, &SingleInstanceServer::pathReceived, [&] { ++received; });
    const bool droppedBoth = whileServing([] {
        QLocalSocket garbage;
        garbage.connectToServer(SingleInstance::serverName());
        garbage.waitForConnected(1000);
        garbage.write(QByteArray("GET / HTTP/1.0\r\n\r\n"));
        garbage.waitForBytesWritten(1000);
        QLocalSocket silent;
        silent.connectToServer(SingleInstance::serverName());
        silent.waitForConnected(1000);
        const bool garbageDropped = garbage.waitForDisconnected(3000) && garbage.readAll().isEmpty();
        const bool silentDropped = silent.waitForDisconnected(3000);
        return garbageDropped && silentDropped;
    });
    EXPECT_TRUE(droppedBoth);
    serveFor(50);
    EXPECT_EQ(received, 0);
}

TEST(InstallationCheck, AChangedReleaseMarksTheProfileAndRunsTheLoader)
{
    QTemporaryDir program;
    const QString folder = program.path() + u'/';
    writeFile(folder + QStringLiteral("Lumaplot.ini"),
              "[Lumaplot]\nMajor=4\nMinor=2\nBuild=17\nInstallDate=" + QByteArray(70, 'd') + "\n");
    const ViewerRelease release = readViewerRelease(folder);
    EXPECT_EQ(release.version, QStringLiteral("4.02.0017"));
    EXPECT_EQ(release.date, QString(64, u'd'));

    writeFile(folder + QStringLiteral("Kestrana.exe"), "#!/bin/sh\ntouch loaded\n");
    QFile::setPermissions(folder + QStringLiteral("Kestrana.exe"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_TRUE(checkInstallation(folder));
    EXPECT_EQ(SettingsKeys::ResetRegistry.read(), QStringLiteral("Yes"));
    EXPECT_EQ(SettingsKeys::RegisterAndExit.read(), QStringLiteral("Yes"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("loaded"))); // run in the program folder
    EXPECT_EQ(SettingsKeys::InstalledVersion.read(), QString());   // registering is the loader's job

    SettingsKeys::ResetRegistry.write(QString());
    SettingsKeys::InstalledVersion.write(QStringLiteral("4.02.0017"));
    SettingsKeys::InstallDate.write(QString(64, u'd'));
    QFile::remove(folder + QStringLiteral("loaded"));
    EXPECT_FALSE(checkInstallation(folder));
    EXPECT_EQ(SettingsKeys::ResetRegistry.read(), QString());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("loaded")));
}

TEST(InstallationCheck, WithoutIniFileTheReleaseIsZero)
{
    QTemporaryDir program;
    const ViewerRelease release = readViewerRelease(program.path());
    EXPECT_EQ(release.version, QStringLiteral("0.00.0000"));
    EXPECT_EQ(release.date, QString());
    SettingsKeys::InstalledVersion.write(QStringLiteral("0.00.0000"));
    EXPECT_FALSE(checkInstallation(program.path()));
    SettingsKeys::InstalledVersion.write(QStringLiteral("1.00.0000"));
    EXPECT_TRUE(checkInstallation(program.path())); // the missing loader is skipped
}
