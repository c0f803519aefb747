/*
 * Shows the instrument's settings as a form and writes the user's changes back.
 * ConfigurationFieldsModel stands between the two: its reset makes rebuild() create one control
 * per row, a data change makes refresh() show the values again, and the controls answer with
 * setData(). Entry n of controls_ belongs to row n of the model, which makeControl(), showValue()
 * and typed() depend on. Loading a file, a new sweep table and an entered lead compensation change
 * the configuration directly and then call NotifyConfigurationChanged().
 */
#include "views/cinstviewconfig.h"

#include "common/messages.h"
#include "common/settingskeys.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "common/userprompts.h"
#include "document/configurationediting.h"
#include "document/documentnotifications.h"
#include "measurement/cinstconfig.h"
#include "measurement/crealtimedata.h"
#include "reader/cinstreader.h"
#include "storage/storefiles.h"
#include "views/cchangeleadcomp.h"
#include "views/cconfigsweeptable.h"
#include "views/connectiondiagram.h"
#include "views/measuringindicator.h"
#include "views/noisevoltagetext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Field = ConfigurationFieldsModel::Field;
constexpr int alarmLimitDigits = 3;

bool isDistance(Field field)
{
    return field == Field::DistanceD || field == Field::DistanceA;
}

// Typed fields keep their edit while locked, so the form need not rebuild when a measurement ends.
bool isTyped(Field field)
{
    return field == Field::AlarmLimit || isDistance(field);
}

// A typed field's text is its number and its unit: the edit takes the number, a label the unit.
QString numberPart(const QString& text)
{
    // Cuts at the last space: "1 250 m" gives "1 250" here and "m" in unitPart(). A text without a
    // space counts wholly as unit and leaves the number empty.
    return text.section(u' ', 0, -2);
}

QString unitPart(const QString& text)
{
    return text.section(u' ', -1);
}

FileDialogRequest configurationDialog(const QString& folder)
{
    FileDialogRequest request;
    request.filter = StoreFiles::dialogFilter(loadString(StringId::configurationFilter));
    request.defaultExtension = loadString(StringId::configurationExtension);
    request.initialFolder = folder;
    return request;
}

} // namespace

CInstViewConfig::CInstViewConfig(ConfigurationEditing& document, QWidget* parent)
    : QWidget(parent), document_(document), model_(document)
{
    setWindowTitle(loadString(StringId::configurationTitle));
    // A small window scrolls rather than squeezing the fields.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    layout_ = new QVBoxLayout(content);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto* buttons = new QHBoxLayout;
    loadButton_ = new QPushButton(loadString(StringId::loadConfiguration), this);
    saveButton_ = new QPushButton(loadString(StringId::saveConfiguration), this);
    clockButton_ = new QPushButton(loadString(StringId::setInstrumentClock), this);
    for (QPushButton* button : {loadButton_, saveButton_, clockButton_})
        buttons->addWidget(button);
    layout_->addLayout(buttons);
    auto* tables = new QHBoxLayout;
    sweepButton_ = new QPushButton(loadString(StringId::sweepTableButton), this);
    leadButton_ = new QPushButton(loadString(StringId::changeLeadCompensation), this);
    tables->addWidget(sweepButton_);
    tables->addWidget(leadButton_);
    tables->addStretch();
    noiseLabel_ = new QLabel(noNoiseVoltageText(), this);
    tables->addWidget(noiseLabel_);
    indicator_ = new MeasuringIndicator(this);
    indicator_->hide();
    tables->addWidget(indicator_);
    layout_->addLayout(tables);
    diagram_ = new ConnectionDiagram(this);
    layout_->addWidget(diagram_);
    // The layout now holds the buttons at 0, the tables row at 1, the diagram at 2 and this
    // stretch at 3. rebuild() inserts the fields at 3, so that index has to move if an item is
    // added above.
    layout_->addStretch();
    connect(sweepButton_, &QPushButton::clicked, this, &CInstViewConfig::openSweepTable);
    connect(leadButton_, &QPushButton::clicked, this, &CInstViewConfig::changeLeadCompensation);
    // The table the sweep dialog kept last time.
    const SweepTable::Stored stored = SweepTable::readStored();
    document_.Configuration().setSweepSelection(stored.masks.part1, stored.masks.part2);
    document_.Configuration().nInitialSweepFreq = stored.firstHz;
    connect(loadButton_, &QPushButton::clicked, this, &CInstViewConfig::loadFromFile);
    connect(saveButton_, &QPushButton::clicked, this, &CInstViewConfig::saveToFile);
    connect(clockButton_, &QPushButton::clicked, this, [this] { document_.SetInstrumentClock(); });
    connect(&document_.Notifications(), &DocumentNotifications::liveResult, this, [this](const CRealTimeData& data) {
        const CInstConfig& c = document_.Configuration();
        noiseLabel_->setText(noiseVoltageText(data, c.effectiveFunction(), c.bUIN_S_Plug, c.bOldFirmware));
    });
    // A reset may change which rows exist, so the form is built anew. A data change keeps the
    // rows; refresh() takes no range and goes through all of them.
    connect(&model_, &QAbstractItemModel::modelReset, this, &CInstViewConfig::rebuild);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &CInstViewConfig::refresh);
    rebuild();
}

