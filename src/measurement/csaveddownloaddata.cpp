/*
 * Turns a block of raw instrument records into one session and answers questions about it for
 * views and exports. decode builds the index entry from the first record, lets the first later
 * record that can be read decide the kind of series, and passes the records through addRecord,
 * which keeps them sorted and fills the curve; finishRecords then derives the step-voltage
 * profile. Values are held in the instrument's units, and the session's own configuration clone
 * supplies labels, rounding and display units when they are asked for. The distance setters change
 * the index entry alone and recompute its resistivity, leaving the sorted records and the curve as
 * they were. Descriptions are written through a small buffer writer backed by per-thread tables of
 * channel labels.
 */
#include "measurement/csaveddownloaddata.h"

#include "common/formatting.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "measurement/catalogueoptions.h"
#include "measurement/channellayout.h"
#include "measurement/displayunits.h"
#include "measurement/measurementtexts.h"
#include "measurement/parametercatalogue.h"
#include "measurement/stepvoltageprofile.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

namespace {
constexpr int channels = structRecordIndexType::channelCount;
constexpr int mainChannel = 0;
constexpr int compensationChannel = 3;
constexpr int frequencyChannel = 14;
constexpr int distanceDChannel = 15;
constexpr int distanceAChannel = 16;
constexpr int resistivityChannel = 17;
// Keys beyond this magnitude are not kept: no float turns into a meaningless integer key.
constexpr double maxKeyMagnitude = 1e15;

namespace Fn = MeasurementFunction;

// The range test holds only while the coupling functions keep consecutive numbers.
bool isCoupling(int function)
{
    return function >= Fn::AcCouplingThreePoleType1 && function <= Fn::AcCouplingResults;
}

bool keyedByDistance(int function)
{
    return function == Fn::FourPoleWenner || function == Fn::FourPoleSchlumberger || function == Fn::SoilPotential;
}

bool isDistanceUnit(int unitId)
{
    return unitId == UnitId::metres || unitId == UnitId::feet;
}

// An invalid function gives an empty text. The title of a whole coupling set needs a count of 2 or
// more: the index entry carries the set's count, while addRecord gives each kept record the count
// 1, so those show their own function name.
QString functionText(const structRecordIndexType& entry, const CatalogueOptions& options)
{
    if (!Fn::isValid(entry.nFunction))
        return {};
    if (isCoupling(entry.nFunction) && entry.nMeasurementCount >= 2)
        return loadString(ParameterCatalogue::couplingTitleId(options));
    QString text = loadString(ParameterCatalogue::functionNameId(entry.nFunction, options));
    if (entry.nFunction == Fn::FlexLoop) {
        const QString flex = ParameterCatalogue::flexSensorText(entry, false, options);
        if (!flex.isEmpty())
            text += QLatin1Char(' ') + flex;
    }
    return text;
}

// A channel that has a label, with its label and unit and its "iParm=<key>,<label> (<unit>),".
struct DescribedChannel {
    int channel = 0;
    int parameter = 0;
    int unit = 0;
    QString prefix;
};

// A description written piece by piece straight into its text's room, which grows by doubling when
// a piece does not fit; the text is cut to what was written at the end. Qt's append checks and
// grows the text at every piece, and a description is some fifty pieces.
class DescriptionWriter {
public:
    // Writing starts behind what the text already holds, so earlier content is kept.
    explicit DescriptionWriter(QString& text) : text_(text), used_(text.size()) {}
    DescriptionWriter(const DescriptionWriter&) = delete;
    DescriptionWriter& operator=(const DescriptionWriter&) = delete;
    // Until this runs the text is longer than what was written and ends in unused room, so it must
    // not be read while the writer lives.
    ~DescriptionWriter() { text_.resize(used_); }

