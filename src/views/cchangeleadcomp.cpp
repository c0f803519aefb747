#include "views/cchangeleadcomp.h"

#include "common/stringids.h"
#include "common/stringtable.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int maxDigits = 4;

} // namespace

CChangeLeadComp::CChangeLeadComp(int milliOhms, bool measured, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(loadString(StringId::leadCompensationTitle));
    auto* layout = new QVBoxLayout(this);
    if (measured) {
        auto* instruction = new QLabel(loadString(StringId::leadCompensationInstruction), this);
        instruction->setWordWrap(true);
        layout->addWidget(instruction);
    } else {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(loadString(StringId::leadCompensationLabel), this));
        edit_ = new QLineEdit(this);
        edit_->setMaxLength(maxDigits);
        // A value the field cannot hold is shown as none.
        edit_->setText(QString::number(milliOhms >= 0 && milliOhms <= maxMilliOhms ? milliOhms : 0));
        line->addWidget(edit_);
        line->addWidget(new QLabel(loadString(StringId::milliohmSymbol), this));
        layout->addLayout(line);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CChangeLeadComp::milliOhms() const
{
    if (!edit_)
        return 0;
    bool readable = false;
    const uint value = edit_->text().toUInt(&readable);
    return readable && value <= uint(maxMilliOhms) ? int(value) : 0;
}
