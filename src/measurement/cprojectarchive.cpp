#include "cprojectarchive.h"

#include "common/hexdigit.h"
#include "common/messages.h"
#include "common/stringids.h"

#include <QIODevice>
#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <type_traits>

namespace {
constexpr qint64 chunkSize = 256;
constexpr qsizetype maxListElement = 18;
constexpr qint64 reservedText = 64 * 1024;
constexpr std::size_t reservedEntries = 128;

// Keeps a value on one physical line, since a raw line feed would split it and an empty line would
// end the section. Backslashes are doubled so that a literal backslash followed by "n" is not read
// back as a line feed.
QByteArray escape(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

void unescape(QByteArrayView text, QByteArray& out)
{
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == '\\' || next == 'r' || next == 'n') {
                out += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
}

// Hexadecimal pairs, one byte each; a trailing odd digit is ignored, a non-digit counts as 0.
void fromHexPairs(QByteArrayView text, QByteArray& out)
{
    out.clear();
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        out += char(qMax(0, hexDigitValue(quint8(text[i]))) * 16 + qMax(0, hexDigitValue(quint8(text[i + 1]))));
}

// The decimal digits of value written at `at`, after a minus sign when negative; the end of
// them. Two digits a step from a table: a configuration is mostly digits, and this takes a third
// of the steps of the general conversion.
template<typename Number>
char* appendDecimal(char* at, Number value)
{
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    using Magnitude = std::make_unsigned_t<Number>;
    auto magnitude = Magnitude(value);
    if constexpr (std::is_signed_v<Number>) {
        if (value < 0) {
            *at++ = '-';
            magnitude = Magnitude(0) - magnitude;
        }
    }
    char digits[std::numeric_limits<Magnitude>::digits10 + 1];
    char* first = std::end(digits);
    while (magnitude >= 100) {
        first -= 2;
        std::memcpy(first, pairs + 2 * (magnitude % 100), 2);
        magnitude /= 100;
    }
    if (magnitude >= 10) {
        first -= 2;
        std::memcpy(first, pairs + 2 * magnitude, 2);
    } else {
        *--first = char('0' + magnitude);
    }
    const auto count = std::size_t(std::end(digits) - first);
    std::memcpy(at, first, count);
    return at + count;
}

// The key as Latin-1 bytes, '?' for a character beyond it; storage keeps a converted key.
QByteArrayView latin1Key(QAnyStringView key, QByteArray& storage)
{
    return key.visit([&storage](auto text) -> QByteArrayView {
        if constexpr (std::is_same_v<decltype(text), QLatin1StringView>) {
            return QByteArrayView(text.data(), text.size());
        } else {
            storage = text.toString().toLatin1();
            return storage;
        }
    });
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// The leading decimal digits of text after blanks and an optional sign, as a magnitude that
// saturates at the largest 64-bit value. False when there is no digit.
bool parseMagnitude(QByteArrayView text, bool& negative, quint64& magnitude)
{
    qsizetype i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const qsizetype digitsStart = i;
    constexpr quint64 maximum = std::numeric_limits<quint64>::max();
    magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const quint64 digit = quint64(text[i] - '0');
        magnitude = magnitude > (maximum - digit) / 10 ? maximum : magnitude * 10 + digit;
    }
    return i > digitsStart;
}

// The leading decimal integer of text, saturated to the signed 64-bit range.
bool parseInteger(QByteArrayView text, qint64& value)
{
    bool negative = false;
    quint64 magnitude = 0;
    if (!parseMagnitude(text, negative, magnitude))
        return false;
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max()) + 1;
    if (negative)
        value = magnitude >= limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    else
        value = qint64(std::min(magnitude, limit - 1));
    return true;
}

// The leading unsigned decimal integer of text; a minus sign wraps as the C conversion does.
bool parseUnsigned64(QByteArrayView text, quint64& value)
{
    bool negative = false;
    quint64 magnitude = 0;
    if (!parseMagnitude(text, negative, magnitude))
        return false;
    value = negative ? quint64(0) - magnitude : magnitude;
    return true;
}

// The leading decimal number of text with "." as the separator: digits, an optional fraction
// and an optional exponent. Words such as "nan" or "inf" are not numbers.
bool parseDecimal(QByteArrayView text, double& value)
{
    qsizetype i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    qsizetype digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            ++digits;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            ++j;
        const qsizetype exponentStart = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        if (j > exponentStart)
            i = j;
    }
    bool ok = false;
    const double parsed = text.sliced(start, i - start).toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// A list element: written with "%u", so a value within 32 bits comes back as its bit pattern
// (a negative element reads back as itself); beyond, it saturates to the int range.
int listElement(qint64 parsed)
{
    if (parsed > qint64(std::numeric_limits<quint32>::max()))
        return std::numeric_limits<int>::max();
    if (parsed < std::numeric_limits<qint32>::min())
        return std::numeric_limits<int>::min();
    // An element -5 is written as 4294967291; narrowing to 32 bits and reinterpreting the sign
    // gives -5 again. The text "-5" ends at the same bits.
    return qint32(quint32(quint64(parsed)));
}

} // namespace

