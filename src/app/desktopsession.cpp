/*
 * Creates the document when the application announces its frame and carries out the application's
 * start-up requests on it. Signals are not acted on directly: later puts each one in the event
 * queue, and startUp, openArchive or runFunction runs from there. The document and the frame refer
 * to each other, so both links are cut before the document is destroyed.
 */
#include "desktopsession.h"

#include "cinstapp.h"
#include "cmainframe.h"

#include "common/distribution.h"

namespace {
constexpr int configurationFunction = 1;
constexpr int recordingListFunction = 2;
} // namespace

DesktopSession::DesktopSession(CInstApp& app, QObject* parent) : QObject(parent)
{
    connect(&app, &CInstApp::frameCreated, this, &DesktopSession::attach);
    connect(&app, &CInstApp::startUp, this, [this](bool allow) { later([this, allow] { startUp(allow); }); });
    connect(&app, &CInstApp::openArchive, this,
            [this](const QString& path) { later([this, path] { openArchive(path); }); });
    connect(&app, &CInstApp::functionRequest, this,
            [this](int function) { later([this, function] { runFunction(function); }); });
}

DesktopSession::~DesktopSession()
{
    // frame_ is a QPointer and is null if the frame was destroyed first.
    if (frame_)
        frame_->DetachDocument();
    if (document_)
        document_->SetMainFrame(nullptr);
    document_.reset();
}

void DesktopSession::attach(CMainFrame& frame)
{
    // Only the first frame gets a document; later calls change nothing.
    if (document_)
        return;
    frame_ = &frame;
    document_ = std::make_unique<CInstDoc>();
    document_->SetDistributionFlag(distributionFlag());
    document_->SetMainFrame(&frame);
    frame.AttachDocument(*document_);
}

void DesktopSession::later(std::function<void()> request)
{
    QMetaObject::invokeMethod(
        this,
        [this, request] {
            // Tested when the request runs, not when it is made, so a document attached in between
            // still receives it; without one the request is dropped.
            if (document_)
                request();
        },
        Qt::QueuedConnection);
}

void DesktopSession::startUp(bool allowAutoConnect)
{
    if (beforeStartUp_)
        beforeStartUp_(*document_);
    document_->StartUp(allowAutoConnect);
}

void DesktopSession::openArchive(const QString& path)
{
    // Its recordings are the file's, not the document's lists.
    document_->Archives().openArchive(path, false);
}

void DesktopSession::runFunction(int function)
{
    if (!frame_)
        return;
    // Other numbers do nothing, and the recording list also needs the document's leave to
    // download.
    if (function == configurationFunction)
        frame_->ShowConfigurationView();
    else if (function == recordingListFunction && document_->MayDownload())
        frame_->ShowRecordingList(document_->Archives().rememberedDownloadPath(), true);
}
