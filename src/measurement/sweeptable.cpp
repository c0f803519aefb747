#include "sweeptable.h"

#include "cinstconfig.h"

#include "common/messages.h"
#include "common/settingskeys.h"
#include "common/settingsstore.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {
constexpr int storedPieces = 8;
constexpr quint32 absentPiece = 0xFFFF;

QString pieceKey(int piece)
{
    return QString::asprintf("Sweep%u", unsigned(piece));
}

void showFileError(int id, const QString& path)
{
    ShowMessage(QString::asprintf(qUtf8Printable(loadString(id)), qUtf8Printable(path)), MessageFlags::IconError);
}

} // namespace

SweepTable::SweepTable(const CInstConfig& config, int function)
{
    size_ = std::min(config.frequencyCount(function), maxSize);
    for (int i = 0; i < size_; ++i)
        frequencies_[std::size_t(i)] = config.listFrequencyAt(function, i);
}

SweepTable::SweepTable(std::span<const int> frequencies)
{
    size_ = int(std::min(frequencies.size(), std::size_t(maxSize)));
    std::copy_n(frequencies.begin(), size_, frequencies_.begin());
}

int SweepTable::frequencyAt(int index) const
{
    return index >= 0 && index < size_ ? frequencies_[std::size_t(index)] : 0;
}

bool SweepTable::isSelected(int index) const
{
    return index >= 0 && index < size_ && selected_[std::size_t(index)];
}

void SweepTable::setSelected(int index, bool selected)
{
    if (index >= 0 && index < size_)
        selected_[std::size_t(index)] = selected;
}

void SweepTable::selectAll()
{
    std::fill_n(selected_.begin(), size_, true);
}

void SweepTable::clearAll()
{
    selected_.fill(false);
}

int SweepTable::selectedCount() const
{
    return int(std::count(selected_.begin(), selected_.begin() + size_, true));
}

SweepTable::Masks SweepTable::masksFromSelection() const
{
    Masks masks;
    for (int i = 0; i < size_; ++i)
        if (selected_[std::size_t(i)])
            setSweepBit(masks.part1, masks.part2, i);
    return masks;
}

void SweepTable::selectionFromMasks(quint64 part1, quint64 part2, int firstHz)
{
    for (int i = 0; i < size_; ++i)
        selected_[std::size_t(i)] = sweepBit(part1, part2, i);
    setFirst(firstHz);
}

void SweepTable::setFirst(int hz)
{
    firstHz_ = hz;
    for (int i = 0; i < size_ && frequencies_[std::size_t(i)] <= maxFirstFrequency; ++i) {
        if (frequencies_[std::size_t(i)] == hz) {
            firstIndex_ = i;
            selected_[std::size_t(i)] = true;
            return;
        }
    }
}

void SweepTable::syncFirst(int index)
{
    if (index < 0 || index >= firstCandidateCount())
        return;
    firstIndex_ = index;
    firstHz_ = frequencies_[std::size_t(index)];
    selected_[std::size_t(index)] = true;
}

int SweepTable::firstCandidateCount() const
{
    int count = 0;
    while (count < size_ && frequencies_[std::size_t(count)] <= maxFirstFrequency)
        ++count;
    return count;
}

QByteArray SweepTable::toFileBytes() const
{
    QByteArray bytes;
    const quint16 first = quint16(firstHz_);
    bytes.append(char(first & 0xFF));
    bytes.append(char(first >> 8));
    for (int group = 0; group < groupCount(); ++group) {
        quint8 byte = 0;
        for (int bitIndex = 0; bitIndex < 8; ++bitIndex)
            if (isSelected(group * 8 + bitIndex))
                byte |= quint8(1u << bitIndex);
        bytes.append(char(byte));
    }
    return bytes;
}

bool SweepTable::fromFileBytes(QByteArrayView bytes)
{
    if (bytes.size() < 2)
        return false;
    const int first = quint8(bytes[0]) | (quint8(bytes[1]) << 8);
    const int groups = std::min<qsizetype>(groupCount(), bytes.size() - 2);
    for (int group = 0; group < groups; ++group) {
        const quint8 byte = quint8(bytes[2 + group]);
        for (int bitIndex = 0; bitIndex < 8; ++bitIndex)
            setSelected(group * 8 + bitIndex, (byte >> bitIndex) & 1u);
    }
    setFirst(first);
    return true;
}

bool SweepTable::saveFile(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toFileBytes()) < 0 || !file.commit()) {
        showFileError(StringId::cannotWrite, path);
        return false;
    }
    return true;
}

bool SweepTable::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showFileError(StringId::cannotRead, path);
        return false;
    }
    // Only the first frequency and the groups of this list are looked at.
    return fromFileBytes(file.read(2 + groupCount()));
}

SweepTable::Stored SweepTable::readStored()
{
    const QString section = SettingsStore::programSection();
    Stored stored;
    for (int piece = 0; piece < storedPieces; ++piece) {
        const quint64 value = quint32(SettingsStore::readInt(section, pieceKey(piece), int(absentPiece))) & 0xFFFF;
        quint64& part = piece < 4 ? stored.masks.part1 : stored.masks.part2;
        part |= value << (16 * (piece % 4));
    }
    stored.firstHz = SettingsKeys::Sweep1st.read();
    return stored;
}

void SweepTable::writeStored(const Masks& masks, int firstHz)
{
    const QString section = SettingsStore::programSection();
    for (int piece = 0; piece < storedPieces; ++piece) {
        const quint64 part = piece < 4 ? masks.part1 : masks.part2;
        SettingsStore::writeInt(section, pieceKey(piece), int((part >> (16 * (piece % 4))) & 0xFFFF));
    }
    SettingsKeys::Sweep1st.write(firstHz);
}
