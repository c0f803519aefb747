/*
 * Holds pending operations in a bounded deque: enqueue merges a duplicate or appends at the back,
 * takeOldest removes from the front.
 */
#include "operationqueue.h"

void OperationQueue::enqueue(const QueuedOperation& entry)
{
    for (QueuedOperation& queued : entries_) {
        if (queued.operation == entry.operation && queued.registerNumber == entry.registerNumber
            && queued.value == entry.value) {
            // A repeat keeps its place in the queue, but one with a dialog passes that wish on to
            // the waiting entry.
            if (entry.withDialog) {
                queued.withDialog = true;
                queued.resetProgress = true;
            }
            return;
        }
    }
    if (entries_.size() >= capacity)
        entries_.pop_front();
    entries_.push_back(entry);
}

std::optional<QueuedOperation> OperationQueue::takeOldest()
{
    if (entries_.empty())
        return std::nullopt;
    QueuedOperation oldest = entries_.front();
    entries_.pop_front();
    return oldest;
}