// The device is held by reference, so it must outlive the archive.
CProjectArchive::CProjectArchive(QIODevice& device) : device_(device) {}

void CProjectArchive::writeLine(QAnyStringView key, QByteArrayView value)
{
    QByteArray converted;
    const QByteArrayView name = latin1Key(key, converted);
    // A line is built on the stack when it fits: a configuration is over a hundred short lines.
    // A longer one (a list) is handed over in its parts.
    char stack[256];
    if (name.size() + value.size() + 3 > qsizetype(sizeof stack)) {
        if (!name.isEmpty()) {
            device_.write(name.data(), name.size());
            device_.write("=", 1);
        }
        device_.write(value.data(), value.size());
        device_.write("\r\n", 2);
        return;
    }
    char* at = stack;
    if (!name.isEmpty()) {
        std::memcpy(at, name.data(), std::size_t(name.size()));
        at += name.size();
        *at++ = '=';
    }
    if (!value.isEmpty()) {
        std::memcpy(at, value.data(), std::size_t(value.size()));
        at += value.size();
    }
    *at++ = '\r';
    *at++ = '\n';
    device_.write(stack, at - stack);
}

template<typename Number>
void CProjectArchive::writeNumber(QAnyStringView key, Number value)
{
    char digits[std::numeric_limits<Number>::digits10 + 2];
    writeLine(key, QByteArrayView(digits, appendDecimal(digits, value) - digits));
}

void CProjectArchive::writeSectionHeader(QAnyStringView name)
{
    QByteArray converted;
    const QByteArrayView text = latin1Key(name, converted);
    device_.write("[", 1);
    device_.write(text.data(), text.size());
    device_.write("]\r\n", 3);
}

void CProjectArchive::writeText(QAnyStringView key, const QString& value)
{
    writeLine(key, escape(value.toLatin1()));
}

void CProjectArchive::writeInt(QAnyStringView key, int value)
{
    writeNumber(key, value);
}

void CProjectArchive::writeUnsigned(QAnyStringView key, unsigned value)
{
    writeNumber(key, value);
}

void CProjectArchive::writeLong(QAnyStringView key, qint32 value)
{
    writeNumber(key, value);
}

void CProjectArchive::writeUInt64(QAnyStringView key, quint64 value)
{
    writeNumber(key, value);
}

void CProjectArchive::writeDouble(QAnyStringView key, double value)
{
    // The "%g" form, made without a string of 16-bit characters in between.
    QByteArray text = QByteArray::number(value, 'g', 6);
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1Char('.'))
        text.replace('.', point.toLatin1());
    writeLine(key, text);
}

void CProjectArchive::writeList(QAnyStringView key, std::span<const int> values)
{
    // The digits go straight into a line on the stack: a list holds up to 91 frequencies of at
    // most ten digits and a comma each.
    constexpr qsizetype elementChars = std::numeric_limits<unsigned>::digits10 + 2;
    QVarLengthArray<char, 1024> text(qsizetype(values.size()) * elementChars);
    char* at = text.data();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            *at++ = ',';
        at = appendDecimal(at, unsigned(values[i]));
    }
    writeLine(key, QByteArrayView(text.data(), at - text.data()));
}

bool CProjectArchive::readLine(bool& tooLong)
{
    tooLong = false;
    const qsizetype start = text_.size();
    bool gotAny = false;
    char chunk[chunkSize];
    // A look ahead, then a skip to the line's end: a device without a buffer of its own (text in
    // memory) hands a line over a byte a call when asked for a line.
    for (;;) {
        const qint64 n = device_.peek(chunk, chunkSize);
        if (n <= 0)
            break;
        const auto* newline = static_cast<const char*>(std::memchr(chunk, '\n', std::size_t(n)));
        const qint64 taken = newline ? newline - chunk + 1 : n;
        device_.skip(taken);
        gotAny = true;
        if (text_.size() - start + taken > maxLineLength) {
            text_.truncate(start);
            tooLong = true;
            return false;
        }
        text_.append(chunk, qsizetype(taken));
        if (newline)
            break;
    }
    const auto endsLine = [this, start](char c) { return text_.size() > start && text_.back() == c; };
    if (endsLine('\n'))
        text_.chop(1);
    if (endsLine('\r'))
        text_.chop(1);
    return gotAny;
}

