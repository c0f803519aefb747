/*
 * Draws at random which fault strikes a request and spoils encoded replies to match. One draw step
 * comes before the request is carried out and one after, both using the same generator, so a given
 * seed repeats its faults only if the calls come in the same order.
 */
#include "faultinjector.h"

namespace testersim {

const char* faultName(Fault fault)
{
    switch (fault) {
    case Fault::None: return "none";
    case Fault::Silent: return "silent";
    case Fault::Busy: return "busy";
    case Fault::Drop: return "drop";
    case Fault::Garble: return "garble";
    case Fault::WrongLrc: return "wrong-lrc";
    case Fault::Split: return "split";
    }
    return "none";
}

FaultInjector::FaultInjector(const FaultSettings& settings) : settings_(settings), random_(settings.seed) {}

bool FaultInjector::draw(double share)
{
    // Shares of 0 and 1 are settled without using up a random number, so faults switched off do
    // not shift the sequence for the others.
    if (share <= 0.0)
        return false;
    if (share >= 1.0)
        return true;
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < share;
}

Fault FaultInjector::beforeExecution()
{
    // Later faults are drawn only when earlier ones miss: with silent and busy both 0.5, busy
    // strikes about a quarter of requests.
    if (draw(settings_.silentShare))
        return Fault::Silent;
    if (draw(settings_.busyShare))
        return Fault::Busy;
    return Fault::None;
}

Fault FaultInjector::afterExecution()
{
    if (draw(settings_.dropShare))
        return Fault::Drop;
    if (draw(settings_.garbleShare))
        return Fault::Garble;
    if (draw(settings_.wrongLrcShare))
        return Fault::WrongLrc;
    if (draw(settings_.splitShare))
        return Fault::Split;
    return Fault::None;
}

void FaultInjector::damage(Fault fault, std::string& frame)
{
    // frame = ":" + body pairs + two LRC digits + CR LF; at least ":" + 3 pairs + CR LF.
    if (frame.size() < 9)
        return;
    const size_t lrcAt = frame.size() - 4;
    if (fault == Fault::WrongLrc) {
        // The replacement always differs from the old digit and is still hex, so only the check
        // byte comparison fails.
        frame[lrcAt + 1] = frame[lrcAt + 1] == '0' ? '1' : '0';
    } else if (fault == Fault::Garble) {
        // A character of the body becomes one that is no hex digit, so the frame is malformed.
        std::uniform_int_distribution<size_t> position(1, lrcAt - 1);
        frame[position(random_)] = 'Z';
    }
}

} // namespace testersim