QWidget* CInstViewConfig::control(Field field) const
{
    const int row = model_.rowOf(field);
    // Null for a field without a row, and for a row whose control is not built yet, as controls_
    // grows one by one during rebuild(). For a typed field this is the edit itself, not the widget
    // that also holds the unit.
    return row < 0 || size_t(row) >= controls_.size() ? nullptr : controls_[size_t(row)];
}

void CInstViewConfig::rebuild()
{
    // A rebuild may come from inside a control's own signal: the old controls go later.
    if (fields_) {
        layout_->removeWidget(fields_);
        fields_->hide();
        fields_->deleteLater();
    }
    controls_.clear();
    fields_ = new QWidget(this);
    auto* form = new QFormLayout(fields_);
    for (int row = 0; row < model_.rowCount(); ++row) {
        QWidget* control = makeControl(row);
        const QString label = model_.index(row, ConfigurationFieldsModel::LabelColumn).data().toString();
        QWidget* placed = control;
        if (qobject_cast<QLineEdit*>(control)) {
            // The unit stands beside the number.
            placed = new QWidget(fields_);
            auto* line = new QHBoxLayout(placed);
            line->setContentsMargins(0, 0, 0, 0);
            control->setParent(placed);
            line->addWidget(control);
            // showValue() finds this label as the only one under the edit's parent. If the edit
            // stood directly in fields_, the search could return the label of another row.
            line->addWidget(new QLabel(placed));
            line->addStretch();
        }
        if (label.isEmpty())
            form->addRow(placed);
        else
            form->addRow(label, placed);
    }
    // Below the buttons and the connection picture.
    layout_->insertWidget(3, fields_);
    fields_->show();
    refresh();
}

QWidget* CInstViewConfig::makeControl(int row)
{
    const QModelIndex value = model_.index(row, ConfigurationFieldsModel::ValueColumn);
    QWidget* control = nullptr;
    // The roles the model answers decide the kind of control: choices give a combo box, a check
    // state a check box, a typed field an edit, anything else a label. The tests run in that
    // order, so a row with both choices and a check state becomes a combo box.
    if (value.data(ConfigurationFieldsModel::ChoicesRole).isValid()) {
        auto* box = new QComboBox(fields_);
        // This signal also fires when code changes the index, so showValue() blocks it. An index
        // of -1 means no current item and is not a value to store. The captured row stays right
        // because a model reset replaces the controls.
        connect(box, &QComboBox::currentIndexChanged, this, [this, row](int item) {
            if (item >= 0)
                model_.setData(model_.index(row, ConfigurationFieldsModel::ValueColumn), item);
        });
        control = box;
    } else if (value.data(Qt::CheckStateRole).isValid()) {
        auto* box = new QCheckBox(fields_);
        // clicked, unlike toggled, is not sent by setChecked(), so showing a value does not write
        // it back.
        connect(box, &QCheckBox::clicked, this, [this, row](bool on) {
            model_.setData(model_.index(row, ConfigurationFieldsModel::ValueColumn), on ? Qt::Checked : Qt::Unchecked,
                           Qt::CheckStateRole);
        });
        control = box;
    } else if (const Field field = Field(value.data(ConfigurationFieldsModel::FieldRole).toInt()); isTyped(field)) {
        auto* edit = new QLineEdit(fields_);
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000.000")) * 2);
        if (field == Field::AlarmLimit)
            edit->setMaxLength(alarmLimitDigits);
        // textEdited reports typing only; the corrections typed() makes with setText() do not call
        // it again.
        connect(edit, &QLineEdit::textEdited, this, [this, row](const QString& text) { typed(row, text); });
        control = edit;
    } else {
        // The swept frequencies may be many: the text breaks rather than widening the form.
        auto* label = new QLabel(fields_);
        label->setWordWrap(true);
        control = label;
    }
    controls_.push_back(control);
    return control;
}

