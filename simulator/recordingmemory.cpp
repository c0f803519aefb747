/*
 * Holds the record banks as one flat array of words, with 0xFFFF for empty. Loading erases first
 * and then copies each record to the start of its slot, so the rest of the slot stays empty.
 */
#include "recordingmemory.h"

#include <algorithm>

namespace testersim {

namespace {
constexpr size_t bankWords = static_cast<size_t>(RecordingMemory::slotsPerBank) * RecordingMemory::slotWords;
}

RecordingMemory::RecordingMemory(int banks) : banks_(std::clamp(banks, 1, 2)), words_(bankWords * banks_, 0xFFFF) {}

void RecordingMemory::load(const std::vector<MemoryRecord>& records)
{
    erase();
    const size_t slots = std::min(records.size(), static_cast<size_t>(slotsPerBank) * banks_);
    for (size_t i = 0; i < slots; ++i)
        std::copy(records[i].begin(), records[i].end(), words_.begin() + i * slotWords);
}

void RecordingMemory::erase()
{
    std::fill(words_.begin(), words_.end(), 0xFFFF);
}

uint16_t RecordingMemory::word(int bank, uint16_t offset) const
{
    if (bank < 0 || bank >= banks_ || offset >= bankWords)
        return 0xFFFF;
    // Bank 1, offset 64 is word 32832, the start of that bank's second slot.
    return words_[bank * bankWords + offset];
}

// A slot counts as used when its first word is not 0xFFFF.
int RecordingMemory::recordCount() const
{
    int count = 0;
    for (size_t slot = 0; slot < words_.size(); slot += slotWords)
        count += words_[slot] != 0xFFFF ? 1 : 0;
    return count;
}

} // namespace testersim
