#pragma once

#include "common/userprompts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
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

    // What was shown.
    QList<Message> messages;
    QStringList fileExistsPaths;
    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QStringList statusTexts[2];

    // What to answer, first in first out.
    std::deque<int> messageAnswers;
    std::deque<FileExistsAnswer> fileExistsAnswers;
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;

    QStringList messageTexts() const;
    void clear();
};

// The prompts installed for the running test (reset before every test).
ScriptedPrompts& scriptedPrompts();
