#include "cinstapp.h"
#include "demomode.h"
#include "desktopsession.h"

#include "common/languagechoice.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Ties the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("brevanta-control-panel"));
    QStringList arguments = QApplication::arguments();
    LanguageChoice::apply(LanguageChoice::takeArgument(arguments));
    // The user's locale for everything but the C library's number conversions, which the
    // file writers rely on.
    std::setlocale(LC_NUMERIC, "C");
    DemoMode demo;
    const bool demoMode = DemoMode::takeDemoArgument(arguments);
    if (demoMode && !demo.prepare()) {
        qWarning("The tester simulator of the demo did not start.");
        return 3;
    }
    CInstApp instApp;
    DesktopSession session(instApp);
    if (demoMode)
        session.setBeforeStartUp([&demo](CInstDoc& document) { demo.pointAtSimulator(document); });
    if (!instApp.InitInstance(arguments))
        return 0;
    return QApplication::exec();
}
