/*
 * Checks the table model behind the configuration form: which fields it shows for a measurement
 * function, what their cells hold, and how edits reach the document's configuration. The fixture
 * builds a document, a model on it and a Qt model tester that watches the model throughout. Edits
 * go in through setData and are checked in the configuration or the reader's queue; changes in the
 * other direction come from setFunction, or from direct writes to the configuration followed by
 * NotifyConfigurationChanged, without which the model is not told of them.
 */
#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/cinstdoc.h"
#include "document/configurationfieldsmodel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <memory>

namespace {

using Field = ConfigurationFieldsModel::Field;
using Kind = ConfigurationSlots::Kind;
// Slot fields are numbered in sequence from Slot0, so adding 1 gives slot 1. The same row holds
// the current direction in the DC function and the frequency in the three-pole one.
constexpr Field directionSlot = Field(int(Field::Slot0) + 1);
constexpr Field frequencySlot = directionSlot; // slot 1 of the AC functions

class ConfigurationFieldsModelTest : public ::testing::Test {
protected:
    // The instrument model and function are set before the fields model is built, so it starts
    // with the rows of the manual two-wire DC function. With Fatal reporting, a broken rule of the
    // Qt model interface aborts the run at the change that caused it.
    ConfigurationFieldsModelTest()
    {
        config().setModel(5712);
        config().setFunction(MeasurementFunction::DcTwoWireManual, false);
        model = std::make_unique<ConfigurationFieldsModel>(doc);
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    CInstConfig& config() { return doc.Configuration(); }
    // Collects the fields in row order, so comparing the result checks their order as well as
    // their presence.
    QList<Field> fields() const
    {
        QList<Field> shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown << Field(model->index(row, 0).data(ConfigurationFieldsModel::FieldRole).toInt());
        return shown;
    }
    // The row is looked up on each call because a change of function moves it: DistanceD is row 8
    // in the two-wire DC function and row 6 in the three-pole one.
    QModelIndex value(Field field) const
    {
        return model->index(model->rowOf(field), ConfigurationFieldsModel::ValueColumn);
    }
    bool set(Field field, const QVariant& v) { return model->setData(value(field), v); }
    void select(int function) { config().setFunction(function, false); }

    // Members are destroyed in reverse order: the tester goes before the model it watches, and the
    // model before the document it was built on.
    CInstDoc doc;
    std::unique_ptr<ConfigurationFieldsModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(ConfigurationFieldsModelTest, TheRowsAreTheFieldsTheFormShowsForTheFunction)
{
    EXPECT_EQ(fields(),
              (QList<Field>{Field::Buzzer, Field::AlarmEnabled, Field::AlarmDirection, Field::AlarmLimit,
                            Field::FunctionName, Field::MeasurementState, Field::Slot0, directionSlot, Field::DistanceD,
                            Field::DistanceA, Field::Smoothing, Field::LeadCompensation}));
    EXPECT_EQ(model->index(model->rowOf(Field::Buzzer), 0).data().toString(), loadString(StringId::buzzerLabel));
    EXPECT_EQ(value(directionSlot).data(ConfigurationFieldsModel::SlotKindRole).toInt(), int(Kind::Direction));
    EXPECT_EQ(value(directionSlot).data(ConfigurationFieldsModel::ChoicesRole).toStringList().size(), 3);
    EXPECT_EQ(value(directionSlot).data(Qt::EditRole).toInt(), 2); // manual, minus
    EXPECT_EQ(value(directionSlot).data().toString(), loadString(StringId::currentMinus));
    EXPECT_EQ(value(Field::AlarmEnabled).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(model->flags(value(Field::AlarmEnabled)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model->flags(value(Field::FunctionName)) & Qt::ItemIsEditable);

    // The three-pole function: sample resistance, the frequency list with its sweep and
    // automatic items, the test voltage, the noise input and the swept frequencies.
    select(MeasurementFunction::ThreePole);
    EXPECT_EQ(fields(),
              (QList<Field>{Field::Buzzer, Field::FunctionName, Field::MeasurementState, Field::Slot0, frequencySlot,
                            Field(int(Field::Slot0) + 2), Field::DistanceD, Field::DistanceA, Field::Smoothing,
                            Field::NoiseInput, Field::SweptFrequencies}));
    const QStringList frequencies = value(frequencySlot).data(ConfigurationFieldsModel::ChoicesRole).toStringList();
    // Two special items lead the list, so the frequency with index i is choice i + 2;
    // frequencyAt(0) is therefore found at position 2 below.
    ASSERT_EQ(frequencies.size(), 2 + config().frequencyCount(MeasurementFunction::ThreePole));
    EXPECT_EQ(frequencies[0], loadString(StringId::useSweep));
    EXPECT_EQ(frequencies[1], loadString(StringId::automaticFrequency));
    EXPECT_EQ(frequencies[2], QStringLiteral("%1 %2").arg(config().frequencyAt(0)).arg(loadString(UnitId::hertz)));
}

TEST_F(ConfigurationFieldsModelTest, EditsGoThroughTheSettersAndTheModelFollows)
{
    const int queued = doc.Reader().QueuedCount();
    // The direction is the instrument's to take: the command waits, the form still shows what is set.
    ASSERT_TRUE(set(directionSlot, 1)); // "+ Corrente"
    EXPECT_EQ(doc.Reader().QueuedCount(), queued + 1);
    EXPECT_FALSE(config().bDCPlusDirection);
    EXPECT_EQ(value(directionSlot).data().toString(), loadString(StringId::currentMinus));
    // Unlike the direction, smoothing shows in the configuration at once.
    ASSERT_TRUE(set(Field::Smoothing, true));
    EXPECT_TRUE(config().bUsesSmoothing);
    EXPECT_EQ(value(Field::Smoothing).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // The limit stays within 1..999; an unreadable one counts as 1.
    for (const auto& [typed, kept] : {std::pair<QVariant, int>{0, 1}, {5000, 999}, {"abc", 1}, {"250", 250}}) {
        // A value out of range is corrected, not refused: 5000 is stored as 999 and setData still
        // returns true. Text is accepted as well as numbers.
        ASSERT_TRUE(set(Field::AlarmLimit, typed));
        EXPECT_EQ(config().nAlarmLimitOhms, kept) << typed.toString().toStdString();
    }
    // A check box can be set through the check state role, as a view does it, or with a plain bool
    // in the edit role, as for smoothing above.
    EXPECT_TRUE(model->setData(value(Field::AlarmEnabled), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(config().bAlarmEnabled);
    // A choice has no nearest valid value, so a wrong index is refused instead of being corrected
    // like the limit.
    EXPECT_FALSE(set(Field::Buzzer, 2)); // no such choice
    EXPECT_FALSE(set(Field::FunctionName, 1));
    EXPECT_GT(doc.Reader().QueuedCount(), queued); // the changes wait for the instrument
}

TEST_F(ConfigurationFieldsModelTest, AMeasurementLocksTheSlotsAndReducesTheDirection)
{
    config().bResultPending = true;
    doc.NotifyConfigurationChanged();
    EXPECT_EQ(value(Field::MeasurementState).data().toString(), loadString(StringId::measuring));
    // During a measurement the first of the three direction items drops out, and the two that stay
    // move up by one place.
    EXPECT_EQ(value(directionSlot).data(ConfigurationFieldsModel::ChoicesRole).toStringList(),
              (QStringList{loadString(StringId::currentPlus), loadString(StringId::currentMinus)}));
    EXPECT_FALSE(model->flags(value(directionSlot)) & Qt::ItemIsEditable);
    // The lock holds in setData too, not just in the flags, so code that writes without asking for
    // the flags is also turned away.
    EXPECT_FALSE(set(directionSlot, 0));
    EXPECT_FALSE(model->flags(value(Field::AlarmLimit)) & Qt::ItemIsEditable);

    config().bResultPending = false;
    doc.NotifyConfigurationChanged();
    EXPECT_TRUE(value(Field::MeasurementState).data().toString().isEmpty());
    EXPECT_EQ(value(directionSlot).data(ConfigurationFieldsModel::ChoicesRole).toStringList().size(), 3);
    EXPECT_TRUE(model->flags(value(directionSlot)) & Qt::ItemIsEditable);
}

TEST_F(ConfigurationFieldsModelTest, DistancesAreTypedInDisplayUnitsAndResetWithTheFunction)
{
    select(MeasurementFunction::ThreePole);
    // With metric units the typed 12.5 is taken as metres and stored unchanged.
    config().UnitsAreMetric = true;
    ASSERT_TRUE(set(Field::DistanceD, "12.5"));
    // Unreadable text is accepted and stored as 0, the value that stands for no distance and is
    // displayed that way.
    ASSERT_TRUE(set(Field::DistanceA, "abc"));
    EXPECT_DOUBLE_EQ(config().fDistanceDMeters, 12.5);
    EXPECT_EQ(config().fDistanceAMeters, 0);
    EXPECT_TRUE(value(Field::DistanceA).data().toString().startsWith(loadString(StringId::noValue)));

    // From function 6 to 13 both distances go back to none.
    config().fDistanceAMeters = 3;
    select(MeasurementFunction::FourPoleSchlumberger);
    EXPECT_EQ(config().fDistanceDMeters, 0);
    EXPECT_EQ(config().fDistanceAMeters, 0);
    EXPECT_TRUE(value(Field::DistanceD).data().toString().startsWith(loadString(StringId::noValue)));
}

TEST_F(ConfigurationFieldsModelTest, AFrequencyOutsideTheListFallsBackToTheDefault)
{
    select(MeasurementFunction::ThreePole);
    config().bAutoMode = false;
    // 130 is not in the list. The notification makes the configuration move to 128, so the form
    // does not point at a missing item.
    config().nFreq = 130;
    doc.NotifyConfigurationChanged();
    EXPECT_EQ(config().nFreq, 128);
    // The edit value is an index into the choices, so it is turned back into text through the same
    // list.
    const int item = value(frequencySlot).data(Qt::EditRole).toInt();
    EXPECT_EQ(value(frequencySlot).data(ConfigurationFieldsModel::ChoicesRole).toStringList().value(item),
              QStringLiteral("128 %1").arg(loadString(UnitId::hertz)));

    // Choosing the sweep item installs the default sweep and measures long at its first frequency.
    ASSERT_TRUE(set(frequencySlot, 0));
    EXPECT_TRUE(config().bUseSweep);
    EXPECT_TRUE(config().bLongMeasurement);
    // Asking for the next frequency above 0 gives the lowest one of the sweep, or 0 if there is
    // none. This is checked first, since two zeros would satisfy the comparison below.
    EXPECT_NE(config().nextSweptFrequencyAbove(0), 0);
    EXPECT_EQ(config().nFreq, config().nextSweptFrequencyAbove(0));
    EXPECT_FALSE(model->flags(value(Field::Slot0)) & Qt::ItemIsEditable); // the long measurement is fixed
}
