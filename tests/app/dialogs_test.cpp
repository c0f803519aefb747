// The desktop dialogs the core's questions open: the connection, the clock and the session details.
#include "app/connectiondialog.h"
#include "app/datetimedialog.h"
#include "app/sessiondetailsdialog.h"
#include "app/widgetprompts.h"
#include "common/distribution.h"
#include "common/settingsstore.h"
#include "common/stringtable.h"
#include "document/channelnaming.h"
#include "link/devicelist.h"
#include "link/porttable.h"
#include "scriptedprompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

class ConnectionDialogTest : public ::testing::Test {
protected:
    ConnectionDialogTest()
    {
        DeviceList::setIdentifier([](unsigned) {}); // nothing found, no system scan
        // Devices that exist everywhere stand in for serial ports; a vanished one is not offered.
        firstPort = PortTable::assignPortNumber(QStringLiteral("/dev/null"));
        secondPort = PortTable::assignPortNumber(QStringLiteral("/dev/zero"));
        PortTable::assignPortNumber(QStringLiteral("/dev/pts/no-such-terminal"));
    }
    ~ConnectionDialogTest() override { DeviceList::setIdentifier({}); }

    int firstPort = 0;
    int secondPort = 0;
};

TEST_F(ConnectionDialogTest, OkReturnsThePortSpeedAddressAndAutoConnectChosen)
{
    ConnectionRequest request;
    request.minBaud = 9600;
    request.maxBaud = 38400;
    request.baud = 57600; // outside the range: the fastest offered is proposed
    request.port = firstPort;
    request.autoConnect = true;
    ConnectionDialog dialog(request);

    QStringList speeds;
    for (int i = 0; i < dialog.speedList()->count(); ++i)
        speeds.append(dialog.speedList()->itemText(i));
    EXPECT_EQ(speeds, (QStringList{"9600", "19200", "38400"}));
    EXPECT_EQ(dialog.speedList()->currentText(), QStringLiteral("38400"));
    ASSERT_EQ(dialog.portList()->count(), 2);
    EXPECT_EQ(dialog.portList()->currentData().toInt(), firstPort);
    EXPECT_TRUE(dialog.portList()->currentText().contains(QStringLiteral("/dev/null")));

    dialog.portList()->setCurrentIndex(dialog.portList()->findData(secondPort));
    dialog.speedList()->setCurrentIndex(1);
    dialog.addressField()->setValue(12);
    dialog.autoConnectBox()->setChecked(false);
    QTimer::singleShot(0, &dialog, &ConnectionDialog::accept);
    ASSERT_TRUE(dialog.ask());
    EXPECT_EQ(request.port, secondPort);
    EXPECT_EQ(request.baud, 19200u);
    EXPECT_EQ(request.address, 12);
    EXPECT_FALSE(request.autoConnect);
}

TEST_F(ConnectionDialogTest, ATypedDevicePathGetsItsPortNumberAndCancelKeepsOnlyTheBox)
{
    ConnectionRequest request;
    request.port = 0; // none proposed
    {
        ConnectionDialog dialog(request);
        dialog.devicePathField()->setText(QStringLiteral("/dev/pts/9"));
        QTimer::singleShot(0, &dialog, &ConnectionDialog::accept);
        ASSERT_TRUE(dialog.ask());
    }
    EXPECT_EQ(request.port, PortTable::portNumber(QStringLiteral("/dev/pts/9")));
    EXPECT_EQ(request.baud, 38400u); // no port proposed: 38400

    {
        ConnectionDialog dialog(request);
        dialog.devicePathField()->setText(QStringLiteral("relative/path")); // refused, the dialog stays
        QTimer::singleShot(0, &dialog, [&] {
            dialog.accept();
            EXPECT_TRUE(dialog.isVisible());
            dialog.autoConnectBox()->setChecked(false);
            dialog.reject();
        });
        EXPECT_FALSE(dialog.ask());
    }
    EXPECT_FALSE(request.autoConnect);
    EXPECT_EQ(scriptedPrompts().messageTexts(), QStringList{loadString(1109)});
}

