#pragma once

#include "document/configurationslots.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class ConfigurationEditing;

// The configuration form as a table model: one row per field the form shows for the current
// function, the field's label in column 0 and its value in column 1. A field with choices
// offers them (ChoicesRole) and takes the chosen item's index; a yes/no field is checkable; the
// alarm limit and the distances take numbers. Fields are read-only while a measurement is in
// progress. Every change goes through the document's setters (or, for the distances and the
// sweep, into the configuration) and is announced, so every view of the configuration follows;
// the model rebuilds itself from the document's announcements.
class ConfigurationFieldsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class Field : int {
        Buzzer,
        AlarmEnabled,
        AlarmDirection,
        AlarmLimit,
        FunctionName,
        MeasurementState,
        Slot0, // the six function-dependent slots follow in order
        Slot5 = Slot0 + ConfigurationSlots::slotCount - 1,
        DistanceD,
        DistanceA,
        Smoothing,
        LeadCompensation,
        NoiseInput,
        SweptFrequencies,
    };
    enum Role : int {
        FieldRole = Qt::UserRole + 1, // int: the row's Field
        ChoicesRole,                  // QStringList: the items of a field with choices
        SlotKindRole,                 // int: the ConfigurationSlots::Kind of a slot row
    };
    enum Column : int { LabelColumn = 0, ValueColumn = 1 };

    static constexpr double alarmLimitMin = 1;
    static constexpr double alarmLimitMax = 999;

    explicit ConfigurationFieldsModel(ConfigurationEditing& document, QObject* parent = nullptr);

    // The row of a field; -1 when the form does not show it now.
    int rowOf(Field field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        Field field = Field::Buzzer;
        ConfigurationSlots::Kind slotKind = ConfigurationSlots::Kind::Unused;
        QString label;
        QString text;
        QStringList choices;
        QVariant edit; // choice index, number or flag
        bool checkable = false;
        bool editable = false;
    };

    void takeConfiguration();
    std::vector<Row> buildRows();
    bool measuring() const;
    bool apply(const Row& row, const QVariant& value);
    void applySlot(ConfigurationSlots::Kind kind, int item);
    void selectFrequency(int item);
    void applySweep(bool selected);
    void setDistance(bool isD, double displayValue);

    ConfigurationEditing& document_;
    std::vector<Row> rows_;
    int shownFunction_;                    // the function the rows were built for
    bool needsD_ = false, needsA_ = false; // kept while a measurement runs
};
