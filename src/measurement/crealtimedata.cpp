#include "crealtimedata.h"

#include "catalogueoptions.h"
#include "channellayout.h"
#include "cinstconfig.h"
#include "csaveddownloaddata.h"
#include "displayunits.h"
#include "instrumenttexts.h"
#include "measurementfunctions.h"
#include "measurementtexts.h"
#include "parametercatalogue.h"
#include "structrecordindextype.h"

#include "common/formatting.h"
#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <numbers>

namespace {
namespace Fn = MeasurementFunction;

// These positions hold for live records and for index entries alike, because resultEntry copies
// channels one to one.
constexpr int compensationChannel = 3;
constexpr int distanceDChannel = 15;
constexpr int distanceAChannel = 16;
constexpr int resistivityChannel = 17;
constexpr int inputVoltageChannel = 18;
// A value in one of these channels can make a block a result, and HasNoise looks at the same set.
// The compensation channel is among them, so isResult has to run before compensateLeads fills it.
constexpr int resultChannels[] = {0, 1, 2, 3, 4, 17};

// The quality a channel's status byte reports, by the instrument's priority.
qint32 qualityOf(quint8 status)
{
    // The first matching bit wins, so the order of the tests is the priority: 0x48 reports Noise,
    // not Overflow. Bits 0x01 and 0x04 are read in decodeChannels.
    if (status & 0x08)
        return CTrendDataPoint::Noise;
    if (status & 0x40)
        return CTrendDataPoint::Overflow;
    if (status & 0x80)
        return CTrendDataPoint::BelowRange;
    if (status & 0x02)
        return CTrendDataPoint::RangeCondition4;
    if (status & 0x20)
        return CTrendDataPoint::RangeCondition5;
    return CTrendDataPoint::Plain;
}

double singleFrom(quint16 high, quint16 low)
{
    // The high word comes first and the bits are reinterpreted, not converted: 0x4148 and 0x0000
    // form 0x41480000, which is 12.5.
    return double(std::bit_cast<float>((quint32(high) << 16) | low));
}

bool isDcTwoWire(int function)
{
    return function == Fn::DcTwoWireManual || function == Fn::DcTwoWireAuto || function == Fn::DcTwoWireCompensation;
}

} // namespace

void CBaseRealTimeData::SetChanged(int flag, int value)
{
    if (flag < 0 || flag >= changeFlags)
        return;
    // changed_ holds the last value set, while sticky_ collects bits until cleared: setting 1 and
    // then 0 leaves 0 here and 1 there.
    changed_[flag] = value;
    sticky_[flag] |= value;
    // Flag 2 also sets flag 0 to the same value. The recursion ends after one step, because flag 0
    // triggers nothing further.
    if (flag == 2)
        SetChanged(0, value);
}

int CBaseRealTimeData::GetChanged(int flag) const
{
    return flag >= 0 && flag < changeFlags ? changed_[flag] : 0;
}

int CBaseRealTimeData::GetStickyChanged(int flag) const
{
    return flag >= 0 && flag < changeFlags ? sticky_[flag] : 0;
}

bool CBaseRealTimeData::HasChanges() const
{
    // Looks at the sticky values, so a change set back to 0 still counts until it is cleared.
    return std::any_of(sticky_.begin(), sticky_.end(), [](int value) { return value != 0; });
}

void CBaseRealTimeData::ClearChanges()
{
    changed_.fill(0);
    sticky_.fill(0);
}

void CBaseRealTimeData::clearChange(int flag)
{
    // Indexes directly, unlike SetChanged, so flag must lie within 0..changeFlags - 1.
    changed_[flag] = 0;
    sticky_[flag] = 0;
}

CRealTimeData::CRealTimeData(CInstConfig* config, RealTimeDataListener* document) : CBaseRealTimeData(config, document)
{
}

