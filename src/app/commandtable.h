#pragma once

#include "commandrules.h"

#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QWidget;

// One action per command of the main frame, with its text from the string table, its
// shortcut, its icon and whether it checks; every action is added to the owner so that its
// shortcut works without a menu entry.
class CommandTable {
public:
    explicit CommandTable(QWidget& owner);

    // The resource of a picture of the frame's own.
    static QString iconPath(const QString& name);

    QAction* action(int id) const;
    QList<int> ids() const { return order_; }

    // Enabling, checking and the measurement command's text for context.
    void apply(const CommandContext& context);

private:
    QHash<int, QAction*> actions_;
    QList<int> order_;
};
