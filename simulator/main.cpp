#include "commandline.h"

#include <csignal>
#include <cstdio>
#include <iostream>

using namespace testersim;

namespace {

void printRequest(const LoggedRequest& request)
{
    std::printf("%8lld ms  @%-6d fn %2u  reg %5u  n %3u", static_cast<long long>(request.timeMs), request.baud,
                request.function, request.start, request.count);
    for (size_t i = 0; i < request.values.size() && i < 8; ++i)
        std::printf(" %u", request.values[i]);
    if (request.values.size() > 8)
        std::printf(" …");
    if (request.exception)
        std::printf("  exception %u", request.exception);
    if (request.fault != Fault::None)
        std::printf("  fault %s", faultName(request.fault));
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.help) {
        std::cout << usageText();
        return 0;
    }
    if (!line.error.empty()) {
        std::cerr << "brevanta-simulator: " << line.error << "\n\n" << usageText();
        return 2;
    }

    // Block the stop signals before the simulator's thread exists, so only sigwait sees them. A
    // handler of our own replaces an inherited "ignore" (a shell starting us in the background
    // ignores SIGINT), which would discard the signal before sigwait could take it.
    struct sigaction noteOnly {};
    noteOnly.sa_handler = [](int) {};
    sigaction(SIGINT, &noteOnly, nullptr);
    sigaction(SIGTERM, &noteOnly, nullptr);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    TesterSimulator simulator;
    if (line.log)
        simulator.setRequestObserver(printRequest);
    const StartResult started = simulator.start(line.options);
    if (!started.ok) {
        std::cerr << "brevanta-simulator: " << started.error << "\n";
        return 1;
    }
    std::cout << started.address << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    simulator.stop();
    return 0;
}
