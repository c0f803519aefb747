#pragma once

#include "ptypeer.h"

#include "measurement/cinstconfig.h"
#include "reader/cinstreader.h"
#include "reader/readerhost.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The document side of the reader, recording what the reader asked of it.
class FakeReaderHost : public ReaderHost {
public:
    void SetTickPeriod(quint32 ms) override { tickPeriods.push_back(ms); }
    bool IsBusy() const override { return busyCount > 0; }
    void EnterBusy() override { ++busyCount; }
    void LeaveBusy() override { busyCount = busyCount > 0 ? busyCount - 1 : 0; }
    void RefreshAll() override { ++refreshes; }
    void OnLiveDataRestarted() override { notices.push_back("liveDataRestarted"); }
    void OnRecordingsRead() override { notices.push_back("recordingsRead"); }
    void OnLiveTimeBaseRestarted() override { ++timeBaseRestarts; }
    bool IsClosing() const override { return false; }
    bool ActiveGraphKeepsRunning() const override { return keepRunning; }
    void ShowTrendView() override { ++trendViewsShown; }
    bool ConnectAndCheck(bool) override { return false; }
    void SetLinkBaud(quint32 baud) override { linkBauds.push_back(baud); }
    void OnLinkEnding() override { ++linkEndings; }
    int BuildSweepList(quint16* words, int capacity) override;
    void DecodeLiveBlock(std::span<const quint16> words) override
    {
        liveBlocks.emplace_back(words.begin(), words.end());
    }
    bool TakeNewResult() override;
    void OnSweepPointComplete() override { ++sweepPointsComplete; }
    void OnSweepFinished() override { ++sweepsFinished; }
    void OnDownloadProgress(quint32 done, quint32 total) override { downloadProgress.push_back({done, total}); }

    int busyCount = 0;
    int refreshes = 0;
    int timeBaseRestarts = 0;
    int trendViewsShown = 0;
    int linkEndings = 0;
    int sweepPointsComplete = 0;
    int sweepsFinished = 0;
    bool keepRunning = false;
    bool newResults = false; // TakeNewResult answers this
    std::vector<quint16> sweepList;
    std::vector<quint32> tickPeriods;
    std::vector<std::string> notices; // what the views were to hear, in order
    std::vector<quint32> linkBauds;
    std::vector<std::pair<quint32, quint32>> downloadProgress;
    std::vector<std::vector<quint16>> liveBlocks;
};

// A scripted tester: answers reads from its registers (0 where none is set), stores and logs
// writes, answers at one line speed only (0: any), which a write to register 13 changes.
class RegisterBank {
public:
    struct Write {
        quint16 start;
        std::vector<quint16> values;
        friend bool operator==(const Write&, const Write&) = default;
        friend void PrintTo(const Write& write, std::ostream* out)
        {
            *out << write.start << ":[";
            for (quint16 value : write.values)
                *out << ' ' << value;
            *out << " ]";
        }
    };

    void set(quint16 first, const std::vector<quint16>& values);
    void respond(PtyPeer& peer, const PtyPeer::Frame& frame);

    std::map<quint16, quint16> registers;
    std::vector<Write> writes;
    quint32 answerAtBaud = 0;
    bool silent = false;
};

// A reader on a pseudo-terminal with a scripted far end, a test clock that only moves when the
// test moves it, and pauses that advance that clock instead of sleeping.
class ReaderRig {
public:
    ReaderRig();
    ~ReaderRig();

    bool open(quint32 baud = 38400);

    // One tick: the clock moves by the tick period (or step ms), then the reader's Service.
    void tick(quint32 stepMs = 0);
    quint32 now() const { return clock_; }
    void advance(quint32 ms) { clock_ += ms; }

    // Runs the next transfer with each tick handing the frames that arrived to the responder.
    using Responder = std::function<void(const PtyPeer::Frame&)>;
    void pumpTransfers(Responder responder, quint32 stepMs = 0);
    // Ticks until idle (at most limit ticks), answering frames with the responder.
    void runUntilIdle(const Responder& responder, int limit = 2000);
    // Sends the frames that arrived since the last call to the responder, and records them.
    void answer(const Responder& responder);
    // Waits until the request the reader last sent, if it has not been looked for yet, is readable.
    void awaitSent();

    FakeReaderHost host;
    CInstConfig config;
    std::unique_ptr<CInstReader> reader;
    PtyPeer peer;
    std::vector<PtyPeer::Frame> frames; // every request seen

private:
    quint32 clock_ = 100000;
    quint32 awaitedAt_ = 0; // the clock of the last send waited for
};
