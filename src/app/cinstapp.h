#pragma once

#include "common/commandline.h"
#include "common/singleinstance.h"
#include "common/stringids.h"
#include "common/updatecheck.h"
#include "widgetprompts.h"

#include <QObject>
#include <QString>

#include <memory>

class CMainFrame;

// The process: locale, settings, distribution type, the single-instance hand-over, the main
// window and the start-up requests. The document connects to the signals before InitInstance.
class CInstApp : public QObject {
    Q_OBJECT

public:
    explicit CInstApp(QObject* parent = nullptr);
    ~CInstApp() override;

    // The start-up sequence; false ends the process at once (a running copy took the file).
    bool InitInstance(const QStringList& arguments);

    bool IsForwardingCommandLine() const { return forwardingCommandLine_; }
    CMainFrame* mainFrame() const { return mainFrame_.get(); }
    const CommandLine& commandLine() const { return commandLine_; }
    QString programDirectory() const { return programDirectory_; }
    int resourceId() const { return resourceId_; }

    // The "Update" command: checks the web server's version list in the background.
    void CheckForUpdate() { updateCheck_.CheckForUpdate(); }

    // The main window title of a distribution: the first line of its resource string.
    static QString titleFor(int resourceId);

signals:
    // The main frame exists and is about to show itself: the document is attached now.
    void frameCreated(CMainFrame& frame);
    // At the end of start-up: connect to the instrument, or only set the title (false).
    void startUp(bool allowAutoConnect);
    // A session archive to open: from the command line, or handed over by a later copy.
    void openArchive(const QString& path);
    // The one-shot `Function` request of another program: 1 configuration view, 2 recording list.
    void functionRequest(int function);

private:
    void receiveHandedOverPath(const QString& path);

    CommandLine commandLine_;
    QString programDirectory_;
    int resourceId_ = StringId::transferResource;
    bool forwardingCommandLine_ = false;
    WidgetPrompts prompts_;
    SingleInstanceServer server_;
    UpdateCheck updateCheck_;
    std::unique_ptr<CMainFrame> mainFrame_;
};
