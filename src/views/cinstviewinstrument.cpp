/*
 * Keeps a tree of the instrument in step with the document, driven by the document's
 * notifications. linkStateChanged builds the tree when the connection is announced, afterwards
 * refreshes the status lines and the root text, and cuts the tree back when the connection goes.
 * Expanding the recordings asks the document for a download, and the rows are filled when
 * recordingListChanged comes. The stored item pointers refer to items the tree owns, so resetTree
 * drops them together with the items. Items are deleted with deleting_ set, because Qt then moves
 * the current item and a window would open by itself.
 */
#include "cinstviewinstrument.h"

#include "svgicon.h"
#include "treeprintpages.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/documentnotifications.h"
#include "document/instrumentcontents.h"
#include "measurement/cinstconfig.h"
#include "measurement/clistsofrecordeddata.h"
#include "reader/cinstreader.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

namespace {

// Picture indices of the tree.
constexpr int imageRoot = 0;
constexpr int imageRecording = 1; // also the trend
constexpr int imageConfiguration = 7;
constexpr int imageRecordings = 8;
constexpr int imagePlaceholder = 9;
constexpr int imageLive = 10;

// Stands in for a tab in a status line, since a tree item does not lay out tab stops.
const QString tabAsBlanks = QStringLiteral("   ");

QString notConnectedRootText()
{
    return messageBoxTitle() + QStringLiteral(". ") + loadString(StringId::notConnected);
}

} // namespace

// The placeholder text is kept because it is compared as well as shown: select tells an empty row
// from a recording by it.
CInstViewInstrument::CInstViewInstrument(InstrumentContents& document, QWidget* parent)
    : QTreeWidget(parent), document_(document), placeholder_(loadString(StringId::noData))
{
    setWindowTitle(loadString(StringId::instrumentTitle));
    setWindowIcon(treeIcon(imageRoot));
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setDragEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setExpandsOnDoubleClick(true);
    setIconSize(QSize(16, 16));

    DocumentNotifications& notifications = document_.Notifications();
    connect(&notifications, &DocumentNotifications::linkStateChanged, this, &CInstViewInstrument::linkStateChanged);
    connect(&notifications, &DocumentNotifications::recordingListChanged, this,
            &CInstViewInstrument::recordingListChanged);
    connect(&notifications, &DocumentNotifications::liveDataRestarted, this, &CInstViewInstrument::liveDataRestarted);
    connect(this, &QTreeWidget::itemExpanded, this, &CInstViewInstrument::itemExpansionChanged);
    connect(this, &QTreeWidget::itemCollapsed, this, &CInstViewInstrument::itemExpansionChanged);
    // Follows the current item, so the arrow keys open windows just as a click does.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (!deleting_ && current)
            select(current);
    });
    // A double click on the item that is already current changes no current item, so this is the
    // way to open its window again.
    connect(this, &QTreeWidget::itemDoubleClicked, this, &CInstViewInstrument::doubleClicked);

    // The root must exist first; linkStateChanged then builds the rest at once if the connection
    // was announced before this view was created.
    resetTree();
    linkStateChanged();
}

// Giving the parent to the constructor appends the item as its last child and hands it to the
// tree, which deletes it on clear.
QTreeWidgetItem* CInstViewInstrument::addItem(QTreeWidgetItem* parent, const QString& text, int image)
{
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setIcon(0, treeIcon(image));
    return item;
}

void CInstViewInstrument::repaint()
{
    ++repaints_;
    viewport()->update();
}

// Compares the state before and after: newly connected builds the tree, newly gone resets it,
// still disconnected does nothing, and still connected refreshes what can change.
void CInstViewInstrument::linkStateChanged()
{
    const bool wasConnected = connected_;
    connected_ = document_.IsConnectionAnnounced();
    if (!wasConnected) {
        if (connected_)
            buildTree();
        return;
    }
    if (!connected_) {
        resetTree();
        return;
    }
    // Collapsed status lines are not refreshed here; itemExpansionChanged catches up when they are
    // opened. The root text is checked in either case, as the compound assignment does not skip
    // its right side.
    bool changed = statusExpanded_ && refreshStatusLines();
    changed |= updateRootText();
    if (changed)
        repaint();
}

// Does nothing while the recordings are collapsed, since opening them requests the list anew. A
// notification that arrives during the filling is dropped through refreshing_.
void CInstViewInstrument::recordingListChanged()
{
    if (!connected_ || !recordingsExpanded_ || refreshing_)
        return;
    refreshing_ = true;
    fillRecordings();
    repaint();
    refreshing_ = false;
}

void CInstViewInstrument::liveDataRestarted()
{
    if (connected_ && recordingsExpanded_)
        requestRecordings();
}

