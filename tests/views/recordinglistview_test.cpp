// The recording list against the tester simulator: filled by a download of the standard
// memory, one recording opened, all stored into a session database read back with sqlite3, a
// reload that keeps the selection, erasing, a memory image opened from a file, and the list
// printed onto a PDF printer and read back with pdfinfo and pdftotext.
#include "common/messages.h"
#include "common/settingskeys.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "instdocrig.h"
#include "readback.h"
#include "scriptedprompts.h"
#include "viewpicture.h"
#include "views/cviewlistsofrecordeddata.h"
#include "views/listprintpages.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using Button = CViewListsOfRecordedData::Button;

// Waits up to two minutes and returns standard output alone. A tool that does not start or fails
// gives an empty or partial text and no error, so it shows up in the caller's comparisons.
QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each test begins with a list already filled: a simulator is started, the document linked to it,
// the view built, and the memory downloaded. The tests then act through the view's buttons and
// read the results from the table, the scripted prompts, the frame and the simulator.
class RecordingListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Both directories are set before anything is downloaded or stored, so the files land in
        // the temporary folder, which is deleted together with the fixture.
        SettingsKeys::DownloadDirectory.write(folder.path());
        SettingsKeys::DatabaseDirectory.write(folder.path());
        ASSERT_GT(rig.startSimulator(), 0);
        rig.rememberPort();
        ASSERT_TRUE(rig.connect());
        // The view exists before the download, so the rows counted below show that it followed the
        // document.
        view = std::make_unique<CViewListsOfRecordedData>(*rig.document);
        ASSERT_EQ(rig.document->RefreshDownload(), OperationResult::Done);
        ASSERT_GT(rows(), 0);
    }
    int rows() const { return view->table()->model()->rowCount(); }
    QList<int> selectedRows() const
    {
        QList<int> selected;
        for (const QModelIndex& index : view->table()->selectionModel()->selectedRows())
            selected << index.row();
        // The selection model lists rows in the order they were selected, not from top to bottom;
        // sorting makes the result comparable.
        std::sort(selected.begin(), selected.end());
        return selected;
    }
    void select(const QList<int>& rowsToSelect)
    {
        // The loop adds rows to the selection without clearing it, so the old selection has to go
        // first. Selecting through the model, and not with selectRow(), allows rows that are not
        // neighbours.
        view->table()->clearSelection();
        for (int row : rowsToSelect)
            view->table()->selectionModel()->select(view->table()->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The order matters at the end of a test: the view goes first, then the document it was built
    // on, and the folder with their files last.
    QTemporaryDir folder;
    DocumentRig rig;
    std::unique_ptr<CViewListsOfRecordedData> view;
};

} // namespace

TEST_F(RecordingListViewTest, ADownloadFillsTheListAndARecordingOpensInItsWindow)
{
    EXPECT_EQ(rows(), rig.document->Lists().entryCount());
    EXPECT_EQ(view->table()->model()->columnCount(), rig.document->Lists().columnCount());
    EXPECT_EQ(selectedRows(), QList<int>{0}); // the first row, once filled
    view->resize(1180, 520);
    renderToArtifact(*view, QStringLiteral("recording-list"));

    select({1});
    view->button(Button::View)->click();
    ASSERT_EQ(rig.frame.shownSessions.size(), 1);
    // The opened session is recognised by its memory index, which ties it to the entry of row 1
    // and not merely to some recording.
    EXPECT_EQ(rig.frame.shownSessions[0]->indexEntry().nMemoryIndex, rig.document->Lists().entryAt(1)->nMemoryIndex);

    // A click on a header sorts by that column; the rows stay the same recordings.
    view->table()->sortByColumn(4, Qt::DescendingOrder);
    EXPECT_EQ(rows(), rig.document->Lists().entryCount());

    // Nothing selected, and a measurement waiting for its result: refused with the reason.
    view->table()->clearSelection();
    view->button(Button::View)->click();
    ASSERT_FALSE(scriptedPrompts().messages.isEmpty());
    EXPECT_EQ(scriptedPrompts().messages.back().text, loadString(StringId::selectRecording));
    // The selection is still empty here, yet the message must now be the one about measuring: the
    // pending result is checked before the selection.
    rig.document->Configuration().bResultPending = true;
    view->button(Button::View)->click();
    EXPECT_EQ(scriptedPrompts().messages.back().text, loadString(StringId::cannotDownloadWhileMeasuring));
    // Still the one window from the first click, so neither refusal opened anything.
    EXPECT_EQ(rig.frame.shownSessions.size(), 1);
}