    // The pointer is good only until the next call, which may move the text. An empty text first
    // grows to 2048 characters, and the next growth makes it 2 * 2048 + 2048 = 6144, so few pieces
    // cause a resize.
    QChar* room(qsizetype size)
    {
        if (used_ + size > text_.size())
            text_.resize(std::max(used_ + size, 2 * text_.size() + 2048));
        QChar* const at = text_.data() + used_;
        used_ += size;
        return at;
    }
    void put(QStringView piece) { std::copy_n(piece.data(), piece.size(), room(piece.size())); }
    void put(QChar c) { *room(1) = c; }
    void put(int number)
    {
        // digits10 is 9 for a 32-bit int; one more place for the tenth digit and one for the sign
        // hold "-2147483648", 11 characters. to_chars writes no terminator, hence the explicit
        // end.
        char digits[std::numeric_limits<int>::digits10 + 2];
        const char* const end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
        std::transform(std::cbegin(digits), end, room(end - digits), [](char c) { return QLatin1Char(c); });
    }

private:
    QString& text_;
    qsizetype used_;
};

// A channel's value as descriptions carry it; a comma (the decimal of some locales) is written
// "\1", as the description's fields are separated by commas.
void putDescribedValue(DescriptionWriter& out, const structRecordIndexType& entry, const DescribedChannel& described)
{
    const auto c = size_t(described.channel);
    // Only status 1 marks a usable value; this test comes first, so the range flags of a channel
    // without a value are ignored.
    if (entry.nValueStatus[c] != 1) {
        out.put(loadString(StringId::noValue));
        return;
    }
    if (entry.nValueFlag[c] == 1 || entry.nValueFlag[c] == 2) {
        out.put(QLatin1Char(' '));
        out.put(loadString(entry.nValueFlag[c] == 1 ? StringId::belowRange : StringId::overflow));
        return;
    }
    const QString value = FormatScaled(
        ParameterCatalogue::toDisplayUnits(entry.nFunction, described.parameter, described.unit, entry.fValue[c]), 6);
    // The commas are counted beforehand because each takes two characters in the output and the
    // room must match exactly: "12,5" asks for 4 + 1 = 5 characters and becomes "12\15".
    const auto commas = qsizetype(std::count(value.cbegin(), value.cend(), QLatin1Char(',')));
    QChar* at = out.room(value.size() + commas);
    for (const QChar v : value) {
        if (v == QLatin1Char(',')) {
            *at++ = QLatin1Char('\\');
            *at++ = QLatin1Char('1');
        } else {
            *at++ = v;
        }
    }
}

// The archive's version as sessions keep it; every session of an archive has the same, so the
// last one made is given again.
QString downloadVersionText(unsigned major, unsigned minor, unsigned build)
{
    thread_local std::array<unsigned, 3> lastVersion{};
    thread_local QString lastText;
    // The null test forces the first formatting: lastVersion starts as 0.0.0 and would otherwise
    // match such a version while the text is still unset.
    if (lastText.isNull() || lastVersion != std::array{major, minor, build}) {
        lastVersion = {major, minor, build};
        lastText = QString::asprintf("%u.%u.%u", major, minor, build);
    }
    return lastText;
}

// The labelled channels of a function: the same for every record of the function under the same
// options and language, so a store's descriptions take them from a table, one look-up a record.
const std::vector<DescribedChannel>& describedChannels(int function, const CatalogueOptions& options)
{
    thread_local QHash<std::pair<quint64, quint64>, std::vector<DescribedChannel>> known;
    // The language is part of the key because the prefixes contain loaded texts; without it a
    // language change would keep giving the old labels.
    const auto key = options.tableKey(quint32(textLanguage() == TextLanguage::English), function, 0);
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    std::vector<DescribedChannel> described;
    for (int channel = 0; channel < channels; ++channel) {
        // Label 0 means the function does not use this channel, which then never appears in a
        // description.
        const int parameter = ParameterCatalogue::channelLabelId(function, channel, options);
        if (parameter == 0)
            continue;
        const int unit = ParameterCatalogue::channelUnitId(function, channel, options);
        QString text = QLatin1String("iParm=")
            + ParameterCatalogue::parameterKey(ParameterCatalogue::exportLabelId(function, parameter))
            + QLatin1Char(',') + loadString(ParameterCatalogue::displayLabelId(parameter, options));
        if (unit != 0)
            text += QLatin1String(" (") + loadString(unit) + QLatin1Char(')');
        text += QLatin1Char(',');
        described.push_back({channel, parameter, unit, std::move(text)});
    }
    return *known.insert(key, std::move(described));
}

} // namespace

