#pragma once

#include <QColor>
#include <QListWidget>

#include <functional>
#include <vector>

class QPainter;
class QRect;

// The channels a graph view offers, each in its channel's colour; the selected ones are drawn.
// Entries are keyed by channel number (0 .. 27) and keep the order they were added in.
class ChannelListBox : public QListWidget {
    Q_OBJECT

public:
    using ColourOf = std::function<QColor(int channel)>;

    explicit ChannelListBox(ColourOf colourOf, QWidget* parent = nullptr);

    // True when the channel was appended; false when it was present (its text renewed).
    bool addOrUpdate(const QString& text, int channel, bool select);
    // The row of the channel, -1 when absent.
    int find(int channel) const;
    bool isSelected(int channel) const;
    void select(int channel, bool on);
    std::vector<int> selectedChannels() const;
    std::vector<int> unselectedChannels() const;
    std::vector<int> listedChannels() const;
    QColor listedColour(int channel) const;
    QString listedText(int channel) const;
    // Every entry takes its channel's current colour.
    void refreshColours();
    // The height all entries need, one line more when the horizontal scroll bar shows.
    int requiredHeight() const;
    // One line per entry, top to bottom, in its colour; the height used.
    int print(QPainter& painter, const QRect& area) const;

private:
    int channelAt(int row) const;

    ColourOf colourOf_;
};
