#pragma once

#include "document/cinstdoc.h"
#include "simulator/testersimulator.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

// The main frame as the document sees it: never closing, no active graph view.
class RigFrame : public InstDocFrame {
public:
    bool IsClosing() const override { return false; }
    ViewNeeds ActiveViewNeeds() const override { return {}; }
    void ShowConfigurationView() override { ++configurationViewsShown; }
    void WaitWithCountdown() override { ++countdowns; }
    // Sessions "shown in windows": kept in order until their window is closed.
    bool ShowSession(CSavedDownloadData* session) override
    {
        shownSessions.append(session);
        return true;
    }
    QList<CSavedDownloadData*> SessionsInWindows() const override { return shownSessions; }
    void CloseWindowOf(CSavedDownloadData* session) override { shownSessions.removeAll(session); }

    QList<CSavedDownloadData*> shownSessions;
    int configurationViewsShown = 0;
    int countdowns = 0;
};

// The real document against the tester simulator on a pseudo-terminal: ticks are the
// document's own tick entry, called in a loop while the simulator answers on its thread, and
// every modal transfer is pumped the same way.
class DocumentRig {
public:
    DocumentRig();
    ~DocumentRig();

    // Starts the simulator; the port number its pseudo-terminal got, 0 on failure.
    int startSimulator(const testersim::SimulatorOptions& options = {});
    int portNumber() const { return portNumber_; }
    // The preferred and last port in the profile: the next start connects without the dialog.
    void rememberPort(int baud = 38400);
    // StartUp with auto-connect; true when the instrument was identified.
    bool connect();

    void tick();
    // Ticks until done answers true; false after timeoutMs.
    bool tickUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    // Ticks until the reader is idle with nothing queued.
    bool drainQueue();
    // Requests the simulator heard since the log was last cleared that wrote registerNumber.
    std::vector<testersim::LoggedRequest> writesTo(uint16_t registerNumber) const;

    testersim::TesterSimulator simulator;
    RigFrame frame;
    std::unique_ptr<CInstDoc> document;

private:
    QElapsedTimer realClock_;
    quint32 skippedMs_ = 0;
    int portNumber_ = 0;
};
