/*
 * Provides a serial line in the form of a pseudo-terminal that a client can open by path. Opening
 * creates the pair, puts the slave side into raw mode and gives it a starting speed; after that,
 * bytes are read and written on the master side only. The owner polls the descriptor from the poll
 * set and passes the result back to have waiting input appended to its buffer. A descriptor of -1
 * marks the closed state, which the methods check for.
 */
#include "ptyendpoint.h"

#include "ptyspeed.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace testersim {

namespace {

// A speed missing from this list falls back to 38400.
speed_t speedConstant(int baud)
{
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B38400;
    }
}

} // namespace

std::unique_ptr<PtyEndpoint> PtyEndpoint::open(int baud, std::string& error)
{
    // O_NOCTTY keeps the terminal from becoming the simulator's controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        error = std::string("posix_openpt: ") + std::strerror(errno);
        return nullptr;
    }
    char name[256] = {};
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        error = std::string("pseudo-terminal setup: ") + std::strerror(errno);
        ::close(master);
        return nullptr;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) {
        error = std::string("open ") + name + ": " + std::strerror(errno);
        ::close(master);
        return nullptr;
    }
    // From here the endpoint owns both descriptors and its destructor closes them; the failure
    // paths above close the master by hand.
    auto endpoint = std::unique_ptr<PtyEndpoint>(new PtyEndpoint(master, slave, name));
    termios settings{};
    tcgetattr(slave, &settings);
    cfmakeraw(&settings);
    tcsetattr(slave, TCSANOW, &settings);
    endpoint->setDefaultSpeed(baud);
    return endpoint;
}

PtyEndpoint::PtyEndpoint(int master, int slave, std::string path)
    : master_(master), slave_(slave), path_(std::move(path))
{
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Non-blocking, so that a client that stops reading cannot stall the simulator in send.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyEndpoint::~PtyEndpoint()
{
    close();
}

std::vector<pollfd> PtyEndpoint::pollSet() const
{
    if (master_ < 0)
        return {};
    return {pollfd{master_, POLLIN, 0}};
}

void PtyEndpoint::service(const std::vector<pollfd>& ready, std::string& data)
{
    for (const pollfd& p : ready) {
        if (p.fd != master_ || !(p.revents & POLLIN))
            continue;
        char buffer[4096];
        // Takes at most 4096 bytes a call; the rest stays queued and shows up in the next poll.
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0)
            data.append(buffer, static_cast<size_t>(n));
    }
}

void PtyEndpoint::send(const std::string& bytes)
{
    if (master_ < 0)
        return;
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
        if (n <= 0)
            return; // the client is not reading: what does not fit is lost, as on a real line
        sent += static_cast<size_t>(n);
    }
}

std::optional<int> PtyEndpoint::clientSpeed() const
{
    if (master_ < 0)
        return std::nullopt;
    return terminalSpeed(master_);
}

void PtyEndpoint::setDefaultSpeed(int baud)
{
    if (slave_ < 0)
        return;
    // The settings are read back first, so that only the speed changes and raw mode stays.
    termios settings{};
    if (tcgetattr(slave_, &settings) != 0)
        return;
    cfsetspeed(&settings, speedConstant(baud));
    tcsetattr(slave_, TCSANOW, &settings);
}

void PtyEndpoint::close()
{
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    // Makes a second call harmless, as when the destructor follows an explicit close.
    slave_ = master_ = -1;
}

} // namespace testersim