// Expects at least liveBlockWords words, which Decode checks before calling. Channels beyond the
// defined count keep the defaults of the record.
void CRealTimeData::decodeChannels(std::span<const quint16> words, CTrendDataPoint& record,
                                   const CatalogueOptions& options) const
{
    const int function = config().effectiveFunction();
    // The count comes from the configuration; the clamp keeps the loop within the channel arrays
    // of the record.
    const int channels = std::clamp(config().numDefinedChannels, 0, CTrendDataPoint::channelCount);
    const bool configuredDistances = function == Fn::ThreePole || function == Fn::ThreePoleWithDistances;
    for (int i = 0; i < channels; ++i) {
        // Two channels share a status word, the even one in the high byte. Channel 5 thus uses the
        // low byte of the third status word.
        const quint16 statusWord = words[size_t(CRealTimeData::statusWord + i / 2)];
        const quint8 status = quint8(i % 2 == 0 ? statusWord >> 8 : statusWord & 0xFF);
        const int parameter = ParameterCatalogue::channelLabelId(function, i, options);
        const bool distance = parameter == ParameterId::distanceD || parameter == ParameterId::distanceA;
        if (parameter == 0) {
            record.setEmpty(i);
        } else if (distance && configuredDistances) {
            const double metres =
                parameter == ParameterId::distanceD ? config().fDistanceDMeters : config().fDistanceAMeters;
            // For these two functions the distance comes from the configuration and the block's
            // words are ignored; a distance that is not positive leaves the channel empty.
            record.setEmpty(i);
            if (metres > 0)
                record.setValue(i, metres);
        } else {
            // Each channel takes two words, so channel 3 is read from words 6 and 7.
            double value = singleFrom(words[size_t(2 * i)], words[size_t(2 * i + 1)]);
            if (parameter == ParameterId::relativeVoltageS)
                value *= 100;
            // A value the instrument cannot have sent counts as none, so that nothing derived
            // from it (rounding, compensation, resistivity) goes wrong.
            const bool present = (status & 0x01) && std::isfinite(value);
            // The number is kept even when the status marks it absent, so readers must check
            // present before using it.
            record.values[i] = std::isfinite(value) ? value : 0;
            record.present[i] = present ? CTrendDataPoint::valuePresent : CTrendDataPoint::noValue;
            record.quality[i] = qualityOf(status);
            record.marked[i] = (status & 0x04) ? 1 : 0;
        }
        // Rounding comes last, so that it also covers the scaled percentage and the configured
        // distances.
        if (record.present[i] == CTrendDataPoint::valuePresent)
            record.values[i] = ParameterCatalogue::roundForDisplay(function, i, false, record.values[i], options);
    }
}

void CRealTimeData::compensateLeads(CTrendDataPoint& record) const
{
    CInstConfig& cfg = config();
    const int function = cfg.effectiveFunction();
    // Outside a running measurement, or for other functions, the record stays as decoded.
    if (!cfg.bMeasurementInProgress || !isDcTwoWire(function))
        return;
    // A positive compensation delivered by the instrument means that its main value is used as it
    // stands; subtracting again would count the leads twice.
    const bool instrumentCompensated =
        !cfg.bOldFirmware && record.hasValue(compensationChannel) && record.values[compensationChannel] > 0;
    if (instrumentCompensated) {
        // The delivered value is kept in milliohms, 0.35 becoming 350, so that later blocks
        // without one can fall back on it.
        if (function == Fn::DcTwoWireCompensation)
            cfg.nLeadCompensationMilliOhms = RoundToInt(record.values[compensationChannel] * 1000);
        return;
    }
    record.setValue(compensationChannel, cfg.nLeadCompensationMilliOhms / 1000.0);
    // A main value flagged below range or overflow is left alone, since a difference from it would
    // look like a real reading.
    const qint32 mainQuality = record.quality[0];
    if (record.hasValue(0) && mainQuality != CTrendDataPoint::BelowRange && mainQuality != CTrendDataPoint::Overflow) {
        const double compensated = record.values[0] - record.values[compensationChannel];
        // With 0.35 for the leads, a reading of 0.5 becomes 0.15, while 0.2 would turn negative
        // and is stored as 0 with BelowRange.
        if (compensated < 0)
            record.setValue(0, 0, CTrendDataPoint::BelowRange);
        else
            record.values[0] = compensated;
    }
}

