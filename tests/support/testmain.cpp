#include "scriptedprompts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#ifdef BV_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

// Every test starts with an empty private profile and fresh scripted prompts.
class IsolatedProfile : public ::testing::EmptyTestEventListener {
public:
    explicit IsolatedProfile(QString folder) : folder_(std::move(folder)) {}
    void OnTestStart(const ::testing::TestInfo&) override
    {
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        scriptedPrompts().clear();
        setUserPrompts(&scriptedPrompts());
    }

private:
    QString folder_;
};

// The settings store syncs its file to disk at every write, and a test writes many; temporary
// folders (the profiles, and those of the programs a test starts) in memory make that free.
void keepTemporaryFilesInMemory()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (qEnvironmentVariableIsEmpty("TMPDIR") && memory.isDir() && memory.isWritable())
        qputenv("TMPDIR", memory.filePath().toLocal8Bit());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // ctest lists the tests before it runs them; a list needs no application (nor a display).
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    keepTemporaryFilesInMemory();
    QTemporaryDir home;
    const QString config = home.path() + QStringLiteral("/config");
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    // A runtime folder of its own: no copy of the program another run leaves open takes this
    // run's hand-over channel.
    const QString runtime = home.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    TestApplication app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    ::testing::UnitTest::GetInstance()->listeners().Append(new IsolatedProfile(config));
    return RUN_ALL_TESTS();
}
