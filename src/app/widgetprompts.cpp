#include "widgetprompts.h"

#include "cmainframe.h"
#include "connectiondialog.h"
#include "datetimedialog.h"
#include "fileexistsdialog.h"
#include "sessiondetailsdialog.h"
#include "views/transferdialog.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QUrl>

namespace {

QMessageBox::StandardButtons buttonsFor(unsigned flags)
{
    switch (flags & MessageFlags::ButtonMask) {
    case MessageFlags::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageFlags::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MessageFlags::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageFlags::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageFlags::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

// The second button of each set, in the order the buttons are listed; none for a lone Ok.
QMessageBox::StandardButton secondButtonFor(unsigned flags)
{
    switch (flags & MessageFlags::ButtonMask) {
    case MessageFlags::OkCancel:
    case MessageFlags::RetryCancel: return QMessageBox::Cancel;
    case MessageFlags::AbortRetryIgnore: return QMessageBox::Retry;
    case MessageFlags::YesNoCancel:
    case MessageFlags::YesNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon iconFor(unsigned flags)
{
    switch (flags & MessageFlags::IconMask) {
    case MessageFlags::IconError: return QMessageBox::Critical;
    case MessageFlags::IconQuestion: return QMessageBox::Question;
    case MessageFlags::IconWarning: return QMessageBox::Warning;
    case MessageFlags::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

void WidgetPrompts::setMainFrame(CMainFrame* frame)
{
    frame_ = frame;
}

std::unique_ptr<QMessageBox> WidgetPrompts::makeMessageBox(const QString& title, const QString& text, unsigned flags)
{
    auto box = std::make_unique<QMessageBox>(iconFor(flags), title, text, buttonsFor(flags));
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    if ((flags & MessageFlags::DefaultButton2) && secondButtonFor(flags) != QMessageBox::NoButton)
        box->setDefaultButton(secondButtonFor(flags));
    return box;
}

int WidgetPrompts::answerFor(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return AnswerOk;
    case QMessageBox::Abort: return AnswerAbort;
    case QMessageBox::Retry: return AnswerRetry;
    case QMessageBox::Ignore: return AnswerIgnore;
    case QMessageBox::Yes: return AnswerYes;
    case QMessageBox::No: return AnswerNo;
    default: return AnswerCancel;
    }
}

int WidgetPrompts::showMessage(const QString& title, const QString& text, unsigned flags)
{
    const std::unique_ptr<QMessageBox> box = makeMessageBox(title, text, flags);
    box->exec();
    return answerFor(box->standardButton(box->clickedButton()));
}

FileExistsAnswer WidgetPrompts::askFileExists(const QString& path)
{
    return FileExistsDialog::ask(path, frame_);
}

std::optional<QString> WidgetPrompts::askOpenFile(const FileDialogRequest& request)
{
    return askFile(request, false);
}

std::optional<QString> WidgetPrompts::askSaveFile(const FileDialogRequest& request)
{
    return askFile(request, true);
}

std::optional<QString> WidgetPrompts::askFile(const FileDialogRequest& request, bool save)
{
    QFileDialog dialog(frame_, request.title, request.initialFolder, request.filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultExtension);
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite); // the program asks itself (AskFileExists)
    if (!request.initialName.isEmpty())
        dialog.selectFile(request.initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

void WidgetPrompts::setStatusText(int pane, const QString& text)
{
    if (frame_)
        frame_->setStatusPaneText(pane, text);
}

OperationResult WidgetPrompts::runTransfer(TransferProgress& transfer)
{
    TransferDialog dialog(transfer, frame_);
    return dialog.run();
}

int WidgetPrompts::editSessionDetails(QStringList& texts, bool edit, bool useStored)
{
    SessionDetailsDialog dialog(useStored && !lastSessionDetails_.isEmpty() ? lastSessionDetails_ : texts, edit,
                                frame_);
    if (dialog.exec() != QDialog::Accepted)
        return AnswerCancel;
    texts = dialog.texts();
    if (edit)
        lastSessionDetails_ = texts;
    return AnswerOk;
}

bool WidgetPrompts::askConnection(ConnectionRequest& request)
{
    ConnectionDialog dialog(request, frame_);
    return dialog.ask();
}

std::optional<qint64> WidgetPrompts::askDateTime(qint64 preset, qint64 lowerBound)
{
    DateTimeDialog dialog(lowerBound, frame_);
    return dialog.ask(preset);
}

bool WidgetPrompts::openWithShell(const QString& path, const QString& directory, const QString& parameters)
{
    if (parameters.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    // A program with its arguments, started directly: nothing passes through a shell.
    return QProcess::startDetached(path, QProcess::splitCommand(parameters), directory);
}

bool WidgetPrompts::openWebAddress(const QString& address)
{
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}
