#pragma once

#include <QString>

// The comma-separated rendering of the output writers: every cell a quoted text followed by a
// comma, CR LF between rows. A text starting with a digit gets a leading blank so that
// spreadsheet programs keep it as text; quotes inside a text are doubled.
class CsvText {
public:
    void newLine(int n = 1);
    void skipCells(int n);
    void writeText(const QString& text, int skip = 0);

    const QString& text() const { return text_; }
    bool isEmpty() const { return text_.isEmpty(); }
    void clear() { text_.clear(); }

    // The text as the file holds it: 16-bit units, least significant byte first; it may lend the
    // table's own bytes, so it is used before the table changes.
    QByteArray encoded() const;

private:
    QString text_;
};