void CInstViewConfig::refresh()
{
    for (int row = 0; row < int(controls_.size()); ++row)
        showValue(row);
    const bool measuring = model_.index(model_.rowOf(Field::MeasurementState), ConfigurationFieldsModel::ValueColumn)
                               .data(Qt::EditRole)
                               .toBool();
    for (QPushButton* button : {loadButton_, saveButton_, clockButton_, sweepButton_, leadButton_})
        button->setEnabled(!measuring);
    // Every refresh during a measurement moves the picture on.
    indicator_->setVisible(measuring);
    // The noise text and the indicator take turns: one is hidden whenever the other is shown.
    noiseLabel_->setVisible(!measuring);
    if (measuring)
        indicator_->advance();
    sweepButton_->setVisible(model_.rowOf(Field::SweptFrequencies) >= 0);
    const CInstConfig& c = document_.Configuration();
    diagram_->setConnection(c.effectiveFunction(), c.bUseESNames);
    leadButton_->setVisible(model_.rowOf(Field::LeadCompensation) >= 0);
}

void CInstViewConfig::showValue(int row)
{
    QWidget* control = controls_[size_t(row)];
    const QModelIndex value = model_.index(row, ConfigurationFieldsModel::ValueColumn);
    const Qt::ItemFlags flags = model_.flags(value);
    // True for any control but a plain label. Labels stay enabled, or their text would turn grey.
    const bool readOnlyField = !qobject_cast<QLabel*>(control);
    if (readOnlyField)
        control->setEnabled(flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
    // What the user is working on is not overwritten: neither the control with the focus nor the
    // row typed() is storing. The enabling above comes first so that it reaches these controls
    // too.
    if (control->hasFocus() || row == editingRow_)
        return;
    const QString text = value.data().toString();
    if (auto* box = qobject_cast<QComboBox*>(control)) {
        // Without the blocker the calls below would write to the model: addItems() on an emptied
        // box makes item 0 current, and that 0 would replace the stored choice before it is read
        // at the end.
        const QSignalBlocker quiet(box);
        const QStringList choices = value.data(ConfigurationFieldsModel::ChoicesRole).toStringList();
        QStringList shown;
        for (int item = 0; item < box->count(); ++item)
            shown << box->itemText(item);
        if (shown != choices) {
            box->clear();
            box->addItems(choices);
        }
        box->setCurrentIndex(value.data(Qt::EditRole).toInt());
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setChecked(value.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(numberPart(text));
        if (auto* unit = control->parentWidget()->findChild<QLabel*>())
            unit->setText(unitPart(text));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    }
}

void CInstViewConfig::typed(int row, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(controls_[size_t(row)]);
    const QModelIndex value = model_.index(row, ConfigurationFieldsModel::ValueColumn);
    const Field field = Field(value.data(ConfigurationFieldsModel::FieldRole).toInt());
    QVariant number;
    if (field == Field::AlarmLimit) {
        // An unreadable limit counts as 1; one outside 1..999 is put right where it was typed.
        bool readable = false;
        // An empty text or "-5" is unreadable and stores 1 while the edit stays as typed. "0" is
        // readable but below the range, so the edit itself becomes "1".
        const uint typedLimit = text.toUInt(&readable);
        const uint limit = readable ? std::clamp<uint>(typedLimit, ConfigurationFieldsModel::alarmLimitMin,
                                                       ConfigurationFieldsModel::alarmLimitMax)
                                    : uint(ConfigurationFieldsModel::alarmLimitMin);
        if (readable && limit != typedLimit)
            edit->setText(QString::number(limit));
        number = limit;
    } else if (isDistance(field)) {
        // A lone decimal separator is the start of a number; anything else unreadable is none.
        const QString separator = QLocale().decimalPoint();
        bool readable = false;
        // The user's locale is tried first, then the C locale: where the comma is the decimal
        // separator, "1,5" is read by the first and "1.5" by the second.
        double distance = QLocale().toDouble(text, &readable);
        if (!readable)
            distance = QLocale::c().toDouble(text, &readable);
        if (text == separator || text == QStringLiteral(".")) {
            // A typed "." becomes "0." with the cursor at its end, so that a following 5 gives
            // "0.5". This case is tested first because a lone separator is unreadable too and
            // would otherwise be replaced below.
            edit->setText(u'0' + text);
            edit->setCursorPosition(int(edit->text().size()));
            distance = 0;
        } else if (!readable) {
            // An emptied field comes here too, as an empty text is no number.
            edit->setText(loadString(StringId::noValue));
            distance = 0;
        }
        number = distance;
    } else {
        number = text;
    }
    // The text stays as typed while the model announces the change.
    editingRow_ = row;
    model_.setData(value, number);
    // No row is numbered -1, so from here showValue() renews this row as well once it has lost the
    // focus.
    editingRow_ = -1;
}

QString CInstViewConfig::configurationFolder() const
{
    const QString folder = SettingsKeys::InstConfigDirectory.read();
    if (folder.isEmpty())
        return {};
    // A subfolder with the product's name is offered if it exists. A base folder without it gives
    // an empty result, just like an empty setting.
    const QString ours = QDir(folder).filePath(loadString(StringId::productName));
    return QDir(ours).exists() ? ours : QString();
}

bool CInstViewConfig::saveToFile()
{
    const std::optional<StoreFiles::ChosenFile> chosen =
        StoreFiles::askSaveFile(configurationDialog(configurationFolder()));
    if (!chosen)
        return false;
    // The old file stays whole until the new one is completely written.
    QSaveFile file(chosen->path);
    if (file.open(QIODevice::WriteOnly)) {
        // A failed write is remembered by QSaveFile and makes commit() return false, which leads
        // to the message below.
        document_.Configuration().saveToArchive(file, false);
        if (file.commit())
            return true;
    }
    ShowMessage(StoreFiles::fillText(StringId::cannotWrite, {chosen->path}), MessageFlags::IconError);
    return false;
}

bool CInstViewConfig::loadFromFile()
{
    UserPrompts* prompts = userPrompts();
    // Without a prompts object there is nobody to ask, which counts as cancelled.
    const std::optional<QString> chosen =
        prompts ? prompts->askOpenFile(configurationDialog(configurationFolder())) : std::nullopt;
    if (!chosen)
        return false;
    QFile file(*chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(StoreFiles::fillText(StringId::cannotRead, {*chosen}), MessageFlags::IconError);
        return false;
    }
    // A file of another series is refused (and said so) by the configuration itself.
    const bool loaded = document_.Configuration().loadFromArchive(file, false);
    // Sent after a failed load as well, so that listeners follow whatever the configuration holds
    // now.
    document_.NotifyConfigurationChanged();
    return loaded;
}

QStringList CInstViewConfig::printedLines() const
{
    const auto value = [this](Field field, int role) {
        return model_.index(model_.rowOf(field), ConfigurationFieldsModel::ValueColumn).data(role);
    };
    const auto label = [this](Field field) {
        return model_.index(model_.rowOf(field), ConfigurationFieldsModel::LabelColumn).data().toString();
    };
    const auto yesNo = [](bool on) { return loadString(on ? StringId::yes : StringId::no); };
    QStringList lines;
    lines << label(Field::Buzzer) + u' ' + yesNo(value(Field::Buzzer, Qt::EditRole).toInt() == 1);
    for (int slot = 0; slot < ConfigurationSlots::slotCount; ++slot) {
        // Slot0 and the slot fields after it must stay consecutive in the enum: slot 2 is reached
        // as Slot0 + 2. A slot without a row is left out.
        const Field field = Field(int(Field::Slot0) + slot);
        if (model_.rowOf(field) >= 0)
            lines << value(field, Qt::DisplayRole).toString();
    }
    lines << value(Field::FunctionName, Qt::DisplayRole).toString();
    for (Field distance : {Field::DistanceD, Field::DistanceA}) {
        // The number is formatted anew with four decimals, 12.5 as 12.5000 with the locale's
        // separator; the unit is taken from the displayed text.
        const double shown = value(distance, Qt::EditRole).toDouble();
        lines << label(distance) + u' ' + QLocale().toString(shown, 'f', 4) + u' '
                + unitPart(value(distance, Qt::DisplayRole).toString());
    }
    if (model_.rowOf(Field::AlarmEnabled) >= 0) {
        lines << label(Field::AlarmEnabled) + u' ' + yesNo(value(Field::AlarmEnabled, Qt::EditRole).toBool()) + u' '
                + value(Field::AlarmDirection, Qt::DisplayRole).toString();
        lines << value(Field::AlarmLimit, Qt::DisplayRole).toString();
    }
    return lines;
}

void CInstViewConfig::print(QPainter& painter, const QRect& page)
{
    const int lineHeight = painter.fontMetrics().height();
    // drawText() takes y as the baseline, so the first line starts one line height down. With a
    // height of 20 and a page from 0 to 99, lines land at 20, 40, 60 and 80; 100 is past the
    // bottom, and the rest is dropped rather than carried to another page.
    int y = page.top() + lineHeight;
    for (const QString& line : printedLines()) {
        if (y > page.bottom())
            break;
        painter.drawText(page.left(), y, line);
        y += lineHeight;
    }
}

void CInstViewConfig::openSweepTable()
{
    CConfigSweepTable dialog(document_, document_.Configuration().effectiveFunction(), this);
    if (dialog.exec() == QDialog::Accepted)
        takeSweepTable(dialog.table());
}

void CInstViewConfig::takeSweepTable(const SweepTable& table)
{
    CInstConfig& c = document_.Configuration();
    const SweepTable::Masks masks = table.masksFromSelection();
    // The selection is in place before a slot is switched to the sweep, so that a reaction to the
    // switch already finds the new frequencies.
    c.setSweepSelection(masks.part1, masks.part2);
    c.nInitialSweepFreq = table.firstFrequency();
    // The sweep is the frequency slot's first item.
    for (int slot = 0; slot < ConfigurationSlots::slotCount && !c.bUseSweep; ++slot) {
        // The loop ends once bUseSweep is set and does not start when it already is. A slot
        // without a row gives a negative row, which the test below passes over.
        const int row = model_.rowOf(Field(int(Field::Slot0) + slot));
        const QModelIndex value = model_.index(row, ConfigurationFieldsModel::ValueColumn);
        if (row >= 0
            && value.data(ConfigurationFieldsModel::SlotKindRole).toInt() == int(ConfigurationSlots::Kind::Frequency))
            model_.setData(value, 0);
    }
    // The masks and the first frequency were set past the model, so the change is announced here
    // even if no slot was touched.
    document_.NotifyConfigurationChanged();
}

void CInstViewConfig::changeLeadCompensation()
{
    const CInstConfig& c = document_.Configuration();
    CChangeLeadComp dialog(c.nLeadCompensationMilliOhms, !c.bOldFirmware, this);
    if (dialog.exec() == QDialog::Accepted)
        takeLeadCompensation(dialog);
}

void CInstViewConfig::takeLeadCompensation(const CChangeLeadComp& dialog)
{
    CInstConfig& c = document_.Configuration();
    // On this path milliOhms() is not read. The function has to be set before the start, since
    // StartMeasurement() takes none as argument.
    if (dialog.measured()) {
        // The result of this measurement becomes the compensation, then DC two-wire follows.
        c.setFunction(MeasurementFunction::DcTwoWireCompensation, true);
        document_.StartMeasurement();
        return;
    }
    c.nLeadCompensationMilliOhms = dialog.milliOhms();
    // Neither this call nor the next passes the value on, so it has to be in the configuration
    // before them.
    document_.Reader().WriteConfigurationSoon();
    document_.NotifyConfigurationChanged();
}
