/*
 * Gives the program one place to ask the user something, with or without a front end.
 * userPrompts() returns the installed object or else a silent one that answers at once, so callers
 * need no null check. The base class supplies refusing defaults for the prompts an implementation
 * does not override.
 */
#include "userprompts.h"

namespace {

// Used until a front end installs its own: answers as a dismissed dialog would.
class SilentPrompts final : public UserPrompts {
public:
    int showMessage(const QString&, const QString&, unsigned flags) override
    {
        const unsigned buttons = flags & MessageFlags::ButtonMask;
        // Only a plain Ok message gets AnswerOk; a question gets AnswerCancel, so silence is never
        // taken for consent.
        return buttons == MessageFlags::Ok ? AnswerOk : AnswerCancel;
    }
    FileExistsAnswer askFileExists(const QString&) override { return FileExistsCancel; }
    std::optional<QString> askOpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> askSaveFile(const FileDialogRequest&) override { return std::nullopt; }
    void setStatusText(int, const QString&) override {}
};

SilentPrompts silentPrompts;
UserPrompts* installedPrompts = nullptr;

} // namespace

OperationResult UserPrompts::runTransfer(TransferProgress& transfer)
{
    // Without a front end nobody waits for the transfer: it is dismissed at once.
    if (!transfer.isFinished())
        transfer.cancel();
    return transfer.endCode();
}

void UserPrompts::transferChanged(TransferProgress&) {}

int UserPrompts::editSessionDetails(QStringList&, bool, bool)
{
    return AnswerCancel;
}

bool UserPrompts::askConnection(ConnectionRequest&)
{
    return false;
}

std::optional<qint64> UserPrompts::askDateTime(qint64, qint64)
{
    return std::nullopt;
}

bool UserPrompts::openWithShell(const QString&, const QString&, const QString&)
{
    return false;
}

bool UserPrompts::openWebAddress(const QString&)
{
    return false;
}

UserPrompts* userPrompts()
{
    return installedPrompts ? installedPrompts : &silentPrompts;
}

void setUserPrompts(UserPrompts* prompts)
{
    // Only the pointer is kept and nothing here deletes it, so the object must outlive its use;
    // null brings the silent prompts back.
    installedPrompts = prompts;
}
