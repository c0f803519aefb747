#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <span>
#include <vector>

class QIODevice;

// One key=value line of a text archive section, as ranges of the section's text (the value as
// written, escapes and hexadecimal pairs not yet undone). A line without "=" has no value.
struct CProjectEntryType {
    qsizetype keyStart = 0;
    qsizetype keySize = 0;
    qsizetype valueStart = 0;
    qsizetype valueSize = 0;
    bool hasValue = false;
    bool isBinary = false; // given as hexadecimal pairs ("key==4142"): no escapes to undo
    bool taken = false;
};

// The key=value text archive of configuration files and configuration clones: single-byte text,
// lines ended by CR LF, a "[Section]" header line, then one key=value line per field.
// Writing appends lines to the device. Reading collects one section into entries; each typed
// getter consumes the first entry of its key (any case) and leaves its target unchanged when the
// key is missing or its value empty. Keys are Latin-1 ('?' for a character beyond it); a key
// given as Latin-1 ("name"_L1) is used as it is, any other is converted for each call.
class CProjectArchive {
public:
    explicit CProjectArchive(QIODevice& device);

    // --- Writing ---
    void writeSectionHeader(QAnyStringView name);
    // Text with CR, LF and backslash escaped; an empty key writes the bare value.
    void writeText(QAnyStringView key, const QString& value);
    void writeInt(QAnyStringView key, int value);           // "%d"
    void writeUnsigned(QAnyStringView key, unsigned value); // "%u"
    void writeLong(QAnyStringView key, qint32 value);       // "%ld"
    void writeUInt64(QAnyStringView key, quint64 value);    // unsigned decimal
    // "%lg" with the decimal separator of the user's locale.
    void writeDouble(QAnyStringView key, double value);
    // "%u" for the first element, ",%u" for each further one.
    void writeList(QAnyStringView key, std::span<const int> values);

    // --- Reading ---
    // Reads the next section into the entries; false when no section header was found. A text
    // line too long to hold shows "Impossibile allocare memoria." and ends the reading.
    bool readSection();
    // The entries of the section not yet taken.
    int entryCount() const { return remaining_; }

    bool readText(QAnyStringView key, QString& value);
    bool readInt(QAnyStringView key, int& value);
    bool readBool(QAnyStringView key, bool& value);
    bool readWord(QAnyStringView key, quint16& value);   // limited to 0..65535
    bool readLong32(QAnyStringView key, quint32& value); // "%ld" counterpart, two's complement
    bool readUInt64(QAnyStringView key, quint64& value);
    // Accepts ".", "," and the user's locale separator; false (target unchanged) for non-numbers.
    bool readDouble(QAnyStringView key, double& value);
    // Elements split at commas fill the target up to its size; the number filled, or -1 when
    // the key is missing or empty (the target is then unchanged).
    int readList(QAnyStringView key, std::span<int> values);

    // The longest value line kept in memory.
    static constexpr qsizetype maxLineLength = 1024 * 1024;

private:
    // The key in Latin-1 ('?' for what it lacks), '=', the value, CR LF; an empty key: the value.
    void writeLine(QAnyStringView key, QByteArrayView value);
    template<typename Number>
    void writeNumber(QAnyStringView key, Number value);
    // The value of the first entry of key not yet taken, now taken; false when missing or empty.
    // The view lasts until the next call.
    bool takeValue(QAnyStringView key, QByteArrayView& value);
    // Appends the next line without its end to text_; false at the end of the device.
    bool readLine(bool& tooLong);

    QIODevice& device_;
    // The section's entry lines one after the other, without line ends: its entries point into it.
    QByteArray text_;
    QByteArray decoded_; // the last value taken with escapes or hexadecimal pairs, undone
    std::vector<CProjectEntryType> entries_;
    std::size_t firstUntaken_ = 0; // every entry before it is taken
    int remaining_ = 0;
    bool headerPending_ = false;
};
