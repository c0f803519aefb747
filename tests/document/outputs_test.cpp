#include "filesizelimit.h"
#include "readback.h"
#include "scriptedprompts.h"

#include "common/messages.h"
#include "common/settingsstore.h"
#include "common/stringtable.h"
#include "document/channelscale.h"
#include "document/coutputdestinations.h"
#include "document/storehost.h"
#include "measurement/cinstconfig.h"
#include "storage/storefiles.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Paths meant for the viewer pile up in shown, one entry per viewer start, so tests can check both
// the path and the number of starts.
class FakeHost : public StoreHost {
public:
    QString viewerVersionText() const override { return QStringLiteral("4.01.0002"); }
    const CBaseInstConfig& documentConfiguration() const override { return configuration; }
    // The serial number in the title lets the database test see that the stored InstrumentID was
    // built by the host from the right configuration.
    QString MakeSessionTitle(const CBaseInstConfig& c) const override
    {
        return QStringLiteral("Titolo ") + c.serialText();
    }
    QString makeSessionSubtitle() const override { return {}; }
    void showInReportViewer(const QString& database) override { shown << database; }

    CInstConfig configuration;
    QStringList shown;
};

// Builds the message a prompt is expected to show, by putting path wherever the string table text
// has %s.
QString withPath(int id, const QString& path)
{
    return loadString(id).replace(QLatin1String("%s"), path);
}

class OutputDestinationsTest : public ::testing::Test {
protected:
    // Neither the "app" folder nor the database folder is created here. Tests that need one make
    // it themselves, and one test puts a file in the way on purpose.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        SettingsStore::writeText("Settings", "AppDataDirectory", folder.filePath("app"));
        SettingsStore::writeText("Settings", "DatabaseDirectory", folder.path());
        CBaseInstConfig::Identification id;
        id.serial = 0x12345678;
        id.model = 5711;
        id.firmware = 0x0205;
        id.hasHardware = true;
        id.hardware = 0x0103;
        host.configuration.setIdentification(id, true);
    }
    QString databaseFolder() const { return folder.filePath(loadString(1835)); }

    // Members are destroyed in reverse order, so outputs goes first, then the host it was built
    // on, and the folder with the files last. Keep this order.
    QTemporaryDir folder;
    FakeHost host;
    COutputDestinations outputs{host};
};

TEST(ChannelScaleTest, ScaleWidensOnlyWhenValuesWouldNotFit)
{
    // Three decimals give 0.001, and 2.25 / 0.001 = 2250 fits a 32-bit sample easily. The noValue
    // entry must not count as a magnitude, or the scale would widen.
    EXPECT_DOUBLE_EQ(ChannelScale::compute({1.5, -2.25, ChannelScale::noValue}, 3), 0.001);
    EXPECT_DOUBLE_EQ(ChannelScale::compute({}, 2), 0.01);
    // 4294967292 is exactly twice 2147483646, the largest ordinary sample, yet the expected factor
    // is 3 and not 2: an exact quotient still moves up to the next whole step.
    EXPECT_DOUBLE_EQ(ChannelScale::compute({4294967292.0}, 0), 3.0);
    // Infinity is left out of the range, so only 100 / 0.1 = 1000 counts and the base stays as it
    // is.
    EXPECT_DOUBLE_EQ(ChannelScale::forBase({100.0, qInf()}, 0.1), 0.1);
    // Halves round away from zero. 2147483647 marks a missing sample and also takes NaN and
    // infinity, so the huge but finite 1e300 is held one below it and stays distinguishable from a
    // gap.
    EXPECT_EQ(ChannelScale::toSamples({2.5, -2.5, 0.0, ChannelScale::noValue, qQNaN(), -qInf(), 1e300}, 1.0),
              (QList<qint32>{3, -3, 0, 2147483647, 2147483647, 2147483647, 2147483646}));
}

