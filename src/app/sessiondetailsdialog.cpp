#include "sessiondetailsdialog.h"

#include "views/dialogbuttons.h"

#include "common/stringids.h"
#include "common/stringtable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SessionDetailsDialog::SessionDetailsDialog(const QStringList& texts, bool edit, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(loadString(StringId::sessionDetailsTitle));
    auto* form = new QFormLayout;
    for (int i = 0; i < detailCount; ++i) {
        auto* field = new QLineEdit(i < texts.size() ? texts[i] : QString(), this);
        field->setReadOnly(!edit);
        form->addRow(loadString(StringId::sessionDetailFirst + i), field);
        fields_.append(field);
    }
    QDialogButtonBox* buttons = okCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QStringList SessionDetailsDialog::texts() const
{
    QStringList result;
    for (const QLineEdit* field : fields_)
        result.append(field->text());
    return result;
}
