#pragma once

#include "document/configurationfieldsmodel.h"
#include "views/cinstmdiview.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class CChangeLeadComp;
class ConfigurationEditing;
class ConnectionDiagram;
class MeasuringIndicator;
class QLabel;
class QPushButton;
class SweepTable;
class QVBoxLayout;

// The configuration form for the function shown on the tester: one control per field of the
// configuration fields model (a list to choose from, a check box, a number to type or a plain
// text), the buttons that load and save configuration files and set the tester's clock. Every
// change goes through the model to the document's setters; the form follows the model, so a
// setting changed on the tester's own keys shows at the next poll. A control the user is busy
// with is not overwritten. Above the fields, a picture shows how the tester is wired for the
// function, and a small moving one that a measurement runs.
class CInstViewConfig : public QWidget, public CInstMDIView {
    Q_OBJECT

public:
    using Field = ConfigurationFieldsModel::Field;

    explicit CInstViewConfig(ConfigurationEditing& document, QWidget* parent = nullptr);

    // The control of a field; null when the form does not show it now.
    QWidget* control(Field field) const;
    QPushButton* loadButton() const { return loadButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* sweepButton() const { return sweepButton_; }
    QPushButton* leadCompensationButton() const { return leadButton_; }
    const ConnectionDiagram* diagram() const { return diagram_; }
    const MeasuringIndicator* indicator() const { return indicator_; }
    const QLabel* noiseText() const { return noiseLabel_; }
    const ConfigurationFieldsModel& model() const { return model_; }

    // Writes the configuration to a file the user chooses; false when cancelled or not written.
    bool saveToFile();
    // Reads the configuration from a file the user chooses; false when cancelled or unreadable.
    bool loadFromFile();

    // Opens the sweep table of the shown function; on OK the configuration takes it.
    void openSweepTable();
    // The table as the configuration's sweep, the sweep item chosen when it was not.
    void takeSweepTable(const SweepTable& table);
    // Opens the lead compensation; on OK takes it.
    void changeLeadCompensation();
    // Measured: DC compensation is selected and measured; typed: the value goes to the tester.
    void takeLeadCompensation(const CChangeLeadComp& dialog);

    // The settings shown, as printed: the buzzer, the function's slots, the function, the
    // distances and, for a DC function, the alarm and its limit.
    QStringList printedLines() const;
    void print(QPainter& painter, const QRect& page) override;

private:
    void rebuild();
    void refresh();
    QWidget* makeControl(int row);
    void showValue(int row);
    void typed(int row, const QString& text);
    QString configurationFolder() const;

    ConfigurationEditing& document_;
    ConfigurationFieldsModel model_;
    QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> fields_;
    std::vector<QWidget*> controls_; // one per row of the model
    int editingRow_ = -1;            // the row whose typed text is being taken
    QPushButton* loadButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* clockButton_ = nullptr;
    QPushButton* sweepButton_ = nullptr;
    QPushButton* leadButton_ = nullptr;
    ConnectionDiagram* diagram_ = nullptr;
    MeasuringIndicator* indicator_ = nullptr; // shown while a measurement runs
    QLabel* noiseLabel_ = nullptr;            // the live noise voltage, hidden while one runs
};