SessionConfigurationClone::SessionConfigurationClone(const InstConfigListener* document)
{
    // The clone keeps a pointer to the listener stored in this object. The listener is declared
    // before the clone and so is destroyed after it, which keeps the pointer good for the clone's
    // whole life.
    if (document) {
        listener.emplace(document);
        clone->attach(&*listener);
    }
}

// The live data base gets no document, so a session does not announce results as the running
// measurement does. From the entry only the identification fields are taken; its values arrive
// through decode or setIndexEntry.
CSavedDownloadData::CSavedDownloadData(const CInstConfig& configuration, const structRecordIndexType* entry)
    : SessionConfigurationClone(configuration.document()), CRealTimeData(clone.get(), nullptr)
{
    clone->cloneFrom(configuration);
    if (entry)
        indexEntry_.copyIdentificationFrom(*entry);
}

CSavedDownloadData::~CSavedDownloadData() = default;

void CSavedDownloadData::setIndexEntry(const structRecordIndexType* entry)
{
    if (entry)
        indexEntry_ = *entry;
}

// A channel outside the record reads as 0 with status 2, that is, without a value. With an invalid
// function there is no unit to convert to, so the stored number is returned unchanged.
double CSavedDownloadData::entryChannelValue(int channel, int& status, int& flag) const
{
    if (channel < 0 || channel >= channels) {
        status = 2;
        flag = 0;
        return 0;
    }
    status = indexEntry_.nValueStatus[size_t(channel)];
    flag = indexEntry_.nValueFlag[size_t(channel)];
    if (!Fn::isValid(indexEntry_.nFunction))
        return indexEntry_.fValue[size_t(channel)];
    return ParameterCatalogue::toDisplayUnits(indexEntry_, channel, CatalogueOptions::of(*clone));
}

// Answers for the session as a whole, from its kind and index entry; recordKey makes the same
// choice from the kind and record it is given. The two must stay in step, or the axis would not
// fit the keys.
int CSavedDownloadData::keyChannel() const
{
    return kind_ == DistanceProfile || keyedByDistance(indexEntry_.nFunction) ? distanceDChannel : frequencyChannel;
}

// This choice also decides which values addRecord puts into the curve and whether curveValueFactor
// applies a resistivity unit.
int CSavedDownloadData::valueChannel() const
{
    const int function = indexEntry_.nFunction;
    if (keyedByDistance(function))
        return resistivityChannel;
    if (function == Fn::FlexLoop || function == Fn::FourPoleWithClamp)
        return compensationChannel;
    return mainChannel;
}

// Distance profiles are keyed in whole millimetres, so 2.5 m gives 2500 and points closer than a
// millimetre can share a key. The other kinds round the value itself, so 128.4 Hz gives 128.
std::optional<qint64> CSavedDownloadData::recordKey(int kind, const structRecordIndexType& entry) const
{
    const int channel =
        kind == DistanceProfile || keyedByDistance(entry.nFunction) ? distanceDChannel : frequencyChannel;
    const double value = entry.fValue[size_t(channel)];
    // NaN must be stopped here: it compares false with both limits below and would reach the
    // rounding.
    if (!std::isfinite(value))
        return std::nullopt;
    if (kind == DistanceProfile) {
        if (!entry.hasValue(channel) || std::fabs(value * 1000.0) > maxKeyMagnitude)
            return std::nullopt;
        return RoundToInt64(value * 1000.0);
    }
    if (value < 0 || value > maxKeyMagnitude)
        return std::nullopt;
    return RoundToInt64(value);
}