bool CRealTimeData::isResult(const CTrendDataPoint& record) const
{
    // Without this status bit a block is never a result, whatever values it carries.
    if (!config().bStatusBit0)
        return false;
    return std::any_of(std::begin(resultChannels), std::end(resultChannels),
                       [&](int channel) { return record.hasValue(channel); });
}

void CRealTimeData::addResistivity(CTrendDataPoint& record, const CatalogueOptions& options) const
{
    const int function = config().effectiveFunction();
    if (function != Fn::FourPoleWenner && function != Fn::FourPoleSchlumberger)
        return;
    const double d = config().fDistanceDMeters;
    const double a = config().fDistanceAMeters;
    // Configured distances fill only channels the block left empty, so a delivered distance is not
    // overwritten.
    if (!record.hasValue(distanceDChannel) && d > 0)
        record.setValue(distanceDChannel, d);
    if (function == Fn::FourPoleSchlumberger && !record.hasValue(distanceAChannel) && a > 0)
        record.setValue(distanceAChannel, a);
    // Only a measured resistance gives a resistivity; Schlumberger needs a positive A.
    if (record.hasValue(resistivityChannel) || !(d > 0) || !record.hasValue(0))
        return;
    // From here on d is positive and a resistance is present.
    const double r = record.values[0];
    if (function == Fn::FourPoleWenner) {
        // 2 * pi * d * r: with d = 2 and r = 10 this gives about 125.7.
        record.setValue(resistivityChannel, 2 * std::numbers::pi * d * r);
    } else if (a > 0) {
        // pi * r * (d² - a²/4) / a: with d = 5, a = 2 and r = 10 this is pi * 10 * 24 / 2, about
        // 377. The branch condition keeps the divisor above zero.
        record.setValue(resistivityChannel, std::numbers::pi * r * (d * d - a * a / 4) / a);
    } else {
        record.values[resistivityChannel] = 0;
        return;
    }
    record.values[resistivityChannel] = ParameterCatalogue::roundForDisplay(function, resistivityChannel, false,
                                                                            record.values[resistivityChannel], options);
}

void CRealTimeData::Decode(std::span<const quint16> words)
{
    // Cleared before the size check, so a block that is too short leaves no result flag from the
    // previous one; current_ and trend_ stay as they were.
    newResult_ = false;
    if (words.size() < size_t(liveBlockWords))
        return;
    const CatalogueOptions options = CatalogueOptions::of(config());
    CTrendDataPoint record;
    // The time is the instrument clock held in the configuration, not the clock of the computer.
    record.time = config().tInstrumentClock;
    decodeChannels(words, record, options);
    // A result is what the instrument delivered: the compensation filled in below does not
    // make a block without measured values one.
    newResult_ = isResult(record);
    // Runs for blocks that are no result as well, so the live reading in current_ is compensated
    // during the whole measurement.
    compensateLeads(record);
    if (newResult_)
        addResistivity(record, options);
    // Each complete block replaces the live reading; only results go on into the trend.
    current_ = record;
    if (!newResult_)
        return;
    trend_.push_back(record);
    // Each result of a running measurement replaces the index, so the last one is taken at the
    // end. Points arriving outside a measurement enter the trend without becoming the result.
    if (config().bMeasurementInProgress)
        resultIndex_ = int(trend_.size()) - 1;
    // The views are told once the point is in the trend, so that they draw it.
    if (document())
        document()->liveResult(*this);
    // Set after the callback, so a listener asking for this flag inside liveResult does not yet
    // see the change of this block.
    SetChanged(resultChange, 1);
}

