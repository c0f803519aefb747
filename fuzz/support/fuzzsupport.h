#pragma once

#include "common/settingsstore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStandardPaths>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <span>

// Every fuzzer keeps its settings in memory (no input reaches a file or the user's profile, and
// no input pays for a file) and resolves the standard folders to the test locations. The zone is
// named (the machine's own): with TZ unset, every local time looks at /etc/localtime again.
inline void prepareFuzzProcess()
{
    SettingsStore::useMemoryStore();
    QStandardPaths::setTestModeEnabled(true);
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

// The fuzzer's own machinery under the program (an allocator, files in memory) is left out of the
// coverage: its branches are no part of what an input reaches, and it runs many times an input.
#define BV_NOT_COVERED __attribute__((no_sanitize("coverage")))

// A broken invariant is a finding.
inline void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The input as bytes, without a copy.
inline QByteArray fuzzBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Takes the input from the front: a byte, a 16-bit word or the rest, 0 (or empty) once it is used up.
class FuzzReader {
public:
    FuzzReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return position_ >= size_; }
    std::size_t left() const { return size_ - position_; }
    std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }
    std::uint16_t word()
    {
        const std::uint16_t high = byte();
        return std::uint16_t(high << 8 | byte());
    }
    // Fills out with what word() would give, word by word; the fuzzer's own loop over a block, so
    // no coverage of the program.
    BV_NOT_COVERED void words(std::span<std::uint16_t> out)
    {
        std::size_t i = 0;
        for (; i < out.size() && left() >= 2; ++i, position_ += 2)
            out[i] = std::uint16_t(data_[position_] << 8 | data_[position_ + 1]);
        for (; i < out.size(); ++i)
            out[i] = word();
    }
    // At most count bytes, as they are, without a copy: valid as long as the input.
    QByteArrayView view(std::size_t count)
    {
        count = count < left() ? count : left();
        const QByteArrayView taken(data_ + position_, qsizetype(count));
        position_ += count;
        return taken;
    }
    // At most count bytes, as they are.
    QByteArray bytes(std::size_t count) { return view(count).toByteArray(); }
    QByteArray rest() { return bytes(left()); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};
