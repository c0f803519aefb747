/*
 * Presents the configuration as table rows and turns edits of those rows back into configuration
 * changes. An edit passes from setData to apply, which sorts it by field or by slot kind, and is
 * then announced through the document. The document's announcements lead to takeConfiguration,
 * which builds a fresh set of rows and either resets the model or reports changed data. Rows are
 * therefore not patched after an edit; the configuration stays the one source of what is shown.
 * Item positions must agree with the lists that ConfigurationSlots builds, because a choice
 * travels as a bare index.
 */
#include "document/configurationfieldsmodel.h"

#include "common/formatting.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/configurationediting.h"
#include "document/documentnotifications.h"
#include "document/instrumentsetters.h"
#include "measurement/catalogueoptions.h"
#include "measurement/cinstconfig.h"
#include "measurement/measurementtexts.h"
#include "reader/cinstreader.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Fn = MeasurementFunction;
using ConfigurationSlots::Kind;

namespace {

using Field = ConfigurationFieldsModel::Field;

// The test is a range, so it depends on the numeric order of the function constants: what is
// numbered between the two bounds counts as having an alarm.
bool alarmFunction(int f)
{
    return f >= Fn::DcTwoWireManual && f <= Fn::DcTwoWireCompensation;
}

// The S terminal's noise input is offered only where the S plug matters and no result waits.
bool offersNoiseInput(const CInstConfig& c, int f)
{
    return !c.bResultPending && f > Fn::DcTwoWireCompensation && f != Fn::AcCouplingTwoPole && f != Fn::TwoClamp;
}

// A distance as the form shows it: to 1/1000, three significant digits, "- - -" for none.
QString distanceText(double value)
{
    // Rounding comes first so that tiny values count as none: 0.0004 becomes 0 and shows the
    // placeholder, while 0.0006 becomes 0.001 and is formatted as a number. 12.34 then gets one
    // decimal and 123.4 gets none.
    const double rounded = std::round(value * 1000) / 1000;
    if (rounded == 0)
        return loadString(StringId::noValue);
    const double magnitude = std::fabs(rounded);
    return FormatFixed(rounded, magnitude < 10 ? 2 : magnitude < 100 ? 1 : 0, false);
}

QString sweptFrequenciesText(const CInstConfig& c)
{
    // The walk starts at 0 and asks for the next selected frequency above the last one; 0 as an
    // answer ends it. With nothing selected the list after the colon is empty.
    QStringList frequencies;
    for (int hz = c.nextSweptFrequencyAbove(0); hz != 0; hz = c.nextSweptFrequencyAbove(hz))
        frequencies << QStringLiteral(" %1").arg(hz);
    return loadString(StringId::sweptFrequencies) + u':' + frequencies.join(u',');
}

// A number typed or chosen: a number, or a text in the user's form or the C form; none otherwise.
std::optional<double> numberOf(const QVariant& value)
{
    // The user's locale is tried before the C form, and the order decides ambiguous texts: under
    // German settings "1.234" is read as 1234, not as 1.234.
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        double number = QLocale().toDouble(value.toString().trimmed(), &ok);
        if (!ok)
            number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

bool flagOf(const QVariant& value, int role)
{
    // A check state arrives as a number in which partially checked is 1. Comparing with
    // Qt::Checked makes that count as off, where a plain toBool would turn it on.
    return role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toBool();
}

} // namespace

// The document is held by reference and must outlive the model. Starting with Fn::none tells the
// first takeConfiguration that no function was shown before, so it keeps the distances already
// stored.
ConfigurationFieldsModel::ConfigurationFieldsModel(ConfigurationEditing& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), shownFunction_(Fn::none)
{
    DocumentNotifications& n = document_.Notifications();
    // The four signals share one slot because each of them can change texts, choices or which
    // fields may be edited. The loop needs them to have the same signature.
    for (auto signal : {&DocumentNotifications::configurationChanged, &DocumentNotifications::measurementModeChanged,
                        &DocumentNotifications::clockChanged, &DocumentNotifications::linkStateChanged})
        connect(&n, signal, this, &ConfigurationFieldsModel::takeConfiguration);
    takeConfiguration();
}

int ConfigurationFieldsModel::rowOf(Field field) const
{
    const auto found = std::find_if(rows_.begin(), rows_.end(), [field](const Row& row) { return row.field == field; });
    return found == rows_.end() ? -1 : int(found - rows_.begin());
}

int ConfigurationFieldsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ConfigurationFieldsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ConfigurationFieldsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = rows_[size_t(index.row())];
    // The field and the slot kind are answered before the column is looked at, so a view can ask
    // either column of a row which field it belongs to.
    if (role == FieldRole)
        return int(row.field);
    if (role == SlotKindRole)
        return int(row.slotKind);
    if (index.column() == LabelColumn)
        return role == Qt::DisplayRole ? QVariant(row.label) : QVariant();
    switch (role) {
    case Qt::DisplayRole: return row.text;
    case Qt::EditRole: return row.edit;
    case Qt::CheckStateRole:
        // Rows without a check box return an invalid value here; returning Unchecked would make
        // views draw a box for them.
        return row.checkable ? QVariant(row.edit.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();
    case ChoicesRole: return row.choices.isEmpty() ? QVariant() : QVariant(row.choices);
    default: return {};
    }
}

Qt::ItemFlags ConfigurationFieldsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Row& row = rows_[size_t(index.row())];
    // A checkable row gets the check box flag in place of the editable flag, so views toggle it
    // and open no text editor.
    if (index.column() == ValueColumn && row.editable)
        result |= row.checkable ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return result;
}

