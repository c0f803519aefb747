#include "cxlsdata.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"
#include "storage/sheetname.h"
#include "storage/storefiles.h"
#include "storage/workbooklibrary.h"

#include <QFile>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>

namespace {
QString cellText(const CXLSData::Cell& cell)
{
    if (const auto* text = std::get_if<QString>(&cell.value))
        return *text;
    return QString::number(std::get<double>(cell.value), 'g', 15);
}

// Column widths in characters from the longest cell of each column, as a fit to contents does.
QMap<int, double> fittedWidths(const CXLSData::Sheet& sheet)
{
    QMap<int, double> widths;
    for (const auto& [key, cell] : sheet.cells) {
        const int column = key & 0xFF;
        const double width = std::min<double>(255, cellText(cell).size() + 1.5);
        widths[column] = std::max(widths.value(column, 0.0), width);
    }
    return widths;
}

} // namespace

CXLSData::CXLSData()
{
    start();
}

bool CXLSData::start()
{
    if (!started_) {
        started_ = true;
        clearWorkbook();
        newSheet(QString());
    }
    return started_;
}

void CXLSData::startWorkbook(const QString& path)
{
    reset();
    path_ = path;
    hasPath_ = true;
}

void CXLSData::reset()
{
    if (!started_)
        start();
    clearWorkbook();
    newSheet(QString());
}

void CXLSData::clearWorkbook()
{
    sheets_.clear();
    sheetFinished_ = false;
    row_ = 1;
    column_ = 1;
}

void CXLSData::newSheet(const QString& name)
{
    finishSheet();
    Sheet sheet;
    sheet.name = SheetName::make(name, sheetCount() + 1, sheetNames());
    sheets_.append(sheet);
    row_ = 1;
    column_ = 1;
    sheetFinished_ = false;
}

void CXLSData::nameCurrentSheet(const QString& title)
{
    if (sheets_.isEmpty())
        return;
    // Numbered against every sheet, the current one too: a second header with the same title
    // renames the sheet to the numbered title.
    const QString name = SheetName::make(title, sheetCount(), sheetNames());
    sheets_.last().name = name;
}

QStringList CXLSData::sheetNames() const
{
    QStringList names;
    for (const Sheet& sheet : sheets_)
        names << sheet.name;
    return names;
}

void CXLSData::nextRow(int n)
{
    row_ += n;
    if (row_ > maxRows)
        newSheet(QString());
    column_ = 1;
    if (fitEarly_ && row_ >= fitRow)
        finishSheet();
}

void CXLSData::skipCells(int n)
{
    if (column_ + n <= maxColumn && column_ + n >= 1)
        column_ += n;
}

void CXLSData::setCell(std::variant<QString, double> value, Emphasis emphasis)
{
    if (sheets_.isEmpty())
        newSheet(QString());
    sheets_.last().cells.set(Sheet::key(row_, column_), Cell{std::move(value), emphasis});
}

void CXLSData::writeText(const QString& text, bool labelEmphasis, bool secondEmphasis)
{
    setCell(text, secondEmphasis ? Second : labelEmphasis ? Label : Plain);
    skipCells(1);
}

void CXLSData::writeNumber(double value, bool labelEmphasis)
{
    setCell(value, labelEmphasis ? Label : Plain);
    skipCells(1);
}

void CXLSData::writeInt16(qint16 value, bool labelEmphasis)
{
    writeNumber(value, labelEmphasis);
}
void CXLSData::writeUInt16(quint16 value, bool labelEmphasis)
{
    writeNumber(value, labelEmphasis);
}
void CXLSData::writeInt32(qint32 value, bool labelEmphasis)
{
    writeNumber(value, labelEmphasis);
}
void CXLSData::writeUInt32(quint32 value, bool labelEmphasis)
{
    writeNumber(value, labelEmphasis);
}
void CXLSData::writeDouble(double value, bool labelEmphasis)
{
    writeNumber(value, labelEmphasis);
}