bool CProjectArchive::readSection()
{
    // Room for what the device still holds (within reason), so the section is not moved while
    // it grows.
    text_.clear();
    text_.reserve(qsizetype(std::clamp<qint64>(device_.bytesAvailable(), 0, reservedText)));
    entries_.clear();
    entries_.reserve(reservedEntries); // a configuration's section: about a hundred lines
    firstUntaken_ = 0;
    remaining_ = 0;
    bool tooLong = false;
    // The line just read, at the end of the text: taken into the section or dropped again.
    qsizetype start = 0;
    const auto line = [this, &start] { return QByteArrayView(text_).sliced(start); };
    const auto isHeader = [](QByteArrayView text) {
        return text.size() >= 2 && text.front() == '[' && text.back() == ']';
    };

    bool found = headerPending_;
    headerPending_ = false;
    while (!found) {
        if (!readLine(tooLong)) {
            if (tooLong)
                ShowMessageId(StringId::outOfMemory, MessageFlags::IconError);
            return false;
        }
        found = isHeader(line());
        text_.truncate(start);
    }

    for (start = text_.size(); readLine(tooLong); start = text_.size()) {
        if (line().isEmpty())
            break;
        if (isHeader(line())) {
            headerPending_ = true;
            text_.truncate(start);
            break;
        }
        CProjectEntryType entry;
        entry.keyStart = start;
        const qsizetype equals = line().indexOf('=');
        if (equals < 0) {
            entry.keySize = line().size();
        } else {
            entry.keySize = equals;
            entry.hasValue = true;
            entry.isBinary = equals + 1 < line().size() && line()[equals + 1] == '=';
            entry.valueStart = start + equals + (entry.isBinary ? 2 : 1);
            entry.valueSize = text_.size() - entry.valueStart;
        }
        entries_.push_back(entry);
        ++remaining_;
    }
    if (tooLong)
        ShowMessageId(StringId::outOfMemory, MessageFlags::IconError);
    return true;
}

bool CProjectArchive::takeValue(QAnyStringView key, QByteArrayView& value)
{
    QByteArray converted;
    const QByteArrayView wanted = latin1Key(key, converted);
    const QByteArrayView text(text_);
    // Keys are mostly asked for in the order they were written: the taken ones ahead are skipped.
    while (firstUntaken_ < entries_.size() && entries_[firstUntaken_].taken)
        ++firstUntaken_;
    for (std::size_t i = firstUntaken_; i < entries_.size(); ++i) {
        CProjectEntryType& entry = entries_[i];
        if (entry.taken || entry.keySize != wanted.size()
            || text.sliced(entry.keyStart, entry.keySize).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        entry.taken = true;
        --remaining_;
        if (!entry.hasValue)
            return false;
        value = text.sliced(entry.valueStart, entry.valueSize);
        if (entry.isBinary) {
            fromHexPairs(value, decoded_);
            value = decoded_;
        } else if (value.contains('\\')) {
            unescape(value, decoded_);
            value = decoded_;
        }
        return !value.isEmpty();
    }
    return false;
}

bool CProjectArchive::readText(QAnyStringView key, QString& value)
{
    QByteArrayView raw;
    if (!takeValue(key, raw))
        return false;
    value = QString::fromLatin1(raw);
    return true;
}

bool CProjectArchive::readInt(QAnyStringView key, int& value)
{
    QByteArrayView raw;
    qint64 parsed = 0;
    if (!takeValue(key, raw) || !parseInteger(raw, parsed))
        return false;
    value = int(std::clamp<qint64>(parsed, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return true;
}

bool CProjectArchive::readBool(QAnyStringView key, bool& value)
{
    int number = 0;
    if (!readInt(key, number))
        return false;
    value = number != 0;
    return true;
}

bool CProjectArchive::readWord(QAnyStringView key, quint16& value)
{
    QByteArrayView raw;
    qint64 parsed = 0;
    if (!takeValue(key, raw) || !parseInteger(raw, parsed))
        return false;
    value = quint16(std::clamp<qint64>(parsed, 0, 0xFFFF));
    return true;
}

bool CProjectArchive::readLong32(QAnyStringView key, quint32& value)
{
    QByteArrayView raw;
    qint64 parsed = 0;
    if (!takeValue(key, raw) || !parseInteger(raw, parsed))
        return false;
    value = quint32(
        quint64(std::clamp<qint64>(parsed, std::numeric_limits<qint32>::min(), std::numeric_limits<quint32>::max())));
    return true;
}

bool CProjectArchive::readUInt64(QAnyStringView key, quint64& value)
{
    QByteArrayView raw;
    return takeValue(key, raw) && parseUnsigned64(raw, value);
}

bool CProjectArchive::readDouble(QAnyStringView key, double& value)
{
    QByteArrayView taken;
    if (!takeValue(key, taken))
        return false;
    // Files travel between locales: the user's separator, "," and "." all mark the decimals
    // (the "%g" form never groups thousands).
    QByteArray raw = taken.toByteArray();
    const QByteArray separator = QLocale().decimalPoint().toLatin1();
    if (!separator.isEmpty() && separator != ".")
        raw.replace(separator, ".");
    raw.replace(',', '.');
    return parseDecimal(raw, value);
}

int CProjectArchive::readList(QAnyStringView key, std::span<int> values)
{
    QByteArrayView raw;
    if (!takeValue(key, raw))
        return -1;
    std::size_t filled = 0;
    for (qsizetype from = 0; filled < values.size();) {
        const qsizetype comma = raw.indexOf(',', from);
        const qsizetype end = comma < 0 ? raw.size() : comma;
        qint64 parsed = 0;
        if (!parseInteger(raw.sliced(from, std::min(end - from, maxListElement)), parsed))
            parsed = 0;
        values[filled++] = listElement(parsed);
        if (comma < 0)
            break;
        from = comma + 1;
    }
    return int(filled);
}