TEST(StoreFilesTest, NamesAreCleanedAndMadeUnique)
{
    // The colon is dropped, while slash and hyphen each turn into one blank, which is why " - "
    // leaves three blanks before the 1.
    EXPECT_EQ(StoreFiles::cleanName("Test: A/B - 1"), "Test A B   1");
    // The run "- - -" becomes NA as a whole, so it has to be recognised before single hyphens are
    // turned into blanks.
    EXPECT_EQ(StoreFiles::cleanName("a\\b?c|d>e<f*g\"h\ti - - -"), "a b c d e f g h i NA");

    QTemporaryDir folder;
    const QString path = folder.filePath("x.lpb");
    EXPECT_EQ(StoreFiles::uniquePath(path), path);
    // Opening the temporary QFile creates the empty file, and its destructor closes it at the end
    // of the statement.
    QFile(path).open(QIODevice::WriteOnly);
    QFile(folder.filePath("x_1.lpb")).open(QIODevice::WriteOnly);
    // The number goes before the extension and counts up from 1: x.lpb and x_1.lpb are taken, so
    // x_2.lpb is the first free name.
    EXPECT_EQ(StoreFiles::uniquePath(path), folder.filePath("x_2.lpb"));
    EXPECT_EQ(StoreFiles::uniquePath(path, 1), ""); // every name up to the limit taken: none, never path
    QFile(folder.filePath("plain")).open(QIODevice::WriteOnly);
    EXPECT_EQ(StoreFiles::uniquePath(folder.filePath("plain")), folder.filePath("plain_1"));
}

TEST_F(OutputDestinationsTest, CommaSeparatedCellsAreQuotedAndParseBackLikeTheSpreadsheet)
{
    const QString csvPath = folder.filePath("table.csv");
    const QString xlsxPath = folder.filePath("table.xlsx");
    scriptedPrompts().saveAnswers = {csvPath};
    int kind = -1;
    ASSERT_EQ(outputs.chooseStoreDestination(kind, 1, host.configuration, true, "Tabella"), OperationResult::Done);
    ASSERT_EQ(kind, OutputKind::CommaSeparated);
    outputs.writers().spreadsheet().startWorkbook(xlsxPath);

    const qint64 start = QDateTime(QDate(2024, 5, 7), QTime(10, 0, 0), Qt::LocalTime).toSecsSinceEpoch();
    for (const int k : {OutputKind::CommaSeparated, OutputKind::Spreadsheet}) {
        outputs.writers().writeInstrumentRows(k, host.configuration);
        outputs.writers().writeSessionRows(k, 1206, QStringLiteral("sotto"), start, 0.25, 0, 0);
        outputs.writers().writeText(k, QStringLiteral("12 V"), true);
        outputs.writers().writeText(k, QStringLiteral("detto \"così\", poi"));
        outputs.writers().skipCells(k, 1);
        outputs.writers().writeDouble(k, 1.25);
        outputs.writers().writeInt16(k, -3);
        outputs.writers().newLine(k);
        outputs.writers().writeTabbedLines(k, QStringLiteral("a\tb\r\nc"));
        outputs.writers().newLine(k);
    }
    EXPECT_TRUE(outputs.writers().csvText().text().contains(
        QStringLiteral("\" 12 V\",\"detto \"\"così\"\", poi\",,\" 1.25\",\"-3\",\r\n")));
    outputs.finish(OutputKind::CommaSeparated, nullptr);
    outputs.finish(OutputKind::Spreadsheet, nullptr);
    EXPECT_FALSE(outputs.isCsvOpen());
    EXPECT_EQ(scriptedPrompts().messageTexts(), (QStringList{withPath(910, csvPath), withPath(910, xlsxPath)}));

    // Both files as rows of texts: numbers in their shortest form, the blank that keeps a leading
    // digit as text removed, trailing empty cells dropped.
    const QString script = QStringLiteral(R"(
import csv, sys, openpyxl, re
def norm(cells):
    out = ['' if c is None else (repr(c) if isinstance(c, float) else str(c)) for c in cells]
    out = [re.sub(r'^ (?=[0-9])', '', c) for c in out]
    while out and out[-1] == '':
        out.pop()
    return '|'.join(out)
with open(sys.argv[1], encoding='utf-16-le', newline='') as f:
    csv_rows = [norm(r) for r in csv.reader(f)]
sheet = openpyxl.load_workbook(sys.argv[2]).worksheets[0]
xlsx_rows = [norm([float(c) if isinstance(c, int) else c for c in r]) for r in sheet.iter_rows(values_only=True)]
xlsx_rows = [r.replace('-3.0', '-3') for r in xlsx_rows]
print(sheet.title)
print('SAME' if csv_rows == xlsx_rows else 'DIFF\n' + '\n'.join(csv_rows) + '\n--\n' + '\n'.join(xlsx_rows))
print('\n'.join(csv_rows))
)");
    const QStringList lines = Readback::python(script, {csvPath, xlsxPath}).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], loadString(1206));
    EXPECT_EQ(lines[1], QStringLiteral("SAME")) << lines.join('\n').toStdString();
    const QStringList rows = lines.mid(2);
    ASSERT_EQ(rows.size(), 8) << lines.join('\n').toStdString();
    EXPECT_EQ(rows[0],
              host.configuration.modelText() + "|" + loadString(977) + "|" + host.configuration.serialText() + "|"
                  + host.configuration.hardwareText());
    EXPECT_EQ(rows[1], loadString(1206) + "|sotto");
    EXPECT_EQ(rows[2], loadString(3506) + "|" + loadString(1206));
    EXPECT_TRUE(rows[3].contains("|10:00:00")) << rows[3].toStdString();
    EXPECT_EQ(rows[4], "");
    EXPECT_EQ(rows[5], "12 V|detto \"così\", poi||1.25|-3");
    EXPECT_EQ(rows[6], "a|b");
    EXPECT_EQ(rows[7], "c");
}

