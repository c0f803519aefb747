#pragma once

#include "memoryrecord.h"

#include <cstdint>
#include <vector>

namespace testersim {

// The tester's recording memory: one or two banks of 512 slots, one slot every 64 registers.
// A record fills the first 52 words of its slot; everything else reads 0xFFFF (empty).
class RecordingMemory {
public:
    static constexpr int slotsPerBank = 512;
    static constexpr int slotWords = 64;

    explicit RecordingMemory(int banks);

    // Fills the slots in order, the first bank first; records beyond the capacity are left out.
    void load(const std::vector<MemoryRecord>& records);
    void erase();

    uint16_t word(int bank, uint16_t offset) const;
    int banks() const { return banks_; }
    int recordCount() const;

private:
    int banks_;
    std::vector<uint16_t> words_;
};

} // namespace testersim
