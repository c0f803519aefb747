#include "dialogbuttons.h"

#include "common/stringtable.h"

#include <QDialog>
#include <QDialogButtonBox>

namespace {
constexpr int okId = 1079;
constexpr int cancelId = 1085;
} // namespace

QDialogButtonBox* okCancelButtons(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(loadString(okId), QDialogButtonBox::AcceptRole);
    buttons->addButton(loadString(cancelId), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}
