/*
 * Runs CModBusMaster against the far end of a pseudo terminal, or a local TCP server, and checks
 * the bytes it sends, how it puts replies together and how it picks its link. A test opens a link,
 * sends a request, plays the instrument's part and polls until a frame is complete, then asks
 * checkReply for the outcome. Protocol time comes from the fixture's clock, which moves only when
 * a test moves it, while waits for real bytes use QDeadlineTimer.
 */
#include "ptypair.h"

#include "link/cmodbusmaster.h"
#include "link/devicelist.h"
#include "link/porttable.h"

#include "common/msclock.h"
#include "common/settingsstore.h"
#include "common/stringtable.h"

#include "scriptedprompts.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <vector>

namespace {

// A device list with one entry, as the identifier would leave it.
void storeOneDevice(int comNumber, const QString& type, const QString& bpsRate, const QString& model = "0")
{
    // Runs later, when openSerial reads the device list, so the values are captured by copy.
    DeviceList::setIdentifier([=](unsigned) {
        const QString section = DeviceList::deviceSection(0);
        SettingsStore::writeText(section, "ComPort", QStringLiteral("COM%1").arg(comNumber));
        SettingsStore::writeText(section, "DevType", type);
        SettingsStore::writeText(section, "BpsRate", bpsRate);
        SettingsStore::writeText(section, "Model", model);
        SettingsStore::writeText(section, "PID", "24577");
        SettingsStore::writeText(DeviceList::devicesSection(), "NumFound", "1");
    });
}

class ModBusMasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CBasePortCom::setPauseFunction([](int) {});
        // The source reads a member of the fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        MsClock::setSource([this] { return clock; });
        // Writes nothing, so ports attached to the machine cannot influence a test; storeOneDevice
        // replaces it where an entry is wanted.
        DeviceList::setIdentifier([](unsigned) {});
        ASSERT_TRUE(pty.isValid());
    }
    void TearDown() override
    {
        CBasePortCom::setPauseFunction({});
        MsClock::setSource({});
        DeviceList::setIdentifier({});
    }

    // Polls until a frame was decoded or a bounded wait ends.
    void pollForFrame(bool& error)
    {
        // Uses real time: the fixture's clock stands still during the loop and would never end it.
        QDeadlineTimer deadline(2000);
        error = false;
        do {
            master.poll(error);
        } while (!master.isReplyStarted() && !error && !deadline.hasExpired());
    }

    quint32 clock = 1000;
    PtyPair pty;
    CModBusMaster master;
};

TEST_F(ModBusMasterTest, RequestsGoOutAsAsciiFramesByteForByte)
{
    ASSERT_TRUE(master.openSerial(pty.portIndex(), 19200, true));
    EXPECT_EQ(master.GetBaud(), 19200u);

    master.readHoldingRegisters(1, 0, 17);
    // The bytes 01 03 00 00 00 11 add up to 0x15, and the check byte is the two's complement,
    // 0xEB. A colon, 14 hexadecimal digits and the line end make 17 characters.
    EXPECT_EQ(pty.receive(17), QByteArray(":010300000011EB\r\n"));
    EXPECT_TRUE(master.isReplyExpected());
    EXPECT_EQ(master.getLastCount(), 17);

    master.readMemory(1, 2, 0x0001, 0x8000, 0x0034);
    const QByteArray memory = ":015507080200018000003401";
    // The four extra characters are the check byte and the line end. The bytes add up to 0x11D, of
    // which 0x1D counts, giving E3.
    EXPECT_EQ(pty.receive(memory.size() + 4), memory + "E3\r\n");

    std::vector<quint16> values(150);
    for (quint16 i = 0; i < values.size(); ++i)
        values[i] = quint16(0x0100 + i);
    master.writeMultipleRegisters(1, 0x0010, 150, values);
    const QByteArray write = pty.receive(423);
    ASSERT_EQ(write.size(), 423); // 101 registers: 209 bytes, 2 x 209 + 5 characters
    // The request for 150 registers is cut to 0x65 = 101, followed by 0xCA = 202 bytes of data.
    // getLastCount returns the reduced number, which tells a caller that some are still to be
    // sent.
    EXPECT_TRUE(write.startsWith(":011000100065CA0100010101020103"));
    EXPECT_TRUE(write.endsWith("\r\n"));
    EXPECT_EQ(master.getLastCount(), 101);

    master.writeMultipleRegisters(0, 0, 1, values);
    EXPECT_FALSE(master.isReplyExpected()); // a broadcast has no answer
    EXPECT_EQ(pty.receive(23), QByteArray(":001000000001020100EC\r\n"));
}