QString CRealTimeData::failureReport() const
{
    const CInstConfig& cfg = config();
    QStringList lines{loadString(StringId::resultsDoNotFit)};
    const int error = cfg.nInstrumentError;
    // Only these error codes add an explanatory line; for others the report goes on without one.
    if ((error >= 30 && error <= 33) || error == 129 || error == 130)
        lines << InstrumentTexts::instrumentErrorText(cfg);
    if (cfg.effectiveFunction() == Fn::FlexLoop) {
        // Paired with bFlexWordFlags by index, so the order must match and the flag array must not
        // be longer than this list.
        const int flagTexts[] = {StringId::flexInputsOverloaded, StringId::checkAdapterConnected,
                                 StringId::adapterStarting, StringId::checkAdapterChannels};
        for (size_t i = 0; i < cfg.bFlexWordFlags.size(); ++i) {
            if (cfg.bFlexWordFlags[i])
                lines << loadString(flagTexts[i]);
        }
    }
    const CatalogueOptions options = CatalogueOptions::of(cfg);
    for (int terminal = 0; terminal < InstrumentTexts::connectorCount; ++terminal) {
        const QString fault = InstrumentTexts::connectionFaultText(cfg, terminal, options);
        if (!fault.isEmpty())
            lines << fault;
    }
    // The vocabulary is applied once to the joined text, so it covers the general line and the
    // fault lines alike.
    return ParameterCatalogue::vocabularyText(lines.join(u'\n'), options);
}

void CRealTimeData::MeasurementEnded()
{
    // A stored result takes precedence over the failure report, which appears only while a result
    // is still pending.
    if (!trend_.empty() && resultIndex_ >= 0)
        TakeResult();
    else if (config().bResultPending)
        ShowMessage(failureReport(), MessageFlags::IconWarning);
    // TakeResult makes the same call when it completes, so after a taken result this is a repeat.
    config().takeMeasurementResult();
}

structRecordIndexType CRealTimeData::resultEntry(const CTrendDataPoint& result, int function) const
{
    const CInstConfig& cfg = config();
    structRecordIndexType entry;
    entry.nFunction = function;
    entry.tRecorded = result.time;
    entry.bDecoded = 1;
    // Copies the values in base units, without displayFactor, so the entry does not depend on the
    // units chosen for display.
    for (int channel = 0; channel < structRecordIndexType::channelCount; ++channel) {
        entry.fValue[size_t(channel)] = result.values[channel];
        entry.nValueStatus[size_t(channel)] = result.present[channel];
        entry.nValueFlag[size_t(channel)] = result.quality[channel];
        entry.bValueIsAC[size_t(channel)] = result.marked[channel];
    }
    const bool carriesDistance = function == Fn::FourPoleWenner || function == Fn::FourPoleSchlumberger
        || function == Fn::SoilPotential || function == Fn::ThreePoleWithDistances;
    if (carriesDistance && cfg.fDistanceDMeters > 0) {
        // The configured distance replaces the copied channel, rounded to tenths: 12.34 becomes
        // 123 and then 12.3.
        entry.fValue[distanceDChannel] = RoundToInt(cfg.fDistanceDMeters * 10) / 10.0;
        entry.nValueStatus[distanceDChannel] = CTrendDataPoint::valuePresent;
    }
    if (function == Fn::FlexLoop) {
        entry.nFlexTurns = cfg.nFlexTurns;
        entry.nFlexSensitivity = cfg.nFlexSensitivity;
        for (size_t input = 0; input < entry.bFlexInputSelected.size(); ++input)
            entry.bFlexInputSelected[input] = cfg.bFlexInputSelected[input] ? 1 : 0;
        entry.bFlexBit15 = cfg.bFlexWordFlags[0] ? 1 : 0;
    }
    return entry;
}