// Leaves nothing but the root. The pointers and lists are emptied right after clear, which has
// deleted their items, and the expansion flags go back to false so that the next opening counts as
// a new one.
void CInstViewInstrument::resetTree()
{
    deleting_ = true;
    clear();
    deleting_ = false;
    recordingsNode_ = liveNode_ = trendItem_ = statusNode_ = configurationNode_ = nullptr;
    recordingItems_.clear();
    entryCopies_.clear();
    statusItems_.clear();
    statusExpanded_ = recordingsExpanded_ = false;
    const QString text = connected_ ? document_.Configuration().modelText() : notConnectedRootText();
    root_ = new QTreeWidgetItem(this, QStringList{text});
    root_->setIcon(0, treeIcon(imageRoot));
    repaint();
}

void CInstViewInstrument::buildTree()
{
    resetTree();
    const QSignalBlocker quiet(this); // the expansions below are followed up once, at the end
    recordingsNode_ = addItem(root_, loadString(StringId::recordingsInTester), imageRecordings);
    // One placeholder row gives the node a child. Without it the node could not be expanded, and
    // expanding is what starts the download.
    setRecordingItemCount(1);
    liveNode_ = addItem(root_, loadString(StringId::liveData), imageLive);
    trendItem_ = addItem(liveNode_, loadString(StringId::trend), imageRecording);
    liveNode_->setExpanded(true);
    statusNode_ = addItem(root_, loadString(StringId::statusTitle), imageRoot);
    // The placeholder is entry 0 of the status items, so the first refresh overwrites it with the
    // first line.
    statusItems_.append(addItem(statusNode_, placeholder_, imagePlaceholder));
    statusNode_->setExpanded(true);
    configurationNode_ = addItem(root_, loadString(StringId::configurationNode), imageConfiguration);
    root_->setExpanded(true);
    // The blocked signals are made up for here: the status node is open, so its lines are filled
    // in, while the recordings are still closed and no download starts.
    itemExpansionChanged();
    repaint();
}

bool CInstViewInstrument::updateRootText()
{
    const QString text = document_.Configuration().modelText();
    if (!root_ || root_->text(0) == text)
        return false;
    root_->setText(0, text);
    return true;
}

// Matches items to lines by position and reports whether anything changed, so that the caller can
// spare a repaint. With 3 items and 5 lines, three are compared and two added; with 5 items and 2
// lines, the last three are deleted.
bool CInstViewInstrument::refreshStatusLines()
{
    if (!statusNode_)
        return false;
    const QStringList& lines = document_.GetStatusLines();
    bool changed = false;
    for (int j = 0; j < lines.size(); ++j) {
        QString text = lines[j];
        text.replace(u'\t', tabAsBlanks);
        const QIcon image = treeIcon(int(document_.GetStatusStyle(j)));
        if (j < statusItems_.size()) {
            if (statusItems_[j]->text(0) != text) {
                statusItems_[j]->setText(0, text);
                statusItems_[j]->setIcon(0, image);
                changed = true;
            }
        } else {
            auto* item = new QTreeWidgetItem(QStringList{text});
            item->setIcon(0, image);
            statusNode_->insertChild(j, item);
            statusItems_.append(item);
            changed = true;
        }
    }
    if (statusItems_.size() > lines.size()) {
        deleting_ = true;
        while (statusItems_.size() > lines.size())
            delete statusItems_.takeLast();
        deleting_ = false;
        changed = true;
    }
    return changed;
}

// Rows are not filled here when a download starts; that happens in recordingListChanged. With a
// closed reader one placeholder row remains, and during a pending result the rows stay as they
// are.
void CInstViewInstrument::requestRecordings()
{
    if (!document_.Reader().IsOpen()) {
        setRecordingItemCount(1);
        recordingItems_.front()->setText(0, placeholder_);
        return;
    }
    if (document_.Configuration().bResultPending) {
        ShowMessageId(StringId::cannotDownloadWhileMeasuring, MessageFlags::IconError);
        return;
    }
    document_.RefreshDownload();
}

// Row i, entry copy i and list entry i belong together. An empty list still keeps one placeholder
// row, so that the node can be expanded again.
void CInstViewInstrument::fillRecordings()
{
    const CListsOfRecordedData& lists = document_.Lists();
    const int count = lists.entryCount();
    setRecordingItemCount(std::max(count, 1));
    if (count == 0)
        recordingItems_.front()->setText(0, placeholder_);
    const int columns = lists.fixedColumnCount();
    for (int i = 0; i < count; ++i) {
        const structRecordIndexType* entry = lists.entryAt(i);
        if (!entry)
            continue;
        QString text;
        for (int c = 0; c < columns; ++c) {
            // Joins header and value with exactly one colon: a header "No" with the value 5 adds "
            // No: 5", and so does a header "No:".
            QString header = lists.columnHeader(c);
            if (!header.endsWith(u':'))
                header += u':';
            text += u' ' + header + u' ' + lists.cellText(*entry, c);
        }
        recordingItems_[i]->setText(0, text);
        // select hands out the address of this copy, so a click does not depend on the list still
        // holding the entry.
        entryCopies_[i] = *entry;
    }
}

