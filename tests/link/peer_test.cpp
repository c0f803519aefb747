// The master against an independent Modbus implementation, over a pseudo-terminal pair and TCP.
#include "link/cmodbusmaster.h"
#include "link/devicelist.h"
#include "link/porttable.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <memory>

namespace {

const QString debianPython = QStringLiteral("/usr/bin/python3");

QString peerScript()
{
    return qEnvironmentVariable("BV_SOURCE_DIR") + QStringLiteral("/tests/link/modbus_peer.py");
}

// A child process that is always ended with the test.
struct Child {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Child()
    {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
};

class PeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceList::setIdentifier([](unsigned) {});
    }
    void TearDown() override { DeviceList::setIdentifier({}); }

    // Starts the pymodbus slave and waits, bounded, until it says it is about to serve.
    void startPeer(const QStringList& arguments)
    {
        ASSERT_TRUE(QFileInfo::exists(debianPython)) << "Debian's python3 is needed";
        peer.process->start(debianPython, QStringList{peerScript()} + arguments);
        ASSERT_TRUE(peer.process->waitForStarted(5000));
        QDeadlineTimer deadline(15000);
        QByteArray output;
        while (!output.contains("READY") && !deadline.hasExpired() && peer.process->state() == QProcess::Running) {
            if (peer.process->waitForReadyRead(int(deadline.remainingTime())))
                output += peer.process->readAllStandardOutput();
        }
        ASSERT_TRUE(output.contains("READY")) << peer.process->readAllStandardError().toStdString();
    }

    enum class Outcome { Complete, Exception, Other, Silent };

    // Sends with `request` and polls until the reply is complete or flagged; the request is sent
    // again every second (the peer may still be settling), all within a bounded wait.
    Outcome exchange(const std::function<void()>& request, quint8 function, quint16 start, quint16 count)
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            request();
            QDeadlineTimer resend(1000);
            while (!resend.hasExpired()) {
                bool error = false;
                master.poll(error);
                if (error)
                    return Outcome::Other;
                bool retry = false;
                bool exception = false;
                bool mismatch = false;
                if (master.checkReply(1, function, start, count, retry, exception, mismatch) == 0)
                    return Outcome::Complete;
                if (exception)
                    return Outcome::Exception;
                if (mismatch)
                    return Outcome::Other;
            }
        }
        return Outcome::Silent;
    }

    void readWriteAndBeRefused()
    {
        const auto readTen = [this] { master.readHoldingRegisters(1, 5, 10); };
        ASSERT_EQ(exchange(readTen, 3, 5, 10), Outcome::Complete);
        for (quint32 i = 0; i < 10; ++i)
            EXPECT_EQ(master.getLastReply()->getRegister(i), 1005 + i);

        const std::array<quint16, 3> values{0xBEEF, 0, 65535};
        const auto write = [&] { master.writeMultipleRegisters(1, 20, 3, values); };
        ASSERT_EQ(exchange(write, 16, 20, 3), Outcome::Complete);
        const auto readBack = [this] { master.readHoldingRegisters(1, 19, 5); };
        ASSERT_EQ(exchange(readBack, 3, 19, 5), Outcome::Complete);
        const CModBusCommand* reply = master.getLastReply();
        EXPECT_EQ(reply->getRegister(0), 1019);
        EXPECT_EQ(reply->getRegister(1), 0xBEEF);
        EXPECT_EQ(reply->getRegister(2), 0);
        EXPECT_EQ(reply->getRegister(3), 65535);
        EXPECT_EQ(reply->getRegister(4), 1023);

        const auto readIllegal = [this] { master.readHoldingRegisters(1, 100, 1); };
        ASSERT_EQ(exchange(readIllegal, 3, 100, 1), Outcome::Exception);
        EXPECT_EQ(master.getLastReply()->subCode, 2); // illegal data address
        EXPECT_EQ(master.statistics().badFrames, 0u);
    }

    Child peer;
    CModBusMaster master;
};

TEST_F(PeerTest, OverAPseudoTerminalPair)
{
    QTemporaryDir folder;
    const QString peerSide = folder.filePath("peer");
    const QString ourSide = folder.filePath("ours");
    Child socat;
    socat.process->start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + peerSide, "pty,raw,echo=0,link=" + ourSide});
    ASSERT_TRUE(socat.process->waitForStarted(5000)) << "socat is needed";
    QDeadlineTimer deadline(5000);
    while (!(QFileInfo::exists(peerSide) && QFileInfo::exists(ourSide)) && !deadline.hasExpired())
        socat.process->waitForFinished(20);
    ASSERT_TRUE(QFileInfo::exists(ourSide)) << socat.process->readAllStandardError().toStdString();

    startPeer({"serial", QFileInfo(peerSide).canonicalFilePath()});
    const int number = PortTable::assignPortNumber(QFileInfo(ourSide).canonicalFilePath());
    ASSERT_GT(number, 0);
    ASSERT_TRUE(master.openSerial(number - 1, 9600, true));
    readWriteAndBeRefused();
}

TEST_F(PeerTest, OverTcp)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    startPeer({"tcp", QString::number(port)});
    QDeadlineTimer deadline(10000);
    while (!master.openSocket(QHostAddress::LocalHost, port) && !deadline.hasExpired())
        peer.process->waitForFinished(100);
    ASSERT_TRUE(master.isSocketMode());
    readWriteAndBeRefused();
}

} // namespace