TEST_F(OutputDestinationsTest, DialogOffersTheKindsTheModeAllowsAndTheExtensionDecides)
{
    struct Case {
        int mode;
        QString chosen;
        int kind;
        int filterEntries;
        QString extension;
    };
    const Case cases[] = {
        {0, "a.LPB", OutputKind::Database, 3, "lpb"},       {0, "b.xlsx", OutputKind::Spreadsheet, 3, "lpb"},
        {0, "c.txt", OutputKind::CommaSeparated, 3, "lpb"}, {1, "d.lpb", OutputKind::CommaSeparated, 2, "xlsx"},
        {2, "e.lpb", OutputKind::Database, 1, "lpb"},
    };
    for (const Case& c : cases) {
        scriptedPrompts().clear();
        scriptedPrompts().saveAnswers = {folder.filePath(c.chosen)};
        int kind = -1;
        ASSERT_EQ(outputs.chooseStoreDestination(kind, c.mode, host.configuration, true, "Misura: 1/2"),
                  OperationResult::Done)
            << c.mode;
        EXPECT_EQ(kind, c.kind) << c.chosen.toStdString();
        ASSERT_EQ(scriptedPrompts().saveRequests.size(), 1);
        const FileDialogRequest& request = scriptedPrompts().saveRequests.front();
        EXPECT_EQ(request.filter.split(";;").size(), c.filterEntries) << c.chosen.toStdString();
        EXPECT_EQ(request.defaultExtension, c.extension);
        EXPECT_EQ(request.initialName, "Misura 1 2");
        EXPECT_EQ(request.initialFolder, databaseFolder());
    }
    // Cancelled: nothing chosen, nothing written.
    scriptedPrompts().clear();
    int kind = -1;
    EXPECT_EQ(outputs.chooseStoreDestination(kind, 0, host.configuration, true, "x"), OperationResult::Refused);
}

TEST_F(OutputDestinationsTest, ExistingFilesAskBeforeTheyAreReplaced)
{
    // A folder under the chosen name exists and cannot be written as a file.
    const QString locked = folder.filePath("locked.csv");
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString kept = folder.filePath("kept.csv");
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    scriptedPrompts().saveAnswers = {locked, kept, kept};
    scriptedPrompts().fileExistsAnswers = {FileExistsChooseOther, FileExistsOverwrite};
    EXPECT_TRUE(outputs.chooseCsvFile("x", true));
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{withPath(923, locked)});
    EXPECT_EQ(scriptedPrompts().saveRequests.size(), 3);
    EXPECT_EQ(scriptedPrompts().fileExistsPaths, (QStringList{kept, kept}));
    EXPECT_EQ(QFileInfo(kept).size(), 3); // replaced only once the store is finished

    // A file left alone when the user cancels the question.
    outputs.closeCsvDestination(true);
    scriptedPrompts().clear();
    QFile restore(kept);
    ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
    restore.write("old");
    restore.close();
    scriptedPrompts().saveAnswers = {kept};
    scriptedPrompts().fileExistsAnswers = {FileExistsCancel};
    EXPECT_FALSE(outputs.chooseCsvFile("x", true));
    EXPECT_EQ(QFileInfo(kept).size(), 3);
}

