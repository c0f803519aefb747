#pragma once

#include "link/cbaseportcom.h"

#include <QHostAddress>
#include <QTcpSocket>

// The port interface over TCP: the same ASCII frames, to a peer the user names.
class CModBusMasterSocket : public CBasePortCom {
public:
    static constexpr int receiveWaitMs = 500;
    static constexpr int connectWaitMs = 5000;

    CModBusMasterSocket();
    ~CModBusMasterSocket() override;

    bool isOpen() const override;
    quint32 write(QByteArrayView bytes) override;
    // Waits up to half a second for data; a receive failure counts as no data.
    qint32 receive(bool& error) override;
    qint32 readRaw(quint8* buffer, quint32 length, bool& error) override;
    quint32 getInputQueued() override;

    // Connects to address:port; false for a null or wildcard address, port 0 or a failed connect.
    bool open(const QHostAddress& address, quint16 port);
    // Takes over a stream socket already connected (one end of a local socket pair, where no
    // network stack is wanted between the two); false when it is not one.
    bool open(qintptr descriptor);
    void close();
    // Count read, 0 when nothing arrived within half a second, -1 on failure.
    qint32 receiveWithTimeout(quint8* buffer, quint32 length);
    // Tests shorten the receive wait so a silent peer costs milliseconds; 0 restores half a second.
    static void setReceiveWait(int ms);

private:
    QTcpSocket socket_;
    QHostAddress peer_;
    bool connected_ = false;
};
