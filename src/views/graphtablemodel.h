#pragma once

#include <QAbstractTableModel>

#include <functional>

// The table of a graph view: it holds nothing itself and asks the view for its size, its
// headers and each cell when shown, so a trend of any length costs only the rows on screen.
class GraphTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Source {
        std::function<int()> rows;
        std::function<int()> columns;
        std::function<QString(int column)> header;
        std::function<QString(int row, int column)> cell;
    };

    explicit GraphTableModel(Source source, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The columns or their titles changed: the whole table is laid out again.
    void rebuild();
    // Rows were added at the end: only they are announced, the rows shown stay as they are.
    void renewRowCount();

private:
    Source source_;
    int rows_ = 0;
    int columns_ = 0;
};
