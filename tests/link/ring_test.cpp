#include "scriptedport.h"

#include <gtest/gtest.h>

namespace {

QByteArray sequence(int length, int offset = 0)
{
    QByteArray bytes;
    for (int i = 0; i < length; ++i)
        bytes.append(char('A' + (i + offset) % 26));
    return bytes;
}

TEST(ReceiveRing, HoldsAtMostSizeMinusOneAndLeavesTheRestQueued)
{
    ScriptedPort port;
    bool error = false;
    port.queued = sequence(100);
    port.receive(error);
    while (!port.isEmpty())
        port.getByte();
    ASSERT_EQ(port.getReadIndex(), 100u);
    ASSERT_EQ(port.getWriteIndex(), 100u);

    const QByteArray incoming = sequence(5000, 7);
    port.queued = incoming;
    EXPECT_EQ(port.receive(error), 4095);
    EXPECT_FALSE(error);
    EXPECT_TRUE(port.isFull());
    EXPECT_EQ(port.getFreeSpace(), 0u);
    EXPECT_EQ(port.queued.size(), 5000 - 4095);
    EXPECT_EQ(port.contents(), incoming.left(4095)); // wrapped at the ring's end, order kept

    for (int i = 0; i < 1000; ++i)
        port.getByte();
    EXPECT_EQ(port.receive(error), 905);
    EXPECT_EQ(port.getLastReceived(), 905);
    EXPECT_TRUE(port.queued.isEmpty());
    EXPECT_EQ(port.contents(), incoming.mid(1000));
}

TEST(ReceiveRing, FullRingIsDiscardedBeforeNewBytesAreStored)
{
    ScriptedPort port;
    bool error = false;
    port.queued = sequence(4095);
    port.receive(error);
    ASSERT_TRUE(port.isFull());
    port.queued = "xyz";
    EXPECT_EQ(port.receive(error), 3);
    EXPECT_EQ(port.contents(), QByteArray("xyz"));
}

TEST(ReceiveRing, ReadFailureAddsNothing)
{
    ScriptedPort port;
    bool error = false;
    port.queued = "abc";
    port.failReads = true;
    EXPECT_EQ(port.receive(error), 0);
    EXPECT_TRUE(error);
    EXPECT_TRUE(port.isEmpty());
}

TEST(ReceiveRing, FlowFilterDropsXonXoffAndTracksThem)
{
    ScriptedPort port;
    port.enableFlowFilter();
    bool error = false;
    port.queued = QByteArray("\x41\x13\x42\x11", 4);
    port.receive(error);
    EXPECT_EQ(port.contents(), QByteArray("AB"));
    EXPECT_EQ(port.isHeldOff(), 0u);

    port.queued = QByteArray("C\x13", 2);
    port.receive(error);
    EXPECT_EQ(port.isHeldOff(), 1u);
    EXPECT_EQ(port.contents(), QByteArray("ABC"));

    port.disableFlowFilter();
    port.queued = QByteArray("\x11", 1);
    port.receive(error);
    EXPECT_EQ(port.contents(), QByteArray("ABC\x11", 4));
}

TEST(ReceiveRing, FindFrameReportsStartAndEndWithoutConsuming)
{
    struct Case {
        const char* bytes;
        bool started;
        bool complete;
        quint32 startIndex;
    };
    const Case cases[] = {
        {":0103", true, false, 0},
        {"xx:01\n", true, true, 2},
        {"\n:01", true, false, 1},
        {"noise", false, false, 0},
    };
    for (const Case& c : cases) {
        ScriptedPort port;
        bool error = false;
        port.queued = c.bytes;
        port.receive(error);
        bool started = false;
        bool complete = false;
        quint32 startIndex = 0;
        port.findFrame(':', '\n', started, complete, startIndex);
        EXPECT_EQ(started, c.started) << c.bytes;
        EXPECT_EQ(complete, c.complete) << c.bytes;
        if (c.started) {
            EXPECT_EQ(startIndex, c.startIndex) << c.bytes;
        }
        EXPECT_EQ(port.getCount(), quint32(qstrlen(c.bytes))) << c.bytes;
    }
}

TEST(ReceiveRing, ExtractFrameCopiesThroughTheEndByteAcrossTheWrap)
{
    ScriptedPort port;
    bool error = false;
    port.queued = sequence(4090);
    port.receive(error);
    while (!port.isEmpty())
        port.getByte();
    port.queued = "?:0103\r\n:02";
    port.receive(error);
    bool started = false;
    bool complete = false;
    quint32 startIndex = 0;
    port.findFrame(':', '\n', started, complete, startIndex);
    ASSERT_TRUE(complete);

    quint8 buffer[64] = {};
    EXPECT_EQ(port.extractFrame(buffer, startIndex + 1, sizeof buffer), 0u); // not a start byte
    EXPECT_EQ(port.extractFrame(buffer, startIndex, 3), 3u);
    port.setReadIndex(startIndex);
    ASSERT_EQ(port.extractFrame(buffer, startIndex, sizeof buffer), 7u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer), 7), QByteArray(":0103\r\n"));
    EXPECT_EQ(port.contents(), QByteArray(":02"));
}

TEST(ReceiveRing, ResetAndByteAccess)
{
    ScriptedPort port;
    EXPECT_EQ(port.getByte(), 0); // empty ring
    port.resetRing('Q');
    EXPECT_EQ(port.getCount(), 1u);
    EXPECT_EQ(port.getByte(), 'Q');
    port.resetRing();
    EXPECT_TRUE(port.isEmpty());
    EXPECT_EQ(port.getWriteIndex(), 0u);
    EXPECT_EQ(port.getRingEnd() - port.getRing(), 4096);
}

} // namespace
