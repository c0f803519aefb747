/*
 * Reduces a series to one EnvelopeColumn per pixel column in a single pass over its points. Both
 * compute overloads feed an EnvelopeBuilder, which keeps the current column and whether the last
 * two points had values; a series that falls overall is fed from its end. When the builder refuses
 * a point because its key goes down, the partial columns are dropped and the points are sorted and
 * fed again. finish() has to follow the last point, because a value is known to stand alone only
 * after its successor has been seen.
 */
#include "columnenvelope.h"

#include "seriessource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Samples read from a source at a time. The buffer of this size is a local array in compute, so a
// larger value costs stack.
constexpr qsizetype blockSize = 4096;

constexpr quint8 stateBit(SampleState state)
{
    return quint8(1u << unsigned(state));
}

// Takes the points in rising key order and fills the columns in one pass.
class EnvelopeBuilder {
public:
    // The columns must not be empty or resized while the builder lives, since it keeps a pointer
    // into them. There has to be one column more than there are inner borders.
    EnvelopeBuilder(std::vector<EnvelopeColumn>& columns, const KeyAxis& axis)
        : columns_(columns), borders_(axis.innerBorders()), current_(columns.data()), nextBorder_(borderAfter(0))
    {
    }

    // False when the key falls below the one before: the points must be ordered first.
    bool add(const SeriesSample& sample)
    {
        // The negated test also catches NaN, which compares false with everything. A key that is
        // not finite is skipped with true and leaves the state alone; a finite key below the last
        // one gives false. After key 5, NaN answers true and 4 answers false.
        if (!(sample.key >= lastKey_ && sample.key < infinity)) [[unlikely]]
            return !std::isfinite(sample.key);
        lastKey_ = sample.key;
        // A key equal to a border belongs to the column on its right. The loop passes over columns
        // without points, which keep count 0: with borders 10 and 20, key 20 moves from column 0
        // straight to column 2.
        if (sample.key >= nextBorder_) [[unlikely]] {
            while (column_ < borders_.size() && sample.key >= borders_[column_])
                ++column_;
            current_ = &columns_[column_];
            nextBorder_ = borderAfter(column_);
        }
        EnvelopeColumn& column = *current_;
        const bool valued = sample.hasValue() && std::isfinite(sample.value);
        ++column.count;
        // A value that is infinite or NaN is recorded as NoValue, whatever state the sample
        // carries.
        column.states |= stateBit(valued ? sample.state : SampleState::NoValue);
        if (valued) {
            if (column.valueCount == 0) {
                column.entry = column.minimum = column.maximum = sample.value;
                // previousValued_ still describes the point directly before this one, so a point
                // without a value in between breaks the join even when the previous column has
                // values.
                column.joinsPrevious = previousValued_;
            } else {
                column.minimum = std::min(column.minimum, sample.value);
                column.maximum = std::max(column.maximum, sample.value);
            }
            column.exit = sample.value;
            ++column.valueCount;
        }
        // The verdict on a value comes one point late: it stands alone when neither the point
        // before nor the one after has a value. In gap, 7, gap the 7 is marked when the second gap
        // arrives. The first point counts as having no neighbour before it.
        if (previousValued_ && !beforePreviousValued_ && !valued)
            markPreviousIsolated();
        beforePreviousValued_ = previousValued_;
        previousValued_ = valued;
        previousColumn_ = column_;
        previousValue_ = sample.value;
        return true;
    }

    // The same for many points in series order: runs of values inside one column, the common
    // case of a long series, take the short way.
    bool addAll(std::span<const SeriesSample> samples)
    {
        for (size_t i = 0; i < samples.size();) {
            // After a point with a value the current column already holds that value, so its
            // minimum and maximum are valid starting points for the run. Without one, the sample
            // must go through add.
            const size_t run = previousValued_ ? valuesInColumn(samples.subspan(i)) : 0;
            if (run > 0) {
                i += run;
                continue;
            }
            if (!add(samples[i]))
                return false;
            ++i;
        }
        return true;
    }

    void finish()
    {
        if (previousValued_ && !beforePreviousValued_)
            markPreviousIsolated();
    }

private:
    // Takes the leading points that have values and stay in the current column after a point with
    // a value; none of them stands alone. Returns how many it took.
    size_t valuesInColumn(std::span<const SeriesSample> samples)
    {
        EnvelopeColumn& column = *current_;
        double low = column.minimum;
        double high = column.maximum;
        double key = lastKey_;
        quint8 states = 0;
        size_t taken = 0;
        for (const SeriesSample& sample : samples) {
            // The run stops at a border, a gap, a falling key or a key that is not finite, and
            // leaves that sample to add. In the last column nextBorder_ is infinity, which still
            // shuts out an infinite key.
            if (!(sample.key >= key && sample.key < nextBorder_) || !sample.hasValue() || !std::isfinite(sample.value))
                break;
            key = sample.key;
            low = std::min(low, sample.value);
            high = std::max(high, sample.value);
            states |= stateBit(sample.state);
            ++taken;
        }
        if (taken == 0)
            return 0;
        column.count += int(taken);
        column.valueCount += int(taken);
        column.minimum = low;
        column.maximum = high;
        column.exit = samples[taken - 1].value;
        column.states |= states;
        lastKey_ = key;
        // The last point taken has a valued predecessor, either in the run or just before it.
        // previousValued_ and previousColumn_ already hold the right values, since the run starts
        // after a value in this same column.
        beforePreviousValued_ = true;
        previousValue_ = column.exit;
        return taken;
    }

