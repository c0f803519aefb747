#pragma once

#include "viewkinds.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <array>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The view windows the main frame tracks: one per kind at most, opened at the place their
// settings key remembers (or their default), followed while they move, and written back to the
// key with the open flag set when they close. The snapshot is the state at the last layout load
// or save, against which a change of layout is told.
class TrackedViews : public QObject {
    Q_OBJECT

public:
    static constexpr int openingMinExtent = 50;
    static constexpr int layoutMinExtent = 1;

    // Makes the view of a kind; null for a kind this program does not have yet.
    using Factory = std::function<QWidget*(ViewKind)>;

    explicit TrackedViews(QMdiArea& area, QObject* parent = nullptr);

    void setFactory(Factory factory) { factory_ = std::move(factory); }

    bool isOpen(ViewKind kind) const;
    QMdiSubWindow* window(ViewKind kind) const;
    QWidget* view(ViewKind kind) const;

    // Opens the view at its remembered place; false when there is no such view.
    bool open(ViewKind kind);
    // Closes the window as its own close button does (the view may refuse).
    void close(ViewKind kind);
    void toggle(ViewKind kind);
    // Brings the window to the top, opening it first when closed.
    void show(ViewKind kind);

    // The window's placement (open flag 1), or all zeros when it is closed.
    ViewPlacement placement(ViewKind kind) const;
    // Places an open window: ranges with minExtent, show state and view flags.
    void place(ViewKind kind, const ViewPlacement& placement, int minExtent);

    void takeSnapshot();
    bool differsFromSnapshot() const;

    QRect clientArea() const;

signals:
    // A view opened or closed.
    void viewsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QMdiSubWindow> window;
        QRect normalRect;
        ViewPlacement last; // kept up to date while open, written to the key when it closes
        ViewPlacement snapshot;
    };

    Entry& entry(ViewKind kind) { return entries_[size_t(kind)]; }
    const Entry& entry(ViewKind kind) const { return entries_[size_t(kind)]; }
    void follow(ViewKind kind);
    void forget(ViewKind kind);

    QMdiArea& area_;
    Factory factory_;
    std::array<Entry, viewKindCount> entries_;
};
