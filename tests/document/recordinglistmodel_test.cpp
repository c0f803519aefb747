/*
 * Checks that the table model mirrors the recording lists, sorts without losing the entries a view
 * holds on to, and changes only when the document announces something. The fixture fills the lists
 * with three recordings in mixed order. Each test puts a model on top, runs Qt's model tester
 * beside it, and compares the object numbers from top to bottom after each step.
 */
#include "document/documentnotifications.h"
#include "document/recordinglistmodel.h"
#include "measurement/cinstconfig.h"
#include "measurement/clistsofrecordeddata.h"
#include "measurement/structrecordindextype.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

namespace {

constexpr int objectColumn = 2;
constexpr int functionColumn = 4;

// The identifier packs the object into the high byte and the test into the low one, so
// recording(2, 1) gets 0x0201. Every value slot is filled alike, so whichever parameter column
// shows up holds the given value.
structRecordIndexType recording(int object, int test, qint64 time, double value)
{
    structRecordIndexType entry;
    entry.nRecordId = quint16((object << 8) | test);
    entry.tRecorded = time;
    entry.nFunction = 1;
    entry.nValueStatus.fill(1);
    entry.fValue.fill(value);
    return entry;
}

class RecordingListModelTest : public ::testing::Test {
protected:
    RecordingListModelTest()
    {
        // No host is needed, since these tests add bare entries and no sessions.
        lists.attach(nullptr, &configuration);
        for (const structRecordIndexType& entry :
             {recording(2, 1, 1700000300, 12.5), recording(1, 5, 1700000100, 150.0), recording(3, 2, 1700000200, 9.0)})
            lists.addEntry(&entry);
    }

    // The object numbers of the rows, top to bottom.
    QList<int> objects(const RecordingListModel& model) const
    {
        QList<int> shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.entryAt(row)->objectNumber();
        return shown;
    }

    // The first parameter column the test's recordings fill.
    int valueColumn() const
    {
        // Skips the fixed columns, whose texts are not parameter values, and leaves it to the
        // caller to catch -1.
        for (int column = lists.fixedColumnCount(); column < lists.columnCount(); ++column) {
            if (!lists.cellText(*lists.entryAt(0), column).isEmpty())
                return column;
        }
        return -1;
    }

    // The lists are given this object's address, so it is declared before them and destroyed after
    // them.
    CInstConfig configuration;
    CListsOfRecordedData lists;
    DocumentNotifications notifications;
};

} // namespace

TEST_F(RecordingListModelTest, RowsAndHeadersAreTheListsAndSortingKeepsTheEntriesTheViewHolds)
{
    RecordingListModel model(lists, notifications);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), lists.columnCount());
    EXPECT_EQ(objects(model), (QList<int>{1, 2, 3})); // the lists' order, by identifier
    for (int column = 0; column < model.columnCount(); ++column) {
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), lists.columnHeader(column));
        // Comparing row 1 with entry 1 works only before a sort, while rows and list entries still
        // share their order.
        EXPECT_EQ(model.index(1, column).data().toString(), lists.cellText(*lists.entryAt(1), column));
    }
    EXPECT_EQ(model.index(2, 0).data(RecordingListModel::EntryIndexRole).toInt(), 2);

    const QPersistentModelIndex held = model.index(0, objectColumn); // object 1
    model.sort(objectColumn, Qt::DescendingOrder);
    EXPECT_EQ(objects(model), (QList<int>{3, 2, 1}));
    // The persistent index has to follow its entry: object 1 moves from row 0 to row 2, and a
    // view's selection would move with it.
    EXPECT_EQ(held.row(), 2);
    EXPECT_EQ(held.data().toString(), "1");

    model.sort(0); // by recording time
    EXPECT_EQ(objects(model), (QList<int>{1, 3, 2}));

    const int values = valueColumn();
    ASSERT_GE(values, 0);
    // Sorted as text, "12.5" and "150" would come before "9".
    model.sort(values); // by number, not by text: 9 < 12.5 < 150
    EXPECT_EQ(objects(model), (QList<int>{3, 2, 1}));

    // All three recordings have function 1, so the order left by the previous sort has to survive.
    model.sort(functionColumn); // equal texts keep their order
    EXPECT_EQ(objects(model), (QList<int>{3, 2, 1}));

    // Column -1 drops the sort and brings back the order of the lists.
    model.sort(-1);
    EXPECT_EQ(objects(model), (QList<int>{1, 2, 3}));
}

TEST_F(RecordingListModelTest, FollowsTheListsAndTheConfigurationThroughTheAnnouncements)
{
    RecordingListModel model(lists, notifications);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.sort(objectColumn, Qt::DescendingOrder);

    const structRecordIndexType added = recording(4, 1, 1700000400, 3.0);
    lists.addEntry(&added);
    EXPECT_EQ(model.rowCount(), 3); // until the document announces it
    emit notifications.recordingListChanged();
    EXPECT_EQ(objects(model), (QList<int>{4, 3, 2, 1})); // the sort holds across a refill

    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    QSignalSpy cells(&model, &QAbstractItemModel::dataChanged);
    emit notifications.configurationChanged();
    // A configuration change refreshes texts in place: one signal covers all the headers and one
    // all the cells, down to row 3, the last of four.
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0][2].toInt(), lists.columnCount() - 1);
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells[0][1].toModelIndex(), model.index(3, lists.columnCount() - 1));

    lists.clearEntries();
    emit notifications.recordingListChanged();
    EXPECT_EQ(model.rowCount(), 0);
    // A row outside the model yields null, so callers can ask without checking the count first.
    EXPECT_EQ(model.entryAt(0), nullptr);
}
