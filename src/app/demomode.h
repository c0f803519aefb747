#pragma once

#include "document/cinstdoc.h"
#include "simulator/testersimulator.h"
#include "widgetprompts.h"

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class CMainFrame;
class StatusLinesView;

// The desktop program without a tester: the tester simulator on a pseudo-terminal inside the
// process, the document connected to it and its status lines in a window of the main frame.
// The demo keeps a settings profile of its own, so that its port never becomes the user's.
class DemoMode {
public:
    DemoMode();
    ~DemoMode();

    // Takes "--demo" out of arguments; true when it was there.
    static bool takeDemoArgument(QStringList& arguments);

    // Before the program's start-up reads any setting: the demo's own profile and the simulator.
    bool prepare();
    // After start-up: connect the document to the simulator and show its status lines.
    void start(CMainFrame& frame);

private:
    // The main frame as the document sees it.
    class Frame : public InstDocFrame {
    public:
        bool IsClosing() const override { return false; }
        ViewNeeds ActiveViewNeeds() const override { return {}; }
        void UpdateModeBar(int) override {}
    };

    // The desktop prompts, with modal transfers that keep the document ticking.
    class Prompts : public WidgetPrompts {
    public:
        explicit Prompts(CInstDoc& document) : document_(document) {}
        int runTransfer(TransferProgress& transfer) override;

    private:
        CInstDoc& document_;
    };

    QTemporaryDir profile_;
    testersim::TesterSimulator simulator_;
    QString port_;
    Frame frame_;
    std::unique_ptr<CInstDoc> document_;
    std::unique_ptr<Prompts> prompts_;
    QPointer<StatusLinesView> view_;
};