    static constexpr double infinity = std::numeric_limits<double>::infinity();

    // Past the last border the limit is infinity, so the last column takes all remaining finite
    // keys.
    double borderAfter(size_t column) const { return column < borders_.size() ? borders_[column] : infinity; }

    void markPreviousIsolated()
    {
        // The isolated value may lie in an earlier column than the point that reveals it, hence
        // previousColumn_ and not current_.
        EnvelopeColumn& column = columns_[previousColumn_];
        if (!column.hasIsolated) {
            column.isolatedMinimum = column.isolatedMaximum = previousValue_;
            column.hasIsolated = true;
        } else {
            column.isolatedMinimum = std::min(column.isolatedMinimum, previousValue_);
            column.isolatedMaximum = std::max(column.isolatedMaximum, previousValue_);
        }
    }

    std::vector<EnvelopeColumn>& columns_;
    const std::vector<double>& borders_;
    size_t column_ = 0;
    EnvelopeColumn* current_;
    double nextBorder_;
    double lastKey_ = std::numeric_limits<double>::lowest();
    bool previousValued_ = false;
    bool beforePreviousValued_ = false;
    size_t previousColumn_ = 0;
    double previousValue_ = 0;
};

// Feeds the points in series order, or backwards when the keys fall from the first to the last.
bool feedInOrder(std::span<const SeriesSample> samples, bool backwards, EnvelopeBuilder& builder)
{
    if (backwards)
        return std::all_of(samples.rbegin(), samples.rend(), [&](const SeriesSample& s) { return builder.add(s); });
    return builder.addAll(samples);
}

// Judges by the two end keys only. A wrong guess, or NaN at an end, costs no more than the sorting
// pass, because the builder checks each key itself.
bool fallsOverall(double firstKey, double lastKey)
{
    return firstKey > lastKey;
}

} // namespace

ColumnEnvelope ColumnEnvelope::compute(std::span<const SeriesSample> samples, const KeyAxis& axis)
{
    ColumnEnvelope envelope(axis.columns());
    if (envelope.columns_.empty() || samples.empty())
        return envelope;
    {
        EnvelopeBuilder builder(envelope.columns_, axis);
        if (feedInOrder(samples, fallsOverall(samples.front().key, samples.back().key), builder)) {
            builder.finish();
            return envelope;
        }
    }
    std::vector<SeriesSample> ordered;
    ordered.reserve(samples.size());
    // NaN keys must go before the sort: they would break the strict ordering that std::stable_sort
    // requires.
    std::copy_if(samples.begin(), samples.end(), std::back_inserter(ordered),
                 [](const SeriesSample& s) { return std::isfinite(s.key); });
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const SeriesSample& a, const SeriesSample& b) { return a.key < b.key; });
    // The refused pass has already filled some columns, so they are reset before the second one.
    envelope.columns_.assign(envelope.columns_.size(), EnvelopeColumn{});
    EnvelopeBuilder builder(envelope.columns_, axis);
    feedInOrder(ordered, false, builder);
    builder.finish();
    return envelope;
}

ColumnEnvelope ColumnEnvelope::compute(const SeriesSource& source, int channel, qsizetype first, qsizetype count,
                                       const KeyAxis& axis)
{
    first = std::max<qsizetype>(first, 0);
    const qsizetype end = std::min(source.pointCount(), first + std::max<qsizetype>(count, 0));
    ColumnEnvelope envelope(axis.columns());
    if (envelope.columns_.empty() || end <= first)
        return envelope;
    const bool backwards = fallsOverall(source.key(first), source.key(end - 1));
    std::array<SeriesSample, blockSize> buffer;
    EnvelopeBuilder builder(envelope.columns_, axis);
    bool ordered = true;
    for (qsizetype done = 0; ordered && done < end - first;) {
        const qsizetype length = std::min(blockSize, end - first - done);
        // Falling series are read block by block from the end, so that the builder sees rising
        // keys throughout. With 10000 points the blocks start at 5904, 1808 and 0, the last one
        // 1808 long.
        const qsizetype start = backwards ? end - done - length : first + done;
        const std::span<const SeriesSample> block =
            source.read(channel, start, std::span(buffer).first(size_t(length)));
        // An empty block would never advance the loop; the envelope then covers what was read so
        // far.
        if (block.empty())
            break;
        ordered = feedInOrder(block, backwards, builder);
        done += qsizetype(block.size());
    }
    if (ordered) {
        builder.finish();
        return envelope;
    }
    // Sorting needs the whole range in memory, so it is gathered only after the block-wise pass
    // has met a falling key.
    std::vector<SeriesSample> all;
    all.reserve(size_t(end - first));
    for (qsizetype at = first; at < end;) {
        const std::span<const SeriesSample> block =
            source.read(channel, at, std::span(buffer).first(size_t(std::min(blockSize, end - at))));
        if (block.empty())
            break;
        all.insert(all.end(), block.begin(), block.end());
        at += qsizetype(block.size());
    }
    return compute(all, axis);
}

std::optional<std::pair<double, double>> ColumnEnvelope::valueRange() const
{
    std::optional<std::pair<double, double>> range;
    for (const EnvelopeColumn& column : columns_) {
        if (!column.hasValue())
            continue;
        // The first column with values seeds the range; starting from zero would pull 0 into a
        // range such as 5 to 9.
        if (!range)
            range.emplace(column.minimum, column.maximum);
        range->first = std::min(range->first, column.minimum);
        range->second = std::max(range->second, column.maximum);
    }
    return range;
}
