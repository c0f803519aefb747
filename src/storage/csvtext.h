#pragma once

#include <QString>
#include <QStringView>

// The comma-separated rendering of the output writers: every cell a quoted text followed by a
// comma, CR LF between rows. A text starting with a digit gets a leading blank so that
// spreadsheet programs keep it as text; quotes inside a text are doubled.
class CsvText {
public:
    void newLine(int n = 1);
    void skipCells(int n);
    void writeText(const QString& text, int skip = 0);

    QStringView text() const { return QStringView(units_.constData(), size_); }
    bool isEmpty() const { return size_ == 0; }
    void clear();

    // The text as the file holds it: 16-bit units, least significant byte first; it may lend the
    // table's own bytes, so it is used before the table changes.
    QByteArray encoded() const;

private:
    // The table made n units longer; where the new ones start, to be written.
    char16_t* grow(qsizetype n);

    // Written up to size_, the rest room to grow into: a store writes tens of cells a session,
    // and a text resized for each cost more than making the cells' texts.
    QString units_;
    qsizetype size_ = 0;
};
