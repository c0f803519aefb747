/*
 * Mirrors a model of status lines in a list widget, with the item at each index standing for the
 * model row of the same number. Each of the model's signals for reset, inserted, removed and
 * changed rows leads to a method for that kind of change, and one shared method sets text and
 * icon. Since rows are matched by number alone, every change must be applied as it is announced.
 */
#include "cinstviewstatus.h"

#include "svgicon.h"

#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/statuslinesmodel.h"

namespace {
// A tab in a status line reads as this many blanks.
const QString tabAsBlanks = QStringLiteral("   ");
} // namespace

CInstViewStatus::CInstViewStatus(CBaseInstDoc& document, QWidget* parent)
    : QListWidget(parent), lines_(new StatusLinesModel(document, this))
{
    setWindowTitle(loadString(StringId::statusTitle));
    setWindowIcon(treeIcon(0));
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    connect(lines_, &QAbstractItemModel::modelReset, this, &CInstViewStatus::rebuild);
    connect(lines_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { insertLines(first, last); });
    connect(lines_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { removeLines(first, last); });
    connect(lines_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) { updateLines(first.row(), last.row()); });
    // Lines the model already holds were announced before the connections existed, so they are
    // fetched here.
    rebuild();
}

QString CInstViewStatus::statusText() const
{
    QStringList shown;
    for (int i = 0; i < count(); ++i)
        shown.append(item(i)->text());
    return shown.join(u'\n');
}

void CInstViewStatus::rebuild()
{
    clear();
    // For an empty model the last row is -1 and the loop in insertLines() does not run.
    insertLines(0, lines_->rowCount() - 1);
}

void CInstViewStatus::insertLines(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        auto* line = new QListWidgetItem;
        showLine(line, row);
        insertItem(row, line);
    }
    ++rebuilds_;
}

void CInstViewStatus::removeLines(int first, int last)
{
    // Goes backwards so that the rows still to be removed keep their numbers. takeItem() gives up
    // ownership, hence the delete.
    for (int row = last; row >= first; --row)
        delete takeItem(row);
    ++rebuilds_;
}

void CInstViewStatus::updateLines(int first, int last)
{
    for (int row = first; row <= last; ++row)
        showLine(item(row), row);
    ++rebuilds_;
}

void CInstViewStatus::showLine(QListWidgetItem* line, int row) const
{
    const QModelIndex index = lines_->index(row);
    line->setText(index.data().toString().replace(u'\t', tabAsBlanks));
    line->setIcon(treeIcon(index.data(StatusLinesModel::StyleRole).toInt()));
}
