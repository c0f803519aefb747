/*
 * Runs the tester simulator and directs settings and connection to it. prepare must succeed before
 * pointAtSimulator, which uses the port address it stored.
 */
#include "demomode.h"

#include "document/cinstdoc.h"
#include "link/porttable.h"

#include <QSettings>

DemoMode::DemoMode() = default;

DemoMode::~DemoMode()
{
    simulator_.stop();
}

bool DemoMode::takeDemoArgument(QStringList& arguments)
{
    return arguments.removeAll(QStringLiteral("--demo")) > 0;
}

bool DemoMode::prepare()
{
    if (!profile_.isValid())
        return false;
    // Must precede the first QSettings object, since a new path does not affect existing ones.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile_.path());
    const testersim::StartResult started = simulator_.start({});
    if (!started.ok)
        return false;
    port_ = QString::fromStdString(started.address);
    return true;
}

void DemoMode::pointAtSimulator(CInstDoc& document) const
{
    PortSettings& ports = document.Ports();
    // portIndex is one less than the port number: number 5 gives index 4.
    ports.portIndex = PortTable::assignPortNumber(port_) - 1;
    ports.SetBaud(PortSettings::defaultBaud);
    ports.SavePreferredPortSettings();
}