bool ConfigurationFieldsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid) || index.column() != ValueColumn)
        return false;
    // The row is copied, not referenced: if a setter called by apply leads to an announcement,
    // takeConfiguration replaces rows_ while the row is still in use.
    const Row row = rows_[size_t(index.row())];
    // A checkable row accepts a check state or a plain flag; other rows accept only EditRole. A
    // read-only row, a role that does not fit or a value refused by apply returns false and
    // announces nothing.
    const bool fits = row.checkable ? (role == Qt::CheckStateRole || role == Qt::EditRole) : role == Qt::EditRole;
    if (!row.editable || !fits || !apply(row, role == Qt::CheckStateRole ? QVariant(flagOf(value, role)) : value))
        return false;
    // Every view of the configuration follows, this model among them.
    document_.NotifyConfigurationChanged();
    return true;
}

QHash<int, QByteArray> ConfigurationFieldsModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(FieldRole, "field");
    names.insert(ChoicesRole, "choices");
    names.insert(SlotKindRole, "slotKind");
    return names;
}

bool ConfigurationFieldsModel::measuring() const
{
    // Either sign is enough: a result still awaited in the configuration or a measurement the
    // reader has started.
    return document_.Configuration().bResultPending || document_.Reader().HasStartedMeasurement();
}

void ConfigurationFieldsModel::takeConfiguration()
{
    CInstConfig& c = document_.Configuration();
    const int f = c.effectiveFunction();
    // This has to come before buildRows so that the new rows already show the cleared distances.
    // Changes within the same function leave the distances alone.
    if (f != shownFunction_) {
        // Distances belong to the function they were entered for.
        if (shownFunction_ != Fn::none) {
            c.fDistanceDMeters = 0;
            c.fDistanceAMeters = 0;
        }
        shownFunction_ = f;
    }
    std::vector<Row> rows = buildRows();
    // Rows count as the same when field and slot kind match in order and number. Labels, texts and
    // choices may differ, since a data change covers them. Avoiding the reset matters because a
    // reset makes views drop their selection and open editors.
    const bool sameFields =
        std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(),
                   [](const Row& a, const Row& b) { return a.field == b.field && a.slotKind == b.slotKind; });
    if (!sameFields) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    rows_ = std::move(rows);
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Building is not free of side effects: it can replace the stored frequency and it updates needsD_
// and needsA_. Rows are added in the order of the Field values.
std::vector<ConfigurationFieldsModel::Row> ConfigurationFieldsModel::buildRows()
{
    CInstConfig& c = document_.Configuration();
    const int f = c.effectiveFunction();
    const bool running = measuring();
    const CatalogueOptions options = CatalogueOptions::of(c);
    std::vector<Row> rows;
    // The returned reference is valid only until the next row is added, because the vector may
    // move its rows. The helpers below use it at once.
    auto add = [&rows](Field field, QString label, QString text, QVariant edit, bool editable) -> Row& {
        Row row;
        row.field = field;
        row.label = std::move(label);
        row.text = std::move(text);
        row.edit = std::move(edit);
        row.editable = editable;
        rows.push_back(std::move(row));
        return rows.back();
    };
    auto addChoices = [&add](Field field, QString label, QStringList choices, int item, bool editable) {
        // QStringList::value returns an empty text for an index outside the list, so a selected
        // item of -1 shows a blank value. The text must be taken before the choices are moved into
        // the row.
        Row& row = add(field, std::move(label), choices.value(item), item, editable);
        row.choices = std::move(choices);
    };
    auto addFlag = [&add](Field field, QString label, bool on, bool editable) {
        Row& row = add(field, std::move(label), loadString(on ? StringId::yes : StringId::no), on, editable);
        row.checkable = true;
    };

    addChoices(Field::Buzzer, loadString(StringId::buzzerLabel),
               {loadString(StringId::buzzerOff), loadString(StringId::buzzerOn)}, c.SystBeeperStatus ? 1 : 0, true);
    if (alarmFunction(f)) {
        addFlag(Field::AlarmEnabled, loadString(StringId::alarmLabel), c.bAlarmEnabled, !running);
        addChoices(Field::AlarmDirection, QString(), {QStringLiteral(">"), QStringLiteral("<")},
                   c.bAlarmIsLessThan ? 1 : 0, !running);
        // Only the shown number is limited; the configuration keeps its value until the user
        // enters a new limit.
        const int limit = std::clamp(c.nAlarmLimitOhms, int(alarmLimitMin), int(alarmLimitMax));
        add(Field::AlarmLimit, QString(), QStringLiteral("%1 %2").arg(limit).arg(loadString(UnitId::ohm)), limit,
            !running);
    }
    add(Field::FunctionName, QString(), loadString(ParameterCatalogue::functionNameId(f, options)), {}, false);
    add(Field::MeasurementState, QString(), running ? loadString(StringId::measuring) : QString(), running, false);

    // Unused slots make no row, yet the others keep their slot number in the field: a kind in slot
    // 2 is always Field::Slot0 + 2, whatever rows come before it.
    const ConfigurationSlots::Layout layout = ConfigurationSlots::layoutFor(c);
    for (int slot = 0; slot < ConfigurationSlots::slotCount; ++slot) {
        const Kind kind = layout.kinds[size_t(slot)];
        if (kind == Kind::Unused)
            continue;
        // A stored frequency that the function's list cannot match is replaced by the default, but
        // only when neither a sweep nor the automatic choice is in force and the list has entries.
        // It must happen before selectedItem is asked, so that the selected item and nFreq agree.
        if (kind == Kind::Frequency && !(c.bUseSweep && ConfigurationSlots::offersSweep(f))
            && !(c.bAutoMode && ConfigurationSlots::offersAutomatic(c, f)) && c.frequencyCount(f) > 0
            && c.nearestFrequencyIndex(f, c.nFreq) < 0)
            c.nFreq = c.listFrequencyAt(f, ConfigurationSlots::defaultFrequencyIndex(c, f));
        // A sweep switches the long measurement on in applySweep, so the resistor choice is locked
        // for as long as the sweep is used.
        const bool slotEditable = !running && !(kind == Kind::SampleResistor && c.bUseSweep);
        // Both calls must get the same running flag: during a manual DC measurement the direction
        // list shrinks from three items to two and the selected index shifts with it.
        addChoices(Field(int(Field::Slot0) + slot), QString(),
                   ConfigurationSlots::items(c, kind, running, !options.wireVocabulary),
                   ConfigurationSlots::selectedItem(c, kind, running), slotEditable);
        // The slot kind is what apply later uses to route an edit, and what takeConfiguration
        // compares to notice that a slot has changed its meaning.
        rows.back().slotKind = kind;
    }

    // The question is put only when no measurement runs; otherwise the last answer still decides
    // whether the two distance rows can be edited.
    if (!running) {
        const CInstConfig::DistanceNeeds needs = c.distancesNeeded(true);
        needsD_ = needs.d;
        needsA_ = needs.a;
    }
    const QString unit = loadString(c.UnitsAreMetric ? UnitId::metres : UnitId::feet);
    const double maximum = c.UnitsAreMetric ? InstConfigFields::maxDistanceMetric : InstConfigFields::maxDistanceFeet;
    // The limit is in the unit on display, so it is applied to the converted value and not to the
    // stored metres.
    const double d = std::min(c.distanceDDisplay(), maximum);
    add(Field::DistanceD, loadString(StringId::distanceDLabel), distanceText(d) + u' ' + unit, d, needsD_);
    add(Field::DistanceA, loadString(StringId::distanceALabel), distanceText(c.distanceADisplay()) + u' ' + unit,
        c.distanceADisplay(), needsA_);

    if (!c.bUseSweep && !c.bAutoMode)
        addFlag(Field::Smoothing, loadString(StringId::smoothingLabel), c.bUsesSmoothing, true);
    if (alarmFunction(f))
        add(Field::LeadCompensation, loadString(StringId::leadCompensationLabel),
            QStringLiteral("%1 %2").arg(c.nLeadCompensationMilliOhms).arg(loadString(StringId::milliohms)),
            c.nLeadCompensationMilliOhms, false);
    if (offersNoiseInput(c, f))
        addChoices(Field::NoiseInput, QString(), {loadString(StringId::noiseInputH), loadString(StringId::noiseInputS)},
                   c.bUIN_S_Plug ? 1 : 0, true);
    if (ConfigurationSlots::offersSweep(f))
        add(Field::SweptFrequencies, QString(), sweptFrequenciesText(c), {}, false);
    return rows;
}

