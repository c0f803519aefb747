#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <span>

// The colours measurements are drawn with: 29 slots of 24-bit RGB (red in the low byte, green
// in the next, blue in the third), plus the values last loaded or saved so that the frame can
// tell whether the layout changed. Five slots are user-editable and persisted in the profile.
class CDisplayColors {
public:
    static constexpr int slotCount = 29;
    static constexpr int resistanceSlot = 0;
    static constexpr int voltageSlot = 5;
    static constexpr int currentSlot = 9;
    static constexpr int resistivitySlot = 17;
    static constexpr int backgroundSlot = 28;

    struct EditableSlot {
        int slot;
        const char* profileKey;
    };
    static std::span<const EditableSlot> editableSlots();

    static constexpr quint32 rgb(int red, int green, int blue)
    {
        return quint32(red & 0xFF) | (quint32(green & 0xFF) << 8) | (quint32(blue & 0xFF) << 16);
    }
    static quint32 defaultColor(int slot); // 0 (black) outside the slots
    // Label id of an editable slot in the colours dialog; 0 for any other slot.
    static int labelId(int slot);

    CDisplayColors();

    quint32 color(int slot) const; // 0 outside the slots
    // Sets the current and the saved copy; refused (false) for a slot outside 0..28.
    bool setSlot(int slot, quint32 value);
    // Sets only the current colour, as the colours dialog does; the change shows as unsaved.
    bool setCurrent(int slot, quint32 value);

    void loadFromProfile();
    void saveToProfile();
    bool changedSinceSaved() const;

    // One line "Color, <slot>, <value>\r\n" per slot, as layout files carry them.
    QString textDump() const;

private:
    std::array<quint32, slotCount> current_{};
    std::array<quint32, slotCount> saved_{};
};
