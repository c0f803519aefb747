#pragma once

#include "endpoint.h"

#include <cstdint>
#include <memory>

namespace testersim {

// A listening socket on 127.0.0.1 that serves one client at a time; a new connection takes the
// place of the old one. The line has no speed.
class TcpEndpoint : public Endpoint {
public:
    // Port 0 takes any free port. Answers null and fills `error` on failure.
    static std::unique_ptr<TcpEndpoint> listen(uint16_t port, std::string& error);
    ~TcpEndpoint() override;

    uint16_t port() const { return port_; }
    std::string address() const override;
    std::vector<pollfd> pollSet() const override;
    void service(const std::vector<pollfd>& ready, std::string& data) override;
    void send(const std::string& bytes) override;
    std::optional<int> clientSpeed() const override { return std::nullopt; }
    void close() override;

private:
    TcpEndpoint(int listener, uint16_t port) : listener_(listener), port_(port) {}
    void dropClient();

    int listener_;
    int client_ = -1;
    uint16_t port_;
};

} // namespace testersim
