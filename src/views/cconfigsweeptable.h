#pragma once

#include "measurement/sweeptable.h"

#include <QDialog>

#include <vector>

class ConfigurationEditing;
class QCheckBox;
class QComboBox;
class QPushButton;

// The sweep table of a function: one check box per frequency of its list and the first sweep
// frequency (among those up to 256 Hz); read from or written to the tester, loaded from or
// saved to a table file. OK keeps the table in the settings, but never one of fewer than two
// frequencies (the user is told, and the dialog closes as cancelled).
class CConfigSweepTable : public QDialog {
    Q_OBJECT

public:
    enum class Button { SelectAll, DeselectAll, Defaults, Read, Write, Load, Save };

    CConfigSweepTable(ConfigurationEditing& document, int function, QWidget* parent = nullptr);

    const SweepTable& table() const { return table_; }
    QCheckBox* frequencyBox(int index) const { return boxes_[size_t(index)]; }
    QComboBox* firstFrequencyBox() const { return first_; }
    QPushButton* button(Button which) const { return buttons_[size_t(which)]; }

    void accept() override;

private:
    void showTable();
    void takeFirst();
    void writeToInstrument();
    void readFromInstrument();
    void loadFile();
    void saveFile();
    QString folder() const;

    ConfigurationEditing& document_;
    SweepTable table_;
    std::vector<QCheckBox*> boxes_;
    QComboBox* first_ = nullptr;
    std::vector<QPushButton*> buttons_;
};
