#include "cinstviewstatus.h"

#include "svgicon.h"

#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/cinstdoc.h"

namespace {
// A tab in a status line reads as this many blanks.
const QString tabAsBlanks = QStringLiteral("   ");
} // namespace

CInstViewStatus::CInstViewStatus(CInstDoc& document, QWidget* parent) : QListWidget(parent), document_(document)
{
    setWindowTitle(loadString(StringId::statusTitle));
    setWindowIcon(treeIcon(0));
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    connect(&document_.Notifications(), &DocumentNotifications::linkStateChanged, this, &CInstViewStatus::refresh);
    refresh();
}

QString CInstViewStatus::statusText() const
{
    QStringList shown;
    for (int i = 0; i < count(); ++i)
        shown.append(item(i)->text());
    return shown.join(u'\n');
}

void CInstViewStatus::refresh()
{
    const QStringList& lines = document_.GetStatusLines();
    QList<quint32> styles;
    for (int i = 0; i < lines.size(); ++i)
        styles.append(document_.GetStatusStyle(i));
    if (lines == lines_ && styles == styles_)
        return;
    lines_ = lines;
    styles_ = styles;
    ++rebuilds_;
    clear();
    for (int i = 0; i < lines.size(); ++i) {
        QString text = lines[i];
        addItem(new QListWidgetItem(treeIcon(int(styles[i])), text.replace(u'\t', tabAsBlanks)));
    }
}
