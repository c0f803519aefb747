#include "document/statuslinesmodel.h"

#include "document/cbaseinstdoc.h"

StatusLinesModel::StatusLinesModel(CBaseInstDoc& document, QObject* parent)
    : QAbstractListModel(parent), document_(document)
{
    connect(&document_.Notifications(), &DocumentNotifications::linkStateChanged, this, &StatusLinesModel::takeLines);
    takeLines();
}

int StatusLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(lines_.size());
}

QVariant StatusLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole: return lines_[index.row()];
    case StyleRole: return styles_[index.row()];
    default: return {};
    }
}

QHash<int, QByteArray> StatusLinesModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(StyleRole, "style");
    return names;
}

void StatusLinesModel::takeLines()
{
    const QStringList& lines = document_.GetStatusLines();
    QList<quint32> styles;
    for (int i = 0; i < lines.size(); ++i)
        styles.append(document_.GetStatusStyle(i));

    // The rows both lists have: changed in place, told as one range from the first to the last change.
    const qsizetype common = qMin(lines.size(), lines_.size());
    qsizetype first = -1, last = -1;
    for (qsizetype row = 0; row < common; ++row) {
        if (lines[row] == lines_[row] && styles[row] == styles_[row])
            continue;
        lines_[row] = lines[row];
        styles_[row] = styles[row];
        if (first < 0)
            first = row;
        last = row;
    }
    if (first >= 0)
        emit dataChanged(index(int(first)), index(int(last)));

    if (lines.size() > lines_.size()) {
        beginInsertRows(QModelIndex(), int(lines_.size()), int(lines.size()) - 1);
        lines_ = lines;
        styles_ = styles;
        endInsertRows();
    } else if (lines.size() < lines_.size()) {
        beginRemoveRows(QModelIndex(), int(lines.size()), int(lines_.size()) - 1);
        lines_ = lines;
        styles_ = styles;
        endRemoveRows();
    }
}
