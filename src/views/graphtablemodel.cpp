#include "graphtablemodel.h"

GraphTableModel::GraphTableModel(Source source, QObject* parent)
    : QAbstractTableModel(parent), source_(std::move(source))
{
}

int GraphTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int GraphTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant GraphTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return source_.cell(index.row(), index.column());
}

QVariant GraphTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return source_.header(section);
}

void GraphTableModel::rebuild()
{
    beginResetModel();
    rows_ = source_.rows();
    columns_ = source_.columns();
    endResetModel();
}

void GraphTableModel::renewRowCount()
{
    const int rows = source_.rows();
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
}
