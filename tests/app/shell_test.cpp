#include "app/cinstapp.h"
#include "app/cmainframe.h"
#include "app/commandids.h"
#include "app/fileexistsdialog.h"
#include "app/widgetprompts.h"
#include "common/settingskeys.h"
#include "document/cinstdoc.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Start-up in this process, with the hand-over channel in a private runtime folder.
class StartUp : public ::testing::Test {
protected:
    StartUp() : previous_(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        QObject::connect(&app, &CInstApp::startUp, [this](bool allow) { startUps.append(allow); });
        QObject::connect(&app, &CInstApp::openArchive, [this](const QString& path) { archives.append(path); });
        QObject::connect(&app, &CInstApp::functionRequest, [this](int function) { functions.append(function); });
    }
    ~StartUp() override { qputenv("XDG_RUNTIME_DIR", previous_); }

    bool start(const QStringList& arguments = {})
    {
        return app.InitInstance(QStringList{QStringLiteral("brevanta-control-panel")} + arguments);
    }

    QTemporaryDir runtime_;
    QByteArray previous_;
    CInstApp app;
    QList<bool> startUps;
    QStringList archives;
    QList<int> functions;
};

// Presses the button with the given text of the next modal box once it shows.
void pressWhenShown(const QString& text)
{
    QTimer::singleShot(0, [text] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
            if (button->text().remove(u'&') == text) {
                button->click();
                return;
            }
        }
        FAIL() << "no button " << text.toStdString();
    });
}

} // namespace

TEST_F(StartUp, TheDistributionTypeChoosesTheTitle)
{
    const std::pair<int, const char*> cases[] = {
        {1, "Brevanta Control Panel"}, {0, "Brevanta Transfer"}, {2, "Brevanta Transfer"}};
    for (const auto& [type, title] : cases) {
        SettingsKeys::DistType.write(type);
        CInstApp instance;
        ASSERT_TRUE(instance.InitInstance({QStringLiteral("brevanta-control-panel")}));
        EXPECT_EQ(instance.mainFrame()->windowTitle(), QString::fromUtf8(title)) << type;
        EXPECT_EQ(instance.resourceId(), type == 1 ? 128 : 129);
        EXPECT_EQ(instance.mainFrame()->objectName(), QStringLiteral("BrevantaMainWndClass"));
        EXPECT_TRUE(instance.mainFrame()->isVisible());
    }
}

TEST_F(StartUp, AFileArgumentOpensTheArchiveWithoutConnecting)
{
    ASSERT_TRUE(start({QStringLiteral("/data/Cabina.icp")}));
    EXPECT_EQ(startUps, QList<bool>{false});
    EXPECT_EQ(archives, QStringList{QStringLiteral("/data/Cabina.icp")});
    EXPECT_TRUE(functions.isEmpty());
    EXPECT_FALSE(app.IsForwardingCommandLine());
}

TEST_F(StartUp, AutoConnectIsNotAFileAndTheFunctionRequestIsConsumed)
{
    SettingsKeys::Function.write(2);
    ASSERT_TRUE(start({QStringLiteral("AutoConnect")}));
    EXPECT_EQ(startUps, QList<bool>{true});
    EXPECT_TRUE(archives.isEmpty());
    EXPECT_EQ(functions, QList<int>{2});
    EXPECT_EQ(SettingsKeys::Function.read(), 0);
}

TEST_F(StartUp, AnUnknownFunctionRequestIsOnlyCleared)
{
    SettingsKeys::Function.write(5);
    ASSERT_TRUE(start());
    EXPECT_EQ(startUps, QList<bool>{true});
    EXPECT_TRUE(functions.isEmpty());
    EXPECT_EQ(SettingsKeys::Function.read(), 0);
}

TEST_F(StartUp, TheSplashProgramRunsOnlyForTheControlPanelDistribution)
{
    QTemporaryDir viewer;
    QFile splash(viewer.filePath(QStringLiteral("Merrowin.exe")));
    ASSERT_TRUE(splash.open(QIODevice::WriteOnly));
    splash.write("#!/bin/sh\necho x >> shown\n");
    splash.close();
    splash.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    SettingsKeys::AppDirectory.write(viewer.path());

    ASSERT_TRUE(start());
    EXPECT_FALSE(QFile::exists(viewer.filePath(QStringLiteral("shown"))));
    SettingsKeys::DistType.write(1);
    CInstApp controlPanel;
    ASSERT_TRUE(controlPanel.InitInstance({QStringLiteral("brevanta-control-panel")}));
    EXPECT_TRUE(QFile::exists(viewer.filePath(QStringLiteral("shown"))));
}

