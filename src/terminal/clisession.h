#pragma once

#include "document/cinstdoc.h"
#include "terminal/cliarguments.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace testersim {
class TesterSimulator;
}

// The main frame of the terminal front end: no windows, never closing.
class CliFrame : public InstDocFrame {
public:
    bool IsClosing() const override { return false; }
    ViewNeeds ActiveViewNeeds() const override { return {}; }
    void UpdateModeBar(int) override {}
};

// One run of the terminal front end: the document with its frame, the tester simulator of
// --demo (with a profile of its own, so that the demo's port never becomes the user's), and the
// connection the global options ask for.
class CliSession {
public:
    explicit CliSession(const CliArguments& arguments);
    ~CliSession();

    // Starts the simulator for --demo; false (with a message) when it cannot.
    bool prepare();
    // Connects as the options say and identifies the tester; false (with a message) when not.
    bool connect();
    void disconnect();

    CInstDoc& document() { return *document_; }

    // Runs the event loop (the document's ticks) until done answers true or timeoutMs passed
    // (0: no limit); false on the time-out.
    bool runUntil(const std::function<bool()>& done, qint64 timeoutMs);
    // Until the reader is idle with nothing queued.
    bool drainQueue();

private:
    bool connectTcp();
    bool choosePort(int& portNumber) const;

    const CliArguments& arguments_;
    std::unique_ptr<QTemporaryDir> demoProfile_;
    std::unique_ptr<testersim::TesterSimulator> simulator_;
    QString demoPort_;
    CliFrame frame_;
    std::unique_ptr<CInstDoc> document_;
};