TEST_F(ConnectionDialogTest, ARecognisedDeviceIsPreferredAndItsFixedSpeedTakesOverTheSpeedList)
{
    DeviceList::setIdentifier([](unsigned) {
        const QString section = DeviceList::deviceSection(0);
        SettingsStore::writeText(DeviceList::devicesSection(), QStringLiteral("NumFound"), QStringLiteral("1"));
        SettingsStore::writeText(section, QStringLiteral("ComPort"), QStringLiteral("COM12"));
        SettingsStore::writeText(section, QStringLiteral("Model"), QStringLiteral("5712"));
        SettingsStore::writeText(section, QStringLiteral("InstSerNum"), QStringLiteral("23456789"));
        SettingsStore::writeText(section, QStringLiteral("BpsRate"), QStringLiteral("19200"));
        SettingsStore::writeText(section, QStringLiteral("DevType"), QStringLiteral("1"));
    });
    ConnectionRequest request;
    request.port = firstPort;
    request.preferFoundDevice = true;
    ConnectionDialog dialog(request);
    ASSERT_EQ(dialog.portList()->count(), 3);
    EXPECT_EQ(dialog.portList()->currentData().toInt(), 12);
    EXPECT_EQ(dialog.portList()->currentText(),
              ChannelNaming::FormatModelText(5712, distributionFlag()) + u' ' + loadString(977)
                  + QStringLiteral(" 23456789"));
    EXPECT_TRUE(dialog.speedList()->isHidden());

    QTimer::singleShot(0, &dialog, &ConnectionDialog::accept);
    ASSERT_TRUE(dialog.ask());
    EXPECT_EQ(request.port, 12);
    EXPECT_EQ(request.baud, 19200u);

    dialog.portList()->setCurrentIndex(dialog.portList()->findData(firstPort)); // a plain port: speed offered
    EXPECT_FALSE(dialog.speedList()->isHidden());
}

TEST(DateTimeDialogTest, ATimeOutsideTheRangeIsAdjustedOnlyWhenTheUserAgrees)
{
    const qint64 lower = QDateTime(QDate(2004, 1, 2), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 pc = QDateTime::currentSecsSinceEpoch();
    DateTimeDialog dialog(lower);
    struct Case {
        qint64 time;
        int answer;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {lower + 10, AnswerCancel, lower + 10},         // inside: no question
        {lower - 10, AnswerOk, pc},                     // below, PC clock inside: the PC clock
        {DateTimeDialog::upperBound + 5, AnswerOk, pc}, // above, PC clock earlier: the PC clock
        {lower - 10, AnswerCancel, std::nullopt},       // declined
    };
    for (const Case& c : cases) {
        scriptedPrompts().messageAnswers = {c.answer};
        const std::optional<qint64> checked = dialog.checkRange(c.time);
        ASSERT_EQ(checked.has_value(), c.expected.has_value()) << c.time;
        if (c.expected) {
            EXPECT_NEAR(double(*checked), double(*c.expected), 2.0) << c.time;
        }
    }
    EXPECT_EQ(scriptedPrompts().messages.size(), 3);

    DateTimeDialog later(pc + 3600); // the PC clock below the range: the bound itself
    scriptedPrompts().messageAnswers = {AnswerOk};
    EXPECT_EQ(later.checkRange(pc), pc + 3600);
}

TEST(DateTimeDialogTest, OkAnswersThePresetShownAndFromPcTakesTheStartOfTheNextSecond)
{
    const qint64 lower = QDateTime(QDate(2004, 1, 2), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 preset = QDateTime(QDate(2020, 5, 17), QTime(10, 20, 30)).toSecsSinceEpoch();
    {
        DateTimeDialog dialog(lower);
        QTimer::singleShot(0, &dialog, &DateTimeDialog::accept);
        EXPECT_EQ(dialog.ask(preset), preset);
    }
    DateTimeDialog dialog(lower);
    qint64 pressedMs = 0;
    QTimer::singleShot(0, &dialog, [&] {
        pressedMs = QDateTime::currentMSecsSinceEpoch();
        dialog.fromPcButton()->click();
    });
    const std::optional<qint64> taken = dialog.ask(preset);
    const qint64 returnedMs = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, pressedMs / 1000 + 1);
    EXPECT_LT(returnedMs - *taken * 1000, 200); // handed over at the start of that second
}

TEST(SessionDetailsTest, TheEnteredTextsComeBackAndPrefillTheNextStoredEdit)
{
    WidgetPrompts prompts;
    QStringList texts(SessionDetailsDialog::detailCount, QString());
    texts[20] = QStringLiteral("prima");
    const auto answerWith = [](const std::function<void(SessionDetailsDialog&)>& act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<SessionDetailsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
        });
    };
    answerWith([](SessionDetailsDialog& dialog) {
        EXPECT_EQ(dialog.fields()[20]->text(), QStringLiteral("prima"));
        dialog.fields()[10]->setText(QStringLiteral("Cabina 1"));
        dialog.accept();
    });
    ASSERT_EQ(prompts.editSessionDetails(texts, true, false), AnswerOk);
    EXPECT_EQ(texts.size(), SessionDetailsDialog::detailCount);
    EXPECT_EQ(texts[10], QStringLiteral("Cabina 1"));

    QStringList other(SessionDetailsDialog::detailCount, QString());
    answerWith([](SessionDetailsDialog& dialog) {
        EXPECT_EQ(dialog.fields()[10]->text(), QStringLiteral("Cabina 1")); // the stored texts
        dialog.reject();
    });
    EXPECT_EQ(prompts.editSessionDetails(other, true, true), AnswerCancel);
    EXPECT_TRUE(other[10].isEmpty());

    answerWith([](SessionDetailsDialog& dialog) {
        EXPECT_TRUE(dialog.fields()[0]->isReadOnly());
        dialog.accept();
    });
    EXPECT_EQ(prompts.editSessionDetails(other, false, false), AnswerOk);
}
