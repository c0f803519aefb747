#pragma once

#include <QtGlobal>

#include <deque>
#include <optional>

// One pending reader operation: a register write, a configuration write, a verify.
struct QueuedOperation {
    qint32 operation = 0;
    bool withDialog = false;
    bool resetProgress = false;
    quint16 registerNumber = 0;
    quint16 value = 0;
};

// The reader's queue of pending operations, run oldest first. It holds at most 24: a new entry
// beyond that drops the oldest. Queuing the same operation on the same register with the same
// value again adds nothing (a setter pressed twice writes once).
class OperationQueue {
public:
    static constexpr int capacity = 24;

    void enqueue(const QueuedOperation& entry);
    std::optional<QueuedOperation> takeOldest();
    int count() const { return static_cast<int>(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

private:
    std::deque<QueuedOperation> entries_; // oldest first
};