// Expects the index entry's function to be set already, as valueChannel reads it from there. The
// kind is taken over even when the record itself is then left out.
void CSavedDownloadData::addRecord(int kind, const structRecordIndexType& entry)
{
    kind_ = kind;
    qsizetype position = 0;
    if (kind == CouplingSet) {
        position = records_.size();
        // Coupling records are ordered by function number and add nothing to the curve. The new
        // record goes before the first higher number, so one with an equal number lands behind
        // those already kept.
        for (qsizetype i = 0; i < records_.size(); ++i) {
            if (records_[i].nFunction > entry.nFunction) {
                position = i;
                break;
            }
        }
    } else {
        // Without a key there is no place in the order, so neither the curve, the records nor the
        // count change.
        const std::optional<qint64> key = recordKey(kind, entry);
        if (!key)
            return;
        // For a repeated key the curve keeps the value added last, while the record list keeps
        // every record. A record without a main value is still listed but gives no curve point.
        const int value = valueChannel();
        if (entry.hasValue(value))
            curve_[*key] = entry.fValue[size_t(value)];
        // Equal keys are passed over, so repeated measurements stay in the order they came: with
        // 55, 94 and 94 kept, another 94 goes to position 3.
        while (position < records_.size()) {
            const std::optional<qint64> existing = recordKey(kind, records_[position]);
            if (!existing || *existing > *key)
                break;
            ++position;
        }
    }
    structRecordIndexType copy = entry;
    // Each kept record stands for itself; the size of the series is held by the index entry alone,
    // updated below.
    copy.nMeasurementCount = 1;
    records_.insert(position, copy);
    indexEntry_.nMeasurementCount = int(records_.size());
}

// Call it after the last addRecord: the profile is computed from all records at once and replaces
// the earlier one. The points are in order of distance because addRecord sorted them, and records
// without a main value are skipped.
void CSavedDownloadData::finishRecords()
{
    if (indexEntry_.nFunction != Fn::SoilPotential || kind_ != DistanceProfile)
        return;
    QList<SoilPotentialPoint> points;
    for (const structRecordIndexType& r : records_) {
        if (r.hasValue(mainChannel))
            points.append({r.fValue[distanceDChannel], r.fValue[mainChannel]});
    }
    stepVoltage_ = stepVoltageProfile(points);
}

void CSavedDownloadData::setSource(quint8 sourceFlag, const CBaseInstConfig::Identification& identification,
                                   const QString& path, qint64 position)
{
    sourcePath_ = path;
    sourcePosition_ = position;
    sourceFlag_ = sourceFlag;
    // The two flags are set for the clone whatever the given identification says; the caller's own
    // is not touched.
    CBaseInstConfig::Identification id = identification;
    id.hasCalibration = true;
    id.hasHardware = false;
    clone->setIdentification(id, false);
    clone->setHaveReadBaseRegs(true);
}

// Copies only the path, position and flag. The instrument identification that setSource puts into
// the clone is not carried over.
void CSavedDownloadData::copySourceFrom(const CSavedDownloadData& other)
{
    sourcePath_ = other.sourcePath_;
    sourcePosition_ = other.sourcePosition_;
    sourceFlag_ = other.sourceFlag_;
}

// Values are rounded in place, so series keys, curve points and the comparison of distances in
// sessionKindOf all work with rounded numbers. With an invalid function the values stay as
// decoded, since the rounding depends on the function.
void CSavedDownloadData::decodeValues(structRecordIndexType& entry) const
{
    entry.decodeRawValues();
    if (!Fn::isValid(entry.nFunction))
        return;
    const CatalogueOptions options = CatalogueOptions::of(*clone);
    for (int channel = 0; channel < channels; ++channel) {
        if (entry.hasValue(channel)) {
            double& value = entry.fValue[size_t(channel)];
            value = ParameterCatalogue::roundForDisplay(entry.nFunction, channel, false, value, options);
        }
    }
}

