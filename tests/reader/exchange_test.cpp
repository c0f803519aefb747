// The exchange rules of the reader engine against a scripted far end: resends and give-up,
// immediate resends for busy and malformed replies, chunked transfers, refusals, waits, the
// modal transfer and the link's failures.
#include "readerrig.h"

#include "common/stringtable.h"
#include "scriptedprompts.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

class ReaderExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.config.setHaveReadBaseRegs(true);
        ASSERT_TRUE(rig.peer.isOpen());
        ASSERT_TRUE(rig.open(38400));
    }

    // Sends: the tick (counted from the transfer's start) on which each request went out.
    std::vector<int> sendTicks;
    int ticks = 0;

    void pumpCountingTicks(ReaderRig::Responder responder, quint32 stepMs)
    {
        scriptedPrompts().transferPump = [this, responder, stepMs](TransferProgress&) {
            rig.awaitSent();
            for (const PtyPeer::Frame& frame : rig.peer.takeFrames()) {
                rig.frames.push_back(frame);
                sendTicks.push_back(ticks);
                if (responder)
                    responder(frame);
            }
            ++ticks;
            rig.tick(stepMs);
        };
    }

    // A read whose request goes out and is then abandoned unanswered.
    void abandonRead()
    {
        int rounds = 0;
        scriptedPrompts().transferPump = [&](TransferProgress& transfer) {
            if (rounds++ == 0)
                rig.tick();
            else
                transfer.cancel();
        };
        ASSERT_EQ(rig.reader->ReadRegisters(40, 2), OperationResult::Refused);
    }

    ReaderRig rig;
};

struct SilentCase {
    quint32 tickMs;
    int ticksBetweenSends; // six unanswered ticks and the time-out, whichever is later
};

class SilentInstrument : public ReaderExchange, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentInstrument, IsAskedEightTimesThenTheLinkIsDropped)
{
    pumpCountingTicks(nullptr, GetParam().tickMs);

    EXPECT_EQ(rig.reader->ReadRegisters(0, 10), OperationResult::Failed);

    ASSERT_EQ(rig.frames.size(), 8u);
    for (size_t i = 1; i < sendTicks.size(); ++i)
        EXPECT_EQ(sendTicks[i] - sendTicks[i - 1], GetParam().ticksBetweenSends) << "send " << i;
    for (const PtyPeer::Frame& frame : rig.frames) {
        EXPECT_EQ(frame.function(), 3);
        EXPECT_EQ(frame.count(), 10);
    }
    EXPECT_FALSE(rig.reader->IsOpen());
    EXPECT_TRUE(rig.reader->IsLinkLost());
    EXPECT_TRUE(rig.reader->IsIdle());
    EXPECT_EQ(rig.reader->GetTotalResends(), 8u);
    EXPECT_EQ(scriptedPrompts().statusTexts[1].last(), loadString(949));
}

// At 38400 baud the time-out is 2150 ms: 16 ticks of 139 ms; with slow ticks the six ticks rule.
INSTANTIATE_TEST_SUITE_P(Ticks, SilentInstrument, ::testing::Values(SilentCase{139, 16}, SilentCase{3000, 7}));

TEST_F(ReaderExchange, GivenUpStepKeepsTheLinkWhenTheGraphViewWantsIt)
{
    rig.host.keepRunning = true;
    pumpCountingTicks(nullptr, 3000);

    EXPECT_EQ(rig.reader->ReadRegisters(0, 1), OperationResult::Failed);
    EXPECT_EQ(rig.frames.size(), 8u);
    EXPECT_TRUE(rig.reader->IsOpen());
    EXPECT_FALSE(rig.reader->IsLinkLost());
}

