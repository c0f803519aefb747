#include "columngroups.h"

#include "catalogueoptions.h"
#include "channellayout.h"
#include "clistsofrecordeddata.h"
#include "measurementfunctions.h"
#include "measurementtexts.h"
#include "parametercatalogue.h"
#include "structrecordindextype.h"

#include "common/stringids.h"
#include "common/stringtable.h"

#include <QHash>

#include <array>

namespace {
using Order = std::array<int, ParameterCatalogue::orderPositions>;

constexpr Order rowA = {17, 0, 15, 16, 14, 8, 4, 1, 3, 2, 5, 6, 9, 7, 12, 13, 10, 11, 18, 19, 20, 21, 22, 23};
constexpr Order rowB = {3, 1, 2, 5, 14, 6, 10, 9, 0, 4, 17, 15, 16, 8, 7, 12, 13, 11, 18, 19, 20, 21, 22, 23};
constexpr Order rowC = {17, 0, 15, 16, 5, 14, 4, 1, 3, 2, 6, 9, 8, 7, 12, 13, 10, 11, 18, 19, 20, 21, 22, 23};
constexpr Order rowD = {0, 1, 2, 5, 6, 9, 10, 7, 12, 8, 14, 3, 15, 16, 4, 13, 11, 18, 19, 17, 20, 21, 22, 23};
constexpr Order rowE = {17, 16, 15, 5, 14, 6, 0, 9, 1, 2, 8, 12, 10, 4, 3, 7, 13, 11, 18, 19, 20, 21, 22, 23};
// The flexible loop: the main resistance R E (channel 0) follows the voltages, and the test
// frequency keeps its place among the remaining channels, so that every channel appears once.
constexpr Order rowF = {3, 6, 10, 1, 2, 5, 0, 9, 15, 4, 7, 8, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23};
constexpr Order rowG = {0, 14, 15, 16, 4, 3, 6, 9, 5, 1, 2, 7, 12, 10, 11, 8, 17, 13, 18, 19, 20, 21, 22, 23};
constexpr Order rowH = {17, 0, 15, 16, 14, 9, 4, 1, 3, 2, 5, 6, 10, 7, 12, 8, 13, 11, 18, 19, 20, 21, 22, 23};

constexpr int firstIdentificationEntry = 18;

const Order& orderRow(int function, bool oldFirmware)
{
    using namespace MeasurementFunction;
    if (oldFirmware)
        return rowH;
    if (function >= AcCouplingThreePoleType1 && function <= AcCouplingResults)
        return rowG;
    if (function >= DcTwoWireManual && function <= DcFourWireAuto)
        return rowD;
    switch (function) {
    case FourPoleWenner:
    case FourPoleSchlumberger: return rowC;
    case SoilPotential: return rowE;
    case FlexLoop: return rowF;
    case FourPoleWithClamp: return rowB;
    default: return rowA;
    }
}

int mainChannel(int function)
{
    using namespace MeasurementFunction;
    switch (function) {
    case FourPoleWenner:
    case FourPoleSchlumberger:
    case SoilPotential: return 17;
    case FlexLoop:
    case FourPoleWithClamp: return 3;
    default: return 0;
    }
}

// -1 when the session kind has no key column.
int keyChannel(int function, int sessionKind)
{
    using namespace MeasurementFunction;
    if (sessionKind != 1 && sessionKind != 2)
        return -1;
    const bool byDistance =
        sessionKind == 2 || function == FourPoleWenner || function == FourPoleSchlumberger || function == SoilPotential;
    return byDistance ? 15 : 14;
}

bool isSecondary(int function, int channel, bool oldFirmware)
{
    switch (channel) {
    case 7:
    case 12:
    case 13: return true;
    case 8: return oldFirmware;
    case 11: return !oldFirmware;
    case 15:
    case 16:
        return !oldFirmware
            && (function == MeasurementFunction::FlexLoop || function == MeasurementFunction::FourPoleWithClamp);
    default: return false;
    }
}

bool belongsToGroup(int group, int function, int channel, int sessionKind, bool oldFirmware)
{
    const bool main = channel == mainChannel(function);
    const bool key = channel == keyChannel(function, sessionKind);
    const bool secondary = isSecondary(function, channel, oldFirmware);
    switch (group) {
    case ParameterCatalogue::MainGroup: return main;
    case ParameterCatalogue::KeyGroup: return key;
    case ParameterCatalogue::SecondaryGroup: return secondary;
    case ParameterCatalogue::OtherGroup: return !main && !key && !secondary;
    default: return false;
    }
}

bool channelShown(int group, int channel, const structRecordIndexType& record, int sessionKind,
                  const CatalogueOptions& options)
{
    const int function = record.nFunction;
    if (ParameterCatalogue::channelLabelId(function, channel, options) == 0)
        return false;
    if (channel == 14 && MeasurementFunction::isDc(function))
        return false;
    return belongsToGroup(group, function, channel, sessionKind, options.oldFirmware);
}

bool identificationShown(int column, int sessionKind)
{
    // A series counts its measurements itself.
    return column != 5 || sessionKind < 1 || sessionKind > 3;
}

ParameterCatalogue::GroupColumn shownColumn(int group, int entry, const structRecordIndexType& record, int sessionKind,
                                            const CatalogueOptions& options)
{
    using ParameterCatalogue::GroupColumn;
    if (entry >= firstIdentificationEntry) {
        const int column = entry - firstIdentificationEntry;
        if (group == ParameterCatalogue::IdentificationGroup && identificationShown(column, sessionKind))
            return {GroupColumn::Identification, column};
        return {};
    }
    if (group != ParameterCatalogue::IdentificationGroup && channelShown(group, entry, record, sessionKind, options))
        return {GroupColumn::Channel, entry};
    return {};
}

constexpr std::array<int, ParameterCatalogue::identificationColumns> identificationHeaders = {
    StringId::date, StringId::time, StringId::object, StringId::test, StringId::function, StringId::measurementCount};

ParameterCatalogue::GroupColumnList computeShownColumns(int group, const structRecordIndexType& record, int sessionKind,
                                                        const CatalogueOptions& options)
{
    ParameterCatalogue::GroupColumnList shown;
    for (const int entry : orderRow(record.nFunction, options.oldFirmware)) {
        const ParameterCatalogue::GroupColumn column = shownColumn(group, entry, record, sessionKind, options);
        if (column.kind != ParameterCatalogue::GroupColumn::None)
            shown.columns[size_t(shown.count++)] = column;
    }
    return shown;
}

// The shown columns depend on the function, never on the rest of the record, and are asked for
// in every row of every table a store writes; each set is worked out once. The answer holds
// until the next call.
const ParameterCatalogue::GroupColumnList& shownColumns(int group, const structRecordIndexType& record, int sessionKind,
                                                        const CatalogueOptions& options)
{
    thread_local QHash<std::pair<quint64, quint64>, ParameterCatalogue::GroupColumnList> known;
    thread_local ParameterCatalogue::GroupColumnList unkept;
    if (group < 0 || group > 0xFF) {
        unkept = computeShownColumns(group, record, sessionKind, options);
        return unkept;
    }
    const auto key = options.tableKey(quint32(group), record.nFunction, sessionKind);
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    return *known.insert(key, computeShownColumns(group, record, sessionKind, options));
}

QString channelColumnLabel(int channel, const structRecordIndexType& record, const CatalogueOptions& options)
{
    using namespace ParameterCatalogue;
    const int function = record.nFunction;
    const int unit = channelUnitId(function, channel, options);
    QString label = loadString(displayLabelId(channelLabelId(function, channel, options), options)) + QLatin1Char(' ')
        + (unit ? loadString(unit) : QString());
    const bool hasValue =
        channel >= 0 && channel < structRecordIndexType::channelCount && record.nValueStatus[channel] != 2;
    const QString acDc = acDcText(record, channel, options);
    if (hasValue && !acDc.isEmpty())
        label += QLatin1Char(' ') + acDc;
    return label;
}

} // namespace