// The order of the tests matters: a Wenner recording whose distance d changes from 2 m to 4 m is a
// distance profile, and only when its distances agree does it fall through to the frequency
// series.
int CSavedDownloadData::sessionKindOf(const structRecordIndexType& first, const structRecordIndexType& next) const
{
    if (isCoupling(first.nFunction) && isCoupling(next.nFunction))
        return CouplingSet;
    if (!Fn::isValid(first.nFunction))
        return SingleRecord;
    const CInstConfig::DistanceNeeds needs = clone->distancesNeeded(false);
    if (needs.d || needs.a) {
        const CatalogueOptions options = CatalogueOptions::of(*clone);
        for (int channel = 0; channel < channels; ++channel) {
            // Distance channels are recognised by their unit, not by a fixed number. A channel
            // missing its value in either record says nothing about a change and is passed over.
            const auto c = size_t(channel);
            if (isDistanceUnit(ParameterCatalogue::channelUnitId(first.nFunction, channel, options))
                && first.hasValue(channel) && next.hasValue(channel) && first.fValue[c] != next.fValue[c])
                return DistanceProfile;
        }
    }
    const int f = first.nFunction;
    return f == Fn::ThreePole || (f >= Fn::FourPoleWenner && f <= Fn::ThreePoleWithDistances) ? FrequencySeries
                                                                                              : SingleRecord;
}

// Expects a new session, as records and curve points are added to those present without clearing
// them.
bool CSavedDownloadData::decode(const quint16* words, qsizetype wordCount, int firstMemoryIndex, int measurementCount,
                                unsigned versionMajor, unsigned versionMinor, unsigned versionBuild)
{
    constexpr int recordWords = structRecordIndexType::recordWords;
    if (words == nullptr || wordCount < recordWords)
        return false;
    if (!indexEntry_.buildFromRecord(words, recordWords, firstMemoryIndex))
        return false;
    decodeValues(indexEntry_);
    indexEntry_.nMeasurementCount = measurementCount;
    if (Fn::isValid(indexEntry_.nFunction)) {
        // The clone takes on the recorded function before sessionKindOf asks it which distances
        // are needed.
        clone->efs = indexEntry_.nFunction;
        clone->nFunctionOnInstrument = indexEntry_.nFunction;
    }
    if (indexEntry_.nMeasurementCount > 1) {
        // The announced count is limited to the whole records present: 160 words hold 160 / 52 = 3
        // records, so an announced count of 5 becomes 3. n stays fixed for the loop although
        // addRecord rewrites the entry's count.
        const qsizetype n = qMin<qsizetype>(indexEntry_.nMeasurementCount, wordCount / recordWords);
        indexEntry_.nMeasurementCount = int(n);
        bool kindChosen = false;
        int kind = SingleRecord;
        for (qsizetype i = 1; i < n; ++i) {
            structRecordIndexType entry;
            // Adding in 64 bits keeps a large first index from overflowing; the result is capped
            // at INT_MAX. Skipped records still advance i, so later ones keep their true memory
            // index.
            const int memoryIndex = int(qMin<qint64>(qint64(firstMemoryIndex) + i, INT_MAX));
            if (!entry.buildFromRecord(words + i * recordWords, recordWords, memoryIndex))
                continue;
            decodeValues(entry);
            if (!kindChosen) {
                kindChosen = true;
                kind = sessionKindOf(indexEntry_, entry);
                // Records that form no series are not kept: the list stays empty, the index entry
                // stands for the session, and its count remains n.
                if (kind == SingleRecord)
                    break;
                // The first record joins only now because its place depends on the kind, which
                // needs a second record to be known.
                const structRecordIndexType first = indexEntry_;
                addRecord(kind, first);
            }
            addRecord(kind, entry);
        }
        finishRecords();
    }
    clone->setDownloadVersionText(downloadVersionText(versionMajor, versionMinor, versionBuild));
    return true;
}

