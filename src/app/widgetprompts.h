#pragma once

#include "common/userprompts.h"

#include <QMessageBox>
#include <QPointer>

class CMainFrame;

// The desktop program's answers to the core's questions: real message boxes and dialogs.
class WidgetPrompts : public UserPrompts {
public:
    // The frame gets the status texts and parents the file dialogs; before it exists they have none.
    void setMainFrame(CMainFrame* frame);

    int showMessage(const QString& title, const QString& text, unsigned flags) override;
    FileExistsAnswer askFileExists(const QString& path) override;
    std::optional<QString> askOpenFile(const FileDialogRequest& request) override;
    std::optional<QString> askSaveFile(const FileDialogRequest& request) override;
    void setStatusText(int pane, const QString& text) override;
    OperationResult runTransfer(TransferProgress& transfer) override;
    int editSessionDetails(QStringList& texts, bool edit, bool useStored) override;
    bool askConnection(ConnectionRequest& request) override;
    std::optional<qint64> askDateTime(qint64 preset, qint64 lowerBound) override;
    bool openWithShell(const QString& path, const QString& directory, const QString& parameters) override;
    bool openWebAddress(const QString& address) override;

    // The message box of showMessage, topmost and owned by no window.
    static std::unique_ptr<QMessageBox> makeMessageBox(const QString& title, const QString& text, unsigned flags);
    // A button of the box as the program's answer; a box closed without a button gives Cancel.
    static int answerFor(QMessageBox::StandardButton button);

private:
    std::optional<QString> askFile(const FileDialogRequest& request, bool save);

    QPointer<CMainFrame> frame_;
    QStringList lastSessionDetails_;
};
