#pragma once

#include <QDialog>

class QLineEdit;

// The lead compensation: with a tester that measures its leads, only the instruction to join
// them (OK starts that measurement); otherwise the value in milliohms, typed (0 to 9999).
class CChangeLeadComp : public QDialog {
    Q_OBJECT

public:
    static constexpr int maxMilliOhms = 9999;

    CChangeLeadComp(int milliOhms, bool measured, QWidget* parent = nullptr);

    bool measured() const { return edit_ == nullptr; }
    // The typed value; unreadable text counts as 0.
    int milliOhms() const;
    QLineEdit* edit() const { return edit_; }

private:
    QLineEdit* edit_ = nullptr;
};
