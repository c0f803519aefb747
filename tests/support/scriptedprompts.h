#pragma once

#include "common/userprompts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// UserPrompts for tests: every question is answered from a queue the test fills, every
// message is recorded. A question with nothing queued answers as a dismissed dialog.
class ScriptedPrompts : public UserPrompts {
public:
    struct Message {
        QString title;
        QString text;
        unsigned flags = 0;
    };

    int showMessage(const QString& title, const QString& text, unsigned flags) override;
    FileExistsAnswer askFileExists(const QString& path) override;
    std::optional<QString> askOpenFile(const FileDialogRequest& request) override;
    std::optional<QString> askSaveFile(const FileDialogRequest& request) override;
    void setStatusText(int pane, const QString& text) override;
    OperationResult runTransfer(TransferProgress& transfer) override;
    void transferChanged(TransferProgress& transfer) override;
    int editSessionDetails(QStringList& texts, bool edit, bool useStored) override;
    bool openWithShell(const QString& path, const QString& directory, const QString& parameters) override;
    bool openWebAddress(const QString& address) override;
    bool askConnection(ConnectionRequest& request) override;
    std::optional<qint64> askDateTime(qint64 preset, qint64 lowerBound) override;

    // What was shown.
    QList<Message> messages;
    QStringList fileExistsPaths;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QStringList statusTexts[2];
    QStringList transferCaptions;
    QStringList transferTexts; // every status text a running transfer showed
    struct SessionDetailsRequest {
        QStringList texts; // as handed to the dialog
        bool edit = false;
        bool useStored = false;
    };
    QList<SessionDetailsRequest> sessionDetailsRequests;
    QStringList shellOpened;                           // every path handed to openWithShell
    QStringList webOpened;                             // every address handed to openWebAddress
    QList<ConnectionRequest> connectionRequests;       // as proposed to the dialog
    QList<std::pair<qint64, qint64>> dateTimeRequests; // preset, lower bound

    // What to answer, first in first out.
    std::deque<int> messageAnswers;
    std::deque<FileExistsAnswer> fileExistsAnswers;
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    // Plays the ticks while a transfer runs: called until the transfer is finished, at most
    // transferPumpLimit times, then "Annulla". Without a pump the transfer is dismissed at once.
    std::function<void(TransferProgress&)> transferPump;
    int transferPumpLimit = 1000000;
    std::deque<QStringList> sessionDetailsAnswers; // the texts the user enters (missing ones stay)
    std::deque<bool> shellAnswers;                 // empty queue: the file opens
    // The user's choice in the connection dialog; none (or an empty queue) cancels.
    std::deque<std::optional<ConnectionRequest>> connectionAnswers;
    std::deque<std::optional<qint64>> dateTimeAnswers; // none (or an empty queue) cancels

    QStringList messageTexts() const;
    void clear();
};

// The prompts installed for the running test (reset before every test).
ScriptedPrompts& scriptedPrompts();