TEST_F(ReaderExchange, BusyAndMalformedRepliesAreResentAtOnceAndNeverGiveUp)
{
    int bad = 0;
    pumpCountingTicks(
        [&](const PtyPeer::Frame& frame) {
            if (bad == 12) {
                rig.peer.replyRead(1, {0x1111, static_cast<quint16>(frame.start())});
                return;
            }
            switch (bad++ % 3) {
            case 0: rig.peer.replyException(1, 3, 6); break;            // busy
            case 1: rig.peer.sendRaw(":0103040001000\r\n"); break;      // odd length
            case 2: rig.peer.sendRaw(":010304000100020000\r\n"); break; // wrong check byte
            }
        },
        139);

    EXPECT_EQ(rig.reader->ReadRegisters(500, 2), OperationResult::Done);

    ASSERT_EQ(rig.frames.size(), 13u);
    for (size_t i = 1; i < sendTicks.size(); ++i)
        EXPECT_EQ(sendTicks[i] - sendTicks[i - 1], 1) << "resend " << i;
    EXPECT_EQ(rig.reader->GetTotalResends(), 12u);
    EXPECT_EQ(rig.reader->GetReadResult(0), 0x1111);
    EXPECT_EQ(rig.reader->GetReadResult(1), 500);
    EXPECT_TRUE(rig.reader->IsOpen());
}

class RefusingInstrument : public ReaderExchange, public ::testing::WithParamInterface<quint8> {};