// Returns false for a value the field cannot take, which keeps setData from announcing a change.
// Both the number and the choice index are worked out up front, though a given field uses just one
// reading.
bool ConfigurationFieldsModel::apply(const Row& row, const QVariant& value)
{
    InstrumentSetters& setters = document_.Setters();
    const std::optional<double> number = numberOf(value);
    // Fractions are cut off, so 2.7 means item 2. A value that is no number becomes -1 and fails
    // the range check below.
    const int item = number ? int(*number) : -1;
    const bool choiceValid = item >= 0 && item < row.choices.size();
    switch (row.field) {
    case Field::Buzzer:
        if (!choiceValid)
            return false;
        setters.SetBeeper(item == 1);
        return true;
    case Field::AlarmEnabled: setters.SetAlarmEnabled(value.toBool()); return true;
    case Field::AlarmDirection:
        if (!choiceValid)
            return false;
        setters.SetAlarmAbove(item == 0);
        return true;
    // Limiting happens before the conversion to int: 1500 gives 999, 0 gives 1 and 12.7 gives 12.
    case Field::AlarmLimit:
        // An unreadable limit counts as 1; the limit stays within 1..999.
        setters.SetAlarmLimit(int(std::clamp(number.value_or(alarmLimitMin), alarmLimitMin, alarmLimitMax)));
        return true;
    // A text that is no number stores 0, which the form shows as no distance.
    case Field::DistanceD:
    case Field::DistanceA: setDistance(row.field == Field::DistanceD, number.value_or(0)); return true;
    case Field::Smoothing: setters.SetSmoothing(value.toBool()); return true;
    case Field::NoiseInput:
        if (!choiceValid)
            return false;
        setters.SetSPlug(item == 1);
        return true;
    default: break;
    }
    // Slot rows have no case of their own and arrive here. Fields that merely inform, such as the
    // function name, carry Kind::Unused and are refused.
    if (row.slotKind == Kind::Unused || !choiceValid)
        return false;
    applySlot(row.slotKind, item);
    return true;
}

