// The reader's small parts: link timing per speed, the operation queue, progress placement, the
// filling of a text's number fields.
#include "reader/linktiming.h"
#include "reader/operationqueue.h"
#include "reader/progressmeter.h"
#include "reader/readertexts.h"

#include <gtest/gtest.h>

namespace {

struct TimingCase {
    quint32 baud;
    quint32 delay;
    quint32 timeout;
};

class LinkTimingTable : public ::testing::TestWithParam<TimingCase> {};

TEST_P(LinkTimingTable, DelayAndTimeOutFollowTheSpeed)
{
    const LinkTiming timing = linkTimingFor(GetParam().baud);
    EXPECT_EQ(timing.interFrameDelay, GetParam().delay);
    EXPECT_EQ(timing.firstTimeout, GetParam().timeout);
    EXPECT_EQ(timing.laterTimeout, GetParam().timeout);
}

// A speed of 0 has no timing at all (the reader keeps its last valid one).
INSTANTIATE_TEST_SUITE_P(Speeds, LinkTimingTable,
                         ::testing::Values(TimingCase{9600, 256, 2384}, TimingCase{38400, 139, 2150},
                                           TimingCase{115200, 113, 2098}, TimingCase{0, 0, 0}));

QueuedOperation write(quint16 registerNumber, quint16 value, bool withDialog = false)
{
    return {4, withDialog, false, registerNumber, value};
}

TEST(OperationQueue, RepeatedEntryIsKeptOnceAndTakesOverTheDialog)
{
    OperationQueue queue;
    queue.enqueue(write(1026, 128));
    queue.enqueue(write(1026, 128, true));
    queue.enqueue(write(1026, 256));
    ASSERT_EQ(queue.count(), 2);

    const std::optional<QueuedOperation> first = queue.takeOldest();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->value, 128);
    EXPECT_TRUE(first->withDialog);
    EXPECT_TRUE(first->resetProgress);
    EXPECT_EQ(queue.takeOldest()->value, 256);
    EXPECT_FALSE(queue.takeOldest());
}

TEST(OperationQueue, HoldsTwentyFourAndDropsTheOldest)
{
    OperationQueue queue;
    for (quint16 value = 0; value < 26; ++value)
        queue.enqueue(write(18, value));
    ASSERT_EQ(queue.count(), OperationQueue::capacity);
    EXPECT_EQ(queue.takeOldest()->value, 2);
}

struct ProgressCase {
    double percent;
    ProgressParts parts;
    int overall;
};

class ProgressPlacement : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressPlacement, PercentOfTheWholeJob)
{
    EXPECT_EQ(overallPercent(GetParam().percent, GetParam().parts), GetParam().overall);
}

INSTANTIATE_TEST_SUITE_P(Parts, ProgressPlacement,
                         ::testing::Values(ProgressCase{38.33, {1, 1, 1, 1, 1, 1}, 38}, // one piece: as it is
                                           ProgressCase{76.67, {1, 1, 1, 1, 1, 1}, 77}, // rounded half away from zero
                                           ProgressCase{50, {2, 4, 0, 0, 1, 1}, 38}, // second of four parts: 12.5 + 25
                                           ProgressCase{50, {0, 4, 0, 0, 1, 1}, 13}, // parts without a part number
                                           ProgressCase{50, {1, 1, 2, 2, 1, 1}, 75})); // second of two outer pieces

struct FillCase {
    const char16_t* text;
    const char16_t* filled;
};

class FillIntegers : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillIntegers, FieldsTakeTheNumbersInOrder)
{
    EXPECT_EQ(fillIntegers(QStringView(GetParam().text), {42, -7}), QString::fromUtf16(GetParam().filled));
}

// Fields at either end, "%%", a field past the numbers, a lone or trailing "%", no field at all.
INSTANTIATE_TEST_SUITE_P(Texts, FillIntegers,
                         ::testing::Values(FillCase{u"%d.", u"42."}, FillCase{u"<%d|%d>", u"<42|-7>"},
                                           FillCase{u"%d%%", u"42%"}, FillCase{u"%d %d %d", u"42 -7 %d"},
                                           FillCase{u"50%x %", u"50%x %"}, FillCase{u"%%d", u"%d"}, FillCase{u"", u""},
                                           FillCase{u"\u00e8 %d", u"\u00e8 42"}));

} // namespace
