#pragma once

#include "common/userprompts.h"

#include <QString>

#include <functional>

// One modal transfer as the front end sees it: a caption, the reader's status text, and the end
// code that the reader's Finish gives it. "Annulla" asks the reader to finish as refused.
class TransferOperation final : public TransferProgress {
public:
    TransferOperation(QString caption, std::function<QString()> statusText, std::function<void()> cancelled);

    QString caption() const override { return caption_; }
    QString statusText() const override { return statusText_(); }
    bool isFinished() const override { return finished_; }
    OperationResult endCode() const override { return endCode_; }
    void cancel() override;

    // Ends the transfer with result; later ends keep the first.
    void end(OperationResult result);
    // The front end shows the transfer until it ends; answers the end code.
    OperationResult run();
    // The status text changed.
    void notifyChanged();

private:
    QString caption_;
    std::function<QString()> statusText_;
    std::function<void()> cancelled_;
    bool finished_ = false;
    OperationResult endCode_ = OperationResult::Refused;
};
