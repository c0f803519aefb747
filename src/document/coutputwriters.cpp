#include "coutputwriters.h"

#include "common/formatting.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "measurement/cbaseinstconfig.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace {
bool isValidTime(qint64 time)
{
    static const qint64 earliest = QDateTime(QDate(1980, 1, 1), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
    return time >= earliest;
}

} // namespace

void COutputWriters::newLines(int kind, int n)
{
    if (kind == OutputKind::Spreadsheet)
        spreadsheet_.nextRow(n);
    else if (kind == OutputKind::CommaSeparated)
        csvText_.newLine(n);
}

void COutputWriters::skipCells(int kind, int n)
{
    if (kind == OutputKind::Spreadsheet)
        spreadsheet_.skipCells(n);
    else if (kind == OutputKind::CommaSeparated)
        csvText_.skipCells(n);
}

void COutputWriters::writeText(int kind, const QString& text, bool labelEmphasis, int skip)
{
    if (kind == OutputKind::Spreadsheet) {
        spreadsheet_.writeText(text, labelEmphasis);
        spreadsheet_.skipCells(skip);
    } else if (kind == OutputKind::CommaSeparated) {
        csvText_.writeText(text, skip);
    }
}

void COutputWriters::writeStringId(int kind, int stringId, bool labelEmphasis, int skip)
{
    writeText(kind, loadString(stringId), labelEmphasis, skip);
}

void COutputWriters::writeDateTime(int kind, qint64 time, double fraction, int decimals)
{
    writeText(kind, FormatShortDate(time));
    writeText(kind, FormatTime(time, fraction, decimals));
}

void COutputWriters::writeDateTimeMs(int kind, qint64 time, unsigned milliseconds)
{
    writeDateTime(kind, time, milliseconds / 1000.0, 3);
}

void COutputWriters::writeNumber(int kind, double value, const QString& csvForm, int skip)
{
    if (kind == OutputKind::Spreadsheet) {
        spreadsheet_.writeDouble(value);
        spreadsheet_.skipCells(skip);
    } else {
        writeText(kind, csvForm, false, skip);
    }
}

void COutputWriters::writeDouble(int kind, double value, bool labelEmphasis, int skip)
{
    if (kind == OutputKind::Spreadsheet) {
        spreadsheet_.writeDouble(value, labelEmphasis);
        spreadsheet_.skipCells(skip);
    } else {
        writeText(kind, FormatFixed(value, 6, false), false, skip);
    }
}

void COutputWriters::writeUInt32(int kind, quint32 value, int skip)
{
    writeNumber(kind, value, QString::number(value), skip);
}

void COutputWriters::writeInt32(int kind, qint32 value, int skip)
{
    writeNumber(kind, value, QString::number(value), skip);
}

void COutputWriters::writeUInt16(int kind, quint16 value, int skip)
{
    writeNumber(kind, value, QString::number(value), skip);
}

void COutputWriters::writeInt16(int kind, qint16 value, int skip)
{
    writeNumber(kind, value, QString::number(value), skip);
}

void COutputWriters::writeByte(int kind, quint8 value, int skip)
{
    writeNumber(kind, value, QString::number(value), skip);
}

void COutputWriters::writeRounded(int kind, double value, int decimals, int skip)
{
    if (std::fabs(value) <= 9223372036854775808.0) {
        const double step = std::pow(10.0, decimals);
        value = std::trunc(value * step) / step;
    }
    writeDouble(kind, value, false, skip);
}

void COutputWriters::writeTabbedLines(int kind, const QString& text)
{
    const QStringList lines = text.split(QLatin1String("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            newLine(kind);
        for (const QString& piece : lines[i].split(QLatin1Char('\t')))
            writeText(kind, piece);
    }
}

void COutputWriters::writeInstrumentRows(int kind, const CBaseInstConfig& configuration)
{
    writeText(kind, configuration.modelText());
    writeStringId(kind, StringId::serial);
    writeText(kind, configuration.serialText());
    if (configuration.HasHardwareVersion)
        writeText(kind, configuration.hardwareText());
    newLine(kind);
}

void COutputWriters::writeSessionRows(int kind, int titleId, const QString& subtitle, qint64 startTime,
                                      double startFraction, qint64 endTime, double endFraction)
{
    const QString title = loadString(titleId);
    writeText(kind, title);
    if (kind == OutputKind::Spreadsheet)
        spreadsheet_.nameCurrentSheet(title);
    if (!subtitle.isEmpty())
        writeText(kind, subtitle);
    newLine(kind);

    const bool hasStart = isValidTime(startTime);
    const bool hasEnd = isValidTime(endTime);
    if (hasStart) {
        writeStringId(kind, StringId::startDate, true);
        writeStringId(kind, StringId::elapsedTime, true);
    }
    if (hasEnd) {
        writeStringId(kind, StringId::endDate, true);
        writeStringId(kind, StringId::timeUp, true);
    }
    newLine(kind);

    const auto decimalsFor = [](double fraction) { return fraction > 0.0005 ? 3 : 0; };
    if (hasStart)
        writeDateTime(kind, startTime, startFraction, decimalsFor(startFraction));
    if (hasEnd)
        writeDateTime(kind, endTime, endFraction, decimalsFor(endFraction));
    // The comment block stays empty: one empty row follows the dates.
    newLines(kind, 2);
}
