/*
 * Brings the process up in a fixed order and passes files between copies of the program. A file
 * argument is first offered to a running copy; if that takes it, start-up ends there. Otherwise
 * this copy listens for later ones, builds the window and announces each stage by signal. Files
 * from the command line and from later copies leave through the same openArchive signal.
 */
#include "cinstapp.h"

#include "cmainframe.h"

#include "common/distribution.h"
#include "common/installationcheck.h"
#include "common/runandwait.h"
#include "common/settingskeys.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <QCoreApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QTimer>

namespace {
// The threshold is warning, so the info line for a received path appears only when logging rules
// enable this category.
Q_LOGGING_CATEGORY(handover, "brevanta.handover", QtWarningMsg)
} // namespace

CInstApp::CInstApp(QObject* parent) : QObject(parent)
{
    connect(&server_, &SingleInstanceServer::pathReceived, this, &CInstApp::receiveHandedOverPath);
}

CInstApp::~CInstApp()
{
    // The prompts are a member, so the global pointer must not outlive them; another object set
    // since is left alone.
    if (userPrompts() == &prompts_)
        setUserPrompts(nullptr);
}

QString CInstApp::titleFor(int resourceId)
{
    return loadString(resourceId).section(u'\n', 0, 0);
}

bool CInstApp::InitInstance(const QStringList& arguments)
{
    QLocale::setDefault(QLocale::system());
    setUserPrompts(&prompts_);
    QCoreApplication::setOrganizationName(loadString(StringId::companyName));
    QCoreApplication::setApplicationName(loadString(StringId::applicationName));

    resourceId_ = loadDistributionFlag() == 0 ? StringId::controlPanelResource : StringId::transferResource;
    programDirectory_ = QCoreApplication::applicationDirPath() + u'/';

    commandLine_ = parseCommandLine(arguments);
    if (!commandLine_.fileArgument.isEmpty()) {
        // Raised only around the forwarding call, so IsForwardingCommandLine() is true just while
        // that call runs.
        forwardingCommandLine_ = true;
        const bool handedOver = SingleInstance::forwardToRunningCopy(commandLine_.fileArgument);
        forwardingCommandLine_ = false;
        if (handedOver)
            return false;
    }
    // Without a channel (another copy owns it) this copy simply runs on its own.
    server_.listen();

    mainFrame_ = std::make_unique<CMainFrame>();
    mainFrame_->setWindowTitle(titleFor(resourceId_));
    prompts_.setMainFrame(mainFrame_.get());
    connect(mainFrame_.get(), &CMainFrame::updateCheckRequested, this, &CInstApp::CheckForUpdate);

    checkInstallation(programDirectory_);
    if (distributionFlag() == 0)
        RunAndWait(QStringLiteral("Merrowin.exe"), {}, SettingsKeys::AppDirectory.read());

    emit frameCreated(*mainFrame_);
    if (!mainFrame_->isVisible())
        mainFrame_->show();
    // Taken here but emitted last, after startUp and openArchive; values other than 1 and 2 are
    // dropped.
    const int function = SettingsKeys::takeFunctionRequest();

    if (commandLine_.opensFile()) {
        emit startUp(false);
        emit openArchive(commandLine_.fileArgument);
    } else {
        emit startUp(true);
    }
    if (function == 1 || function == 2)
        emit functionRequest(function);

    // A negative value sets no timer. With the frame as context, the callback is dropped if the
    // frame goes first.
    if (commandLine_.quitAfterMs >= 0)
        QTimer::singleShot(commandLine_.quitAfterMs, mainFrame_.get(), [this] {
            mainFrame_->close();
            // Also ends a dialog that is still open, with every event loop it runs in.
            QCoreApplication::quit();
        });
    return true;
}

void CInstApp::receiveHandedOverPath(const QString& path)
{
    qCInfo(handover).noquote() << "opening" << path;
    if (mainFrame_)
        mainFrame_->bringToFront();
    emit openArchive(path);
}
