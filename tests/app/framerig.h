#pragma once

#include "app/cinstapp.h"
#include "app/cmainframe.h"
#include "app/desktopsession.h"
#include "simulator/testersimulator.h"

#include <functional>
#include <memory>

// The desktop program started in this process as a user starts it, against the tester simulator
// on a pseudo-terminal that the profile names as the user's port; its questions are answered by
// the scripted prompts, whose transfers keep the event loop (and so the document's ticks) running.
class FrameRig {
public:
    FrameRig();
    ~FrameRig();

    // Starts the simulator and remembers its port as the last connection.
    bool startSimulator();
    // The program's start-up; with autoConnect it waits until the tester is identified.
    bool startProgram(bool autoConnect);

    CMainFrame& frame() const { return *app->mainFrame(); }
    CInstDoc& document() const { return *session->document(); }
    bool connected() const;
    // A command's enabling as the frame refreshes it.
    bool enabled(int commandId) const;

    testersim::TesterSimulator simulator;
    std::unique_ptr<CInstApp> app;
    std::unique_ptr<DesktopSession> session;
};

// Runs the event loop until done answers true, at most timeoutMs.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000);
