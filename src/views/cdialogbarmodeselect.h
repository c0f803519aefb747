#pragma once

#include "modeselectstate.h"

#include <QWidget>

#include <array>

class MeasurementControl;
class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QToolButton;

// The mode-select bar docked at the top of the main window: one picture button per measurement
// function the identified model offers, "AVVIA" and "STOP". The buttons follow the document: rebuilt
// when the function or identification changes, enabled anew at every refresh of the document.
class CDialogBarModeSelect : public QWidget {
    Q_OBJECT

public:
    CDialogBarModeSelect(MeasurementControl& document, QWidget* parent = nullptr);

    // The function or identification changed: the buttons of the model, the tester's checked.
    void rebuild();
    // Every refresh of the document: which buttons are enabled.
    void refresh();

    const ModeSelectState& state() const { return state_; }
    QToolButton* modeButton(int index) const { return modeButtons_[size_t(index)]; }
    QPushButton* startButton() const { return start_; }
    QPushButton* stopButton() const { return stop_; }

private:
    void buildButtons();
    void updateState();
    void applyEnabling();
    void onModeButton(QAbstractButton* button);

    MeasurementControl& document_;
    ModeSelectState state_;
    std::array<QToolButton*, ModeSelectState::maxButtons> modeButtons_{};
    QButtonGroup* group_;
    QPushButton* start_;
    QPushButton* stop_;
};
