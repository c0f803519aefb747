#include "tracecoloursdialog.h"

#include "dialogbuttons.h"
#include "dialogplacement.h"

#include "common/cdisplaycolors.h"
#include "common/settingsstore.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/cbaseinstdoc.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

struct NamedColour {
    int nameId;
    quint32 colour;
};

constexpr NamedColour colourNames[] = {
    {StringId::colourBlack, CDisplayColors::rgb(0, 0, 0)},
    {StringId::colourGrey, CDisplayColors::rgb(128, 128, 128)},
    {StringId::colourRed, CDisplayColors::rgb(255, 0, 0)},
    {StringId::colourGreen, CDisplayColors::rgb(0, 255, 0)},
    {StringId::colourBlue, CDisplayColors::rgb(0, 0, 255)},
    {StringId::colourYellow, CDisplayColors::rgb(255, 255, 0)},
    {StringId::colourAqua, CDisplayColors::rgb(0, 255, 255)},
    {StringId::colourMagenta, CDisplayColors::rgb(255, 0, 255)},
    {StringId::colourWhite, CDisplayColors::rgb(255, 255, 255)},
};
constexpr int customRow = int(std::size(colourNames));
constexpr int customColourCount = 16;
const QString customColoursSection = QStringLiteral("CustomColors");

QColor toQColor(quint32 colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

quint32 fromQColor(const QColor& colour)
{
    return CDisplayColors::rgb(colour.red(), colour.green(), colour.blue());
}

QIcon swatchIcon(quint32 colour)
{
    QPixmap picture(24, 16);
    picture.fill(toQColor(colour));
    return QIcon(picture);
}

QString customColourKey(int index)
{
    return QStringLiteral("Color%1").arg(index);
}

} // namespace

TraceColoursDialog::TraceColoursDialog(const QList<TraceColourEntry>& entries, QWidget* parent)
    : QDialog(parent), entries_(entries), list_(new QListWidget(this)), named_(new QComboBox(this)),
      swatch_(new QPushButton(this)), defaults_(new QPushButton(loadString(StringId::restoreDefaults), this))
{
    setWindowTitle(loadString(StringId::traceColoursTitle));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int row = 0; row < entries_.size(); ++row) {
        list_->addItem(entries_[row].label);
        showEntry(row);
    }
    auto* form = new QFormLayout;
    const int partNames[3] = {StringId::colourRed, StringId::colourGreen, StringId::colourBlue};
    for (int index = 0; index < 3; ++index) {
        parts_[index] = new QSpinBox(this);
        parts_[index]->setRange(0, 255);
        form->addRow(loadString(partNames[index]), parts_[index]);
        connect(parts_[index], &QSpinBox::valueChanged, this, [this] {
            setCurrent(CDisplayColors::rgb(parts_[0]->value(), parts_[1]->value(), parts_[2]->value()));
            applyToSelection();
        });
    }
    for (const NamedColour& named : colourNames)
        named_->addItem(swatchIcon(named.colour), loadString(named.nameId));
    named_->addItem(loadString(StringId::colourCustom));
    form->addRow(named_);
    connect(named_, &QComboBox::activated, this, [this](int row) {
        if (row >= customRow)
            return;
        setCurrent(colourNames[row].colour);
        applyToSelection();
    });
    swatch_->setMinimumSize(48, 32);
    form->addRow(swatch_);
    connect(swatch_, &QPushButton::clicked, this, &TraceColoursDialog::pickColour);
    connect(defaults_, &QPushButton::clicked, this, &TraceColoursDialog::restoreDefaults);
    connect(list_, &QListWidget::itemSelectionChanged, this, &TraceColoursDialog::takeSelection);

    QDialogButtonBox* buttons = okCancelButtons(*this);
    buttons->addButton(defaults_, QDialogButtonBox::ResetRole);
    auto* columns = new QHBoxLayout;
    columns->addWidget(list_);
    columns->addLayout(form);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    if (!entries_.isEmpty())
        list_->setCurrentRow(0);
    showCurrent();
}

QList<quint32> TraceColoursDialog::colours() const
{
    QList<quint32> result;
    for (const TraceColourEntry& entry : entries_)
        result.append(entry.colour);
    return result;
}

void TraceColoursDialog::takeSelection()
{
    const QModelIndexList selected = list_->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const quint32 first = entries_[selected.first().row()].colour;
    for (const QModelIndex& index : selected)
        if (entries_[index.row()].colour != first)
            return; // the entries differ: the current colour stays as it was
    setCurrent(first);
}

void TraceColoursDialog::setCurrent(quint32 colour)
{
    current_ = colour;
    showCurrent();
}

void TraceColoursDialog::applyToSelection()
{
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) {
        entries_[index.row()].colour = current_;
        showEntry(index.row());
    }
}

void TraceColoursDialog::restoreDefaults()
{
    for (int row = 0; row < entries_.size(); ++row) {
        entries_[row].colour = entries_[row].defaultColour;
        showEntry(row);
    }
    takeSelection();
}

void TraceColoursDialog::pickColour()
{
    for (int index = 0; index < customColourCount; ++index)
        QColorDialog::setCustomColor(
            index, toQColor(quint32(SettingsStore::readInt(customColoursSection, customColourKey(index), 0xFFFFFF))));
    QColorDialog picker(toQColor(current_), this);
    if (picker.exec() != QDialog::Accepted)
        return;
    for (int index = 0; index < customColourCount; ++index)
        SettingsStore::writeInt(customColoursSection, customColourKey(index),
                                int(fromQColor(QColorDialog::customColor(index))));
    setCurrent(fromQColor(picker.selectedColor()));
    applyToSelection();
}

void TraceColoursDialog::showCurrent()
{
    const int parts[3] = {int(current_ & 0xFF), int((current_ >> 8) & 0xFF), int((current_ >> 16) & 0xFF)};
    for (int index = 0; index < 3; ++index) {
        const QSignalBlocker quiet(parts_[index]);
        parts_[index]->setValue(parts[index]);
    }
    int row = customRow;
    for (int named = 0; named < customRow; ++named)
        if (colourNames[named].colour == current_)
            row = named;
    named_->setCurrentIndex(row);
    swatch_->setIcon(swatchIcon(current_));
    swatch_->setIconSize(swatch_->minimumSize() - QSize(8, 8));
}

void TraceColoursDialog::showEntry(int row)
{
    list_->item(row)->setIcon(swatchIcon(entries_[row].colour));
}

bool EditTraceColours(CBaseInstDoc& document, QWidget* parent)
{
    CDisplayColors& colours = document.DisplayColors();
    QList<TraceColourEntry> entries;
    for (const CDisplayColors::EditableSlot& editable : CDisplayColors::editableSlots())
        entries.append({loadString(CDisplayColors::labelId(editable.slot)), colours.color(editable.slot),
                        CDisplayColors::defaultColor(editable.slot)});
    TraceColoursDialog dialog(entries, parent);
    centreOverOwner(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QList<quint32> chosen = dialog.colours();
    for (qsizetype index = 0; index < chosen.size(); ++index)
        colours.setCurrent(CDisplayColors::editableSlots()[size_t(index)].slot, chosen[index]);
    document.NotifyColoursChanged();
    return true;
}
