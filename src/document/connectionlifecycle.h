#pragma once

#include "document/portsettings.h"

#include <functional>

class CBaseInstDoc;
class CInstConfig;
class CInstReader;

// The document's side of connecting: when the link is opened (at start, on Connect, after the
// connection dialog), how it is checked and the instrument identified, Disconnect and the
// change of speed, and the link pane of the status bar at each step.
class ConnectionLifecycle {
public:
    // beforeConnect runs at the start of every ConnectAndCheck (the document forgets what
    // belonged to the previous connection).
    ConnectionLifecycle(CBaseInstDoc& document, CInstReader& reader, CInstConfig& configuration,
                        std::function<void()> beforeConnect);

    PortSettings& settings() { return settings_; }
    const PortSettings& settings() const { return settings_; }

    // Opens the link, with the connection dialog when forced or when no port was ever chosen.
    void Connect(bool forceDialog);
    // Connect, then verify the link and identify the instrument; true when the link is open.
    bool ConnectAndCheck(bool forceDialog);
    // The Connect command.
    void ConnectCommand();
    void Disconnect();
    void ChangeBaudRate();
    // Once at start: the settings, then the automatic connection when allowed and chosen.
    void StartUp(bool allowAutoConnect);

private:
    void connectWithDialog();
    static void showLinkText(int stringId);
    static void clearLinkText();

    CBaseInstDoc& document_;
    CInstReader& reader_;
    CInstConfig& configuration_;
    PortSettings settings_;
    std::function<void()> beforeConnect_;
};
