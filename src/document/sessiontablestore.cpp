#include "document/sessionstoreparts.h"

#include "common/stringids.h"
#include "common/stringtable.h"
#include "document/coutputdestinations.h"
#include "document/sessionstore.h"
#include "measurement/catalogueoptions.h"
#include "measurement/channellayout.h"
#include "measurement/clistsofrecordeddata.h"
#include "measurement/columngroups.h"
#include "measurement/csaveddownloaddata.h"
#include "measurement/displayunits.h"
#include "measurement/measurementtexts.h"

#include <algorithm>

using namespace ParameterCatalogue;

namespace {
struct TableWriter {
    const CSavedDownloadData& session;
    COutputWriters& out;
    const CListsOfRecordedData& lists; // for the identification cell texts
    CatalogueOptions options;
    int kind;
    int sessionKind;

    // The key or main value of a record: a number when it is a clean measurement, otherwise the
    // value text with its range flag; an empty cell without a channel.
    void writeValueCell(int group, const structRecordIndexType& record, int headFunction) const
    {
        const GroupColumn column = groupColumnAt(group, 0, record, sessionKind, options);
        if (column.kind != GroupColumn::Channel || channelLabelId(headFunction, column.index, options) == 0) {
            out.skipCells(kind, 1);
            return;
        }
        int valueChannel = column.index;
        if (SessionStoreParts::isCouplingFunction(record.nFunction))
            valueChannel = ChannelLayout::couplingSource(record.nFunction, column.index).channel;
        if (valueChannel < 0 || valueChannel >= structRecordIndexType::channelCount) {
            out.skipCells(kind, 1);
            return;
        }
        const auto c = size_t(valueChannel);
        const int flag = record.nValueFlag[c];
        if (record.nValueStatus[c] == 1 && flag != 1 && flag != 2)
            out.writeDouble(kind, toDisplayUnits(record, valueChannel, options));
        else
            out.writeText(kind, recordedValueText(record, column.index, options));
    }

    QString columnText(const GroupColumn& column, const structRecordIndexType& record) const
    {
        if (column.kind == GroupColumn::Identification)
            return lists.cellText(record, column.index);
        if (column.kind == GroupColumn::Channel)
            return recordedValueText(record, column.index, options);
        return {};
    }

    void writeLabelledCells(const GroupColumnList& columns, int row, const structRecordIndexType& head) const
    {
        if (row >= columns.count) {
            out.skipCells(kind, 2);
            return;
        }
        const GroupColumn& column = columns.columns[size_t(row)];
        out.writeText(kind, groupColumnLabel(column, head, options));
        out.writeText(kind, columnText(column, head));
    }

    void writeStepVoltageTable(int keyCount, const structRecordIndexType& head, int faultCurrent) const
    {
        out.writeText(kind,
                      loadString(StringId::stepVoltage) + QLatin1Char(' ') + loadString(StringId::stepVoltageLength));
        out.writeStringId(kind, UnitId::volt);
        out.newLine(kind);
        const QString keyLabel = keyCount > 0
            ? groupColumnLabel(groupColumnAt(KeyGroup, 0, head, sessionKind, options), head, options)
            : QString();
        out.writeText(kind, keyLabel, true);
        out.writeText(kind, QStringLiteral(" %1 %2").arg(faultCurrent).arg(loadString(StringId::kiloAmpere)), true);
        out.newLine(kind);
        for (const auto& [key, step] : session.stepVoltagePoints()) {
            double distance = key / 1000.0;
            if (!session.configuration().UnitsAreMetric)
                distance *= CInstConfig::feetPerMetre;
            out.writeDouble(kind, distance);
            out.writeDouble(kind, step * faultCurrent);
            out.newLine(kind);
        }
    }
};

} // namespace

namespace SessionStoreParts {

void writeTable(const CSavedDownloadData& session, SessionStoreHost& host, int kind, const structRecordIndexType& head,
                int n, bool multi)
{
    CListsOfRecordedData lists;
    lists.setConfiguration(const_cast<CInstConfig*>(&session.configuration()));
    const int sessionKind = session.sessionKind();
    const TableWriter table{
        session, host.outputs().writers(), lists, CatalogueOptions::of(session.configuration()), kind, sessionKind};
    const CatalogueOptions& options = table.options;
    COutputWriters& out = table.out;

    const int keyCount = groupColumnCount(KeyGroup, head, sessionKind, options) * n;
    const int mainCount = groupColumnCount(MainGroup, head, sessionKind, options) * n;
    // The labelled groups' columns are taken once for all the rows.
    const GroupColumnList identification = groupColumns(IdentificationGroup, head, sessionKind, options);
    const GroupColumnList other = groupColumns(OtherGroup, head, sessionKind, options);
    const GroupColumnList secondary = groupColumns(SecondaryGroup, head, sessionKind, options);
    const int rows = std::max({keyCount, mainCount, identification.count, other.count, secondary.count});

    if (head.nFunction == 17) {
        out.writeText(kind, flexSensorText(head, false, options));
        out.newLine(kind);
    }
    if (keyCount != 0) {
        const GroupColumn key = groupColumnAt(KeyGroup, 0, head, sessionKind, options);
        out.writeText(kind,
                      isCouplingFunction(head.nFunction) ? channelTitle(true, head.nFunction, key.index)
                                                         : groupColumnLabel(key, head, options),
                      true);
    }
    if (mainCount != 0)
        out.writeText(kind, groupColumnLabel(groupColumnAt(MainGroup, 0, head, sessionKind, options), head, options),
                      true);
    out.newLine(kind);

    for (int row = 0; row < rows; ++row) {
        const structRecordIndexType* rowRecord = multi ? session.record(row) : &head;
        if (!rowRecord)
            rowRecord = &head;
        for (const auto& [group, count] : {std::pair{KeyGroup, keyCount}, std::pair{MainGroup, mainCount}}) {
            if (row < count)
                table.writeValueCell(group, *rowRecord, head.nFunction);
            else
                out.skipCells(kind, 1);
        }
        table.writeLabelledCells(identification, row, head);
        table.writeLabelledCells(other, row, head);
        table.writeLabelledCells(secondary, row, head);
        out.newLine(kind);
    }
    out.newLine(kind);

    if (session.indexEntry().nFunction == 15 && sessionKind == CSavedDownloadData::DistanceProfile)
        table.writeStepVoltageTable(keyCount, head, host.GetFaultCurrentKA());
}

} // namespace SessionStoreParts
