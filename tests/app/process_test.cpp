#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the built program as a user would, with its own profile and runtime folder.
class Program : public ::testing::Test {
protected:
    Program()
    {
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), profile_.path());
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment_.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("brevanta.handover.info=true"));
    }

    void start(QProcess& process, const QStringList& arguments)
    {
        process.setProcessEnvironment(environment_);
        process.start(qEnvironmentVariable("BV_BINARY_DIR") + QStringLiteral("/src/app/brevanta-control-panel"),
                      arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // The running copy's hand-over channel, once it listens.
    bool waitForChannel(QProcess& running)
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && running.state() == QProcess::Running) {
            for (const QFileInfo& entry : QDir(runtime_.path()).entryInfoList(QDir::System))
                if (entry.fileName().startsWith(QStringLiteral("Vortelle_BV_5710Series_Lumaplot_2323323-")))
                    return true;
            running.waitForFinished(20);
        }
        return false;
    }

    bool channelLeft() const { return !QDir(runtime_.path()).entryList(QDir::System | QDir::NoDotAndDotDot).isEmpty(); }

    QTemporaryDir profile_;
    QTemporaryDir runtime_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

} // namespace

TEST_F(Program, StartsShowsAndQuitsCleanlyOnRequest)
{
    QProcess program;
    start(program, {QStringLiteral("--quit-after"), QStringLiteral("300")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(channelLeft());
}

TEST_F(Program, ALaterCopyWithAFileHandsItToTheRunningOne)
{
    QProcess running;
    start(running, {QStringLiteral("--quit-after"), QStringLiteral("60000")});
    ASSERT_TRUE(waitForChannel(running));

    for (const QString& argument : {QStringLiteral("/data/Cabina 1.icp"), QStringLiteral("AutoConnect")}) {
        QProcess later;
        start(later, {argument});
        ASSERT_TRUE(later.waitForFinished(20000)) << argument.toStdString();
        EXPECT_EQ(later.exitCode(), 0);
    }

    // Without a file a second copy runs on its own until it is closed.
    QProcess independent;
    start(independent, {QStringLiteral("--quit-after"), QStringLiteral("200")});
    ASSERT_TRUE(independent.waitForFinished(30000));
    EXPECT_EQ(independent.exitCode(), 0);
    EXPECT_EQ(running.state(), QProcess::Running);

    running.terminate();
    ASSERT_TRUE(running.waitForFinished(10000));
    const QString log = QString::fromLocal8Bit(running.readAllStandardError());
    EXPECT_TRUE(log.contains(QStringLiteral("opening /data/Cabina 1.icp"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("opening AutoConnect"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("opening")), 2);
}

TEST_F(Program, TheDemoConnectsToItsSimulatorAndStillQuitsOnRequest)
{
    QProcess program;
    start(program, {QStringLiteral("--demo"), QStringLiteral("--quit-after"), QStringLiteral("1500")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(channelLeft());
}
