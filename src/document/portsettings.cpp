/*
 * Restores the port and speed from the stored settings, follows what an open link settles on, and
 * writes changes back. The rate in currentBaud is set through SetBaud, which hands it to the
 * reader too, so the two stay in step. The saved members let SyncPortSettings, called repeatedly,
 * write only after a change.
 */
#include "document/portsettings.h"

#include "common/settingskeys.h"
#include "reader/cinstreader.h"

namespace {

bool inRange(qint64 rate)
{
    return rate >= PortSettings::minBaud && rate <= PortSettings::maxBaud;
}

quint32 storedRate(int value)
{
    // Compared as int, so a negative stored value becomes 9600 instead of wrapping to a huge
    // unsigned rate.
    return value > int(PortSettings::minBaud) - 1 ? quint32(value) : PortSettings::minBaud;
}

} // namespace

void PortSettings::LoadPortSettings()
{
    reader_.SetModbusAddress(quint8(qBound(0, SettingsKeys::ModBusAddress.read(), 255)));
    portIndex = SettingsKeys::PreferredPort.read();
    const int lastPort = SettingsKeys::ComPort.read();
    SetBaud(storedRate(SettingsKeys::PreferredRate.read()));
    // The last link's rate counts only if that link used the preferred port; otherwise the
    // preferred rate is taken.
    if (lastPort != portIndex || portIndex == -1)
        linkBaud = currentBaud;
    else
        linkBaud = storedRate(SettingsKeys::BpsRate.read());
    // storedRate has already raised low values, so this catches those too high: 57600 becomes
    // 38400.
    if (!inRange(linkBaud))
        linkBaud = defaultBaud;
    if (!inRange(currentBaud))
        SetBaud(defaultBaud);
    autoConnect = SettingsKeys::AutoConnect.read() != 0;
}

void PortSettings::SavePortSettingsFromLink()
{
    savedPortIndex = reader_.GetPortIndex();
    savedBaud = savedBaud2 = atLeastMinimum(reader_.GetBaud());
    SettingsKeys::ComPort.write(savedPortIndex);
    SettingsKeys::PreferredPort.write(savedPortIndex);
    SettingsKeys::BpsRate.write(int(savedBaud));
    SettingsKeys::PreferredRate.write(int(savedBaud));
    SettingsKeys::ModBusAddress.write(reader_.GetModbusAddress());
}

void PortSettings::SavePreferredPortSettings()
{
    savedPortIndex = portIndex;
    // savedBaud2 and the last link's keys stay untouched, so a preferred rate that differs from
    // the last link's makes the next sync write again.
    savedBaud = atLeastMinimum(currentBaud);
    SettingsKeys::PreferredPort.write(savedPortIndex);
    SettingsKeys::PreferredRate.write(int(savedBaud));
    SettingsKeys::ModBusAddress.write(reader_.GetModbusAddress());
}

void PortSettings::SyncPortSettings()
{
    // A network peer is no serial port: it must not become the port to open next time.
    if (!reader_.IsBaudSettled() || reader_.isSocketMode())
        return;
    if (reader_.GetBaud() != currentBaud || reader_.GetPortIndex() != portIndex) {
        // Adopts the link's values first, so the comparison below tests them against what was last
        // written.
        SetBaud(atLeastMinimum(reader_.GetBaud()));
        portIndex = reader_.GetPortIndex();
    }
    if (portIndex == savedPortIndex && currentBaud == savedBaud && currentBaud == savedBaud2)
        return;
    SavePortSettingsFromLink();
}

void PortSettings::SetAutoConnect(bool on)
{
    if (on == autoConnect)
        return;
    autoConnect = on;
    SettingsKeys::AutoConnect.write(on ? 1 : 0);
}

void PortSettings::SetBaud(quint32 rate)
{
    currentBaud = rate;
    reader_.SetMaxBaud(rate);
}
