#include "ptypair.h"

#include "link/porttable.h"

#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    char name[256] = {};
    if (::openpty(&testerFd_, &deviceFd_, name, nullptr, nullptr) != 0)
        return;
    for (int fd : {testerFd_, deviceFd_}) {
        termios attributes{};
        ::tcgetattr(fd, &attributes);
        ::cfmakeraw(&attributes);
        ::tcsetattr(fd, TCSANOW, &attributes);
    }
    devicePath_ = QString::fromLocal8Bit(name);
    portIndex_ = PortTable::assignPortNumber(devicePath_) - 1;
}

PtyPair::~PtyPair()
{
    closeTesterSide();
    if (deviceFd_ >= 0)
        ::close(deviceFd_);
}

bool PtyPair::isValid() const
{
    return testerFd_ >= 0 && portIndex_ >= 0;
}

QString PtyPair::devicePath() const
{
    return devicePath_;
}

int PtyPair::portIndex() const
{
    return portIndex_;
}

void PtyPair::send(const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (testerFd_ >= 0 && sent < bytes.size()) {
        const ssize_t n = ::write(testerFd_, bytes.constData() + sent, size_t(bytes.size() - sent));
        if (n <= 0)
            break;
        sent += n;
    }
    ::tcdrain(testerFd_);
}

QByteArray PtyPair::receive(qsizetype expected, int waitMs)
{
    QByteArray bytes;
    QDeadlineTimer deadline(waitMs);
    while (testerFd_ >= 0 && bytes.size() < expected && !deadline.hasExpired()) {
        pollfd descriptor{testerFd_, POLLIN, 0};
        if (::poll(&descriptor, 1, int(deadline.remainingTime())) <= 0)
            break;
        char buffer[1024];
        const ssize_t n = ::read(testerFd_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

void PtyPair::closeTesterSide()
{
    if (testerFd_ >= 0)
        ::close(testerFd_);
    testerFd_ = -1;
}

bool PtyPair::outputFlowControlOnly() const
{
    termios attributes{};
    return ::tcgetattr(deviceFd_, &attributes) == 0 && (attributes.c_iflag & IXON) && !(attributes.c_iflag & IXOFF);
}

bool PtyPair::noFlowControl() const
{
    termios attributes{};
    return ::tcgetattr(deviceFd_, &attributes) == 0 && !(attributes.c_iflag & (IXON | IXOFF))
        && !(attributes.c_cflag & CRTSCTS);
}
