#pragma once

#include "cmainframe.h"

#include "document/cinstdoc.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class CInstApp;

// The one document of the desktop program and its place in the main frame: it follows the
// start-up requests of the application (connect, open an archive, the one-shot function) and
// attaches the document to the frame as soon as the frame exists.
// Requests are handled from the event loop, so the main window is up before any dialog.
class DesktopSession : public QObject {
    Q_OBJECT

public:
    explicit DesktopSession(CInstApp& app, QObject* parent = nullptr);
    ~DesktopSession() override;

    // The document gets the frame (once; the application asks for it as the frame is created).
    void attach(CMainFrame& frame);
    // Runs just before the document's start-up (the demo points the profile at its tester).
    void setBeforeStartUp(std::function<void(CInstDoc&)> beforeStartUp) { beforeStartUp_ = std::move(beforeStartUp); }

    CInstDoc* document() const { return document_.get(); }

private:
    void startUp(bool allowAutoConnect);
    void openArchive(const QString& path);
    void runFunction(int function);
    // Queued behind the requests before it, so they run in the order they were made.
    void later(std::function<void()> request);

    std::unique_ptr<CInstDoc> document_;
    QPointer<CMainFrame> frame_;
    std::function<void(CInstDoc&)> beforeStartUp_;
};
