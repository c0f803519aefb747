/*
 * Shows a text either with an OK button or for a limited time, after which it accepts itself.
 */
#include "cmessageboxdlg.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CMessageBoxDlg::CMessageBoxDlg(const QString& text, int timeMs, QWidget* parent) : QDialog(parent), timeMs_(timeMs)
{
    setWindowTitle(messageBoxTitle());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this));
    if (timeMs_ == 0) {
        auto* ok = new QPushButton(loadString(StringId::ok), this);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(ok);
    }
}

void CMessageBoxDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The time counts from the moment of showing, not from construction; with 0 no timer runs and
    // the user closes the notice.
    if (timeMs_ != 0)
        QTimer::singleShot(timeMs_, this, &QDialog::accept);
}
