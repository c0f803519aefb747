#include "transferoperation.h"

#include <utility>

TransferOperation::TransferOperation(QString caption, std::function<QString()> statusText,
                                     std::function<void()> cancelled)
    : caption_(std::move(caption)), statusText_(std::move(statusText)), cancelled_(std::move(cancelled))
{
}

void TransferOperation::cancel()
{
    if (finished_)
        return;
    if (cancelled_)
        cancelled_();
    end(2);
}

void TransferOperation::end(int code)
{
    if (finished_)
        return;
    finished_ = true;
    endCode_ = code;
    userPrompts()->transferChanged(*this);
}

int TransferOperation::run()
{
    return userPrompts()->runTransfer(*this);
}

void TransferOperation::notifyChanged()
{
    if (!finished_)
        userPrompts()->transferChanged(*this);
}
