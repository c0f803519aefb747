/*
 * Tracks one transfer through a one-way finished flag: cancel and end act only before it is set,
 * and the front end hears of changes through userPrompts().
 */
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
    // The callback may already end the transfer; its result then stands and the end below does
    // nothing.
    if (cancelled_)
        cancelled_();
    end(OperationResult::Refused);
}

void TransferOperation::end(OperationResult result)
{
    if (finished_)
        return;
    // Set before the notification, so a front end that asks during it sees the final state.
    finished_ = true;
    endCode_ = result;
    userPrompts()->transferChanged(*this);
}

OperationResult TransferOperation::run()
{
    return userPrompts()->runTransfer(*this);
}

void TransferOperation::notifyChanged()
{
    if (!finished_)
        userPrompts()->transferChanged(*this);
}
