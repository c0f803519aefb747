#include "link/cmodbusmastersocket.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// One end of a local socket pair is a link like a TCP connection: what the peer sends comes
// into the ring, what the port writes reaches the peer; what is no stream socket is refused.
TEST(SocketPort, TakesOverOneEndOfALocalSocketPair)
{
    CModBusMasterSocket port;
    const int notASocket = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(notASocket, 0);
    for (const int descriptor : {-1, notASocket}) {
        EXPECT_FALSE(port.open(qintptr(descriptor))) << descriptor;
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(port.write("x"), 0u);
    }
    ::close(notASocket);

    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ASSERT_TRUE(port.open(qintptr(ends[0])));
    EXPECT_TRUE(port.isOpen());

    const QByteArray reply(":01030200107A\r\n");
    ASSERT_EQ(::write(ends[1], reply.constData(), std::size_t(reply.size())), reply.size());
    bool error = false;
    ASSERT_EQ(port.receive(error), reply.size());
    EXPECT_FALSE(error);
    QByteArray ring;
    for (quint32 i = 0; i < port.getCount(); ++i)
        ring += char(port.byteAt(port.getReadIndex() + i));
    EXPECT_EQ(ring, reply);

    const QByteArray request(":010300000001FB\r\n");
    EXPECT_EQ(port.write(request), quint32(request.size()));
    char received[64] = {};
    EXPECT_EQ(::read(ends[1], received, sizeof received), request.size());
    EXPECT_EQ(QByteArray(received), request);

    port.close();
    EXPECT_FALSE(port.isOpen());
    ::close(ends[1]);
}

} // namespace
