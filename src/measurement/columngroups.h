#pragma once

#include <QString>

#include <array>

class CListsOfRecordedData;
struct CatalogueOptions;
struct structRecordIndexType;

// The columns lists and exports show for one record: its channels in a fixed order per
// function, mixed with the six identification columns of the recording list, split into groups.
namespace ParameterCatalogue {

enum ColumnGroup : int {
    IdentificationGroup = 1,
    MainGroup = 3,
    KeyGroup = 4,
    OtherGroup = 5,
    SecondaryGroup = 7,
};

// Identification columns of the recording list: 0 date, 1 time, 2 object, 3 test, 4 function,
// 5 number of measurements.
inline constexpr int identificationColumns = 6;
inline constexpr int orderPositions = 24;

struct GroupColumn {
    enum Kind { None, Channel, Identification };
    Kind kind = None;
    int index = 0; // channel 0..17 or identification column 0..5
};

// The entry at a position of the record's column order: 0..17 a channel, 18..23 identification
// column entry - 18; -1 outside 0..23.
int columnOrderEntry(int function, bool oldFirmware, int position);

// The shown columns of a group, the first `count` of them, in the record's column order.
struct GroupColumnList {
    std::array<GroupColumn, orderPositions> columns{};
    int count = 0;
};

int groupColumnCount(int group, const structRecordIndexType& record, int sessionKind, const CatalogueOptions& options);
// All of them at once, for a table that writes a group's columns row after row.
GroupColumnList groupColumns(int group, const structRecordIndexType& record, int sessionKind,
                             const CatalogueOptions& options);
// The n-th (from 0) column of the group in the record's column order; kind None past the end.
GroupColumn groupColumnAt(int group, int n, const structRecordIndexType& record, int sessionKind,
                          const CatalogueOptions& options);
// The header of a column: the identification header, or the channel's label, unit and, for a
// channel with a value, AC or DC.
QString groupColumnLabel(const GroupColumn& column, const structRecordIndexType& record,
                         const CatalogueOptions& options);
// The cell of a column: the recording list's identification cell, or the channel's value text;
// empty for a channel the function does not carry.
QString groupColumnText(const GroupColumn& column, const structRecordIndexType& record,
                        const CListsOfRecordedData& lists, const CatalogueOptions& options);

} // namespace ParameterCatalogue
