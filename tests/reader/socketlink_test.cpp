// The connection check over TCP against a peer that accepts and never answers.

#include "readerrig.h"

#include "link/cmodbusmastersocket.h"
#include "scriptedprompts.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

class SilentSocketPeer : public ::testing::Test {
protected:
    // Each unanswered receive costs milliseconds instead of half a second.
    void SetUp() override { CModBusMasterSocket::setReceiveWait(5); }
    void TearDown() override { CModBusMasterSocket::setReceiveWait(0); }
};

} // namespace

TEST_F(SilentSocketPeer, ConnectionCheckFailsAfterEightUnansweredRequests)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    ReaderRig rig;
    ASSERT_TRUE(rig.reader->openSocket(QHostAddress::LocalHost, listener.serverPort()));
    scriptedPrompts().transferPump = [&rig](TransferProgress&) { rig.tick(3000); };
    scriptedPrompts().transferPumpLimit = 400; // a check that never gives up is cancelled, not hung

    // The speed of a socket never changes, so the check must not wait for it to reach 9600.
    EXPECT_EQ(rig.reader->VerifyConnection(0), OperationResult::Failed);

    ASSERT_TRUE(listener.waitForNewConnection(1000));
    QTcpSocket* peer = listener.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
    QByteArray received;
    while (peer->waitForReadyRead(50))
        received += peer->readAll();
    EXPECT_EQ(received.count(':'), 8) << received.constData();
}
