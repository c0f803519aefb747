/*
 * Checks the reduction of a series to one envelope per pixel column, and the series that supply
 * its points. A KeyAxis assigns keys to columns; ColumnEnvelope::compute then gathers count, first
 * and last value, extremes and gaps per column, either from a span or by reading a SampleSeries in
 * blocks. Both ways must give equal columns, which several tests use as their yardstick.
 * LiveSeries and SessionSeries turn the live trend and stored sessions into such samples and
 * decide what the key is.
 */
#include "measurement/cinstconfig.h"
#include "measurement/columnenvelope.h"
#include "measurement/crealtimedata.h"
#include "measurement/csaveddownloaddata.h"
#include "measurement/liveseries.h"
#include "measurement/sampleseries.h"
#include "measurement/sessionseries.h"

#include "common/distribution.h"
#include "liveblock.h"
#include "recordbuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace testrecords;

namespace {

constexpr SampleState V = SampleState::Value;
constexpr SampleState N = SampleState::NoValue;
constexpr SampleState Over = SampleState::Overflow;
constexpr SampleState Below = SampleState::BelowRange;

// Lets a test write its samples in braces right in the call. The vector is gone after that
// statement, so an envelope kept longer must own its columns.
std::vector<SeriesSample> points(std::initializer_list<SeriesSample> list)
{
    return list;
}

// A column with values, as the envelope should report it.
EnvelopeColumn valued(int count, double entry, double exit, double minimum, double maximum, bool joins,
                      quint8 states = 1u << unsigned(V))
{
    // Sets count and valueCount alike, so it fits columns without gaps; a column that also holds a
    // gap is filled in by hand. states has one bit per sample state seen in the column, 1 <<
    // state.
    EnvelopeColumn c;
    c.count = count;
    c.valueCount = count;
    c.entry = entry;
    c.exit = exit;
    c.minimum = minimum;
    c.maximum = maximum;
    c.joinsPrevious = joins;
    c.states = states;
    return c;
}

// Marks the column as holding values with no neighbour to draw a line to, which a plot has to show
// as single dots.
EnvelopeColumn isolated(EnvelopeColumn c, double minimum, double maximum)
{
    c.hasIsolated = true;
    c.isolatedMinimum = minimum;
    c.isolatedMaximum = maximum;
    return c;
}

void expectColumns(const ColumnEnvelope& envelope, const std::vector<EnvelopeColumn>& expected)
{
    // A failed ASSERT leaves just this helper, which is enough to keep the loop from reading past
    // the shorter list.
    ASSERT_EQ(envelope.columns().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(envelope.columns()[i], expected[i]) << "column " << i;
}

} // namespace

TEST(ColumnEnvelope, EmptySeriesAndNoColumnsLeaveNothingToDraw)
{
    const ColumnEnvelope empty = ColumnEnvelope::compute(std::span<const SeriesSample>{}, KeyAxis(0, 10, 3));
    expectColumns(empty, {{}, {}, {}});
    EXPECT_FALSE(empty.valueRange());
    // The point lies on the axis, but with no columns there is nowhere to count it.
    EXPECT_TRUE(ColumnEnvelope::compute(points({{1, 2, V}}), KeyAxis(0, 10, 0)).columns().empty());
}

TEST(ColumnEnvelope, SinglePointStandsAloneInTheFirstColumn)
{
    // One key gives an axis without extent: everything lies at the left edge.
    const ColumnEnvelope e = ColumnEnvelope::compute(points({{5, 7.5, V}}), KeyAxis(5, 5, 3));
    // Without a second point no line can be drawn, so the value is reported as isolated as well.
    expectColumns(e, {isolated(valued(1, 7.5, 7.5, 7.5, 7.5, false), 7.5, 7.5), {}, {}});
    EXPECT_EQ(e.valueRange(), std::make_pair(7.5, 7.5));
}

TEST(ColumnEnvelope, PointsOnBordersBelongToTheColumnTheyOpen)
{
    // Columns [0, 4), [4, 8), [8, 12), [12, 16]; keys outside the axis fall into the end columns.
    const ColumnEnvelope e = ColumnEnvelope::compute(points({{-1, 1, V},
                                                             {0, 2, V},
                                                             {3.999, 3, V},
                                                             {4, 4, V},
                                                             {8, -5, V},
                                                             {11, 9, V},
                                                             {12, 6, V},
                                                             {16, 8, V},
                                                             {20, 7, V}}),
                                                     KeyAxis(0, 16, 4));
    // Keys -1, 0 and 3.999 share column 0, and 12, 16 and 20 share column 3: there the trace
    // enters at 6, leaves at 7 and reaches 8 in between. No gap occurs, so the columns after the
    // first join the one before.
    expectColumns(e,
                  {valued(3, 1, 3, 1, 3, false), valued(1, 4, 4, 4, 4, true), valued(2, -5, 9, -5, 9, true),
                   valued(3, 6, 7, 6, 8, true)});
    EXPECT_EQ(e.valueRange(), std::make_pair(-5.0, 9.0));
}

TEST(ColumnEnvelope, GapsBreakTheTraceAndLeaveIsolatedValues)
{
    // Value, gap, value, gap, two values, gap inside a column, value; one point per column but the
    // last two, which share column 5.
    const ColumnEnvelope e = ColumnEnvelope::compute(
        points({{0, 1, V}, {1, 0, N}, {2, 3, V}, {3, 0, N}, {4, 5, Over}, {5, 6, Below}, {6, 0, N}, {6.5, 8, V}}),
        KeyAxis(0, 7, 7));
    EnvelopeColumn gap;
    gap.count = 1;
    gap.states = 1u << unsigned(N);
    // Keys 6 and 6.5 fall into the last column, a gap and then a value: count is 2 but valueCount
    // 1.
    EnvelopeColumn last;
    last.count = 2;
    last.valueCount = 1;
    last.entry = last.exit = last.minimum = last.maximum = 8;
    last.states = (1u << unsigned(N)) | (1u << unsigned(V));
    // Overflow and BelowRange still carry a value, so the points at 4 and 5 are joined and neither
    // is isolated; their states appear in the mask alone.
    expectColumns(e,
                  {isolated(valued(1, 1, 1, 1, 1, false), 1, 1), gap, isolated(valued(1, 3, 3, 3, 3, false), 3, 3), gap,
                   valued(1, 5, 5, 5, 5, false, 1u << unsigned(Over)),
                   valued(1, 6, 6, 6, 6, true, 1u << unsigned(Below)), isolated(last, 8, 8)});
}

TEST(ColumnEnvelope, SeveralIsolatedValuesInOneColumnKeepTheirExtremes)
{
    const ColumnEnvelope e = ColumnEnvelope::compute(
        points({{0, 4, V}, {1, 0, N}, {2, -2, V}, {3, 0, N}, {4, NAN, V}, {5, 9, V}}), KeyAxis(0, 10, 1));
    ASSERT_EQ(e.columns().size(), 1u);
    // The gaps at 1 and 3 and the NaN at 4 cut the series so that 4, -2 and 9 each stand alone;
    // the extremes over the three are -2 and 9.
    const EnvelopeColumn& c = e.columns()[0];
    EXPECT_EQ(c.count, 6);
    EXPECT_EQ(c.valueCount, 3); // a value that is not a number counts as none
    EXPECT_EQ(c.entry, 4);
    EXPECT_EQ(c.exit, 9);
    EXPECT_TRUE(c.hasIsolated);
    EXPECT_EQ(c.isolatedMinimum, -2);
    EXPECT_EQ(c.isolatedMaximum, 9);
}

TEST(ColumnEnvelope, FallingAndUnorderedKeysAreTakenInKeyOrder)
{
    std::vector<SeriesSample> rising;
    // Keys rise by one, and the values at 3, 10, 17 and so on are gaps, so entry, exit and joins
    // would come out differently if points were taken in their stored order.
    for (int i = 0; i < 40; ++i)
        rising.push_back({double(i), std::sin(i * 0.7) * 10, i % 7 == 3 ? N : V});
    const KeyAxis axis(0, 39, 9);
    const ColumnEnvelope expected = ColumnEnvelope::compute(rising, axis);

    std::vector<SeriesSample> falling(rising.rbegin(), rising.rend());
    std::vector<SeriesSample> shuffled = rising;
    // The fixed seed gives the same order in each run, so a failure can be repeated.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    // If this point were put into a column, its count and the maximum of 99 would differ from the
    // expected envelope.
    shuffled.push_back({NAN, 99, V}); // no place on the axis: left out
    for (const std::vector<SeriesSample>* order : {&falling, &shuffled}) {
        // Checked directly and again through a SampleSeries, since the two overloads receive the
        // points differently.
        EXPECT_EQ(ColumnEnvelope::compute(*order, axis).columns(), expected.columns());
        EXPECT_EQ(ColumnEnvelope::compute(SampleSeries(SeriesKey::Index, *order), 0, 0, qsizetype(order->size()), axis)
                      .columns(),
                  expected.columns());
    }
}

TEST(ColumnEnvelope, LogarithmicAxisCutsEqualRatios)
{
    // Columns [10, 100) and [100, 1000]; 0 has no place on a logarithmic axis and lies left.
    const KeyAxis axis(10, 1000, 2, true);
    // The border lies at the geometric mean, sqrt(10 * 1000) = 100, not at the linear middle of
    // 505.
    EXPECT_EQ(axis.columnOf(0), 0);
    EXPECT_EQ(axis.columnOf(99.9), 0);
    EXPECT_EQ(axis.columnOf(100), 1);
    EXPECT_EQ(axis.columnOf(1000), 1);
    const ColumnEnvelope e = ColumnEnvelope::compute(points({{10, 1, V}, {50, 2, V}, {100, 3, V}, {1000, 4, V}}), axis);
    expectColumns(e, {valued(2, 1, 2, 1, 2, false), valued(2, 3, 4, 3, 4, true)});
    // Zero has no logarithm, so an axis starting there cannot be divided into columns.
    EXPECT_FALSE(KeyAxis(0, 1000, 4, true).hasExtent());
}

TEST(ColumnEnvelope, SourceReadInBlocksGivesTheEnvelopeOfAllItsPoints)
{
    // Long enough for several blocks, with gaps and states across block borders, both directions.
    std::vector<SeriesSample> samples;
    // Keys run from 0 to 9999.5. Two gaps open each stretch of 4096 points, and an overflow comes
    // at 5, 1005, 2005 and so on, so an error at a block border changes some column.
    for (int i = 0; i < 20000; ++i)
        samples.push_back({i * 0.5, std::fmod(i * 7.3, 11.0), i % 4096 < 2 ? N : (i % 1000 == 5 ? Over : V)});
    const KeyAxis axis(0, 9999.5, 37);
    const ColumnEnvelope whole = ColumnEnvelope::compute(samples, axis);
    EXPECT_EQ(ColumnEnvelope::compute(SampleSeries(SeriesKey::Time, samples), 0, 0, 20000, axis).columns(),
              whole.columns());
    std::vector<SeriesSample> falling(samples.rbegin(), samples.rend());
    // Reading backwards, neighbours across a block border come in the opposite order, yet entry,
    // exit and joins must match the rising series.
    EXPECT_EQ(ColumnEnvelope::compute(SampleSeries(SeriesKey::Time, falling), 0, 0, 20000, axis).columns(),
              whole.columns());

    // A window of points, and a window reaching past the end.
    const std::span<const SeriesSample> window = std::span(samples).subspan(5000, 6000);
    // The arguments after the series are channel, first point and number of points. The window
    // must look like a series of its own: the point before it neither joins nor counts.
    EXPECT_EQ(ColumnEnvelope::compute(SampleSeries(SeriesKey::Time, samples), 0, 5000, 6000, axis).columns(),
              ColumnEnvelope::compute(window, axis).columns());
    // 19000 + 5000 exceeds 20000, so the window is cut to the 1000 points that remain.
    EXPECT_EQ(ColumnEnvelope::compute(SampleSeries(SeriesKey::Time, samples), 0, 19000, 5000, axis).columns(),
              ColumnEnvelope::compute(std::span(samples).subspan(19000), axis).columns());
}

TEST(LiveSeries, TrendChannelsInDisplayUnitsKeyedByTheClock)
{
    setDistributionFlag(1);
    CInstConfig config;
    config.UnitsAreMetric = false;
    config.bStatusBit0 = true;
    config.efs = 12;
    config.fDistanceDMeters = 2;
    CRealTimeData data(&config, nullptr);
    // Made before the first block is decoded; the series reads the data object when asked, so it
    // sees the points added later.
    LiveSeries series(data, 12);
    EXPECT_EQ(series.pointCount(), 0);
    // With no point there is no clock time to use as key; once timed points exist, the same series
    // answers Time.
    EXPECT_EQ(series.keyKind(), SeriesKey::Index);

    config.tInstrumentClock = 1000;
    data.Decode(LiveBlock{}.channel(0, 0x4120, 0, 0x41).words); // 10 ohm in overflow
    config.tInstrumentClock = 1005;
    data.Decode(LiveBlock{}.channel(0, 0x4000, 0, 0x01).words);
    ASSERT_EQ(series.pointCount(), 2);
    EXPECT_EQ(series.keyKind(), SeriesKey::Time);
    EXPECT_EQ(series.key(1), 1005);
    EXPECT_TRUE(series.hasChannel(15));
    // The function decides this: 12 is Wenner, and its configured distance d is there although the
    // blocks carry no channel 15.
    EXPECT_FALSE(series.hasChannel(16)); // Wenner has no distance A
    EXPECT_FALSE(series.hasChannel(28));

    const SeriesSample r = series.sample(0, 0);
    EXPECT_EQ(r.key, 1000);
    EXPECT_EQ(r.value, 10);
    // Overflow keeps its number, 10, so it can still be plotted.
    EXPECT_EQ(r.state, SampleState::Overflow);
    const SeriesSample d = series.sample(15, 1); // distance d in feet
    // The trend holds 2 m; the conversion to feet is made when the sample is read, because
    // UnitsAreMetric is false.
    EXPECT_DOUBLE_EQ(d.value, 2 * CInstConfig::feetPerMetre);
    EXPECT_EQ(d.state, SampleState::Value);
    EXPECT_EQ(series.sample(16, 0).state, SampleState::NoValue);
    EXPECT_EQ(series.sample(0, 2).state, SampleState::NoValue); // past the end
}

TEST(SessionSeries, FrequencySeriesIsKeyedByFrequencyAndSingleRecordsByPosition)
{
    CInstConfig config;
    // The record with the higher frequency, 128, comes first on purpose, so that stored order and
    // key order differ.
    Record low = makeRecord(1, 6);
    setChannel(low, 0, 12.5f, 0x41);
    setChannel(low, 14, 128);
    Record high = makeRecord(1, 6);
    setChannel(high, 0, 11);
    setChannel(high, 14, 94);
    const QList<quint16> words = concat({low, high});
    CSavedDownloadData sweep(config);
    ASSERT_TRUE(sweep.decode(words.constData(), words.size(), 0, 2, 1, 0, 0));
    SessionSeries series(sweep);
    ASSERT_EQ(series.keyKind(), SeriesKey::Frequency);
    ASSERT_EQ(series.pointCount(), 2);
    // Points are sorted by the frequency in channel 14, so the second record, at 94, becomes point
    // 0.
    EXPECT_EQ(series.sample(0, 0).key, 94);
    EXPECT_EQ(series.sample(0, 0).value, 11);
    EXPECT_EQ(series.sample(0, 1).key, 128);
    EXPECT_EQ(series.sample(0, 1).state, SampleState::Overflow);
    EXPECT_EQ(series.sample(15, 0).state, SampleState::NoValue); // three-pole records carry no distance

    CSavedDownloadData single(config);
    // Passes just the first 52 words, which is one record. It does have a frequency, but a single
    // record makes no frequency series, so its key is the position.
    ASSERT_TRUE(single.decode(words.constData(), 52, 0, 1, 1, 0, 0));
    SessionSeries one(single);
    EXPECT_EQ(one.keyKind(), SeriesKey::Index);
    EXPECT_EQ(one.pointCount(), 1);
    EXPECT_EQ(one.sample(0, 0).value, 12.5);
}
