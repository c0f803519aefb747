#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <span>

class CInstConfig;

// The sweep table being edited: one selected flag per index of a function's frequency list
// and the first sweep frequency, with the table file (.swp) and the copy kept in the program's
// section of the settings.
class SweepTable {
public:
    static constexpr int maxSize = 91;
    static constexpr int maxFirstFrequency = 256;
    static constexpr int defaultFirstFrequency = 128;

    struct Masks {
        quint64 part1 = 0; // indices 0..63
        quint64 part2 = 0; // indices 64..127
    };

    // Over the list of `function` in the configuration (at most 91 entries), nothing selected.
    SweepTable(const CInstConfig& config, int function);
    // Over a given ascending list (at most 91 entries are used).
    explicit SweepTable(std::span<const int> frequencies);

    int size() const { return size_; }
    int frequencyAt(int index) const; // 0 outside the list
    bool isSelected(int index) const;
    void setSelected(int index, bool selected);
    void selectAll();
    void clearAll();
    int selectedCount() const;

    Masks masksFromSelection() const;
    // Flags of indices 0 .. min(n, 64) - 1 from part1 and 64 .. n - 1 from part2, then setFirst.
    void selectionFromMasks(quint64 part1, quint64 part2, int firstHz);

    // Remembers hz; when it is a list entry of at most 256 Hz, that index becomes the first one
    // and is marked. Otherwise the first index stays and nothing is marked.
    void setFirst(int hz);
    // The first frequency becomes the entry at index (an entry of at most 256 Hz), marked selected.
    void syncFirst(int index);
    int firstIndex() const { return firstIndex_; }
    int firstFrequency() const { return firstHz_; }
    // Number of list entries that may be the first frequency (those of at most 256 Hz).
    int firstCandidateCount() const;

    // The table file: the first frequency (2 bytes, little-endian), then one byte per group of
    // 8 indices, index 8k in bit 0 of byte k.
    QByteArray toFileBytes() const;
    // Reads as far as the bytes go; fewer than 2 bytes change nothing. Bytes past the list's
    // groups are ignored. False when nothing was read.
    bool fromFileBytes(QByteArrayView bytes);
    // With message 923 or 921 (and the path) when the file cannot be written or read.
    bool saveFile(const QString& path) const;
    bool loadFile(const QString& path);

    // The copy in the settings: "Sweep0".."Sweep7" as 16-bit pieces (absent: all set) and "Sweep1st".
    struct Stored {
        Masks masks;
        int firstHz = defaultFirstFrequency;
    };
    static Stored readStored();
    static void writeStored(const Masks& masks, int firstHz);

private:
    int groupCount() const { return (size_ + 7) / 8; }

    std::array<int, maxSize> frequencies_{};
    std::array<bool, maxSize> selected_{};
    int size_ = 0;
    int firstIndex_ = 0;
    int firstHz_ = defaultFirstFrequency;
};
