#pragma once

#include <poll.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace testersim {

// Where the simulated tester is reachable: a pseudo-terminal or a TCP socket. The simulator
// thread polls the descriptors it offers and moves bytes through it.
class Endpoint {
public:
    virtual ~Endpoint() = default;

    // What a client opens: the pseudo-terminal's device path or "127.0.0.1:<port>".
    virtual std::string address() const = 0;
    virtual std::vector<pollfd> pollSet() const = 0;
    // Handles readiness (accepting a client, say) and reads what arrived into `data`.
    virtual void service(const std::vector<pollfd>& ready, std::string& data) = 0;
    virtual void send(const std::string& bytes) = 0;
    // The speed the client's side of the line is set to, when the line has one.
    virtual std::optional<int> clientSpeed() const = 0;
    virtual void close() = 0;
};

} // namespace testersim