TEST_F(RecordingListViewTest, AllRecordingsGoIntoOneSessionDatabase)
{
    // The answer must be waiting before Report is clicked, because the session details are asked
    // for while that click is handled.
    scriptedPrompts().sessionDetailsAnswers = {QStringList{QStringLiteral("Impresa")}};
    view->button(Button::SelectAll)->click();
    EXPECT_EQ(selectedRows().size(), rows());
    view->button(Button::Report)->click(); // the report's database, in the database folder
    QStringList databases;
    // Subfolders are searched too, so the test does not depend on where below the database folder
    // the file is put, only on there being exactly one.
    for (QDirIterator it(folder.path(), {QStringLiteral("*.lpb")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        databases << it.next();
    ASSERT_EQ(databases.size(), 1) << scriptedPrompts().messageTexts().join(" | ").toStdString();
    // The tool's output ends with a line break; it is trimmed before the number is read or the
    // text compared.
    const QString sessions = Readback::sqlite(databases[0], QStringLiteral("SELECT COUNT(*) FROM Sessions")).trimmed();
    EXPECT_EQ(sessions.toInt(), 1); // one store, one session of the report
    // Every recording gave at least one channel of it.
    const QString channels =
        Readback::sqlite(databases[0], QStringLiteral("SELECT COUNT(*) FROM ChannelData")).trimmed();
    EXPECT_GE(channels.toInt(), rows());
    const QString company =
        Readback::sqlite(databases[0], QStringLiteral("SELECT DISTINCT CompanyName FROM Sessions")).trimmed();
    // DISTINCT gives one line per different name, so equality with a single name also rules out a
    // second one in the table.
    EXPECT_EQ(company, QStringLiteral("Impresa"));
}

TEST_F(RecordingListViewTest, AReloadKeepsTheSelectionAndErasingEmptiesTheList)
{
    // Two rows with a gap between them: restoring one row, or a continuous range, would not pass.
    select({0, 2});
    view->button(Button::Reload)->click();
    EXPECT_EQ(rows(), rig.document->Lists().entryCount());
    EXPECT_EQ(selectedRows(), (QList<int>{0, 2}));

    // Erasing asks for confirmation first, so the OK is laid ready before the click. The simulator
    // must then count exactly one erasure and the list must follow it.
    scriptedPrompts().messageAnswers = {AnswerOk};
    view->button(Button::EraseAll)->click();
    EXPECT_EQ(rig.simulator.state().eraseCount, 1);
    EXPECT_EQ(rows(), 0);
}

TEST_F(RecordingListViewTest, MemoryImagesOpenApartWithoutTheTestersCommands)
{
    // The file written by the download in SetUp(), so its recordings are the same as those in the
    // tester's list and the row counts can be compared.
    const QString archive = rig.document->Archives().rememberedDownloadPath();
    ASSERT_TRUE(QFile::exists(archive));
    // Two views on the same file beside the fixture's own list: the first opens a session, the
    // second is later given a bad file, and neither must disturb the others.
    CViewListsOfRecordedData first(*rig.document), second(*rig.document);
    ASSERT_TRUE(first.showArchive(archive));
    ASSERT_TRUE(second.showArchive(archive));
    EXPECT_TRUE(first.fileMode());
    EXPECT_EQ(first.table()->model()->rowCount(), rows());
    EXPECT_EQ(second.table()->model()->rowCount(), rows());
    EXPECT_TRUE(first.button(Button::EraseAll)->isHidden());
    EXPECT_TRUE(first.button(Button::Reload)->isHidden());
    EXPECT_FALSE(view->button(Button::Reload)->isHidden());

    // A session of the file opens from the file's lists, not the document's.
    first.table()->selectRow(0);
    first.button(Button::View)->click();
    ASSERT_EQ(rig.frame.shownSessions.size(), 1);
    EXPECT_NE(first.table()->model()->rowCount(), 0);

    // A file too short for any recording is said so; the rows stay as they were.
    const QString shortFile = folder.filePath(QStringLiteral("corto.icp"));
    QFile file(shortFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(96, 'x'));
    file.close();
    EXPECT_FALSE(second.showArchive(shortFile));
    EXPECT_TRUE(scriptedPrompts().messages.back().text.contains(QStringLiteral("corto.icp")));
    EXPECT_EQ(second.table()->model()->rowCount(), rows());
    // A file that is refused must leave the view as it was, path included, and not half switched
    // to the new file.
    EXPECT_EQ(second.archivePath(), archive);
}

TEST(RecordingListPrintPages, RowsAndColumnGroupsMakeThePages)
{
    // A page height of 51 * 20 + 2 holds 51 rows of 20, one of them the header, which leaves 50. A
    // height of 100 gives 98 / 20 = 4 rows, so 3. Screen width 100 prints as 115: two fit into
    // 250, a third would need 345, so the next group starts at column 2. The page count is row
    // pages times groups, and an empty list still has one page.
    const struct {
        int rows;
        QList<int> screenWidths;
        double scale;
        int pageWidth;
        int pageHeight;
        int rowHeight;
        int rowsPerPage;
        QList<int> groupStarts;
        int pageCount;
    } cases[] = {
        // 120 rows, 50 a page, two groups: rows 0-49, 50-99, 100-119 of each group.
        {120, {100, 100, 100, 100}, 1.0, 250, 51 * 20 + 2, 20, 50, {0, 2}, 6},
        {50, {100, 100, 100, 100}, 1.0, 250, 51 * 20 + 2, 20, 50, {0, 2}, 2},
        {51, {100, 0, 100}, 2.0, 1000, 51 * 20 + 2, 20, 50, {0}, 2},
        {0, {100, 100}, 1.0, 1000, 100, 20, 3, {0}, 1},
        // A column wider than the page has a group of its own; a page too short still holds a row.
        {2, {100, 900, 100}, 1.0, 500, 10, 20, 1, {0, 1, 2}, 6},
    };
    for (const auto& c : cases) {
        const ListPrintPages pages =
            ListPrintPages::of(c.rows, c.screenWidths, c.scale, c.pageWidth, c.pageHeight, c.rowHeight);
        EXPECT_EQ(pages.rowsPerPage, c.rowsPerPage) << c.rows;
        EXPECT_EQ(pages.groupStarts, c.groupStarts) << c.rows;
        EXPECT_EQ(pages.pageCount, c.pageCount) << c.rows;
    }
    // Pages count from 1 and run through the column groups before moving down the rows. Page 4 is
    // (4 - 1) % 2 = 1, the second group, so columns 2 and 3. Page 5 is (5 - 1) / 2 = 2, the third
    // block of rows, which starts at 100 and is cut off at 120. The ends are one past the last.
    const ListPrintPages pages = ListPrintPages::of(120, {100, 100, 100, 100}, 1.0, 250, 51 * 20 + 2, 20);
    EXPECT_EQ(pages.printWidths, (QList<int>{115, 115, 115, 115}));
    EXPECT_EQ(pages.firstColumn(4), 2);
    EXPECT_EQ(pages.endColumn(4), 4);
    EXPECT_EQ(pages.firstRow(5), 100);
    EXPECT_EQ(pages.endRow(5, 120), 120);
}

TEST_F(RecordingListViewTest, PrintedOntoAPdfPrinterEveryRowAndColumnIsOnItsPage)
{
    for (const char* tool : {"pdfinfo", "pdftotext"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " (poppler-utils) is not installed";
    const int columns = view->table()->model()->columnCount();
    ASSERT_GT(columns, 6);
    ASSERT_GT(rows(), 3);
    // Equal widths make the printed width of a column known, so the page below can be made to hold
    // exactly six.
    for (int column = 0; column < columns; ++column)
        view->table()->setColumnWidth(column, 100);
    const QString pdf = folder.filePath(QStringLiteral("registrazioni.pdf"));
    constexpr int rowsPerPage = 3;
    constexpr int columnsPerGroup = 6;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QPainter painter(&printer);
        // A page six columns wide and three rows high below its header.
        const double scale = double(printer.logicalDpiX()) / view->table()->logicalDpiX();
        // Worked out here from the painter's font; the page holds three rows only if print()
        // arrives at the same height.
        const int rowHeight = painter.fontMetrics().height() + painter.fontMetrics().leading() + 3;
        const int columnWidth = int(std::ceil(100 * 1.15 * scale));
        // Half a column to spare absorbs rounding without letting a seventh column in. The height
        // is the header, three rows and 2 more.
        view->print(painter,
                    QRect(0, 0, columnsPerGroup * columnWidth + columnWidth / 2, (rowsPerPage + 1) * rowHeight + 2));
    }
    // Both divisions round up, so a last group or page that is only partly filled still counts: 13
    // columns by 6 make (13 + 5) / 6 = 3 groups, 10 rows by 3 make 4 pages.
    const int groups = (columns + columnsPerGroup - 1) / columnsPerGroup;
    const int verticalPages = (rows() + rowsPerPage - 1) / rowsPerPage;
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
    // The line break after the number keeps an expected 1 from matching 12.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(groups * verticalPages))))
        << info.toStdString();

    QAbstractItemModel* model = view->table()->model();
    // pdftotext may join words that stand close, so spaces are left out of the comparison.
    const auto withoutSpaces = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const auto header = [&](int column) { return withoutSpaces(model->headerData(column, Qt::Horizontal).toString()); };
    for (int page = 1; page <= groups * verticalPages; ++page) {
        const QString text =
            withoutSpaces(toolOutput(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                      QString::number(page), pdf, QStringLiteral("-")}));
        // The groups of one block of rows stand on consecutive pages. With two groups, page 5 has
        // group 4 % 2 = 0 and its rows start at 4 / 2 * 3 = 6.
        const int group = (page - 1) % groups;
        // Looks for the first header of each group: it must be on this page if the group is the
        // page's own, and absent if it is not.
        for (int g = 0; g < groups; ++g)
            EXPECT_EQ(text.contains(header(g * columnsPerGroup)), g == group) << page << ": " << text.toStdString();
        // The recording's time, in the first group, on the page of its rows.
        const int firstRow = (page - 1) / groups * rowsPerPage;
        // The time is in column 1, so the loop runs for the first group's pages only; min() stops
        // it at the last recording on a page that is not full.
        for (int row = firstRow; group == 0 && row < std::min(rows(), firstRow + rowsPerPage); ++row)
            EXPECT_TRUE(text.contains(withoutSpaces(model->index(row, 1).data().toString()))) << page << ": " << row;
    }
}

TEST_F(RecordingListViewTest, AMemoryImageHasAConfigurationOfItsOwnThatFollowsTheDisplayUnits)
{
    CViewListsOfRecordedData opened(*rig.document);
    ASSERT_TRUE(opened.showArchive(rig.document->Archives().rememberedDownloadPath()));
    // A reference, so the checks further down see the configuration as it stands after the
    // document's has changed.
    const CInstConfig& own = opened.listConfiguration();
    EXPECT_NE(&own, &rig.document->Configuration());
    EXPECT_EQ(&view->listConfiguration(), &rig.document->Configuration());

    // The document's terminal names change: the file's headers follow those of the tester's list.
    const int columns = view->table()->model()->columnCount();
    const auto headers = [columns](const CViewListsOfRecordedData& list) {
        QStringList texts;
        for (int column = 0; column < columns; ++column)
            texts << list.table()->model()->headerData(column, Qt::Horizontal).toString();
        return texts;
    };
    const QStringList before = headers(opened);
    // Flips the flag instead of setting it, so the headers must change whichever naming was in
    // force.
    rig.document->Configuration().setUseESNames(!rig.document->Configuration().bUseESNames);
    EXPECT_EQ(own.bUseESNames, rig.document->Configuration().bUseESNames);
    EXPECT_NE(headers(opened), before);
    EXPECT_EQ(headers(opened), headers(*view));

    // Opening another file leaves nothing of the document's configuration changed by the file.
    const bool metric = rig.document->Configuration().UnitsAreMetric;
    // Kept from before the second opening, so that a file writing its own units or model into the
    // document's configuration would be noticed.
    const int model = rig.document->Configuration().ModelNum;
    ASSERT_TRUE(opened.showArchive(rig.document->Archives().rememberedDownloadPath()));
    EXPECT_NE(&opened.listConfiguration(), &rig.document->Configuration());
    // The file is opened after the flip, and the configuration it gets must start out with the
    // document's current naming.
    EXPECT_EQ(opened.listConfiguration().bUseESNames, rig.document->Configuration().bUseESNames);
    EXPECT_EQ(rig.document->Configuration().UnitsAreMetric, metric);
    EXPECT_EQ(rig.document->Configuration().ModelNum, model);
    opened.table()->selectRow(0);
    opened.button(Button::View)->click();
    EXPECT_EQ(rig.frame.shownSessions.size(), 1);
}