void CRealTimeData::TakeResult()
{
    // Also catches a second call, because the index is -1 once a result has been taken.
    if (resultIndex_ < 0 || resultIndex_ >= GetCount())
        return;
    CInstConfig& cfg = config();
    const int function = cfg.effectiveFunction();
    const structRecordIndexType entry = resultEntry(trend_[size_t(resultIndex_)], function);
    // Cleared before the document is called, so a listener that calls back cannot take the same
    // result twice. The entry is already a separate copy by then.
    resultIndex_ = -1;
    const bool profile =
        (function == Fn::SoilPotential || function == Fn::ThreePoleWithDistances) && cfg.fDistanceDMeters != 0;
    // A sweep is tested first, so it goes to the frequency series even when the function and
    // distance would also make a profile.
    if (cfg.bUseSweep) {
        if (document())
            document()->addResultToSeries(entry, CSavedDownloadData::FrequencySeries);
    } else if (profile) {
        if (document())
            document()->addResultToSeries(entry, CSavedDownloadData::DistanceProfile);
    } else {
        // Ownership passes to the document; without one, the session is destroyed at the end of
        // this block. If allocation fails, a message appears and nothing is handed over.
        std::unique_ptr<CSavedDownloadData> session;
        try {
            session = std::make_unique<CSavedDownloadData>(cfg, &entry);
        } catch (const std::bad_alloc&) {
            ShowMessageId(StringId::outOfMemory);
        }
        if (session) {
            session->setIndexEntry(&entry);
            // Both fields get the effective function, so the session's configuration agrees with
            // nFunction in the entry.
            session->configuration().efs = function;
            session->configuration().nFunctionOnInstrument = function;
            if (document())
                document()->showResultSession(std::move(session));
        }
    }
    // Reached from every branch above, even when there is no document or the session could not be
    // created.
    cfg.takeMeasurementResult();
}

bool CRealTimeData::InputVoltageTooHigh() const
{
    // Only noValue ends the check here; other presence states go on, and an Overflow quality is
    // then enough on its own. A value exactly at the limit is not too high.
    if (current_.present[inputVoltageChannel] == CTrendDataPoint::noValue)
        return false;
    return current_.quality[inputVoltageChannel] == CTrendDataPoint::Overflow
        || current_.values[inputVoltageChannel] > maxInputVoltage;
}

bool CRealTimeData::HasNoise() const
{
    // Examines the latest block, whether or not it entered the trend.
    return std::any_of(std::begin(resultChannels), std::end(resultChannels), [&](int channel) {
        return current_.hasValue(channel) && current_.quality[channel] == CTrendDataPoint::Noise;
    });
}

void CRealTimeData::Reset()
{
    trend_.clear();
    resultIndex_ = -1;
    current_ = CTrendDataPoint{};
    newResult_ = false;
    // Only the result flag is cleared; other change flags stay for whoever still has to handle
    // them.
    clearChange(resultChange);
}

const CTrendDataPoint* CRealTimeData::point(int index) const
{
    // The pointer refers into trend_, so it must not be kept across a later Decode or Reset.
    return index >= 0 && index < GetCount() ? &trend_[size_t(index)] : nullptr;
}

qint64 CRealTimeData::GetTime(int index) const
{
    const CTrendDataPoint* p = point(index);
    return p ? p->time : 0;
}

double CRealTimeData::GetValue(int function, int index, int channel, int& present) const
{
    const CTrendDataPoint* p = point(index);
    if (!p || channel < 0 || channel >= CTrendDataPoint::channelCount) {
        present = CTrendDataPoint::noValue;
        return 0;
    }
    // The scaled number is returned even for an absent value, so callers must test present first.
    present = p->present[channel];
    return p->values[channel] * displayFactor(function, channel);
}

