#pragma once

#include <algorithm>
#include <deque>
#include <utility>

// The cells of a sheet in key order, one per key, as a map would hold them. A store writes its
// cells row after row and left to right, so each is appended (in blocks, so that a large sheet is
// never moved as it grows); a cell written again or out of that order is found by halving and put
// in its place.
template<typename Cell>
class SheetCells {
public:
    using Entry = std::pair<int, Cell>;
    using const_iterator = typename std::deque<Entry>::const_iterator;

    void set(int key, Cell cell)
    {
        if (entries_.empty() || entries_.back().first < key) {
            entries_.emplace_back(key, std::move(cell));
            return;
        }
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                                         [](const Entry& entry, int wanted) { return entry.first < wanted; });
        if (at != entries_.end() && at->first == key)
            at->second = std::move(cell);
        else
            entries_.insert(at, Entry{key, std::move(cell)});
    }

    // The cell of the key, end() when there is none.
    const_iterator find(int key) const
    {
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                                         [](const Entry& entry, int wanted) { return entry.first < wanted; });
        return at != entries_.end() && at->first == key ? at : entries_.end();
    }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    std::deque<Entry> entries_;
};