// Shortens or lengthens from the end and keeps entryCopies_ the same length as the rows. The
// recordings node must exist, as new rows are hung below it.
void CInstViewInstrument::setRecordingItemCount(int count)
{
    deleting_ = true;
    while (recordingItems_.size() > count) {
        delete recordingItems_.takeLast();
        entryCopies_.removeLast();
    }
    deleting_ = false;
    while (recordingItems_.size() < count) {
        recordingItems_.append(addItem(recordingsNode_, placeholder_, imageRecording));
        entryCopies_.append(structRecordIndexType{});
    }
}

// Looks at both nodes whichever item was signalled. The flags hold the last known state, so work
// is done on the step from closed to open and not when some other item is expanded.
void CInstViewInstrument::itemExpansionChanged()
{
    if (!statusNode_ || !recordingsNode_)
        return;
    if (statusNode_->isExpanded()) {
        if (!statusExpanded_) {
            statusExpanded_ = true;
            if (refreshStatusLines())
                repaint();
        }
    } else {
        statusExpanded_ = false;
    }
    if (recordingsNode_->isExpanded()) {
        if (!recordingsExpanded_) {
            // Set before the request, because recordingListChanged ignores the list while this
            // flag is false.
            recordingsExpanded_ = true;
            requestRecordings();
        }
    } else {
        recordingsExpanded_ = false;
    }
}

// The root, the live data node and the status items match no branch and open nothing; indexOf
// gives -1 for them.
void CInstViewInstrument::select(QTreeWidgetItem* item)
{
    if (item == configurationNode_) {
        document_.ShowConfigurationView();
    } else if (item == trendItem_) {
        document_.ShowTrendView();
    } else if (const qsizetype i = recordingItems_.indexOf(item); i >= 0 && item->text(0) != placeholder_) {
        document_.Lists().viewEntry(&entryCopies_[i]);
    }
}

// Items with children are expanded or collapsed by a double click, so they are left to the tree.
void CInstViewInstrument::doubleClicked(QTreeWidgetItem* item)
{
    if (item && item->childCount() == 0)
        select(item);
}

// itemBelow skips the children of collapsed items, so the count is of the lines as they are now
// expanded.
int CInstViewInstrument::visibleLineCount() const
{
    int lines = 0;
    for (QTreeWidgetItem* item = topLevelItem(0); item; item = itemBelow(item))
        ++lines;
    return lines;
}

// Takes the root's height for every line, grabs the tree as one picture at screen resolution and
// prints it in slices of whole lines, enlarged to the printer's resolution.
void CInstViewInstrument::print(QPainter& painter, const QRect& page)
{
    const int lines = visibleLineCount();
    const int lineHeight = root_ ? visualItemRect(root_).height() : 0;
    if (lines == 0 || lineHeight <= 0)
        return;
    // With a 96 dpi screen and a 1200 dpi printer this is 0.08: a page 12000 dots high holds 960
    // screen pixels, and the scale back is 12.5.
    const double printerToScreen = double(logicalDpiY()) / painter.device()->logicalDpiY();
    const TreePrintPages pages = TreePrintPages::of(lines, lineHeight, page.height() * printerToScreen);

    // The window sized to the whole tree without scroll bars, drawn once, then put back.
    const QSize shownSize = size();
    const Qt::ScrollBarPolicy vertical = verticalScrollBarPolicy();
    const Qt::ScrollBarPolicy horizontal = horizontalScrollBarPolicy();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // resize sets the outer size, so the frame on both sides is added to leave the viewport room
    // for the full lines.
    const int frame = 2 * frameWidth();
    resize(std::max(sizeHintForColumn(0), shownSize.width()) + frame, lines * lineHeight + frame);
    const QPixmap picture = viewport()->grab();
    resize(shownSize);
    setVerticalScrollBarPolicy(vertical);
    setHorizontalScrollBarPolicy(horizontal);

    const double scale = 1.0 / printerToScreen;
    auto* printer = dynamic_cast<QPagedPaintDevice*>(painter.device());
    // A slice ends between two lines, so no text is cut in half. With 48 lines of 20 pixels it is
    // 960 pixels high, and the second page starts at 960.
    const int sliceHeight = pages.linesPerPage * lineHeight;
    for (int p = 0; p < pages.pageCount; ++p) {
        const int top = p * sliceHeight;
        if (top >= picture.height())
            break;
        if (p > 0) {
            if (!printer)
                break; // one page only on anything but a printer or a document
            printer->newPage();
        }
        // The last slice is cut to what is left of the picture, and its target shrinks with it, so
        // it is not stretched over the page.
        const QRect slice(0, top, picture.width(), std::min(sliceHeight, picture.height() - top));
        const QRectF target(page.left(), page.top(), slice.width() * scale, slice.height() * scale);
        painter.drawPixmap(target, picture, slice);
    }
}