bool CRealTimeData::hasParameter(int function, int channel) const
{
    // Label id 0 means that the function does not use the channel, the same test by which
    // decodeChannels empties it.
    return channel >= 0 && channel < CTrendDataPoint::channelCount
        && ParameterCatalogue::channelLabelId(function, channel, CatalogueOptions::of(config())) != 0;
}

double CRealTimeData::displayFactor(int function, int channel) const
{
    const CInstConfig& cfg = config();
    const int parameter = ParameterCatalogue::channelLabelId(function, channel, CatalogueOptions::of(cfg));
    if ((parameter == ParameterId::distanceD || parameter == ParameterId::distanceA) && !cfg.UnitsAreMetric)
        return CInstConfig::feetPerMetre;
    // Resistivity is resistance times length, so the factor follows the length unit: setting 2
    // turns 50 into 5000.
    if (parameter == ParameterId::rho && cfg.RhoUnitsM_Ft_Cm == 1)
        return CInstConfig::feetPerMetre;
    if (parameter == ParameterId::rho && cfg.RhoUnitsM_Ft_Cm == 2)
        return 100;
    return 1;
}

int CRealTimeData::GetQuality(int channel, int index) const
{
    const CTrendDataPoint* p = point(index);
    return p && channel >= 0 && channel < CTrendDataPoint::channelCount ? p->quality[channel] : 0;
}

qint64 CRealTimeData::GetDuration() const
{
    if (trend_.empty())
        return 0;
    const qint64 first = trend_.front().time;
    const qint64 last = trend_.back().time;
    // A time of 0 counts as unknown, so no duration is formed from it; a single point also gives
    // 0.
    return first == 0 || last == 0 ? 0 : last - first;
}

CRealTimeData::Statistics CRealTimeData::MinMaxAverage(int function, int first, int last, int channel) const
{
    Statistics result;
    double sum = 0;
    // The channel's display factor is the same at every point: looked up once, not per point.
    const bool known = channel >= 0 && channel < CTrendDataPoint::channelCount;
    const double factor = known ? displayFactor(function, channel) : 0;
    for (int index = std::max(first, 0); index <= std::min(last, GetCount() - 1); ++index) {
        const CTrendDataPoint& point = trend_[std::size_t(index)];
        const int present = known ? point.present[channel] : CTrendDataPoint::noValue;
        const double value = known ? point.values[channel] * factor : 0;
        if (present == 3) {
            result.presence3 = true;
        } else if (present == 4) {
            result.presence4 = true;
        } else if (present == CTrendDataPoint::valuePresent) {
            result.minimum = result.count ? std::min(result.minimum, value) : value;
            result.maximum = result.count ? std::max(result.maximum, value) : value;
            sum += value;
            ++result.count;
        }
    }
    // The rounding of a long sum can put the quotient an ulp outside the values it averages.
    result.average = result.count > 1 ? std::clamp(sum / result.count, result.minimum, result.maximum) : result.minimum;
    return result;
}

QString CRealTimeData::ValueText(int function, int index, int channel, bool withUnit) const
{
    int present = CTrendDataPoint::noValue;
    const double value = GetValue(function, index, channel, present);
    if (present != CTrendDataPoint::valuePresent)
        return loadString(StringId::noValue);
    QString text = FormatFixed(value, 6, false);
    const int unit = ParameterCatalogue::channelUnitId(function, channel, CatalogueOptions::of(config()));
    if (withUnit && unit)
        text.append(u' ').append(loadString(unit));
    return text;
}

QString CRealTimeData::DateText(int index) const
{
    // An invalid index and a point without a clock time both arrive as 0 and show the text for no
    // value; TimeText follows the same rule.
    const qint64 time = GetTime(index);
    return time ? FormatShortDate(time) : loadString(StringId::noValue);
}

QString CRealTimeData::TimeText(int index) const
{
    const qint64 time = GetTime(index);
    return time ? FormatTime(time, 0, 0) : loadString(StringId::noValue);
}
