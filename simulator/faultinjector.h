#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace testersim {

// Shares are probabilities from 0 to 1, drawn for every request addressed to the tester.
struct FaultSettings {
    double silentShare = 0.0;   // the request is not heard: nothing is done, nothing answered
    double busyShare = 0.0;     // the request is refused with exception 6 and not carried out
    double dropShare = 0.0;     // the request is carried out, the reply is lost
    double garbleShare = 0.0;   // the request is carried out, one character of the reply is damaged
    double wrongLrcShare = 0.0; // the request is carried out, the reply's check byte is wrong
    double splitShare = 0.0;    // the reply leaves in two pieces, splitGapMs apart
    int splitGapMs = 20;
    int replyDelayMs = 0; // every reply leaves this much later
    uint32_t seed = 1;
};

enum class Fault { None, Silent, Busy, Drop, Garble, WrongLrc, Split };

const char* faultName(Fault fault);

// Decides, with its own seeded generator, which fault hits a request and damages its reply.
class FaultInjector {
public:
    explicit FaultInjector(const FaultSettings& settings = {});

    const FaultSettings& settings() const { return settings_; }
    // Before the request is carried out: Silent, Busy or None.
    Fault beforeExecution();
    // After it: Drop, Garble, WrongLrc, Split or None.
    Fault afterExecution();
    // Applies Garble or WrongLrc to an encoded frame (":" … LRC CR LF).
    void damage(Fault fault, std::string& frame);

private:
    bool draw(double share);

    FaultSettings settings_;
    std::mt19937 random_;
};

} // namespace testersim