TEST_F(OutputDestinationsTest, NewDatabaseWithoutDialogTakesTheDetailsAndGoesToTheViewer)
{
    QStringList details;
    for (int i = 0; i < 22; ++i)
        details << QStringLiteral("d%1").arg(i);
    scriptedPrompts().sessionDetailsAnswers = {details};
    QDir().mkpath(databaseFolder());
    QFile(QDir(databaseFolder()).filePath("Sessione.lpb")).open(QIODevice::WriteOnly);

    int kind = -1;
    bool newlyOpened = false;
    ASSERT_EQ(outputs.chooseStoreDestination(kind, 3, host.configuration, true, "Sessione", &newlyOpened),
              OperationResult::Done);
    EXPECT_EQ(kind, OutputKind::Database);
    EXPECT_TRUE(newlyOpened);
    const QString path = QDir(databaseFolder()).filePath("Sessione_1.lpb");
    EXPECT_EQ(outputs.databaseSession().databasePath(), path);
    ASSERT_EQ(scriptedPrompts().sessionDetailsRequests.size(), 1);
    EXPECT_TRUE(scriptedPrompts().sessionDetailsRequests[0].edit);
    EXPECT_TRUE(scriptedPrompts().sessionDetailsRequests[0].useStored);

    // A second store reuses the open database without asking again.
    int again = -1;
    EXPECT_EQ(outputs.chooseStoreDestination(again, 0, host.configuration, false, "Altro"), OperationResult::Done);
    EXPECT_EQ(again, OutputKind::Database);
    EXPECT_TRUE(scriptedPrompts().saveRequests.isEmpty());

    outputs.setTemplateFileName(1894);
    PairedChannelRequest channel;
    channel.name = "curva";
    channel.values = {1.5, 2.5};
    channel.xs = {12.3, 14.0};
    channel.xMultiplier = 0.1;
    channel.startTime = QDateTime(QDate(2024, 5, 7), QTime(9, 0), Qt::LocalTime).toSecsSinceEpoch();
    ASSERT_TRUE(outputs.writePairedChannel(channel));
    // Each channel's description closes with its own x scale, also when the scale changes back.
    for (const double multiplier : {1.0, 0.1}) {
        channel.xMultiplier = multiplier;
        ASSERT_TRUE(outputs.writePairedChannel(channel));
    }
    outputs.finish(OutputKind::Database, nullptr);

    EXPECT_FALSE(outputs.isDatabaseOpen());
    EXPECT_EQ(host.shown, QStringList{path});
    EXPECT_TRUE(outputs.lastDatabasePath().isEmpty());
    EXPECT_EQ(SettingsStore::readText("Settings", "TemplateGroup"), loadString(1835));
    EXPECT_EQ(SettingsStore::readText("Settings", "TemplateFile"), loadString(1894));
    EXPECT_EQ(SettingsStore::readInt("Instrument", "NumDatabases", -1), 0);
    EXPECT_EQ(Readback::sqlite(
                  path, "SELECT InstrumentID, CompanyName, SiteName, ContactName, Custom, SessionInfo FROM Sessions"),
              "Titolo " + host.configuration.serialText() + "|d0|d10|d11|d21|DefaultTemplate=" + loadString(1835)
                  + "\\\\" + loadString(1894) + ";LumaplotVersion=4.01.0002;Driver=" + messageBoxTitle()
                  + ";DriverVersion=" + loadString(2097)
                  + ";DriverDownloadVersion=" + host.configuration.downloadVersionText() + ";");
    EXPECT_EQ(
        Readback::sqlite(
            path, "SELECT NumberOfSamples, SampleMultiplier, ChannelInfo, hex(SamplePoints) FROM ChannelData LIMIT 1"),
        "2|0.001|XMultiplier=0.1;|DC0500007B000000C40900008C000000");
    EXPECT_EQ(Readback::sqlite(path, "SELECT ChannelInfo FROM ChannelData"),
              "XMultiplier=0.1;\nXMultiplier=1;\nXMultiplier=0.1;");
}

TEST_F(OutputDestinationsTest, BatchHandsAllDatabasesToOneViewerStart)
{
    outputs.beginBatch();
    for (const char* name : {"one.lpb", "two.lpb"}) {
        scriptedPrompts().saveAnswers = {folder.filePath(name)};
        int kind = -1;
        ASSERT_EQ(outputs.chooseStoreDestination(kind, 2, host.configuration, true, "x"), OperationResult::Done);
        outputs.finish(kind, nullptr);
    }
    EXPECT_TRUE(host.shown.isEmpty());
    EXPECT_EQ(SettingsStore::readText("Instrument", "DatabaseName1"), folder.filePath("two.lpb"));
    outputs.endBatch();
    EXPECT_EQ(host.shown, QStringList{folder.filePath("one.lpb")});
    EXPECT_EQ(SettingsStore::readInt("Instrument", "NumDatabases", -1), 1);
}

