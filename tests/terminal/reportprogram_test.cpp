// brevanta-cli and the report program beside it: only a report's run loads Qt Gui and only a
// workbook's the spreadsheet library, and brevanta-cli finds that program beside its own file,
// never through the name it was started by.
#include "clirun.h"
#include "fullmemoryarchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using ReportProgram = BrevantaCli;

// The shared libraries the dynamic loader opened, from the files its debugging output went to
// (one per process, named after the prefix).
QString loadedLibraries(const QTemporaryDir& home, const QString& prefix)
{
    QString listed;
    const QDir folder(home.path());
    for (const QString& name : folder.entryList({prefix + QStringLiteral(".*")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            listed += QString::fromUtf8(file.readAll());
    }
    return listed;
}

TEST_F(ReportProgram, OnlyTheCommandsThatNeedThemLoadQtGuiAndTheWorkbookLibrary)
{
    ASSERT_TRUE(writeFullMemoryArchive(file("memoria.icp"), 4));
    struct Case {
        QStringList arguments;
        bool paints;
        bool writesWorkbook;
    };
    const Case cases[] = {
        {{"--help"}, false, false},
        {{"sessions", "memoria.icp"}, false, false},
        {{"store", "memoria.icp", "--csv", "misure.csv"}, false, false},
        {{"store", "memoria.icp", "--db", "misure.lpb"}, false, false},
        {{"store", "memoria.icp", "--xlsx", "misure.xlsx"}, false, true},
        {{"ports"}, false, false},
        {{"report", "mancante.icp", "--pdf", "mancante.pdf"}, true, false},
    };
    int run = 0;
    for (const Case& c : cases) {
        const std::string words = c.arguments.join(' ').toStdString();
        const QString prefix = QStringLiteral("loader%1").arg(++run);
        QProcess process;
        start(process, c.arguments, QStringLiteral("C.UTF-8"),
              {QStringLiteral("env"), QStringLiteral("LD_DEBUG=libs"),
               QStringLiteral("LD_DEBUG_OUTPUT=") + file(prefix)});
        const CliRun ran = finish(process, c.arguments);
        const QString libraries = loadedLibraries(home, prefix);
        ASSERT_TRUE(libraries.contains(QLatin1String("libQt6Core.so"))) << words;
        EXPECT_EQ(libraries.contains(QLatin1String("libQt6Gui.so")), c.paints) << words;
        EXPECT_EQ(libraries.contains(QLatin1String("libxlsxwriter.so")), c.writesWorkbook) << words;
        if (c.writesWorkbook) {
            EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
        }
    }
    EXPECT_GT(QFileInfo(file("misure.xlsx")).size(), 0);
}

TEST_F(ReportProgram, IsFoundBesideTheProgramsOwnFileAndToldWhenMissing)
{
    // A link from another folder still reaches the report program beside the real file; a copy
    // alone in a folder has none beside it and says so, failing without a report.
    ASSERT_TRUE(QFile::link(QStringLiteral(BREVANTA_CLI), file("collegato")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BREVANTA_CLI), file("copia")));
    struct Case {
        QString program;
        QString said;
    };
    const Case cases[] = {
        {file("collegato"), QStringLiteral("mancante.icp: no such file.")},
        {file("copia"), QStringLiteral("The report program %1 is missing").arg(file("brevanta-cli-report"))},
    };
    for (const Case& c : cases) {
        program = c.program;
        const CliRun run = cli({"report", "mancante.icp", "--pdf", "mancante.pdf"});
        EXPECT_EQ(run.exitCode, 3) << c.program.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(file("mancante.pdf")));
    }
}

} // namespace