void ConfigurationFieldsModel::applySlot(Kind kind, int item)
{
    CInstConfig& c = document_.Configuration();
    InstrumentSetters& setters = document_.Setters();
    const int f = c.effectiveFunction();
    switch (kind) {
    case Kind::Unused: return;
    case Kind::Wiring:
        // Like most cases here, this calls the setter only when the choice differs from the
        // configuration, so choosing the current item again sends nothing.
        if ((item == 1) != c.b4Pole)
            setters.SetFourPole(item == 1);
        return;
    case Kind::Direction: {
        // The length of the list tells which numbering the item uses. Three items mean 0
        // automatic, 1 plus, 2 minus; two items mean 0 plus, 1 minus.
        const bool reduced = ConfigurationSlots::items(c, kind, measuring(), true).size() == 2;
        if (!reduced && item == 0) {
            if ((f == Fn::DcTwoWireManual || f == Fn::DcFourWireManual) && !c.bAutoMode)
                setters.SetAutoMode(true);
            return;
        }
        // A chosen direction ends the automatic mode even when it is the direction already set.
        const bool plus = reduced ? item == 0 : item == 1;
        if (c.bAutoMode)
            setters.SetAutoMode(false);
        if (plus != c.bDCPlusDirection)
            setters.SetDcPlusDirection(plus);
        return;
    }
    case Kind::Frequency: selectFrequency(item); return;
    case Kind::SampleResistor:
        if ((item == 1) != c.bLongMeasurement)
            setters.SetLongMeasurement(item == 1);
        return;
    case Kind::TestVoltage:
        // Item 0 stands for 16 and item 1 for 32, so the comparison with 32 tells whether the
        // choice is already in force.
        if ((item == 1) != (c.nUVAR == 32))
            setters.SetTestVoltage(item == 1);
        return;
    case Kind::Calculation:
        // The calculation is not a separate setting but follows from the function: item 0 matters
        // only under Wenner and item 1 only under Schlumberger. Other combinations are already as
        // chosen.
        if (f == Fn::FourPoleWenner && item == 0)
            setters.SetSchlumberger(true);
        else if (f == Fn::FourPoleSchlumberger && item == 1)
            setters.SetSchlumberger(false);
        return;
    // Items count from 0 and turns from 1; sensitivity runs from -1, so items 0, 1 and 2 become
    // -1, 0 and 1. selectedItem makes the opposite shifts.
    case Kind::Turns: setters.SetFlexTurns(item + 1); return;
    case Kind::Sensitivity: setters.SetFlexSensitivity(item - 1); return;
    case Kind::Inputs: setters.SetFlexInputs(ConfigurationSlots::inputPattern(item)); return;
    }
}