namespace ParameterCatalogue {

int columnOrderEntry(int function, bool oldFirmware, int position)
{
    if (position < 0 || position >= orderPositions)
        return -1;
    return orderRow(function, oldFirmware)[position];
}

int groupColumnCount(int group, const structRecordIndexType& record, int sessionKind, const CatalogueOptions& options)
{
    return shownColumns(group, record, sessionKind, options).count;
}

GroupColumnList groupColumns(int group, const structRecordIndexType& record, int sessionKind,
                             const CatalogueOptions& options)
{
    return shownColumns(group, record, sessionKind, options);
}

GroupColumn groupColumnAt(int group, int n, const structRecordIndexType& record, int sessionKind,
                          const CatalogueOptions& options)
{
    const ParameterCatalogue::GroupColumnList& shown = shownColumns(group, record, sessionKind, options);
    return n >= 0 && n < shown.count ? shown.columns[size_t(n)] : GroupColumn{};
}

QString groupColumnLabel(const GroupColumn& column, const structRecordIndexType& record,
                         const CatalogueOptions& options)
{
    if (column.kind == GroupColumn::Identification)
        return column.index >= 0 && column.index < identificationColumns
            ? loadString(identificationHeaders[column.index])
            : QString();
    if (column.kind != GroupColumn::Channel)
        return {};
    const int channel = column.index;
    if (channel < 0 || channel >= structRecordIndexType::channelCount)
        return channelColumnLabel(channel, record, options);
    // A header depends on the record only through its function and the channel's value kind; a
    // store writes the same few for each of its sessions.
    const auto c = size_t(channel);
    const quint32 small = quint32(textLanguage() == TextLanguage::English) << 2
        | quint32(record.nValueStatus[c] != 2) << 1 | quint32(record.bValueIsAC[c] != 0);
    thread_local QHash<std::pair<quint64, quint64>, QString> known;
    const auto key = options.tableKey(small, record.nFunction, channel);
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    return *known.insert(key, channelColumnLabel(channel, record, options));
}

QString groupColumnText(const GroupColumn& column, const structRecordIndexType& record,
                        const CListsOfRecordedData& lists, const CatalogueOptions& options)
{
    switch (column.kind) {
    case GroupColumn::Identification:
        return column.index >= 0 && column.index < identificationColumns ? lists.cellText(record, column.index)
                                                                         : QString();
    case GroupColumn::Channel: return recordedValueText(record, column.index, options);
    default: return {};
    }
}

} // namespace ParameterCatalogue
