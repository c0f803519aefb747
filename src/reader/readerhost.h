#pragma once

#include <QtGlobal>

#include <span>

// What the reader asks of the document that owns it: the tick pump, the views, the main frame
// and the connection. The document implements it and attaches itself to the reader.
class ReaderHost {
public:
    virtual ~ReaderHost() = default;

    // The tick pump follows the link's pace.
    virtual void SetTickPeriod(quint32 ms) = 0;
    // The busy counter that keeps ticks from running inside another operation's modal loop.
    virtual bool IsBusy() const = 0;
    virtual void EnterBusy() = 0;
    virtual void LeaveBusy() = 0;

    virtual void RefreshAll() = 0;
    // A measurement starts: the live data and its time base begin again; the instrument's clock
    // is as it was, and the views hear of the restart through OnLiveDataRestarted afterwards.
    virtual void OnLiveTimeBaseRestarted() = 0;
    // The views hear that the live data started again, after an operation that resets it.
    virtual void OnLiveDataRestarted() = 0;
    // The views hear that the recording memory has been read.
    virtual void OnRecordingsRead() = 0;

    // The main frame has decided to close.
    virtual bool IsClosing() const = 0;
    // The active view is a graph view that wants the link kept open when a step is given up.
    virtual bool ActiveGraphKeepsRunning() const = 0;
    // The main frame opens the trend view and brings it to the front.
    virtual void ShowTrendView() = 0;

    // Opens the link again and checks it (the connection lifecycle); true when it is open.
    virtual bool ConnectAndCheck(bool force) = 0;
    // The speed the document keeps for the link, after a baud-rate search found it.
    virtual void SetLinkBaud(quint32 baud) = 0;
    // The link is about to close (the document forgets what belonged to the connection).
    virtual void OnLinkEnding() = 0;

    // The sweep table to write at register 20480: fills words (at most capacity) and answers
    // their count, 0 when fewer than two frequencies are selected.
    virtual int BuildSweepList(quint16* words, int capacity) = 0;
    // The live data: a live block read by the polling cycle; whether it has taken a new result
    // since the last question; the current sweep point has its results; a sweep ended or was stopped.
    virtual void DecodeLiveBlock(std::span<const quint16> words) = 0;
    virtual bool TakeNewResult() = 0;
    virtual void OnSweepPointComplete() = 0;
    virtual void OnSweepFinished() = 0;
    // The download of the recording memory has read `done` of at most `total` records.
    virtual void OnDownloadProgress(quint32 done, quint32 total) = 0;
};