TEST_P(RefusingInstrument, ExceptionEndsTheTransferAsFailedWithoutResending)
{
    rig.pumpTransfers([&](const PtyPeer::Frame& frame) { rig.peer.replyException(1, frame.function(), GetParam()); });
    const quint16 values[2] = {1, 2};

    EXPECT_EQ(rig.reader->ReadRegisters(0, 4), OperationResult::Failed);
    EXPECT_EQ(rig.reader->GetReadResultCount(), 0u);
    EXPECT_EQ(rig.reader->WriteRegisters(values, 2, 100), OperationResult::Failed);
    EXPECT_EQ(rig.reader->WriteRegister(1, 18), OperationResult::Failed);

    EXPECT_EQ(rig.frames.size(), 3u);
    EXPECT_EQ(rig.reader->GetTotalResends(), 0u);
    EXPECT_TRUE(rig.reader->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Codes, RefusingInstrument, ::testing::Values(1, 2, 3, 4));

TEST_F(ReaderExchange, ReadsAreSplitIntoChunksOf115WithProgress)
{
    rig.pumpTransfers([&](const PtyPeer::Frame& frame) {
        std::vector<quint16> values(frame.count());
        std::iota(values.begin(), values.end(), frame.start());
        rig.peer.replyRead(1, values);
    });

    EXPECT_EQ(rig.reader->ReadRegisters(1000, 300), OperationResult::Done);

    ASSERT_EQ(rig.frames.size(), 3u);
    EXPECT_EQ(rig.frames[0].start(), 1000);
    EXPECT_EQ(rig.frames[0].count(), 115);
    EXPECT_EQ(rig.frames[1].start(), 1115);
    EXPECT_EQ(rig.frames[1].count(), 115);
    EXPECT_EQ(rig.frames[2].start(), 1230);
    EXPECT_EQ(rig.frames[2].count(), 70);
    ASSERT_EQ(rig.reader->GetReadResultCount(), 300u);
    for (quint32 i = 0; i < 300; ++i)
        ASSERT_EQ(rig.reader->GetReadResult(i), 1000 + i);
    EXPECT_EQ(rig.reader->GetReadResult(300), 0);

    QStringList percents;
    for (const QString& text : scriptedPrompts().transferTexts) {
        for (const char* percent : {"38%", "77%", "100%"}) {
            if (text.contains(QLatin1String(percent)) && !percents.contains(QLatin1String(percent)))
                percents.append(QLatin1String(percent));
        }
    }
    EXPECT_EQ(percents, (QStringList{"38%", "77%", "100%"}));
}

TEST_F(ReaderExchange, WritesAreSplitIntoChunksOf101)
{
    RegisterBank bank;
    rig.pumpTransfers([&](const PtyPeer::Frame& frame) { bank.respond(rig.peer, frame); });
    std::vector<quint16> values(250);
    std::iota(values.begin(), values.end(), 7000);

    EXPECT_EQ(rig.reader->WriteRegisters(values.data(), 250, 2000), OperationResult::Done);

    ASSERT_EQ(bank.writes.size(), 3u);
    EXPECT_EQ(bank.writes[0].start, 2000);
    EXPECT_EQ(bank.writes[0].values.size(), 101u);
    EXPECT_EQ(bank.writes[1].start, 2101);
    EXPECT_EQ(bank.writes[1].values.size(), 101u);
    EXPECT_EQ(bank.writes[2].start, 2202);
    EXPECT_EQ(bank.writes[2].values.size(), 48u);
    for (quint16 i = 0; i < 250; ++i)
        ASSERT_EQ(bank.registers[static_cast<quint16>(2000 + i)], 7000 + i);
}

TEST_F(ReaderExchange, TransfersBeyondTheRegisterSpaceAreRefusedUnsent)
{
    rig.pumpTransfers(nullptr);
    std::vector<quint16> values(32769, 1);

    EXPECT_EQ(rig.reader->ReadRegisters(0, 32769), OperationResult::Failed);
    EXPECT_EQ(rig.reader->ReadRegisters(65500, 100), OperationResult::Failed);
    EXPECT_EQ(rig.reader->ReadRegisters(0, 0), OperationResult::Failed);
    EXPECT_EQ(rig.reader->WriteRegisters(values.data(), 32769, 0), OperationResult::Failed);
    EXPECT_EQ(rig.reader->WriteRegisters(values.data(), 2, 65535), OperationResult::Failed);

    rig.answer(nullptr);
    EXPECT_TRUE(rig.frames.empty());
    EXPECT_TRUE(rig.reader->IsIdle());
}

TEST_F(ReaderExchange, AnnullaEndsTheTransferWithTwoAndLeavesTheReaderIdle)
{
    int rounds = 0;
    scriptedPrompts().transferPump = [&](TransferProgress& transfer) {
        if (++rounds == 3)
            transfer.cancel();
        else
            rig.tick();
    };

    EXPECT_EQ(rig.reader->ReadRegisters(0, 1), OperationResult::Refused);
    EXPECT_TRUE(rig.reader->IsIdle());
    EXPECT_FALSE(rig.reader->IsTransferRunning());
    EXPECT_EQ(scriptedPrompts().transferCaptions, QStringList{loadString(139)});
}

TEST_F(ReaderExchange, BusyCounterIsReleasedDuringTheTransferAndRestoredExactly)
{
    RegisterBank bank;
    rig.host.busyCount = 3;
    std::vector<int> busyDuring;
    scriptedPrompts().transferPump = [&](TransferProgress&) {
        busyDuring.push_back(rig.host.busyCount);
        rig.answer([&](const PtyPeer::Frame& frame) { bank.respond(rig.peer, frame); });
        rig.tick();
    };

    EXPECT_EQ(rig.reader->WriteRegister(5, 18), OperationResult::Done);

    ASSERT_FALSE(busyDuring.empty());
    EXPECT_EQ(*std::max_element(busyDuring.begin(), busyDuring.end()), 0);
    EXPECT_EQ(rig.host.busyCount, 3);
}

TEST_F(ReaderExchange, NewOperationWaitsForTheReplyOfAnAbandonedRequest)
{
    // A read is abandoned while its request is unanswered.
    abandonRead();
    rig.answer(nullptr);
    ASSERT_EQ(rig.frames.size(), 1u);

    // The next operation sends nothing until the late reply comes, then at once.
    RegisterBank bank;
    int round = 0;
    int writtenAt = -1;
    scriptedPrompts().transferPump = [&](TransferProgress&) {
        ++round;
        if (round == 5)
            rig.peer.replyRead(1, {1, 2});
        rig.answer([&](const PtyPeer::Frame& frame) {
            if (frame.function() == 16 && writtenAt < 0)
                writtenAt = round;
            bank.respond(rig.peer, frame);
        });
        rig.tick();
    };
    EXPECT_EQ(rig.reader->WriteRegister(9, 18), OperationResult::Done);
    EXPECT_EQ(writtenAt, 6);
}

TEST_F(ReaderExchange, NewOperationStartsAfterTheTimeOutOfAnUnansweredRequest)
{
    const quint32 sentAt = rig.now() + rig.reader->GetTickPeriod();
    abandonRead();

    RegisterBank bank;
    quint32 writtenAfter = 0;
    scriptedPrompts().transferPump = [&](TransferProgress&) {
        rig.answer([&](const PtyPeer::Frame& frame) {
            if (frame.function() != 16)
                return; // the abandoned read stays unanswered
            if (writtenAfter == 0)
                writtenAfter = rig.now() - sentAt;
            bank.respond(rig.peer, frame);
        });
        rig.tick(100);
    };
    EXPECT_EQ(rig.reader->WriteRegister(9, 18), OperationResult::Done);
    EXPECT_GE(writtenAfter, rig.reader->GetTimeout());
    EXPECT_LT(writtenAfter, rig.reader->GetTimeout() + 200);
}

TEST_F(ReaderExchange, LongWaitsCountDownInTheLinkPaneShortOnesDoNot)
{
    for (quint32 ms : {800u, 3000u}) {
        scriptedPrompts().statusTexts[1].clear();
        rig.reader->Wait(ms);
        for (int i = 0; i < 30; ++i)
            rig.tick(139);
        const QStringList& texts = scriptedPrompts().statusTexts[1];
        if (ms < 1000) {
            EXPECT_TRUE(texts.isEmpty()) << texts.join('|').toStdString();
        } else {
            ASSERT_GE(texts.size(), 2);
            EXPECT_EQ(texts.first(), QStringLiteral("Attendere 2861ms"));
            EXPECT_EQ(texts.size(), 3000 / 139);
        }
    }
}

TEST_F(ReaderExchange, VanishedPortDropsTheLinkWithItsStatus)
{
    rig.peer.vanish();
    rig.pumpTransfers(nullptr);

    EXPECT_EQ(rig.reader->ReadRegisters(0, 1), OperationResult::Failed);
    EXPECT_FALSE(rig.reader->IsOpen());
    EXPECT_TRUE(rig.reader->IsIdle());
    EXPECT_EQ(scriptedPrompts().statusTexts[1].last(), loadString(949));
}

TEST_F(ReaderExchange, QueuedTransferStartedDuringATransferRunsNestedAndBothEnd)
{
    RegisterBank bank;
    rig.reader->Enqueue(CBaseInstReader::OpWriteRegister, true, false, 1026, 256);
    int round = 0;
    int busyInside = -1;
    scriptedPrompts().transferPump = [&](TransferProgress&) {
        if (++round == 2) { // the outer write is out, unanswered
            EXPECT_TRUE(rig.reader->StartNextQueued());
            busyInside = rig.host.busyCount;
            return;
        }
        rig.answer([&](const PtyPeer::Frame& frame) { bank.respond(rig.peer, frame); });
        rig.tick();
    };
    rig.host.busyCount = 1;

    EXPECT_EQ(rig.reader->WriteRegister(1, 18), OperationResult::Done);
    rig.runUntilIdle([&](const PtyPeer::Frame& frame) { bank.respond(rig.peer, frame); });

    EXPECT_EQ(bank.writes, (std::vector<RegisterBank::Write>{{18, {1}}, {1026, {256}}}));
    EXPECT_EQ(busyInside, 0);
    EXPECT_EQ(rig.host.busyCount, 1);
    EXPECT_TRUE(rig.reader->IsIdle());
    EXPECT_FALSE(rig.reader->IsTransferRunning());
    EXPECT_EQ(scriptedPrompts().transferCaptions.size(), 2);
}

TEST_F(ReaderExchange, RepeatedQueuedWriteIsKeptOnce)
{
    rig.reader->Enqueue(CBaseInstReader::OpWriteRegister, false, false, 1026, 128);
    rig.reader->Enqueue(CBaseInstReader::OpWriteRegister, false, false, 1026, 128);
    EXPECT_EQ(rig.reader->QueuedCount(), 1);
    rig.reader->Enqueue(CBaseInstReader::OpWriteRegister, false, false, 1026, 256);
    EXPECT_EQ(rig.reader->QueuedCount(), 2);

    // The oldest runs first, in the background.
    RegisterBank bank;
    ASSERT_TRUE(rig.reader->StartNextQueued());
    rig.runUntilIdle([&](const PtyPeer::Frame& frame) { bank.respond(rig.peer, frame); });
    ASSERT_TRUE(rig.reader->StartNextQueued());
    rig.runUntilIdle([&](const PtyPeer::Frame& frame) { bank.respond(rig.peer, frame); });
    EXPECT_FALSE(rig.reader->StartNextQueued());
    EXPECT_EQ(bank.writes, (std::vector<RegisterBank::Write>{{1026, {128}}, {1026, {256}}}));
}

} // namespace
