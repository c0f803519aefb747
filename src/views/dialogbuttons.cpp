#include "dialogbuttons.h"

#include "common/stringids.h"
#include "common/stringtable.h"

#include <QDialog>
#include <QDialogButtonBox>

QDialogButtonBox* okCancelButtons(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(loadString(StringId::ok), QDialogButtonBox::AcceptRole);
    buttons->addButton(loadString(StringId::cancel), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}
