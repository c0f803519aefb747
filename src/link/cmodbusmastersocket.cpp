#include "cmodbusmastersocket.h"

#include <algorithm>

#include <sys/socket.h>

namespace {

int receiveWait = CModBusMasterSocket::receiveWaitMs;

} // namespace

CModBusMasterSocket::CModBusMasterSocket()
{
    socket_.setReadBufferSize(readBufferBytes);
}

CModBusMasterSocket::~CModBusMasterSocket()
{
    if (connected_)
        close();
}

bool CModBusMasterSocket::isOpen() const
{
    return connected_;
}

bool CModBusMasterSocket::open(const QHostAddress& address, quint16 port)
{
    connected_ = false;
    socket_.abort();
    peer_ = address;
    const bool wildcard = address.isEqual(QHostAddress(QHostAddress::AnyIPv4))
        || address.isEqual(QHostAddress(QHostAddress::AnyIPv6)) || address.isEqual(QHostAddress(QHostAddress::Any));
    if (address.isNull() || wildcard || port == 0)
        return false;
    socket_.connectToHost(address, port);
    if (!socket_.waitForConnected(connectWaitMs)) {
        socket_.abort();
        return false;
    }
    connected_ = true;
    return true;
}

bool CModBusMasterSocket::open(qintptr descriptor)
{
    connected_ = false;
    socket_.abort();
    // A local pair has no address; the peer counts as this host.
    peer_ = QHostAddress(QHostAddress::LocalHost);
    // Qt takes any descriptor; what is no stream socket would only look like a link.
    int type = 0;
    socklen_t length = sizeof type;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_TYPE, &type, &length) != 0
        || type != SOCK_STREAM)
        return false;
    connected_ = socket_.setSocketDescriptor(descriptor);
    return connected_;
}

void CModBusMasterSocket::close()
{
    socket_.disconnectFromHost();
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        socket_.waitForDisconnected(receiveWaitMs);
    socket_.abort();
    connected_ = false;
}

quint32 CModBusMasterSocket::write(QByteArrayView bytes)
{
    if (peer_.isNull() || bytes.isEmpty() || socket_.state() != QAbstractSocket::ConnectedState)
        return 0;
    if (socket_.write(bytes.data(), bytes.size()) < 0)
        return 0;
    // Send until everything has left or a send makes no progress.
    while (socket_.bytesToWrite() > 0) {
        const qint64 before = socket_.bytesToWrite();
        if (!socket_.waitForBytesWritten(receiveWaitMs) || socket_.bytesToWrite() >= before)
            break;
    }
    const qint64 unsent = std::min<qint64>(socket_.bytesToWrite(), bytes.size());
    return quint32(bytes.size() - unsent);
}

qint32 CModBusMasterSocket::receiveWithTimeout(quint8* buffer, quint32 length)
{
    if (socket_.state() != QAbstractSocket::ConnectedState && socket_.bytesAvailable() == 0)
        return -1;
    if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(receiveWait))
        return socket_.error() == QAbstractSocket::SocketTimeoutError ? 0 : -1;
    const qint64 count = socket_.read(reinterpret_cast<char*>(buffer), length);
    return count < 0 ? -1 : qint32(count);
}

void CModBusMasterSocket::setReceiveWait(int ms)
{
    receiveWait = ms > 0 ? ms : receiveWaitMs;
}

qint32 CModBusMasterSocket::readRaw(quint8* buffer, quint32 length, bool& error)
{
    error = false;
    return std::max(receiveWithTimeout(buffer, length), 0);
}

qint32 CModBusMasterSocket::receive(bool& error)
{
    error = false;
    if (isFull())
        resetRing();
    const quint32 before = getCount();
    receiveInto(getFreeSpace(), error);
    const quint32 after = getCount();
    const qint32 grown = after > before ? qint32(after - before) : 0;
    setLastReceived(grown);
    return grown;
}

quint32 CModBusMasterSocket::getInputQueued()
{
    return quint32(std::min<qint64>(socket_.bytesAvailable(), UINT32_MAX));
}
