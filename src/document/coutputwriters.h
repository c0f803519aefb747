#pragma once

#include "common/stringids.h"
#include "storage/csvtext.h"
#include "storage/cxlsdata.h"

#include <QString>

class CBaseInstConfig;

// Output destination kinds: the number every writer takes.
namespace OutputKind {
inline constexpr int Database = 0;
inline constexpr int Spreadsheet = 1;
inline constexpr int CommaSeparated = 2;
} // namespace OutputKind

// The small writing layer every producer of a spreadsheet or comma-separated table uses. Kind 1
// goes to the spreadsheet, kind 2 to the comma-separated text; writes of kind 0 (the database)
// have nowhere to go and are dropped.
class COutputWriters {
public:
    CXLSData& spreadsheet() { return spreadsheet_; }
    CsvText& csvText() { return csvText_; }

    void newLines(int kind, int n);
    void newLine(int kind) { newLines(kind, 1); }
    void skipCells(int kind, int n);
    void writeText(int kind, const QString& text, bool labelEmphasis = false, int skip = 0);
    void writeStringId(int kind, int stringId, bool labelEmphasis = false, int skip = 0);
    void writeDashes(int kind, int skip = 0) { writeStringId(kind, StringId::noValue, false, skip); }
    void writeOverRange(int kind, int skip = 0) { writeStringId(kind, StringId::overRange, false, skip); }
    void writeOutOfRange(int kind, int skip = 0) { writeStringId(kind, StringId::outOfRange, false, skip); }
    void writeDateTime(int kind, qint64 time, double fraction, int decimals);
    void writeDateTimeMs(int kind, qint64 time, unsigned milliseconds);
    void writeDouble(int kind, double value, bool labelEmphasis = false, int skip = 0);
    void writeUInt32(int kind, quint32 value, int skip = 0);
    void writeInt32(int kind, qint32 value, int skip = 0);
    void writeUInt16(int kind, quint16 value, int skip = 0);
    void writeInt16(int kind, qint16 value, int skip = 0);
    void writeByte(int kind, quint8 value, int skip = 0);
    // value truncated to a multiple of 10^-decimals, then written as a number.
    void writeRounded(int kind, double value, int decimals, int skip = 0);
    // Lines split at CR LF, each line's pieces split at tabs, one cell each.
    void writeTabbedLines(int kind, const QString& text);

    // The instrument row that starts every exported session: model, "Seriale", serial number
    // and, when the instrument reports one, its hardware revision.
    void writeInstrumentRows(int kind, const CBaseInstConfig& configuration);

    // The title row (which also names the spreadsheet's current sheet), the start and end labels
    // and their dates and times, then one empty row. Times before 1980 are left out.
    void writeSessionRows(int kind, int titleId, const QString& subtitle, qint64 startTime, double startFraction,
                          qint64 endTime, double endFraction);

private:
    void writeNumber(int kind, double value, const QString& csvForm, int skip);

    CXLSData spreadsheet_;
    CsvText csvText_;
};
