#pragma once

#include "endpoint.h"

#include <memory>

namespace testersim {

// A pseudo-terminal: the simulator keeps the master side and also holds the slave side open,
// in raw mode, so that the line settings persist and nothing is echoed while no client has it
// open. The client's speed is the slave's termios speed, read from the master side.
class PtyEndpoint : public Endpoint {
public:
    // Answers null and fills `error` when no pseudo-terminal can be made.
    static std::unique_ptr<PtyEndpoint> open(int baud, std::string& error);
    ~PtyEndpoint() override;

    std::string address() const override { return path_; }
    std::vector<pollfd> pollSet() const override;
    void service(const std::vector<pollfd>& ready, std::string& data) override;
    void send(const std::string& bytes) override;
    std::optional<int> clientSpeed() const override;
    void close() override;

private:
    PtyEndpoint(int master, int slave, std::string path);
    // The speed a client finds when it opens the line without setting one itself.
    void setDefaultSpeed(int baud);

    int master_;
    int slave_;
    std::string path_;
};

} // namespace testersim
