#pragma once

#include "storage/sheetcells.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <variant>

struct WorkbookLibrary;

// The spreadsheet writer. The workbook lives in memory while sessions are written, so sheets can
// still be renamed, cleared and fitted; Finish writes it out as one .xlsx file.
class CXLSData {
public:
    static constexpr int maxRows = 65535;
    static constexpr int maxColumn = 255;
    static constexpr int fitRow = 250;

    enum Emphasis : int { Plain = 0, Label = 3, Second = 4 };

    struct Cell {
        std::variant<QString, double> value;
        Emphasis emphasis = Plain;
    };

    struct Sheet {
        QString name;
        SheetCells<Cell> cells;         // key: (row << 8) | column, both from 1
        QMap<int, double> columnWidths; // set when the sheet was fitted
        static int key(int row, int column) { return (row << 8) | column; }
    };

    enum class FinishOutcome { NoPath, Failed, Saved, SavedOpen };

    CXLSData();

    // The writer is part of the program, so starting it always succeeds.
    bool start();
    bool isStarted() const { return started_; }

    void startWorkbook(const QString& path);
    void reset();
    void newSheet(const QString& name);
    void nameCurrentSheet(const QString& title);
    void nextRow(int n = 1);
    void skipCells(int n);
    void writeText(const QString& text, bool labelEmphasis = false, bool secondEmphasis = false);
    void writeInt16(qint16 value, bool labelEmphasis = false);
    void writeUInt16(quint16 value, bool labelEmphasis = false);
    void writeInt32(qint32 value, bool labelEmphasis = false);
    void writeUInt32(quint32 value, bool labelEmphasis = false);
    void writeDouble(double value, bool labelEmphasis = false);
    void finishSheet();

    // Saves the workbook to its path and closes it. With ask (and not open) the user is asked
    // whether to view the file; SavedOpen tells the caller to open it. A failed save shows the
    // message and leaves a fresh empty workbook; without a path the workbook is only reset.
    FinishOutcome finish(bool ask, bool open);

    bool hasPath() const { return hasPath_; }
    QString path() const { return path_; }
    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    int row() const { return row_; }
    int column() const { return column_; }
    bool isSheetFinished() const { return sheetFinished_; }
    const QList<Sheet>& sheets() const { return sheets_; }

private:
    void setCell(std::variant<QString, double> value, Emphasis emphasis);
    void writeNumber(double value, bool labelEmphasis);
    QStringList sheetNames() const;
    bool save(const WorkbookLibrary& xlsx) const;
    void clearWorkbook();

    QList<Sheet> sheets_;
    QString path_;
    bool started_ = false;
    bool hasPath_ = false;
    bool sheetFinished_ = false;
    bool fitEarly_ = true;
    int row_ = 1;
    int column_ = 1;
};
