#pragma once

#include "simulator/testersimulator.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class CInstDoc;

// The desktop program without a tester: the normal start-up, with the tester simulator on a
// pseudo-terminal inside the process and a settings profile of the demo's own, so that its
// port never becomes the user's.
class DemoMode {
public:
    DemoMode();
    ~DemoMode();

    // Takes "--demo" out of arguments; true when it was there.
    static bool takeDemoArgument(QStringList& arguments);

    // Before the program's start-up reads any setting: the demo's own profile and the simulator.
    bool prepare();
    // Just before the document starts up: the simulator's port is the one to connect to.
    void pointAtSimulator(CInstDoc& document) const;

    QString port() const { return port_; }

private:
    QTemporaryDir profile_;
    testersim::TesterSimulator simulator_;
    QString port_;
};