// Stored values do not change; the new units take effect at the next conversion for display.
void CSavedDownloadData::applyDisplayUnits(const CInstConfig& configuration)
{
    clone->copyDisplayUnitsFrom(configuration);
}

QString CSavedDownloadData::curveAxisUnit(bool isDistance) const
{
    if (isDistance)
        return loadString(clone->UnitsAreMetric ? UnitId::metres : UnitId::feet);
    return loadString(UnitId::hertz);
}

QString CSavedDownloadData::curveAxisLabel(bool isDistance) const
{
    if (isDistance)
        return loadString(ParameterId::distanceD) + QLatin1Char(' ') + curveAxisUnit(true);
    return curveAxisUnit(false);
}

// Only resistivity has a selectable unit here; other results are drawn as stored. With setting 2 a
// stored 50 Ohm-m is multiplied by 100 and drawn as 5000 Ohm-cm.
double CSavedDownloadData::curveValueFactor() const
{
    if (!Fn::isValid(indexEntry_.nFunction))
        return 1;
    const CatalogueOptions options = CatalogueOptions::of(*clone);
    if (ParameterCatalogue::channelLabelId(indexEntry_.nFunction, valueChannel(), options) != ParameterId::rho)
        return 1;
    switch (clone->RhoUnitsM_Ft_Cm) {
    case 1: return CInstConfig::feetPerMetre;
    case 2: return 100;
    default: return 1;
    }
}

void CSavedDownloadData::storeDistancesInRawWords()
{
    // Flag bytes lie two to a word, even channels in the high byte and odd ones in the low:
    // channel 15 uses the low byte of word 49, channel 16 the high byte of word 50. The masks keep
    // the neighbours, channels 14 and 17. The values go to words 36 and 37, and 38 and 39.
    for (int channel : {distanceDChannel, distanceAChannel}) {
        const quint8 flags = indexEntry_.channelFlagByte(channel);
        quint16& flagWord = indexEntry_.nRawWords[size_t(42 + channel / 2)];
        flagWord = channel % 2 == 0 ? quint16((flagWord & 0x00FF) | flags << 8) : quint16((flagWord & 0xFF00) | flags);
        storeRecordFloat(float(indexEntry_.fValue[size_t(channel)]), indexEntry_.nRawWords[size_t(6 + 2 * channel)],
                         indexEntry_.nRawWords[size_t(7 + 2 * channel)]);
    }
}

// Distances are stored in metres, so with feet chosen an input of 10 becomes about 3.048. Zero and
// negative input passes through unconverted.
double CSavedDownloadData::typedMetres(double value) const
{
    return value > 0 && !clone->UnitsAreMetric ? value / CInstConfig::feetPerMetre : value;
}

// Ignored for functions that take no distance d. Zero clears the distance by giving it status 2.
// The raw words keep the old distance until storeDistancesInRawWords is called.
void CSavedDownloadData::setDistanceD(double value)
{
    const int f = indexEntry_.nFunction;
    if (f != Fn::ThreePole && !(f >= Fn::FourPoleWenner && f <= Fn::SoilPotential) && f != Fn::ThreePoleWithDistances)
        return;
    const double metres = typedMetres(value);
    indexEntry_.fValue[distanceDChannel] = metres;
    indexEntry_.nValueFlag[distanceDChannel] = 0;
    indexEntry_.nValueStatus[distanceDChannel] = metres == 0 ? 2 : 1;
    recomputeResistivity();
}