TEST_F(ModBusMasterTest, ReplySplitOverTwoPollsCompletesTheRequest)
{
    ASSERT_TRUE(master.openSerial(pty.portIndex(), 9600, false));
    master.readHoldingRegisters(1, 0, 2);
    pty.receive(17);
    clock += 40;

    bool error = false;
    // Cuts the reply in the middle of the byte count 04, so the decoder has to keep half a byte
    // until the next poll.
    pty.send(":01030");
    QDeadlineTimer deadline(2000);
    while (master.statistics().framesIncomplete == 0 && !deadline.hasExpired())
        master.poll(error);
    EXPECT_EQ(master.statistics().framesIncomplete, 1u);
    bool retry = false;
    bool exception = false;
    bool mismatch = false;
    // While the reply is incomplete the result is the time since sending, here 1040 - 1000 = 40.
    // It becomes 0 once the frame is accepted.
    EXPECT_EQ(master.checkReply(1, 3, 0, 2, retry, exception, mismatch), 40u);
    EXPECT_FALSE(retry || exception || mismatch);

    pty.send("4000A000BE3\r\n");
    pollForFrame(error);
    ASSERT_FALSE(error);
    EXPECT_EQ(master.checkReply(1, 3, 0, 2, retry, exception, mismatch), 0u);
    ASSERT_NE(master.getLastReply(), nullptr);
    // Registers are counted from 0, so this is the second of 000A and 000B.
    EXPECT_EQ(master.getLastReply()->getRegister(1), 0x000B);
    bool hadReply = false;
    clock += 5;
    EXPECT_EQ(master.sinceLastGoodReply(hadReply), 5u);
    EXPECT_TRUE(hadReply);
    EXPECT_EQ(master.statistics().goodFrames, 1u);
}

TEST_F(ModBusMasterTest, WithoutAnOpenPortNothingIsSentAndTheWaitGrows)
{
    master.readHoldingRegisters(1, 0, 1);
    EXPECT_TRUE(master.getAsciiFrame().isEmpty());
    bool error = false;
    master.poll(error);
    EXPECT_FALSE(error);
    bool retry = false;
    bool exception = false;
    bool mismatch = false;
    // Nothing was sent, so the start of the wait is set by hand.
    master.stampSendTime();
    clock += 300;
    EXPECT_EQ(master.checkReply(1, 3, 0, 1, retry, exception, mismatch), 300u);
    EXPECT_EQ(master.GetPortIndex(), -1);
    EXPECT_FALSE(master.IsOpen());
}

TEST_F(ModBusMasterTest, OpenFailureShowsThePortMessageWithItsCaption)
{
    // The next index has no device path behind it. The last argument decides whether the failure
    // is shown: this call stays silent, the one below produces a message.
    EXPECT_FALSE(master.openSerial(pty.portIndex() + 1, 9600, false));
    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());

    EXPECT_FALSE(master.openSerial(pty.portIndex() + 1, 9600, true));
    ASSERT_EQ(scriptedPrompts().messages.size(), 1);
    const ScriptedPrompts::Message& message = scriptedPrompts().messages.front();
    EXPECT_EQ(message.title, loadString(994));
    // The index counts from 0 and the COM number from 1. The failed index is portIndex() + 1, so
    // the text names portIndex() + 2.
    EXPECT_TRUE(message.text.contains(QStringLiteral("COM%1").arg(pty.portIndex() + 2)));
    EXPECT_FALSE(message.text.contains(u'%'));
    EXPECT_EQ(message.flags & MessageFlags::IconMask, MessageFlags::IconError);
}

