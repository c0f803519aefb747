/*
 * Keeps a list of channels in which the channel number, stored with each entry, is the key and the
 * row just a position. addOrUpdate() fills the list, lookups by channel go through find(), and
 * callers read the selection back as channel numbers. Colours come from the colourOf_ callback and
 * are stored in the entry, so a changed colour appears only after refreshColours().
 */
#include "channellistbox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {
constexpr int channelRole = Qt::UserRole;

// A selected entry keeps its channel's colour on a light selection, so the trace stays recognisable.
class KeepColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor colour = index.data(Qt::ForegroundRole).value<QBrush>().color();
        // The base class applies the foreground colour to unselected text; highlighted text has
        // its own palette entry, which needs it set here.
        option->palette.setColor(QPalette::HighlightedText, colour);
        option->palette.setColor(QPalette::Highlight, option->palette.color(QPalette::Midlight));
    }
};
} // namespace

ChannelListBox::ChannelListBox(ColourOf colourOf, QWidget* parent) : QListWidget(parent), colourOf_(std::move(colourOf))
{
    setSelectionMode(QAbstractItemView::MultiSelection);
    // With no vertical bar the widget has to be as tall as requiredHeight() says, or the last
    // entries are cut off.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setItemDelegate(new KeepColourDelegate(this));
}

bool ChannelListBox::addOrUpdate(const QString& text, int channel, bool select)
{
    if (const int row = find(channel); row >= 0) {
        // A channel already listed keeps its selection and colour; select counts just for a new
        // entry.
        if (item(row)->text() != text)
            item(row)->setText(text);
        return false;
    }
    // Built with the list as parent, the entry is inserted at once; setSelected() has no effect on
    // an item outside a list. Selecting comes last, so a slot on the selection change finds
    // channel and colour in place.
    auto* entry = new QListWidgetItem(text, this);
    entry->setData(channelRole, channel);
    entry->setForeground(colourOf_(channel));
    entry->setSelected(select);
    return true;
}

int ChannelListBox::channelAt(int row) const
{
    return item(row)->data(channelRole).toInt();
}

int ChannelListBox::find(int channel) const
{
    for (int row = 0; row < count(); ++row) {
        if (channelAt(row) == channel)
            return row;
    }
    return -1;
}

bool ChannelListBox::isSelected(int channel) const
{
    const int row = find(channel);
    return row >= 0 && item(row)->isSelected();
}

void ChannelListBox::select(int channel, bool on)
{
    if (const int row = find(channel); row >= 0)
        item(row)->setSelected(on);
}

std::vector<int> ChannelListBox::selectedChannels() const
{
    std::vector<int> channels;
    // Walking the rows gives the channels in list order, whatever the order in which they were
    // selected.
    for (int row = 0; row < count(); ++row) {
        if (item(row)->isSelected())
            channels.push_back(channelAt(row));
    }
    return channels;
}

std::vector<int> ChannelListBox::unselectedChannels() const
{
    std::vector<int> channels;
    for (int row = 0; row < count(); ++row) {
        if (!item(row)->isSelected())
            channels.push_back(channelAt(row));
    }
    return channels;
}

std::vector<int> ChannelListBox::listedChannels() const
{
    std::vector<int> channels;
    for (int row = 0; row < count(); ++row)
        channels.push_back(channelAt(row));
    return channels;
}

QColor ChannelListBox::listedColour(int channel) const
{
    const int row = find(channel);
    // An absent channel gives an invalid colour, which isValid() tells apart.
    return row >= 0 ? item(row)->foreground().color() : QColor();
}

QString ChannelListBox::listedText(int channel) const
{
    const int row = find(channel);
    return row >= 0 ? item(row)->text() : QString();
}

void ChannelListBox::refreshColours()
{
    for (int row = 0; row < count(); ++row)
        item(row)->setForeground(colourOf_(channelAt(row)));
}

int ChannelListBox::requiredHeight() const
{
    const int n = count();
    const int line = n > 0 ? sizeHintForRow(0) : fontMetrics().height();
    int height = line * qMax(n, 1);
    // Adds one line for the bar: three rows of 17 give 51, and 51 * 4 / 3 is 68, four rows.
    // Testing n first also guards the division. All rows are taken to be as high as the first.
    if (n > 0 && horizontalScrollBar()->isVisible())
        height = height * (n + 1) / n;
    return height + 2 * frameWidth();
}

int ChannelListBox::print(QPainter& painter, const QRect& area) const
{
    const int line = painter.fontMetrics().height();
    int y = area.top();
    // Selected or not, all entries are printed, and the area's height is not consulted: three
    // lines of 12 return 36 even if the area is lower.
    for (int row = 0; row < count(); ++row) {
        painter.setPen(item(row)->foreground().color());
        painter.drawText(QRect(area.left(), y, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                         item(row)->text());
        y += line;
    }
    return y - area.top();
}