// The list may begin with the sweep and then the automatic entry, and each block removes its entry
// from the count. With both offered, item 3 becomes 2, then 1, and picks the second frequency of
// the list.
void ConfigurationFieldsModel::selectFrequency(int item)
{
    CInstConfig& c = document_.Configuration();
    InstrumentSetters& setters = document_.Setters();
    const int f = c.effectiveFunction();
    if (ConfigurationSlots::offersSweep(f)) {
        if (item == 0) {
            if (!c.bUseSweep)
                applySweep(true);
            return;
        }
        // Any entry other than the sweep ends the sweep, the automatic one included, before the
        // rest is examined.
        if (c.bUseSweep)
            applySweep(false);
        --item;
    }
    if (ConfigurationSlots::offersAutomatic(c, f)) {
        if (item == 0) {
            if (!c.bAutoMode)
                setters.SetAutoMode(true);
            return;
        }
        if (c.bAutoMode)
            setters.SetAutoMode(false);
        --item;
    }
    const int hz = c.listFrequencyAt(f, item);
    // A started measurement keeps its frequency, and an unchanged one is not sent again.
    if (hz != c.nFreq && !document_.Reader().HasStartedMeasurement())
        setters.SetFrequency(hz, false);
}

void ConfigurationFieldsModel::applySweep(bool selected)
{
    CInstConfig& c = document_.Configuration();
    InstrumentSetters& setters = document_.Setters();
    // A sweep needs at least one frequency, so an empty selection is filled with the default
    // before the flag is set.
    if (selected && c.nextSweptFrequencyAbove(0) == 0)
        c.defaultSweepSelection();
    // The flag is set directly in the configuration; setData announces it afterwards. Switching
    // the sweep off stops here and leaves the long measurement and the frequency as they are.
    c.bUseSweep = selected;
    if (!selected)
        return;
    if (!c.bLongMeasurement)
        setters.SetLongMeasurement(true);
    if (!document_.Reader().HasStartedMeasurement()) {
        // The sweep starts from its lowest selected frequency. If the selection is still empty,
        // the first entry of the function's list is used.
        const int first = c.nextSweptFrequencyAbove(0);
        setters.SetFrequency(first != 0 ? first : c.listFrequencyAt(c.effectiveFunction(), 0), false);
    }
}

// The entry is in the unit on display and is converted before it is stored in metres. No setter is
// involved.
void ConfigurationFieldsModel::setDistance(bool isD, double displayValue)
{
    CInstConfig& c = document_.Configuration();
    (isD ? c.fDistanceDMeters : c.fDistanceAMeters) = c.fromDisplayUnits(displayValue);
}
