#pragma once

#include <QtGlobal>

class CInstReader;

// Which port and speed the document connects with, and what of them the profile remembers:
// the user's choice (`PreferredPort`, `PreferredRate`), the last working link (`ComPort`,
// `BpsRate`), the Modbus address and the auto-connect choice. The saved* members hold what
// was last written, so that unchanged values are not written again.
class PortSettings {
public:
    static constexpr quint32 minBaud = 9600;
    static constexpr quint32 maxBaud = 38400;
    static constexpr quint32 defaultBaud = 38400;

    explicit PortSettings(CInstReader& reader) : reader_(reader) {}

    void LoadPortSettings();
    void SavePortSettingsFromLink();
    void SavePreferredPortSettings();
    // Every tick while the link is open: follow the port and speed the link settled on.
    void SyncPortSettings();

    void SetAutoConnect(bool on);
    // The rate chosen for the link; the reader negotiates towards it.
    void SetBaud(quint32 rate);

    // Raised to the lowest rate the document stores.
    static quint32 atLeastMinimum(quint32 rate) { return qMax(rate, minBaud); }

    int portIndex = -1; // 0-based, -1 none chosen
    bool autoConnect = true;
    quint32 linkBaud = defaultBaud;
    quint32 currentBaud = defaultBaud;
    int savedPortIndex = -1;
    quint32 savedBaud = 0;
    quint32 savedBaud2 = 0;

private:
    CInstReader& reader_;
};
