#pragma once

#include <QMainWindow>

class QLabel;
class QMdiArea;

// The main window: a multiple-document area with the status bar's message and link panes.
class CMainFrame : public QMainWindow {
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

private:
    QMdiArea* mdiArea_;
    QLabel* panes_[2];
};
