#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLineEdit;

// The session properties: the 22 session-detail texts, editable or only shown.
class SessionDetailsDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int detailCount = 22;

    SessionDetailsDialog(const QStringList& texts, bool edit, QWidget* parent = nullptr);

    // The texts as the fields hold them (always 22).
    QStringList texts() const;
    const QList<QLineEdit*>& fields() const { return fields_; }

private:
    QList<QLineEdit*> fields_;
};
