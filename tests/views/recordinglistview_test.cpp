// The recording list against the tester simulator: filled by a download of the standard
// memory, one recording opened, all stored into a session database read back with sqlite3, a
// reload that keeps the selection, erasing, and a memory image opened from a file.
#include "common/messages.h"
#include "common/settingskeys.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "instdocrig.h"
#include "readback.h"
#include "scriptedprompts.h"
#include "viewpicture.h"
#include "views/cviewlistsofrecordeddata.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using Button = CViewListsOfRecordedData::Button;

class RecordingListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        SettingsKeys::DownloadDirectory.write(folder.path());
        SettingsKeys::DatabaseDirectory.write(folder.path());
        ASSERT_GT(rig.startSimulator(), 0);
        rig.rememberPort();
        ASSERT_TRUE(rig.connect());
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
        std::sort(selected.begin(), selected.end());
        return selected;
    }
    void select(const QList<int>& rowsToSelect)
    {
        view->table()->clearSelection();
        for (int row : rowsToSelect)
            view->table()->selectionModel()->select(view->table()->model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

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
    EXPECT_EQ(rig.frame.shownSessions[0]->indexEntry().nMemoryIndex, rig.document->Lists().entryAt(1)->nMemoryIndex);

    // A click on a header sorts by that column; the rows stay the same recordings.
    view->table()->sortByColumn(4, Qt::DescendingOrder);
    EXPECT_EQ(rows(), rig.document->Lists().entryCount());

    // Nothing selected, and a measurement waiting for its result: refused with the reason.
    view->table()->clearSelection();
    view->button(Button::View)->click();
    ASSERT_FALSE(scriptedPrompts().messages.isEmpty());
    EXPECT_EQ(scriptedPrompts().messages.back().text, loadString(StringId::selectRecording));
    rig.document->Configuration().bResultPending = true;
    view->button(Button::View)->click();
    EXPECT_EQ(scriptedPrompts().messages.back().text, loadString(StringId::cannotDownloadWhileMeasuring));
    EXPECT_EQ(rig.frame.shownSessions.size(), 1);
}

TEST_F(RecordingListViewTest, AllRecordingsGoIntoOneSessionDatabase)
{
    scriptedPrompts().sessionDetailsAnswers = {QStringList{QStringLiteral("Impresa")}};
    view->button(Button::SelectAll)->click();
    EXPECT_EQ(selectedRows().size(), rows());
    view->button(Button::Report)->click(); // the report's database, in the database folder
    QStringList databases;
    for (QDirIterator it(folder.path(), {QStringLiteral("*.lpb")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        databases << it.next();
    ASSERT_EQ(databases.size(), 1) << scriptedPrompts().messageTexts().join(" | ").toStdString();
    const QString sessions = Readback::sqlite(databases[0], QStringLiteral("SELECT COUNT(*) FROM Sessions")).trimmed();
    EXPECT_EQ(sessions.toInt(), 1); // one store, one session of the report
    // Every recording gave at least one channel of it.
    const QString channels =
        Readback::sqlite(databases[0], QStringLiteral("SELECT COUNT(*) FROM ChannelData")).trimmed();
    EXPECT_GE(channels.toInt(), rows());
    const QString company =
        Readback::sqlite(databases[0], QStringLiteral("SELECT DISTINCT CompanyName FROM Sessions")).trimmed();
    EXPECT_EQ(company, QStringLiteral("Impresa"));
}

TEST_F(RecordingListViewTest, AReloadKeepsTheSelectionAndErasingEmptiesTheList)
{
    select({0, 2});
    view->button(Button::Reload)->click();
    EXPECT_EQ(rows(), rig.document->Lists().entryCount());
    EXPECT_EQ(selectedRows(), (QList<int>{0, 2}));

    scriptedPrompts().messageAnswers = {AnswerOk};
    view->button(Button::EraseAll)->click();
    EXPECT_EQ(rig.simulator.state().eraseCount, 1);
    EXPECT_EQ(rows(), 0);
}

TEST_F(RecordingListViewTest, MemoryImagesOpenApartWithoutTheTestersCommands)
{
    const QString archive = rig.document->Archives().rememberedDownloadPath();
    ASSERT_TRUE(QFile::exists(archive));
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
    EXPECT_EQ(second.archivePath(), archive);
}
