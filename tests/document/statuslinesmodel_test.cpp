/*
 * Drives StatusLinesModel from a document whose status lines the test dictates, and checks that
 * each refresh is passed on as the smallest set of row signals. A test sets next and calls
 * RefreshAll, which rebuilds the lines through BuildStatusLines; the model then compares them with
 * what it showed before.
 */
#include "document/cbaseinstdoc.h"
#include "document/statuslinesmodel.h"
#include "measurement/cinstconfig.h"
#include "measurement/crealtimedata.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <utility>

namespace {

using Line = std::pair<QString, quint32>;

// A document whose status lines are what the test says they are next.
class ScriptedStatusDoc : public CBaseInstDoc {
public:
    QList<Line> next;

protected:
    bool HaveReadBaseRegs() const override { return false; }
    bool LiveDataChanged() const override { return false; }
    void ClearLiveDataChanges() override {}
    const CRealTimeData& LiveDataObject() const override { return liveData_; }
    void SyncPortSettings() override {}
    void BuildStatusLines() override
    {
        // AddStatusLine moves index on, so after the loop it equals the number of lines, and
        // trimming there drops what an earlier, longer list left behind. An empty next trims
        // everything.
        int index = 0;
        for (const Line& line : next) {
            QString text = line.first;
            AddStatusLine(index, text, line.second);
        }
        TrimStatusLines(index);
    }

private:
    CInstConfig configuration_;
    // Keeps a pointer to configuration_, which must stay declared above it so that it is built
    // first and destroyed last.
    CRealTimeData liveData_{&configuration_, nullptr};
};

constexpr quint32 ordinaryStyle = CBaseInstDoc::statusStyleOrdinary;
constexpr quint32 alarmStyle = CBaseInstDoc::statusStyleAlarm;

} // namespace

TEST(StatusLinesModelTest, FollowsTheStatusLinesRowByRow)
{
    ScriptedStatusDoc doc;
    doc.next = {{"Non connesso allo strumento.", alarmStyle}};
    doc.RefreshAll();
    StatusLinesModel model(doc);
    // Fatal ends the run at the first signal or index that breaks the rules of Qt's item models,
    // so it guards all the steps below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0).data().toString(), "Non connesso allo strumento.");
    EXPECT_EQ(model.index(0).data(StatusLinesModel::StyleRole).toUInt(), alarmStyle);

    // Attached after the first refresh, so the counts start from a list of one line.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    doc.next = {{"Connesso", ordinaryStyle}, {"Modello 5711", ordinaryStyle}, {"Misurazione in Corso", ordinaryStyle}};
    doc.RefreshAll();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 0);
    ASSERT_EQ(inserted.size(), 1);
    // The arguments of rowsInserted are parent, first and last. Growing from one line to three
    // changes row 0 and inserts rows 1 to 2.
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(inserted[0][2].toInt(), 2);
    EXPECT_EQ(model.index(2).data().toString(), "Misurazione in Corso");

    // A refresh that changes nothing tells nothing.
    changed.clear();
    inserted.clear();
    doc.RefreshAll();
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(inserted.isEmpty());

    // Only the style of the middle line changes, then the list shrinks to its first line.
    doc.next[1].second = alarmStyle;
    doc.RefreshAll();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(model.index(1).data(StatusLinesModel::StyleRole).toUInt(), alarmStyle);
    doc.next.resize(1);
    doc.RefreshAll();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(removed[0][2].toInt(), 2);
    EXPECT_EQ(model.rowCount(), 1);
    // Reaching the right rows through a reset would not do: it makes attached views lose their
    // selection and current row.
    EXPECT_TRUE(reset.isEmpty());
    EXPECT_EQ(model.roleNames().value(StatusLinesModel::StyleRole), "style");
}
