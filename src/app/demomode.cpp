#include "demomode.h"

#include "cmainframe.h"
#include "statuslinesview.h"

#include "common/messages.h"
#include "document/transferloop.h"
#include "link/porttable.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>

DemoMode::DemoMode() = default;

DemoMode::~DemoMode()
{
    if (userPrompts() == prompts_.get())
        setUserPrompts(nullptr);
    delete view_.data();
    document_.reset();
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
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile_.path());
    const testersim::StartResult started = simulator_.start({});
    if (!started.ok)
        return false;
    port_ = QString::fromStdString(started.address);
    return true;
}

int DemoMode::Prompts::runTransfer(TransferProgress& transfer)
{
    return runTransferLoop(transfer);
}

void DemoMode::start(CMainFrame& frame)
{
    document_ = std::make_unique<CInstDoc>();
    prompts_ = std::make_unique<Prompts>(*document_);
    prompts_->setMainFrame(&frame);
    setUserPrompts(prompts_.get());

    view_ = new StatusLinesView(*document_);
    QMdiSubWindow* window = frame.mdiArea()->addSubWindow(view_);
    window->resize(640, 240);
    window->show();

    document_->SetMainFrame(&frame_);
    document_->InitDocument();
    const int portNumber = PortTable::assignPortNumber(port_);
    PortSettings& ports = document_->Ports();
    ports.LoadPortSettings();
    ports.portIndex = portNumber - 1;
    ports.linkBaud = PortSettings::defaultBaud;
    document_->ConnectAndCheck(false);
}
