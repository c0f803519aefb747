/*
 * Opens, checks, changes and closes the instrument link for the document and keeps the link pane
 * of the status bar in step with it. StartUp and ConnectCommand both go through ConnectAndCheck,
 * which lets Connect open the link, silently with the stored port or through the connection
 * dialog, and then verifies it and identifies the instrument. The port settings are shared by
 * these paths, so StartUp loads them before a silent attempt can find a port.
 */
#include "document/connectionlifecycle.h"

#include "common/stringids.h"
#include "common/stringtable.h"
#include "common/userprompts.h"
#include "document/cbaseinstdoc.h"
#include "measurement/cinstconfig.h"
#include "reader/cinstreader.h"

ConnectionLifecycle::ConnectionLifecycle(CBaseInstDoc& document, CInstReader& reader, CInstConfig& configuration,
                                         std::function<void()> beforeConnect)
    : document_(document), reader_(reader), configuration_(configuration), settings_(reader),
      beforeConnect_(std::move(beforeConnect))
{
}

void ConnectionLifecycle::showLinkText(int stringId)
{
    userPrompts()->setStatusText(1, loadString(stringId));
}

void ConnectionLifecycle::clearLinkText()
{
    userPrompts()->setStatusText(1, QString());
}

void ConnectionLifecycle::Connect(bool forceDialog)
{
    if (reader_.IsOpen())
        return;
    // A negative port index means that no port is stored, so there is nothing to try silently.
    if (forceDialog || settings_.portIndex < 0) {
        connectWithDialog();
        return;
    }
    showLinkText(StringId::verifying);
    // A failed silent attempt falls back to the dialog, so the user can pick another port at once.
    if (!reader_.Open(settings_.portIndex, settings_.linkBaud, false)) {
        showLinkText(StringId::notConnected);
        connectWithDialog();
    }
}

void ConnectionLifecycle::connectWithDialog()
{
    ConnectionRequest request;
    request.minBaud = PortSettings::minBaud;
    request.maxBaud = PortSettings::maxBaud;
    request.baud = PortSettings::defaultBaud;
    // The request counts ports from 1 and the settings from 0: index 2 is handed over as port 3,
    // and an unset index of -1 as 0.
    request.port = settings_.portIndex + 1;
    request.preferFoundDevice = true;
    request.address = reader_.GetModbusAddress();
    request.autoConnect = settings_.autoConnect;
    if (!userPrompts()->askConnection(request)) {
        // Cancelling keeps port, speed and address as they were but still stores the automatic
        // connection choice.
        reader_.ClearLinkFlags();
        clearLinkText();
        settings_.SetAutoConnect(request.autoConnect);
        return;
    }
    settings_.portIndex = qMax(request.port - 1, 0);
    settings_.SetBaud(PortSettings::atLeastMinimum(request.baud));
    // Bounded before the cast, because quint8 would wrap: 300 becomes 255 here rather than 44.
    reader_.SetModbusAddress(quint8(qBound(0, request.address, 255)));
    settings_.SavePreferredPortSettings();
    showLinkText(StringId::verifying);
    const bool opened = reader_.Open(settings_.portIndex, settings_.currentBaud, true);
    settings_.SetAutoConnect(request.autoConnect);
    if (!opened)
        showLinkText(StringId::notConnected);
}

bool ConnectionLifecycle::ConnectAndCheck(bool forceDialog)
{
    if (beforeConnect_)
        beforeConnect_();
    document_.StartTimer();
    // Nothing returns between here and LeaveBusy, which keeps the busy state balanced.
    document_.EnterBusy();
    // A link its owner opened (a socket) is announced as being checked, as Connect does for its own.
    if (reader_.IsOpen())
        showLinkText(StringId::verifying);
    Connect(forceDialog);
    if (reader_.IsOpen() && !reader_.IsNested()) {
        const OperationResult verified = reader_.VerifyConnection(0);
        // Closing after a failed check is what makes the answer false; a failed identification
        // does not close the link here.
        if (verified != OperationResult::Done)
            reader_.Close(false);
        if (reader_.IsOpen() && verified == OperationResult::Done) {
            const OperationResult identified = reader_.Identify(true);
            showLinkText(identified == OperationResult::Done ? StringId::communicationOk : StringId::notConnected);
        } else {
            showLinkText(StringId::notConnected);
        }
    }
    document_.RefreshAll();
    document_.LeaveBusy();
    return reader_.IsOpen();
}

void ConnectionLifecycle::ConnectCommand()
{
    if (reader_.IsOpen())
        return;
    ConnectAndCheck(true);
    document_.RefreshAll();
}

void ConnectionLifecycle::Disconnect()
{
    if (!reader_.IsOpen())
        return;
    reader_.Close(true);
    showLinkText(StringId::disconnected);
    document_.RefreshAll();
}

void ConnectionLifecycle::ChangeBaudRate()
{
    const int previousPort = settings_.portIndex;
    ConnectionRequest request;
    request.minBaud = PortSettings::minBaud;
    // The speed offered is capped by the configuration's own rate, held within the limits of the
    // port settings.
    request.maxBaud = quint32(qBound<qint64>(PortSettings::minBaud, configuration_.nBaudRate, PortSettings::maxBaud));
    request.baud = settings_.currentBaud;
    request.port = settings_.portIndex + 1;
    request.preferFoundDevice = false;
    request.address = reader_.GetModbusAddress();
    request.autoConnect = settings_.autoConnect;
    if (!userPrompts()->askConnection(request))
        return;
    settings_.portIndex = request.port - 1;
    settings_.SetBaud(PortSettings::atLeastMinimum(request.baud));
    settings_.SavePreferredPortSettings();
    if (settings_.portIndex != previousPort) {
        reader_.Close(false);
        reader_.Open(settings_.portIndex, settings_.currentBaud, true);
    }
    settings_.SetAutoConnect(request.autoConnect);
}

void ConnectionLifecycle::StartUp(bool allowAutoConnect)
{
    settings_.LoadPortSettings();
    if (allowAutoConnect && settings_.autoConnect) {
        ConnectAndCheck(settings_.portIndex < 0);
        // The dialog may have switched the automatic connection off meanwhile, and then the pane
        // is left empty.
        if (!settings_.autoConnect)
            clearLinkText();
    } else if (!settings_.autoConnect) {
        clearLinkText();
    }
}