TEST(WidgetPrompts, MessageBoxesAreTopmostOwnerlessAndMapTheirFlags)
{
    struct Case {
        unsigned flags;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {MessageFlags::Ok, QMessageBox::Ok, QMessageBox::NoIcon},
        {MessageFlags::OkCancel | MessageFlags::IconWarning, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Warning},
        {MessageFlags::YesNo | MessageFlags::IconQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question},
        {MessageFlags::YesNoCancel | MessageFlags::IconError, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Critical},
        {MessageFlags::AbortRetryIgnore, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
         QMessageBox::NoIcon},
        {MessageFlags::RetryCancel | MessageFlags::IconInformation, QMessageBox::Retry | QMessageBox::Cancel,
         QMessageBox::Information},
    };
    for (const Case& c : cases) {
        const auto box = WidgetPrompts::makeMessageBox(QStringLiteral("Brevanta"), QStringLiteral("t"), c.flags);
        EXPECT_EQ(box->standardButtons(), c.buttons) << c.flags;
        EXPECT_EQ(box->icon(), c.icon) << c.flags;
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(box->parent(), nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Brevanta"));
    }
    const std::pair<unsigned, QMessageBox::StandardButton> secondDefaults[] = {
        {MessageFlags::OkCancel, QMessageBox::Cancel},    {MessageFlags::YesNo, QMessageBox::No},
        {MessageFlags::YesNoCancel, QMessageBox::No},     {MessageFlags::AbortRetryIgnore, QMessageBox::Retry},
        {MessageFlags::RetryCancel, QMessageBox::Cancel},
    };
    for (const auto& [buttons, second] : secondDefaults) {
        const auto box =
            WidgetPrompts::makeMessageBox(QStringLiteral("Brevanta"), QStringLiteral("t"),
                                          buttons | MessageFlags::DefaultButton2 | MessageFlags::IconWarning);
        ASSERT_NE(box->defaultButton(), nullptr) << buttons;
        EXPECT_EQ(box->standardButton(box->defaultButton()), second) << buttons;
    }
    EXPECT_EQ(WidgetPrompts::makeMessageBox(QStringLiteral("Brevanta"), QStringLiteral("t"),
                                            MessageFlags::Ok | MessageFlags::DefaultButton2)
                  ->standardButtons(),
              QMessageBox::Ok);

    EXPECT_EQ(WidgetPrompts::answerFor(QMessageBox::Yes), AnswerYes);
    EXPECT_EQ(WidgetPrompts::answerFor(QMessageBox::No), AnswerNo);
    EXPECT_EQ(WidgetPrompts::answerFor(QMessageBox::Retry), AnswerRetry);
    EXPECT_EQ(WidgetPrompts::answerFor(QMessageBox::NoButton), AnswerCancel);

    WidgetPrompts prompts;
    pressWhenShown(QStringLiteral("No"));
    EXPECT_EQ(prompts.showMessage(QStringLiteral("Brevanta"), QStringLiteral("?"), MessageFlags::YesNo), AnswerNo);
}

TEST(WidgetPrompts, TheFileExistsDialogAnswersWithItsButtons)
{
    FileExistsDialog dialog(QStringLiteral("/data/%s.icp"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("text"))->text(),
              QStringLiteral("Il file '/data/%s.icp' esiste già."));

    const std::pair<const char*, FileExistsAnswer> cases[] = {{"Sovrascrivi", FileExistsOverwrite},
                                                              {"Seleziona un altro file", FileExistsChooseOther},
                                                              {"Annulla", FileExistsCancel}};
    for (const auto& [button, answer] : cases) {
        pressWhenShown(QString::fromUtf8(button));
        EXPECT_EQ(FileExistsDialog::ask(QStringLiteral("/data/a.icp")), answer) << button;
    }
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(FileExistsDialog::ask(QStringLiteral("/data/a.icp")), FileExistsCancel);
}

TEST(WidgetPrompts, StatusTextsGoToTheFramePanes)
{
    WidgetPrompts prompts;
    prompts.setStatusText(1, QStringLiteral("lost")); // no frame yet: nothing happens
    CMainFrame frame;
    EXPECT_EQ(frame.statusPaneText(1), QStringLiteral("Avvio Comunicazioni"));
    prompts.setMainFrame(&frame);
    prompts.setStatusText(1, QStringLiteral("Comunicazioni ok."));
    prompts.setStatusText(0, QStringLiteral("pronto"));
    prompts.setStatusText(4, QStringLiteral("ignored"));
    EXPECT_EQ(frame.statusPaneText(1), QStringLiteral("Comunicazioni ok."));
    EXPECT_EQ(frame.statusPaneText(0), QStringLiteral("pronto"));
}

TEST(MainFrameCommands, ColoursAndOptionsOpenTheirDialogsOverTheDocument)
{
    CInstDoc document; // outlives the frame that shows it
    CMainFrame frame;
    frame.AttachDocument(document);
    QStringList opened;
    for (const int id : {CommandId::Colours, CommandId::Options}) {
        QTimer::singleShot(0, [&opened] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            opened << QString::fromLatin1(dialog->metaObject()->className());
            qobject_cast<QDialog*>(dialog)->reject();
        });
        frame.command(id)->trigger();
    }
    EXPECT_EQ(opened, (QStringList{"TraceColoursDialog", "OptionsDialog"}));
    frame.close(); // the views go before the frame, as when the program ends
}