TEST_F(OutputDestinationsTest, DatabaseNotShownWhenTheUserDeclines)
{
    SettingsStore::writeInt("Instrument", "AutoOpen", 0);
    scriptedPrompts().saveAnswers = {folder.filePath("quiet.lpb")};
    int kind = -1;
    ASSERT_EQ(outputs.chooseStoreDestination(kind, 2, host.configuration, true, "x"), OperationResult::Done);
    scriptedPrompts().messageAnswers = {AnswerNo};
    outputs.finish(kind, nullptr);
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{loadString(2100)});
    EXPECT_TRUE(host.shown.isEmpty());
    EXPECT_FALSE(outputs.isDatabaseOpen());
    EXPECT_EQ(Readback::sqlite(folder.filePath("quiet.lpb"), "SELECT count(*) FROM Sessions"), "1");
}

TEST_F(OutputDestinationsTest, DatabaseThatCannotBeCreatedResetsAutoOpen)
{
    SettingsStore::writeText("Settings", "DatabaseDirectory", folder.filePath("missing"));
    QFile blocker(folder.filePath("app"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // the template folder is a file
    blocker.close();
    int kind = -1;
    EXPECT_EQ(outputs.chooseStoreDestination(kind, 3, host.configuration, true, "x"), OperationResult::Failed);
    EXPECT_EQ(SettingsStore::readInt("Instrument", "AutoOpen", -1), 0);
    EXPECT_FALSE(outputs.isDatabaseOpen());
    EXPECT_EQ(scriptedPrompts().messages.size(), 1);
}

TEST_F(OutputDestinationsTest, SavedFileOpensWithItsFolderAsFallback)
{
    const QString path = folder.filePath("open.csv");
    scriptedPrompts().saveAnswers = {path};
    ASSERT_TRUE(outputs.chooseCsvFile("x", true));
    outputs.writers().writeText(OutputKind::CommaSeparated, "v");
    // The first answer refuses to open the file itself, so the folder holding it is opened
    // instead.
    scriptedPrompts().shellAnswers = {false, true};
    outputs.finishCsvStore(false, true);
    EXPECT_EQ(scriptedPrompts().shellOpened, (QStringList{path, folder.path()}));

    // An empty file is not offered for viewing.
    scriptedPrompts().clear();
    scriptedPrompts().saveAnswers = {folder.filePath("empty.csv")};
    ASSERT_TRUE(outputs.chooseCsvFile("x", true));
    // Nothing was written since the file was chosen, so the finish ends without a message or a
    // shell call.
    outputs.finishCsvStore(true, false);
    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());
    EXPECT_TRUE(scriptedPrompts().shellOpened.isEmpty());
}

TEST_F(OutputDestinationsTest, CommaSeparatedTextThatCannotBeWrittenFailsTheFinish)
{
    // A full disk, over an existing file and as a new one: the old file stays whole, no part of
    // the new one is left, and the message names the write that failed.
    const QString kept = folder.filePath("kept.csv");
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    for (const QString& path : {kept, folder.filePath("new.csv")}) {
        scriptedPrompts().clear();
        scriptedPrompts().saveAnswers = {path};
        scriptedPrompts().fileExistsAnswers = {FileExistsOverwrite};
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);
        ASSERT_TRUE(outputs.chooseCsvFile("x", true));
        outputs.writers().writeText(OutputKind::CommaSeparated, QString(4096, u'v'));
        {
            const FileSizeLimit full(1024);
            EXPECT_FALSE(outputs.finishCsvStore(true, false));
        }
        ASSERT_EQ(scriptedPrompts().messageTexts().size(), 1);
        const QString message = scriptedPrompts().messageTexts().front();
        EXPECT_TRUE(message.startsWith(StoreFiles::fillText(5482, {path}).section(u'%', 0, 0)))
            << message.toStdString();
        EXPECT_TRUE(scriptedPrompts().shellOpened.isEmpty());
        EXPECT_FALSE(outputs.isCsvOpen());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");

    EXPECT_TRUE(outputs.finishCsvStore(false, false)); // nothing open, nothing lost
}

} // namespace
