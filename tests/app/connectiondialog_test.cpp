// The connection dialog's link types, and a connection made through it to the tester simulator.
#include "app/connectiondialog.h"
#include "common/settingskeys.h"
#include "common/settingsstore.h"
#include "common/stringtable.h"
#include "instdocrig.h"
#include "link/devicelist.h"
#include "link/porttable.h"
#include "scriptedprompts.h"
#include "viewpicture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The identifier leaves nothing; /dev/null stands in for a serial port.
class LinkTypes : public ::testing::Test {
protected:
    LinkTypes()
    {
        DeviceList::setIdentifier([](unsigned) {});
        plainPort = PortTable::assignPortNumber(QStringLiteral("/dev/null"));
    }
    ~LinkTypes() override { DeviceList::setIdentifier({}); }

    int plainPort = 0;
};

// Answers the connection question with the real dialog, as a person would: the port given, OK.
class DialogPrompts : public ScriptedPrompts {
public:
    explicit DialogPrompts(int port) : port_(port) {}
    bool askConnection(ConnectionRequest& request) override
    {
        ++dialogsShown;
        ConnectionDialog dialog(request);
        QTimer::singleShot(0, &dialog, [&] {
            dialog.portList()->setCurrentIndex(dialog.portList()->findData(port_));
            dialog.okButton()->click();
        });
        return dialog.ask();
    }
    int dialogsShown = 0;

private:
    int port_;
};

} // namespace

TEST(LinkTypesTest, TheBoxesChooseWhatIsListedAndAnEmptyListWarnsByWhatWasAskedFor)
{
    DeviceList::setIdentifier([](unsigned) {});
    struct Case {
        bool plainPortThere; // the profile starts without ports; /dev/null is numbered from the first such case on
        bool usb;
        bool com;
        int ports;
        QStringList messages;
        bool okEnabled;
    };
    const Case cases[] = {
        {false, true, true, 0, {loadString(1108)}, false},
        {false, false, true, 0, {loadString(1109)}, false},
        {false, false, false, 0, {}, false}, // nothing asked for: no message
        {true, true, true, 1, {}, true},
        {true, false, true, 1, {}, true},
        {true, true, false, 0, {loadString(1108)}, false},
        {true, false, false, 0, {}, false},
    };
    for (const Case& c : cases) {
        if (c.plainPortThere)
            PortTable::assignPortNumber(QStringLiteral("/dev/null"));
        SettingsKeys::ConnectUSB.write(c.usb);
        SettingsKeys::ConnectCOM.write(c.com);
        scriptedPrompts().clear();
        ConnectionRequest request;
        ConnectionDialog dialog(request);
        const std::string name = std::to_string(c.plainPortThere) + std::to_string(c.usb) + std::to_string(c.com);
        EXPECT_EQ(dialog.usbBox()->isChecked(), c.usb) << name;
        EXPECT_EQ(dialog.comBox()->isChecked(), c.com) << name;
        EXPECT_EQ(dialog.portList()->count(), c.ports) << name;
        EXPECT_EQ(scriptedPrompts().messageTexts(), c.messages) << name;
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.okEnabled) << name;
        dialog.devicePathField()->setText(QStringLiteral("/dev/pts/7")); // a typed path is always a choice
        EXPECT_TRUE(dialog.okButton()->isEnabled()) << name;
    }
    DeviceList::setIdentifier({});
}

TEST_F(LinkTypes, ChangingABoxIsRememberedAndShowAllListsEveryNumberUnprobed)
{
    DeviceList::setIdentifier([](unsigned) {
        const QString section = DeviceList::deviceSection(0);
        SettingsStore::writeText(DeviceList::devicesSection(), QStringLiteral("NumFound"), QStringLiteral("1"));
        SettingsStore::writeText(section, QStringLiteral("ComPort"), QStringLiteral("COM12"));
        SettingsStore::writeText(section, QStringLiteral("Model"), QStringLiteral("5712"));
        SettingsStore::writeText(section, QStringLiteral("BpsRate"), QStringLiteral("19200"));
        SettingsStore::writeText(section, QStringLiteral("DevType"), QStringLiteral("1"));
    });
    ConnectionRequest request;
    request.port = plainPort;
    request.minBaud = 9600;
    request.maxBaud = 38400;
    ConnectionDialog dialog(request);
    ASSERT_EQ(dialog.portList()->count(), 2); // the device and /dev/null
    dialog.speedList()->setCurrentIndex(dialog.speedList()->findData(19200));

    dialog.usbBox()->setChecked(false);
    EXPECT_EQ(SettingsKeys::ConnectUSB.read(), 0);
    EXPECT_EQ(dialog.portList()->count(), 1);
    EXPECT_EQ(dialog.speedList()->currentData().toUInt(), 19200u); // the chosen speed survives the refill

    dialog.allPortsBox()->setChecked(true);
    ASSERT_EQ(dialog.portList()->count(), PortTable::lastPortNumber);
    EXPECT_EQ(dialog.portList()->itemData(11).toInt(), 12); // the device's own port too
    EXPECT_EQ(dialog.portList()->itemText(199), PortTable::displayName(200));
    EXPECT_EQ(dialog.portList()->currentData().toInt(), plainPort);

    ConnectionDialog again(request);
    EXPECT_FALSE(again.usbBox()->isChecked());
    EXPECT_FALSE(again.allPortsBox()->isChecked()); // never remembered
}

TEST_F(LinkTypes, GuidaOpensTheUserManualAndTheDialogOpensOverTheMainWindow)
{
    QTemporaryDir programFolder;
    SettingsKeys::AppDirectory.write(programFolder.path() + u'/');
    const QString manual = programFolder.filePath(loadString(2088));
    QFile(manual).open(QIODevice::WriteOnly);
    QMainWindow frame;
    frame.setGeometry(300, 200, 900, 700);
    frame.show();
    ConnectionRequest request;
    ConnectionDialog dialog(request, &frame);
    EXPECT_EQ(dialog.helpButton()->text(), loadString(1076));
    dialog.helpButton()->click();
    ASSERT_EQ(scriptedPrompts().shellOpened.size(), 1);
    EXPECT_TRUE(scriptedPrompts().shellOpened.front().endsWith(loadString(2088)))
        << scriptedPrompts().shellOpened.front().toStdString();

    dialog.show();
    EXPECT_LE((dialog.frameGeometry().center() - frame.frameGeometry().center()).manhattanLength(), 2);
    renderToArtifact(dialog, QStringLiteral("connection-dialog"));
}

TEST(ConnectThroughTheDialog, TheChosenPortIsOpenedAndTheTesterIdentified)
{
    DeviceList::setIdentifier([](unsigned) {});
    DocumentRig rig;
    const int port = rig.startSimulator();
    ASSERT_GT(port, 0);
    DialogPrompts prompts(port);
    setUserPrompts(&prompts);
    prompts.transferPump = [&rig](TransferProgress&) { rig.tick(); };

    rig.document->ConnectCommand();
    EXPECT_EQ(prompts.dialogsShown, 1);
    EXPECT_TRUE(rig.tickUntil([&] { return rig.document->IsConnectionAnnounced(); }, 15000));
    EXPECT_TRUE(rig.document->Reader().IsOpen());
    EXPECT_EQ(rig.document->Reader().GetPortIndex() + 1, port);
    EXPECT_GT(rig.simulator.requestCount(), 0u);
    setUserPrompts(&scriptedPrompts());
    DeviceList::setIdentifier({});
}
