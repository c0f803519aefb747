#include "dialogplacement.h"

#include <QScreen>
#include <QWidget>

void centreOverOwner(QWidget& dialog)
{
    const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    const QRect area = owner ? owner->frameGeometry() : dialog.screen()->availableGeometry();
    QRect placed = dialog.frameGeometry();
    placed.moveCenter(area.center());
    dialog.move(placed.topLeft());
}
