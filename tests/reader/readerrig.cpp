/*
 * Runs a real reader against the scripted pty on a clock that the test moves. The constructor
 * installs the clock source and pause function, both bound to this rig, before it creates the
 * reader. Each tick advances the clock and calls Service; answer records the frames that arrived
 * and passes them to a responder, which can use RegisterBank to reply. Transfers that wait inside
 * the reader are driven through the scripted prompts' pump.
 */
#include "readerrig.h"

#include "common/msclock.h"
#include "link/cbaseportcom.h"
#include "link/porttable.h"

#include "scriptedprompts.h"

#include <algorithm>

int FakeReaderHost::BuildSweepList(quint16* words, int capacity)
{
    const int count = std::min(capacity, static_cast<int>(sweepList.size()));
    std::copy_n(sweepList.begin(), count, words);
    // A list of fewer than two entries counts as none, even though its word has been copied.
    return count >= 2 ? count : 0;
}

bool FakeReaderHost::TakeNewResult()
{
    return newResults;
}

void RegisterBank::set(quint16 first, const std::vector<quint16>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        registers[static_cast<quint16>(first + i)] = values[i];
}

void RegisterBank::respond(PtyPeer& peer, const PtyPeer::Frame& frame)
{
    // Six bytes are needed for address, function, start and count.
    if (silent || (answerAtBaud != 0 && frame.baud != answerAtBaud) || frame.bytes.size() < 6)
        return;
    const quint8 address = frame.bytes[0];
    if (frame.function() == 3) {
        std::vector<quint16> values;
        for (quint32 i = 0; i < frame.count(); ++i) {
            // find leaves the map as it is, where operator[] would add an entry for each register
            // read.
            const auto found = registers.find(static_cast<quint16>(frame.start() + i));
            values.push_back(found == registers.end() ? 0 : found->second);
        }
        peer.replyRead(address, values);
    } else if (frame.function() == 16) {
        const std::vector<quint16> values = frame.values();
        writes.push_back({frame.start(), values});
        set(frame.start(), values);
        // Register 13 holds the speed in hundreds of baud: 1152 sets answerAtBaud to 115200.
        peer.replyWrite(address, frame.start(), frame.count());
        // The link-speed register: the tester changes its speed once it has replied.
        if (answerAtBaud != 0 && frame.start() == 13 && !values.empty())
            answerAtBaud = values[0] * 100u;
    }
}

ReaderRig::ReaderRig()
{
    MsClock::setSource([this] { return clock_; });
    // A pause lets the test clock run, and lets what was sent reach the far end.
    CBasePortCom::setPauseFunction([this](int ms) {
        // A negative pause counts as 0, or the unsigned clock would jump backwards.
        clock_ += static_cast<quint32>(std::max(ms, 0));
        peer.collect();
    });
    reader = std::make_unique<CInstReader>(&config);
    reader->AttachHost(&host);
}

ReaderRig::~ReaderRig()
{
    // The reader goes first, while the clock and pause function it was built with are still in
    // place.
    reader.reset();
    CBasePortCom::setPauseFunction({});
    MsClock::setSource({});
}

bool ReaderRig::open(quint32 baud)
{
    // Port numbers start at 1 while Open takes an index from 0.
    const int number = PortTable::assignPortNumber(peer.devicePath());
    return number > 0 && reader->Open(number - 1, baud, false);
}

void ReaderRig::tick(quint32 stepMs)
{
    // The minimum of 1 ms keeps the clock moving even when the period is 0; awaitSent tells sends
    // apart by their clock value.
    clock_ += stepMs != 0 ? stepMs : std::max<quint32>(reader->GetTickPeriod(), 1);
    reader->Service();
}

void ReaderRig::awaitSent()
{
    // A request goes out at the clock of its tick (the clock only moves on ticks and pauses).
    if (!reader->IsOpen() || reader->elapsedSinceSend() > 1 || awaitedAt_ == clock_)
        return;
    // Marks this send as looked for, so a request without a frame costs the long wait in
    // awaitFrame only once.
    awaitedAt_ = clock_;
    peer.awaitFrame();
}

void ReaderRig::answer(const Responder& responder)
{
    awaitSent();
    for (const PtyPeer::Frame& frame : peer.takeFrames()) {
        frames.push_back(frame);
        if (responder)
            responder(frame);
    }
}

void ReaderRig::pumpTransfers(Responder responder, quint32 stepMs)
{
    // The responder is copied because the pump runs after this call has returned.
    scriptedPrompts().transferPump = [this, responder, stepMs](TransferProgress&) {
        answer(responder);
        tick(stepMs);
    };
}

void ReaderRig::runUntilIdle(const Responder& responder, int limit)
{
    for (int i = 0; i < limit && !reader->IsIdle(); ++i) {
        answer(responder);
        tick();
    }
    // Picks up what the last tick sent, which the loop would leave unrecorded.
    answer(responder);
}
