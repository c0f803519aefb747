#pragma once

#include "fuzzsupport.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

// SQLite's own memory for a fuzzer: blocks of powers of two kept in free lists over a static
// arena, reused at once. Under the address sanitizer every block SQLite takes (thousands for each
// schema it reads) would be new memory held back in quarantine, costing more than the input. The
// program's code and its buffers keep the sanitizer's allocator; SQLite is not instrumented.
// Blocks beyond the arena come from malloc. Call before the first database is opened. Not
// instrumented for coverage: SQLite calls it thousands of times an input.

namespace SqliteArena {

constexpr std::size_t header = 16; // keeps every block 16-byte aligned, holds the class
constexpr int smallestClass = 5;   // 32 bytes
constexpr int classCount = 20;     // up to 16 MB
constexpr std::size_t arenaSize = std::size_t(64) << 20;

struct Free {
    Free* next;
};

alignas(16) inline unsigned char arena[arenaSize];
inline std::size_t used = 0;
inline Free* freeLists[classCount]{};

BV_NOT_COVERED constexpr int classOf(std::size_t size)
{
    int kind = 0;
    while ((std::size_t(1) << (kind + smallestClass)) < size + header)
        ++kind;
    return kind;
}

BV_NOT_COVERED constexpr std::size_t blockSize(int kind)
{
    return std::size_t(1) << (kind + smallestClass);
}

BV_NOT_COVERED inline int& kindOf(void* memory)
{
    return *reinterpret_cast<int*>(static_cast<unsigned char*>(memory) - header);
}

BV_NOT_COVERED inline bool inArena(const void* memory)
{
    const auto* byte = static_cast<const unsigned char*>(memory);
    return byte >= arena && byte < arena + arenaSize;
}

BV_NOT_COVERED inline void* take(int size)
{
    const int kind = classOf(std::size_t(size));
    if (kind >= classCount)
        return nullptr;
    if (Free* block = freeLists[kind]) {
        freeLists[kind] = block->next;
        return block;
    }
    if (used + blockSize(kind) > arenaSize) {
        auto* outside = static_cast<unsigned char*>(std::malloc(blockSize(kind)));
        if (!outside)
            return nullptr;
        *reinterpret_cast<int*>(outside) = kind;
        return outside + header;
    }
    unsigned char* block = arena + used + header;
    used += blockSize(kind);
    kindOf(block) = kind;
    return block;
}

BV_NOT_COVERED inline void give(void* memory)
{
    if (!inArena(memory)) {
        std::free(static_cast<unsigned char*>(memory) - header);
        return;
    }
    auto* block = static_cast<Free*>(memory);
    const auto kind = std::size_t(kindOf(memory));
    block->next = freeLists[kind];
    freeLists[kind] = block;
}

BV_NOT_COVERED inline int sizeOf(void* memory)
{
    return int(blockSize(kindOf(memory)) - header);
}

BV_NOT_COVERED inline void* resize(void* memory, int size)
{
    if (std::size_t(size) + header <= blockSize(kindOf(memory)))
        return memory;
    void* larger = take(size);
    if (larger) {
        std::memcpy(larger, memory, std::size_t(sizeOf(memory)));
        give(memory);
    }
    return larger;
}

BV_NOT_COVERED inline int roundUp(int size)
{
    return int(blockSize(classOf(std::size_t(size))) - header);
}

inline bool install()
{
    static const sqlite3_mem_methods methods{take,
                                             give,
                                             resize,
                                             sizeOf,
                                             roundUp,
                                             [](void*) BV_NOT_COVERED { return SQLITE_OK; },
                                             [](void*) BV_NOT_COVERED {},
                                             nullptr};
    // No count of the memory in use (a lock for every block), no locks around connections: the
    // fuzzer has one thread.
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK
        && sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK
        && sqlite3_config(SQLITE_CONFIG_MULTITHREAD) == SQLITE_OK;
}

} // namespace SqliteArena
