/*
 * Offers the tester's line as a TCP connection on the loopback interface. The listening socket and
 * the current client, if there is one, are both handed out for polling; servicing the poll result
 * accepts connections, collects received bytes and notices when the client has gone. The sockets
 * never block, so one thread can serve them along with other work. A descriptor of -1 stands for
 * no client or no listener.
 */
#include "tcpendpoint.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testersim {

std::unique_ptr<TcpEndpoint> TcpEndpoint::listen(uint16_t port, std::string& error)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return nullptr;
    }
    const int on = 1;
    // Lets the simulator bind its port again soon after a restart, while old connections are still
    // in TIME_WAIT.
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(port);
    socklen_t length = sizeof local;
    // getsockname writes the bound address back into `local`, which is how port 0 turns into the
    // real port number below.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || ::listen(listener, 4) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        // The message is built before the close, which could overwrite errno.
        error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(listener);
        return nullptr;
    }
    return std::unique_ptr<TcpEndpoint>(new TcpEndpoint(listener, ntohs(local.sin_port)));
}

TcpEndpoint::~TcpEndpoint()
{
    close();
}

std::string TcpEndpoint::address() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<pollfd> TcpEndpoint::pollSet() const
{
    std::vector<pollfd> set;
    if (listener_ >= 0)
        set.push_back({listener_, POLLIN, 0});
    if (client_ >= 0)
        set.push_back({client_, POLLIN, 0});
    return set;
}

void TcpEndpoint::service(const std::vector<pollfd>& ready, std::string& data)
{
    for (const pollfd& p : ready) {
        if (p.revents == 0)
            continue;
        if (p.fd == listener_ && listener_ >= 0) {
            const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (accepted >= 0) {
                // The new client was accepted while the old socket was still open, so the two
                // descriptors differ. An entry for the old client later in `ready` then matches
                // nothing and is skipped.
                dropClient();
                client_ = accepted;
                const int on = 1;
                // Sends small replies at once instead of holding them back to be merged.
                setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            }
        } else if (p.fd == client_ && client_ >= 0) {
            char buffer[4096];
            const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
            if (n > 0)
                data.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                dropClient();
        }
    }
}

void TcpEndpoint::send(const std::string& bytes)
{
    if (client_ < 0)
        return;
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a vanished client an error return instead of a SIGPIPE that would end
        // the process.
        const ssize_t n = ::send(client_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        // What is left of the bytes is dropped, also when the socket buffer is full; the client
        // itself stays until service sees it go.
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

void TcpEndpoint::dropClient()
{
    if (client_ >= 0)
        ::close(client_);
    client_ = -1;
}

void TcpEndpoint::close()
{
    dropClient();
    if (listener_ >= 0)
        ::close(listener_);
    // With both descriptors at -1 the poll set is empty and a repeated close does nothing.
    listener_ = -1;
}

} // namespace testersim
