#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// A notice with an OK button; given a time, it hides the button and closes itself with OK
// when that time has passed.
class CMessageBoxDlg : public QDialog {
    Q_OBJECT

public:
    CMessageBoxDlg(const QString& text, int timeMs, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int timeMs_;
};
