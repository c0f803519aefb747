/*
 * Checks how the application reaches the programs and files that lie beside it, starting from the
 * folder kept in the settings. A test stores a temporary folder there, calls Companions, and
 * compares what the scripted prompts recorded: the messages shown and the paths handed to the
 * shell. That record is shared between steps, so it is cleared wherever an earlier step has left
 * entries.
 */
#include "scriptedprompts.h"

#include "common/settingskeys.h"
#include "common/stringtable.h"
#include "document/companions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QString withName(int id, const QString& name)
{
    return loadString(id).replace(QLatin1String("%s"), name);
}

} // namespace

TEST(CompanionsTest, TheViewerFolderGivesFileNamesAndTheWorkingFolder)
{
    struct Case {
        const char* stored;
        const char* folderPath;
        const char* launchFolder;
    };
    // The two functions differ on a missing final separator: FolderPath adds a slash, even after
    // backslashes, while LaunchFolder takes the last part for a file name and cuts it off. So
    // "/opt/tools/viewer" gives "/opt/tools/viewer/" and "/opt/tools", and a bare "viewer" leaves
    // an empty launch folder.
    const Case cases[] = {
        {"/opt/tools/viewer/", "/opt/tools/viewer/", "/opt/tools/viewer/"},
        {"/opt/tools/viewer", "/opt/tools/viewer/", "/opt/tools"},
        {"C:\\Tools\\Viewer\\", "C:\\Tools\\Viewer\\", "C:\\Tools\\Viewer\\"},
        {"C:\\Tools\\Viewer", "C:\\Tools\\Viewer/", "C:\\Tools"},
        {"viewer", "viewer/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Companions::FolderPath(QString::fromLatin1(c.stored)), QString::fromLatin1(c.folderPath)) << c.stored;
        EXPECT_EQ(Companions::LaunchFolder(QString::fromLatin1(c.stored)), QString::fromLatin1(c.launchFolder))
            << c.stored;
    }
}

TEST(CompanionsTest, TheUserManualOpensOnlyWhenItIsThere)
{
    QTemporaryDir viewer;
    SettingsKeys::AppDirectory.write(viewer.path() + u'/');
    const QString manual = QDir(viewer.path()).filePath(loadString(2088));

    EXPECT_FALSE(Companions::OpenUserManual());
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{withName(2089, manual)});
    EXPECT_TRUE(scriptedPrompts().shellOpened.isEmpty());

    // The unnamed QFile closes at the end of the statement and leaves an empty file, which is
    // enough for the manual to count as present.
    QFile(manual).open(QIODevice::WriteOnly);
    scriptedPrompts().clear();
    EXPECT_TRUE(Companions::OpenUserManual());
    EXPECT_EQ(scriptedPrompts().shellOpened, QStringList{manual});
    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());

    scriptedPrompts().clear(); // no program for PDF files
    scriptedPrompts().shellAnswers = {false};
    EXPECT_FALSE(Companions::OpenUserManual());
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{loadString(2090)});

    // Without the final separator the manual is looked for in the folder above.
    scriptedPrompts().clear();
    // The folder "sub" is not created. Cutting it off leads back to the viewer folder, where the
    // manual lies.
    SettingsKeys::AppDirectory.write(QDir(viewer.path()).filePath("sub"));
    EXPECT_TRUE(Companions::OpenUserManual());
    EXPECT_EQ(scriptedPrompts().shellOpened, QStringList{manual});
}

TEST(CompanionsTest, ACompanionProgramStartsOnlyWhenItIsThere)
{
    QTemporaryDir viewer;
    SettingsKeys::AppDirectory.write(viewer.path() + u'/');
    EXPECT_FALSE(Companions::LaunchCompanion("Kestrana", false));
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{withName(2099, "Kestrana")});

    // A program that leaves a mark in its working folder.
    QFile program(QDir(viewer.path()).filePath("Kestrana.exe"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\ntouch started\n");
    // Closing writes the script out and releases it; Linux refuses to run a file that is still
    // open for writing.
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    scriptedPrompts().clear();
    // Watching starts after the script is written, so that this raises no signal, and before the
    // launch, so that the mark is not missed.
    QFileSystemWatcher watcher({viewer.path()});
    QEventLoop loop;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
        if (QFile::exists(QDir(viewer.path()).filePath("started")))
            loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a program that never ran fails below
    EXPECT_TRUE(Companions::LaunchCompanion("Kestrana", false));
    loop.exec();
    // The script touches a relative path, so a mark found here proves the working folder as well
    // as the start.
    EXPECT_TRUE(QFile::exists(QDir(viewer.path()).filePath("started")));
    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());
}

TEST(CompanionsTest, AStoredDatabaseIsHandedOverAsTheFolderHoldingIt)
{
    Companions::ShowInReportViewer(QString());
    EXPECT_TRUE(scriptedPrompts().shellOpened.isEmpty());

    QTemporaryDir folder;
    // The database itself does not exist; its path alone decides which folder is opened.
    Companions::ShowInReportViewer(QDir(folder.path()).filePath("risultati.lpb"));
    EXPECT_EQ(scriptedPrompts().shellOpened, QStringList{folder.path()});
    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());

    scriptedPrompts().clear();
    scriptedPrompts().shellAnswers = {false};
    Companions::ShowInReportViewer(QDir(folder.path()).filePath("risultati.lpb"));
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{withName(2099, loadString(1180))});
}
