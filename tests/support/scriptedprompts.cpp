/*
 * Stands in for the user: a question is recorded first and then answered from the front of its
 * queue, or with a default when that queue is empty. Tests fill the queues beforehand and read the
 * records afterwards. A transfer is driven by the test's own pump function instead of a dialog.
 */
#include "scriptedprompts.h"

namespace {

// Where T is itself optional the result is nested: outer empty means nothing was queued, inner
// empty means a queued cancel. Callers fold both into a cancel with value_or(std::nullopt).
template<typename T>
std::optional<T> takeFront(std::deque<T>& queue)
{
    if (queue.empty())
        return std::nullopt;
    T value = queue.front();
    queue.pop_front();
    return value;
}

} // namespace

int ScriptedPrompts::showMessage(const QString& title, const QString& text, unsigned flags)
{
    messages.append({title, text, flags});
    if (auto answer = takeFront(messageAnswers))
        return *answer;
    // With nothing queued, a message offering just Ok is answered Ok; another set of buttons is
    // answered Cancel.
    return (flags & MessageFlags::ButtonMask) == MessageFlags::Ok ? AnswerOk : AnswerCancel;
}

FileExistsAnswer ScriptedPrompts::askFileExists(const QString& path)
{
    fileExistsPaths.append(path);
    return takeFront(fileExistsAnswers).value_or(FileExistsCancel);
}

std::optional<QString> ScriptedPrompts::askOpenFile(const FileDialogRequest& request)
{
    openRequests.append(request);
    return takeFront(openAnswers).value_or(std::nullopt);
}

std::optional<QString> ScriptedPrompts::askSaveFile(const FileDialogRequest& request)
{
    saveRequests.append(request);
    return takeFront(saveAnswers).value_or(std::nullopt);
}

void ScriptedPrompts::setStatusText(int pane, const QString& text)
{
    // statusTexts has two entries, so another pane number must not reach the index.
    if (pane == 0 || pane == 1)
        statusTexts[pane].append(text);
}

OperationResult ScriptedPrompts::runTransfer(TransferProgress& transfer)
{
    transferCaptions.append(transfer.caption());
    for (int round = 0; transferPump && !transfer.isFinished() && round < transferPumpLimit; ++round)
        transferPump(transfer);
    // Reached unfinished when there is no pump or the round limit ran out; the end code is read
    // after the cancel.
    if (!transfer.isFinished())
        transfer.cancel();
    return transfer.endCode();
}

void ScriptedPrompts::transferChanged(TransferProgress& transfer)
{
    // Drops only a repeat of the last text: A, A, B, A is kept as A, B, A.
    if (transferTexts.isEmpty() || transferTexts.last() != transfer.statusText())
        transferTexts.append(transfer.statusText());
}

int ScriptedPrompts::editSessionDetails(QStringList& texts, bool edit, bool useStored)
{
    sessionDetailsRequests.append({texts, edit, useStored});
    if (sessionDetailsAnswers.empty())
        return AnswerCancel;
    const QStringList entered = sessionDetailsAnswers.front();
    sessionDetailsAnswers.pop_front();
    // Stops at the shorter list: one entered text against three changes texts[0] and leaves the
    // other two.
    for (qsizetype i = 0; i < entered.size() && i < texts.size(); ++i)
        texts[i] = entered[i];
    return AnswerOk;
}

bool ScriptedPrompts::openWithShell(const QString& path, const QString&, const QString&)
{
    shellOpened.append(path);
    if (shellAnswers.empty())
        return true;
    const bool opened = shellAnswers.front();
    shellAnswers.pop_front();
    return opened;
}

bool ScriptedPrompts::openWebAddress(const QString& address)
{
    webOpened.append(address);
    return true;
}

bool ScriptedPrompts::askConnection(ConnectionRequest& request)
{
    connectionRequests.append(request);
    const std::optional<ConnectionRequest> answer = takeFront(connectionAnswers).value_or(std::nullopt);
    // On a cancel the caller's request stays as it was.
    if (answer)
        request = *answer;
    return answer.has_value();
}

std::optional<qint64> ScriptedPrompts::askDateTime(qint64 preset, qint64 lowerBound)
{
    dateTimeRequests.append({preset, lowerBound});
    return takeFront(dateTimeAnswers).value_or(std::nullopt);
}

QStringList ScriptedPrompts::messageTexts() const
{
    QStringList texts;
    for (const Message& message : messages)
        texts.append(message.text);
    return texts;
}

// Assigning a fresh object also removes the pump and restores its limit. The object keeps its
// address, so pointers to it stay valid.
void ScriptedPrompts::clear()
{
    *this = ScriptedPrompts();
}

ScriptedPrompts& scriptedPrompts()
{
    static ScriptedPrompts prompts;
    return prompts;
}