void CSavedDownloadData::setDistanceA(double value)
{
    const int f = indexEntry_.nFunction;
    if (f != Fn::ThreePole && !(f >= Fn::FourPoleSchlumberger && f <= Fn::SoilPotential)
        && f != Fn::ThreePoleWithDistances)
        return;
    const double metres = typedMetres(value);
    indexEntry_.fValue[distanceAChannel] = metres;
    indexEntry_.nValueFlag[distanceAChannel] = 0;
    indexEntry_.nValueStatus[distanceAChannel] = metres == 0 ? 2 : 1;
    // Of the functions accepted here, only Schlumberger has a resistivity that depends on a.
    if (f == Fn::FourPoleSchlumberger)
        recomputeResistivity();
}

// Uses the stored resistance and distances in metres, giving Ohm-metres. Without a measured
// resistance, or for other functions, the resistivity channel is left alone.
void CSavedDownloadData::recomputeResistivity()
{
    const int f = indexEntry_.nFunction;
    if ((f != Fn::FourPoleWenner && f != Fn::FourPoleSchlumberger) || !indexEntry_.hasValue(mainChannel))
        return;
    const double r = indexEntry_.fValue[mainChannel];
    const double d = indexEntry_.fValue[distanceDChannel];
    const double a = indexEntry_.fValue[distanceAChannel];
    double rho = 0;
    // Wenner is 2 * pi * d * R: d = 2 m and R = 10 Ohm give about 125.7. Schlumberger is pi * (d²
    // - a²/4) * R / a: d = 5, a = 2 and R = 1 give 24 * pi / 2, about 37.7. Its condition prevents
    // a division by zero and keeps the bracket positive; when it fails, the previous resistivity
    // stays.
    if (f == Fn::FourPoleWenner)
        rho = 6.28318530717959 * d * r;
    else if (a > 0 && a < 2 * d)
        rho = (d * d - 0.25 * a * a) * 3.141592653589795 * r / a;
    else
        return;
    indexEntry_.fValue[resistivityChannel] = rho;
    indexEntry_.nValueStatus[resistivityChannel] = 1;
    indexEntry_.nValueFlag[resistivityChannel] = 0;
}

void CSavedDownloadData::describe(QString& text, const structRecordIndexType& entry) const
{
    const CatalogueOptions options = CatalogueOptions::of(*clone);
    const QString function = functionText(entry, options);
    // The writer trims the text when it goes out of scope at the return, so the caller sees
    // exactly what was written.
    DescriptionWriter out(text);
    out.put(u"Object=");
    out.put(entry.objectNumber());
    out.put(u";Test=");
    // Record id 0 marks a result that was not read from memory, so a text takes the place of the
    // test number.
    if (entry.nRecordId == 0)
        out.put(loadString(StringId::liveMeasurement));
    else
        out.put(entry.testNumber());
    out.put(u";TestFunction=");
    out.put(function);
    out.put(u";DataOfMeasurement=");
    out.put(FormatShortDate(entry.tRecorded));
    out.put(u";TimeOfMeasurement=");
    out.put(FormatTime(entry.tRecorded, 0, 0));
    out.put(QLatin1Char(';'));
    if (Fn::isValid(entry.nFunction)) {
        // Every labelled channel is written even without a value, so records of one function have
        // the same fields in the same order under the same options.
        for (const DescribedChannel& described : describedChannels(entry.nFunction, options)) {
            out.put(described.prefix);
            putDescribedValue(out, entry, described);
            out.put(QLatin1Char(';'));
        }
    }
    out.put(u"iParm=TestFunction,");
    out.put(loadString(StringId::function));
    out.put(QLatin1Char(','));
    out.put(function);
    out.put(QLatin1Char(';'));
}

// A session without a series still answers index 0 with its index entry, although recordCount() is
// 0 then. A pointer into the series must not be kept across addRecord, which can move the records.
const structRecordIndexType* CSavedDownloadData::record(int index) const
{
    if (records_.isEmpty())
        return index == 0 ? &indexEntry_ : nullptr;
    return index >= 0 && index < records_.size() ? &records_[index] : nullptr;
}
