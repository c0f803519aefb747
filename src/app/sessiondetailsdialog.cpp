#include "sessiondetailsdialog.h"

#include "views/dialogbuttons.h"

#include "common/stringids.h"
#include "common/stringtable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The fields in the order of the session header's detail columns.
const char* const labels[SessionDetailsDialog::detailCount] = {"Company",
                                                               "Operator address 1",
                                                               "Operator address 2",
                                                               "Operator city",
                                                               "Operator e-mail",
                                                               "Operator fax",
                                                               "Operator name",
                                                               "Operator phone",
                                                               "Operator state",
                                                               "Operator postcode",
                                                               "Site name",
                                                               "Contact name",
                                                               "Site address 1",
                                                               "Site address 2",
                                                               "Site city",
                                                               "Site e-mail",
                                                               "Site fax",
                                                               "Site phone",
                                                               "Site state",
                                                               "Site postcode",
                                                               "Comments",
                                                               "Custom"};
} // namespace

SessionDetailsDialog::SessionDetailsDialog(const QStringList& texts, bool edit, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(loadString(StringId::sessionDetailsTitle));
    auto* form = new QFormLayout;
    for (int i = 0; i < detailCount; ++i) {
        auto* field = new QLineEdit(i < texts.size() ? texts[i] : QString(), this);
        field->setReadOnly(!edit);
        form->addRow(QString::fromLatin1(labels[i]), field);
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
