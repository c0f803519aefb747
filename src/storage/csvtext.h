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
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // Emptied, its room kept for what is written next.
    void clear() { size_ = 0; }

    // The text as the file holds it: 16-bit units, least significant byte first; it may lend the
    // table's own bytes, so it is used before the table changes.
    QByteArray encoded() const;

private:
    // Where the table ends, with room for n more units after it.
    char16_t* room(qsizetype n);
    // The table ends where its writer stopped in that room.
    void endAt(const char16_t* end);

    // Written up to size_, the rest room to grow into: a store writes tens of cells a session,
    // and a text resized for each cost more than making the cells' texts.
    QString units_;
    qsizetype size_ = 0;
};
