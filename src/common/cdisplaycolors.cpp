#include "cdisplaycolors.h"

#include "common/stringids.h"
#include "distribution.h"
#include "settingsstore.h"

namespace {
constexpr quint32 black = CDisplayColors::rgb(0, 0, 0);
constexpr quint32 grey = CDisplayColors::rgb(128, 128, 128);
constexpr quint32 blue = CDisplayColors::rgb(0, 0, 255);
constexpr quint32 green = CDisplayColors::rgb(0, 255, 0);
constexpr quint32 white = CDisplayColors::rgb(255, 255, 255);
constexpr quint32 colorMask = 0xFFFFFF;

constexpr std::array<CDisplayColors::EditableSlot, 5> editable{{
    {CDisplayColors::resistanceSlot, "DisplayColorR"},
    {CDisplayColors::voltageSlot, "DisplayColorV"},
    {CDisplayColors::currentSlot, "DisplayColorI"},
    {CDisplayColors::resistivitySlot, "DisplayColorRho"},
    {CDisplayColors::backgroundSlot, "DisplayColorBackground"},
}};

bool validSlot(int slot)
{
    return slot >= 0 && slot < CDisplayColors::slotCount;
}

} // namespace

std::span<const CDisplayColors::EditableSlot> CDisplayColors::editableSlots()
{
    return editable;
}

quint32 CDisplayColors::defaultColor(int slot)
{
    switch (slot) {
    case 0:
    case 3: return black;
    case 5:
    case 6:
    case 9:
    case 10: return blue;
    case 17: return green;
    case backgroundSlot: return white;
    default: return validSlot(slot) ? grey : black;
    }
}

int CDisplayColors::labelId(int slot)
{
    switch (slot) {
    case resistanceSlot: return ParameterId::resistance;
    case voltageSlot: return distributionFlag() ? ParameterId::voltageDistributed : ParameterId::voltage;
    case currentSlot: return ParameterId::current;
    case resistivitySlot: return ParameterId::rho;
    case backgroundSlot: return StringId::graphBackground;
    default: return 0;
    }
}

CDisplayColors::CDisplayColors()
{
    for (int slot = 0; slot < slotCount; ++slot)
        current_[slot] = saved_[slot] = defaultColor(slot);
}

quint32 CDisplayColors::color(int slot) const
{
    return validSlot(slot) ? current_[slot] : black;
}

bool CDisplayColors::setSlot(int slot, quint32 value)
{
    if (!setCurrent(slot, value))
        return false;
    saved_[slot] = current_[slot];
    return true;
}

bool CDisplayColors::setCurrent(int slot, quint32 value)
{
    if (!validSlot(slot))
        return false;
    current_[slot] = value & colorMask;
    return true;
}

void CDisplayColors::loadFromProfile()
{
    const QString section = SettingsStore::programSection();
    for (const EditableSlot& entry : editable) {
        const int stored =
            SettingsStore::readInt(section, QString::fromLatin1(entry.profileKey), int(defaultColor(entry.slot)));
        setSlot(entry.slot, quint32(stored));
    }
}

void CDisplayColors::saveToProfile()
{
    const QString section = SettingsStore::programSection();
    for (const EditableSlot& entry : editable)
        SettingsStore::writeInt(section, QString::fromLatin1(entry.profileKey), int(current_[entry.slot]));
    saved_ = current_;
}

bool CDisplayColors::changedSinceSaved() const
{
    return current_ != saved_;
}

QString CDisplayColors::textDump() const
{
    QString text;
    for (int slot = 0; slot < slotCount; ++slot)
        text += QStringLiteral("Color, %1, %2\r\n").arg(slot).arg(qint32(current_[slot]));
    return text;
}
