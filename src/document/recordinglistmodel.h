#pragma once

#include <QAbstractTableModel>

#include <vector>

class CListsOfRecordedData;
class DocumentNotifications;
struct structRecordIndexType;

// The recording list as a table model: one row per entry of the index of recordings, the
// columns of the recording list (date, time, object, test, function, count, then the parameter
// values) with their headers. Rows come in the lists' own order (by record identifier) until
// the view sorts by a column: dates and times by the recording time, numbers and values by
// their number, texts by the user's collation. It refills when the document announces that the
// recording lists changed, and renames its headers when the configuration changed.
class RecordingListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role : int {
        EntryIndexRole = Qt::UserRole + 1, // int: the entry's index in the lists
    };

    // lists: the document's, or a list of a memory image of the view's own (then refresh after
    // filling it).
    RecordingListModel(CListsOfRecordedData& lists, DocumentNotifications& notifications, QObject* parent = nullptr);

    // Takes the lists' entries again, in the order sorted last.
    void refresh();
    // The entry of a row; null past the end.
    const structRecordIndexType* entryAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A column below 0 goes back to the lists' order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void relabel();
    void orderRows();
    bool rowBefore(int leftEntry, int rightEntry) const;

    CListsOfRecordedData& lists_;
    std::vector<int> rows_; // entry index of every row
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