TEST_F(ModBusMasterTest, DeviceListDecidesSpeedModelAndRefusal)
{
    const int com = pty.portIndex() + 1;
    storeOneDevice(com, "1", "19200", "5710");
    ASSERT_TRUE(master.openSerial(pty.portIndex(), 9600, false));
    // The speed in the device list wins over the one asked for. With the 12345 further down, the
    // list offers nothing usable and the caller's 38400 stays.
    EXPECT_EQ(master.GetBaud(), 19200u);
    EXPECT_TRUE(master.isKnownDevice());
    EXPECT_EQ(master.getDeviceModel(), 5710);
    EXPECT_EQ(master.getDeviceProductId(), 24577);

    storeOneDevice(com, "1", "12345"); // not a speed the program offers
    ASSERT_TRUE(master.openSerial(pty.portIndex(), 38400, false));
    EXPECT_EQ(master.GetBaud(), 38400u);

    storeOneDevice(com, "3", "0");
    ASSERT_TRUE(master.openSerial(pty.portIndex(), 9600, false));
    EXPECT_TRUE(master.isPlainDevice());
    EXPECT_FALSE(master.isKnownDevice());

    storeOneDevice(com, "4", "0");
    // Type 4 is refused without a message even though messages are asked for, and the port left
    // open by the previous step is closed.
    EXPECT_FALSE(master.openSerial(pty.portIndex(), 9600, true));
    EXPECT_FALSE(master.IsOpen());
    EXPECT_TRUE(scriptedPrompts().messages.isEmpty());
}

TEST_F(ModBusMasterTest, VanishedPortEndsThePollWithAReadError)
{
    ASSERT_TRUE(master.openSerial(pty.portIndex(), 9600, false));
    master.readHoldingRegisters(1, 0, 1);
    pty.closeTesterSide();
    bool error = false;
    pollForFrame(error);
    EXPECT_TRUE(error);
    // This message appears although the port was opened with false, so that argument silences
    // failures to open but not read errors.
    ASSERT_EQ(scriptedPrompts().messages.size(), 1);
    EXPECT_TRUE(scriptedPrompts().messages.front().text.endsWith(loadString(957)));
    master.close();
    EXPECT_FALSE(master.IsOpen());
}

TEST_F(ModBusMasterTest, SocketModeTakesOverTheLink)
{
    // Neither a wildcard nor an empty address names a host to connect to, and a refusal must leave
    // the master out of socket mode.
    EXPECT_FALSE(master.openSocket(QHostAddress(QHostAddress::AnyIPv4), 502));
    EXPECT_FALSE(master.openSocket(QHostAddress(), 502));
    EXPECT_TRUE(master.getLinkDescription().isEmpty());
    EXPECT_FALSE(master.isSocketMode());

    ASSERT_TRUE(master.openSerial(pty.portIndex(), 9600, false));
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(master.openSocket(QHostAddress::LocalHost, server.serverPort()));
    ASSERT_TRUE(server.waitForNewConnection(2000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(master.isSocketMode());
    // In socket mode the index is 257, beyond the 256 port numbers, and the speed reads 38400
    // although the serial port was opened with 9600.
    EXPECT_EQ(master.GetPortIndex(), 257);
    EXPECT_EQ(master.GetBaud(), 38400u);
    EXPECT_EQ(master.getLinkDescription(), QStringLiteral("IP 127.0.0.1"));

    master.readHoldingRegisters(1, 0, 2);
    QByteArray request;
    QDeadlineTimer deadline(2000);
    // TCP may deliver the request in pieces, so they are gathered until all 17 characters are
    // there or the time is up.
    while (request.size() < 17 && peer->waitForReadyRead(int(deadline.remainingTime())))
        request += peer->readAll();
    EXPECT_EQ(request, QByteArray(":010300000002FA\r\n"));

    bool error = false;
    peer->write(":0103040");
    // No event loop is running here, so the bytes leave only when the test waits for them.
    peer->waitForBytesWritten(1000);
    master.poll(error);
    EXPECT_FALSE(master.isReplyStarted());
    peer->write("00A000BE3\r\n");
    peer->waitForBytesWritten(1000);
    pollForFrame(error);
    bool retry = false;
    bool exception = false;
    bool mismatch = false;
    EXPECT_EQ(master.checkReply(1, 3, 0, 2, retry, exception, mismatch), 0u);

    // Closing in socket mode ends the socket only. A second close would be needed for the serial
    // port underneath.
    master.close();
    EXPECT_FALSE(master.isSocketMode());
    EXPECT_TRUE(master.getLinkDescription().isEmpty());
    EXPECT_EQ(master.GetPortIndex(), pty.portIndex()); // the serial port stayed open
}

} // namespace
