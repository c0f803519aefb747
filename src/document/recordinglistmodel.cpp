/*
 * Shows the recording lists through rows_, a vector of entry indexes, so sorting moves only these
 * numbers and leaves the lists as they are. Texts are fetched from the lists whenever a view asks,
 * but the indexes hold only until the lists change, when refresh must rebuild them. Both refresh
 * and sort end in orderRows, which applies the remembered column and direction, while relabel
 * merely announces new texts for the same rows.
 */
#include "document/recordinglistmodel.h"

#include "document/documentnotifications.h"
#include "measurement/clistsofrecordeddata.h"
#include "measurement/structrecordindextype.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

// Columns from 5 on hold parameter values and have no name here; rowBefore treats them in its
// general part.
enum Column : int { dateColumn = 0, timeColumn, objectColumn, testColumn, functionColumn, countColumn };

// The number a value text begins with ("12,500000 Sovraccarico" gives 12.5); none for "- - -".
std::optional<double> leadingNumber(const QString& text)
{
    // The default locale goes first, since the comma in "12,500000" may be a decimal sign there;
    // the C locale catches texts with a decimal point. For "- - -" the first part is "-", which
    // neither can read.
    const QString first = text.section(u' ', 0, 0);
    bool ok = false;
    double value = QLocale().toDouble(first, &ok);
    if (!ok)
        value = QLocale::c().toDouble(first, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

RecordingListModel::RecordingListModel(CListsOfRecordedData& lists, DocumentNotifications& notifications,
                                       QObject* parent)
    : QAbstractTableModel(parent), lists_(lists)
{
    connect(&notifications, &DocumentNotifications::recordingListChanged, this, &RecordingListModel::refresh);
    connect(&notifications, &DocumentNotifications::configurationChanged, this, &RecordingListModel::relabel);
    // The first fill is done by hand, as the signals only report later changes.
    refresh();
}

void RecordingListModel::refresh()
{
    // A full reset drops the views' selections and persistent indexes, because the same entry
    // index may now stand for another recording. Null entries get no row: with entry 1 of three
    // null, rows_ becomes 0, 2.
    beginResetModel();
    rows_.clear();
    for (int i = 0; i < lists_.entryCount(); ++i) {
        if (lists_.entryAt(i))
            rows_.push_back(i);
    }
    orderRows();
    endResetModel();
}

const structRecordIndexType* RecordingListModel::entryAt(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? lists_.entryAt(rows_[size_t(row)]) : nullptr;
}

int RecordingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int RecordingListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : lists_.columnCount();
}

QVariant RecordingListModel::data(const QModelIndex& index, int role) const
{
    // checkIndex accepts an invalid index unless told otherwise, so isValid is asked separately.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return {};
    const structRecordIndexType* entry = entryAt(index.row());
    if (!entry)
        return {};
    switch (role) {
    case Qt::DisplayRole: return lists_.cellText(*entry, index.column());
    // This is the position in the lists, not the row, so it still finds the entry after sorting.
    case EntryIndexRole: return rows_[size_t(index.row())];
    default: return {};
    }
}

QVariant RecordingListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return lists_.columnHeader(section);
}

void RecordingListModel::sort(int column, Qt::SortOrder order)
{
    // Persistent indexes, such as a view's selection, must follow their recordings. Their entry
    // indexes are noted before the sort and looked up afterwards: if rows 0, 1, 2 become 2, 0, 1,
    // an index on row 0 moves to row 1. The lookup succeeds because sorting only rearranges rows_.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> entriesBefore;
    for (const QModelIndex& index : before)
        entriesBefore.push_back(rows_[size_t(index.row())]);

    // A column past the end becomes -1; a negative one is kept and means the lists' order just the
    // same.
    sortColumn_ = column < columnCount() ? column : -1;
    sortOrder_ = order;
    orderRows();

    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto row = std::find(rows_.begin(), rows_.end(), entriesBefore[size_t(i)]) - rows_.begin();
        after.append(index(int(row), before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RecordingListModel::relabel()
{
    const int columns = columnCount();
    if (columns == 0)
        return;
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
    // Without rows the lower corner would be an invalid index, so only the headers are announced.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
}

void RecordingListModel::orderRows()
{
    // The direction is ignored here: the lists' order is always ascending by entry index.
    if (sortColumn_ < 0) {
        std::sort(rows_.begin(), rows_.end());
        return;
    }
    // Equal rows keep their previous order, so sorting by object and then by date leaves
    // recordings of equal time grouped by object. Descending swaps the arguments instead of
    // negating the answer, since equal rows must compare false both ways.
    std::stable_sort(rows_.begin(), rows_.end(), [this](int left, int right) {
        return sortOrder_ == Qt::AscendingOrder ? rowBefore(left, right) : rowBefore(right, left);
    });
}

// Both entries are dereferenced unchecked, which relies on refresh having left out the null ones.
bool RecordingListModel::rowBefore(int leftEntry, int rightEntry) const
{
    const structRecordIndexType& left = *lists_.entryAt(leftEntry);
    const structRecordIndexType& right = *lists_.entryAt(rightEntry);
    switch (sortColumn_) {
    // Both columns compare the whole recording time, so sorting by time does not mix the days.
    case dateColumn:
    case timeColumn: return left.tRecorded < right.tRecorded;
    case objectColumn: return left.objectNumber() < right.objectNumber();
    case testColumn: return left.testNumber() < right.testNumber();
    case countColumn: return left.nMeasurementCount < right.nMeasurementCount;
    default: break;
    }
    const QString leftText = lists_.cellText(left, sortColumn_);
    const QString rightText = lists_.cellText(right, sortColumn_);
    if (sortColumn_ != functionColumn) {
        // Values by their number; a recording without one comes first.
        const std::optional<double> a = leadingNumber(leftText);
        const std::optional<double> b = leadingNumber(rightText);
        // "- - -" against "2,0" gives true and the reverse false; two texts without a number fall
        // through to the text comparison.
        if (a || b)
            return !a ? bool(b) : (b && *a < *b);
    }
    return QString::localeAwareCompare(leftText, rightText) < 0;
}
