#pragma once

#include "document/instdocframe.h"

#include <QMainWindow>

class QLabel;
class QMdiArea;

// The main window: a multiple-document area with the status bar's message and link panes. As
// the document's frame it has no graph views or mode bar yet, so those needs are empty.
class CMainFrame : public QMainWindow, public InstDocFrame {
    Q_OBJECT

public:
    // The name other programs find the main window by.
    static QString windowClassName();

    explicit CMainFrame(QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return mdiArea_; }

    // Pane 0 messages, pane 1 link status; other panes are ignored.
    void setStatusPaneText(int pane, const QString& text);
    QString statusPaneText(int pane) const;

    // Restores a minimized window and raises it above the others.
    void bringToFront();

    bool IsClosing() const override { return closing_; }
    ViewNeeds ActiveViewNeeds() const override { return {}; }

signals:
    // The window is closing: the link is to be closed politely before it goes.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiArea* mdiArea_;
    QLabel* panes_[2];
    bool closing_ = false;
};
