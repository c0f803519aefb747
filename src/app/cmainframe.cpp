#include "cmainframe.h"

#include "common/stringids.h"
#include "common/stringtable.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

QString CMainFrame::windowClassName()
{
    return loadString(StringId::productName) + QStringLiteral("MainWndClass");
}

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this))
{
    setObjectName(windowClassName());
    setCentralWidget(mdiArea_);
    for (QLabel*& pane : panes_)
        pane = new QLabel(this);
    statusBar()->addWidget(panes_[0], 1);
    statusBar()->addPermanentWidget(panes_[1]);
    panes_[1]->setText(loadString(StringId::linkStarting));
}

void CMainFrame::setStatusPaneText(int pane, const QString& text)
{
    if (pane == 0 || pane == 1)
        panes_[pane]->setText(text);
}

QString CMainFrame::statusPaneText(int pane) const
{
    return pane == 0 || pane == 1 ? panes_[pane]->text() : QString();
}

void CMainFrame::bringToFront()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!closing_) {
        closing_ = true;
        emit closing();
    }
    QMainWindow::closeEvent(event);
}
