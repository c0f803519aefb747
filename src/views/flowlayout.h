#pragma once

#include <QLayout>
#include <QList>

// Lays its widgets out left to right at their size hints and carries on in a further row where
// the width runs out, so a narrow window wraps a row of buttons rather than cutting their texts.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // Before the item at `position` (after them all when out of range).
    void insertWidget(int position, QWidget* widget);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The height the items take within `rect`'s width; places them there when `place` is set.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
};