void CXLSData::finishSheet()
{
    if (sheetFinished_ || sheets_.isEmpty())
        return;
    sheets_.last().columnWidths = fittedWidths(sheets_.last());
    sheetFinished_ = true;
}

CXLSData::FinishOutcome CXLSData::finish(bool ask, bool open)
{
    if (path_.isEmpty()) {
        reset();
        return FinishOutcome::NoPath;
    }
    finishSheet();
    const QString saved = path_;
    QString whyNotLoaded;
    const WorkbookLibrary* library = workbookLibrary(whyNotLoaded);
    const bool written = library && save(*library);
    // The path goes with the workbook, so finishing again cannot write an empty workbook over it.
    reset();
    path_.clear();
    hasPath_ = false;
    if (!library) {
        ShowMessage(StoreFiles::fillText(StringId::workbookLibraryMissing, {saved, whyNotLoaded}),
                    MessageFlags::IconError);
        return FinishOutcome::Failed;
    }
    if (!written) {
        ShowMessage(StoreFiles::fillText(StringId::cannotWrite, {saved}), MessageFlags::IconError);
        return FinishOutcome::Failed;
    }
    if (ask && !open)
        open = ShowMessage(StoreFiles::fillText(StringId::viewSavedFileQuestion, {saved}), MessageFlags::YesNo)
            == AnswerYes;
    return open ? FinishOutcome::SavedOpen : FinishOutcome::Saved;
}

bool CXLSData::save(const WorkbookLibrary& xlsx) const
{
    // Written beside the target and renamed over it when complete, so a failed save never
    // leaves a broken file where a good one was.
    const QString partial = StoreFiles::partialPath(path_);
    lxw_workbook_options options{};
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* workbook = xlsx.newWorkbook(QFile::encodeName(partial).constData(), &options);
    if (!workbook)
        return false;
    lxw_format* label = xlsx.addFormat(workbook);
    xlsx.setBold(label);
    lxw_format* second = xlsx.addFormat(workbook);
    xlsx.setBold(second);
    xlsx.setItalic(second);

    bool complete = true;
    for (const Sheet& sheet : sheets_) {
        lxw_worksheet* worksheet = xlsx.addWorksheet(workbook, sheet.name.toUtf8().constData());
        if (!worksheet) {
            complete = false;
            break;
        }
        for (auto it = sheet.columnWidths.cbegin(); it != sheet.columnWidths.cend(); ++it)
            xlsx.setColumn(worksheet, static_cast<lxw_col_t>(it.key() - 1), static_cast<lxw_col_t>(it.key() - 1),
                           it.value(), nullptr);
        for (const auto& [key, cell] : sheet.cells) {
            const auto rowIndex = static_cast<lxw_row_t>((key >> 8) - 1);
            const auto columnIndex = static_cast<lxw_col_t>((key & 0xFF) - 1);
            lxw_format* format = cell.emphasis == Label ? label : cell.emphasis == Second ? second : nullptr;
            if (const auto* text = std::get_if<QString>(&cell.value)) {
                if (text->isEmpty())
                    xlsx.writeBlank(worksheet, rowIndex, columnIndex, format);
                else
                    xlsx.writeString(worksheet, rowIndex, columnIndex, text->toUtf8().constData(), format);
            } else if (!std::isfinite(std::get<double>(cell.value))) {
                xlsx.writeString(worksheet, rowIndex, columnIndex, cellText(cell).toUtf8().constData(), format);
            } else {
                xlsx.writeNumber(worksheet, rowIndex, columnIndex, std::get<double>(cell.value), format);
            }
        }
    }
    const bool closed = xlsx.close(workbook) == LXW_NO_ERROR;
    if (!complete || !closed) {
        QFile::remove(partial);
        return false;
    }
    return StoreFiles::moveIntoPlace(partial, path_);
}
