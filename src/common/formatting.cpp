#include "formatting.h"

#include "common/stringids.h"
#include "stringtable.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace {
constexpr int firstShownYear = 1980;
constexpr qsizetype longestTimeText = 253;

double powerOfTen(int exponent)
{
    // Every power up to 10^22 is exact in double, as std::pow gives it; a table spares the call.
    static constexpr double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (exponent >= 0 && size_t(exponent) < std::size(exact))
        return exact[exponent];
    return std::pow(10.0, exponent);
}

template<typename Int>
Int roundSaturating(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = value > 0 ? value + 0.5 : value - 0.5;
    // Both limits are exact powers of two in double, so these comparisons are exact.
    constexpr double upper = -double(std::numeric_limits<Int>::min());
    if (rounded >= upper)
        return std::numeric_limits<Int>::max();
    if (rounded <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return Int(rounded);
}

struct LocalDateTime {
    QDate date;
    QTime time;
};

// |value| times 10^decimals rounded to the nearest integer, exactly: a double below 2^52 is a 53-bit
// integer over 2^shift (shift >= 1), so the product is that integer times 10^decimals (below
// 2^110) over 2^shift, whose quotient and remainder 128 bits hold. None on an exact tie, or when
// the result needs more than 64 bits.
struct ScaledMagnitude {
    bool tie = false;
    std::optional<std::uint64_t> rounded;
};

ScaledMagnitude scaledMagnitude(double value, int decimals)
{
    using Wide = unsigned __int128;
    static constexpr auto powers = [] {
        std::array<std::uint64_t, 18> table{};
        std::uint64_t power = 1;
        for (std::uint64_t& entry : table) {
            entry = power;
            power *= 10;
        }
        return table;
    }();
    constexpr int fractionBits = 52;
    constexpr int exponentBias = 1075; // 1023 and the 52 fraction bits
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = int(bits >> fractionBits & 0x7FF);
    const std::uint64_t implicit = biased == 0 ? 0 : std::uint64_t(1) << fractionBits;
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << fractionBits) - 1)) | implicit;
    const int shift = exponentBias - std::max(biased, 1);
    const Wide product = Wide(mantissa) * powers[size_t(decimals)];
    if (shift >= 128) // less than half of 2^shift: zero, and never a tie
        return {false, 0};
    const Wide half = Wide(1) << (shift - 1);
    const Wide remainder = product & ((half << 1) - 1);
    if (remainder == half)
        return {true, std::nullopt};
    const Wide rounded = (product >> shift) + (remainder > half ? 1 : 0);
    if (rounded > std::numeric_limits<std::uint64_t>::max())
        return {false, std::nullopt};
    return {false, std::uint64_t(rounded)};
}

// QString::number(value, 'f', decimals) made exactly in integers or by std::to_chars where they
// give its one correctly rounded text: Qt differs only on an exact tie, which it rounds away from
// zero, and on negative zero, which it writes without its sign. The text goes into `buffer` when
// it fits, else into `spill`; the view is of whichever holds it.
std::string_view fixedText(double value, int decimals, std::span<char, 64> buffer, QByteArray& spill)
{
    constexpr double directBelow = 1e15;
    constexpr int directDecimals = 17;
    static_assert(directBelow < 0x1p52, "the exact scaling takes doubles below 2^52");
    if (std::isfinite(value) && std::fabs(value) < directBelow && decimals <= directDecimals) {
        const ScaledMagnitude scaled = scaledMagnitude(value, decimals);
        if (scaled.rounded) {
            char digits[std::numeric_limits<std::uint64_t>::digits10 + 1];
            const std::string_view number(
                digits, size_t(std::to_chars(digits, std::end(digits), *scaled.rounded).ptr - digits));
            const size_t places = size_t(decimals);
            char* at = buffer.data();
            if (value < 0)
                *at++ = '-';
            const size_t whole = number.size() > places ? number.size() - places : 0;
            if (whole == 0)
                *at++ = '0';
            else
                at = std::copy_n(number.data(), whole, at);
            if (places > 0) {
                *at++ = '.';
                at = std::fill_n(at, places - (number.size() - whole), '0');
                at = std::copy(number.begin() + std::ptrdiff_t(whole), number.end(), at);
            }
            return {buffer.data(), size_t(at - buffer.data())};
        }
        const auto written =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
        if (!scaled.tie && written.ec == std::errc())
            return {buffer.data(), size_t(written.ptr - buffer.data())};
    }
    spill = QString::number(value, 'f', decimals).toLatin1();
    return {spill.constData(), size_t(spill.size())};
}

// Local calendar date and time of a stored time, or none when it has none. Between 1970 and 2100
// the C library converts directly and the time zone is read again once a second or when TZ
// changes: Qt reads it on every conversion, and a store converts each of its records twice, its
// date and then its time, so the last conversion is given again until the zone is read again.
std::optional<LocalDateTime> localTime(qint64 time)
{
    constexpr qint64 directFrom = 0;
    constexpr qint64 directUntil = 4102444800; // 2100-01-01 00:00 UTC
    if (time < directFrom || time >= directUntil) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(time, Qt::LocalTime);
        if (!local.isValid())
            return std::nullopt;
        return LocalDateTime{local.date(), local.time()};
    }
    thread_local std::time_t zoneReadAt = -1;
    thread_local std::string zoneVariable;
    thread_local std::optional<std::pair<qint64, std::optional<LocalDateTime>>> last;
    const std::time_t now = std::time(nullptr);
    const char* const set = std::getenv("TZ");
    const std::string_view variable = set ? set : "";
    if (now != zoneReadAt || variable != zoneVariable) {
        tzset();
        zoneReadAt = now;
        zoneVariable = variable;
        last.reset();
    }
    if (last && last->first == time)
        return last->second;
    const std::time_t seconds = std::time_t(time);
    std::tm fields{};
    std::optional<LocalDateTime> local;
    if (localtime_r(&seconds, &fields))
        local = LocalDateTime{QDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday),
                              QTime(fields.tm_hour, fields.tm_min, fields.tm_sec)};
    last.emplace(time, local);
    return local;
}

// The locale's long time format (it keeps the seconds) without its time-zone fields.
QString timeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.trimmed();
}

// What the formatting takes from the user's locale and the texts' language, read again only when
// either changes: a store formats several values of every record.
struct LocaleForms {
    QLocale locale;
    TextLanguage language;
    QLocale textLocale;
    QString decimal;
    QString minus;
    QString shortDate;
    QString time;
    // The time format is two-digit hours, minutes and seconds in ASCII digits.
    bool twoDigitClock;
    // The last date written and its text: the records of a store mostly share their day.
    mutable QDate lastDate;
    mutable QString lastDateText;
};

const LocaleForms& localeForms()
{
    thread_local std::optional<LocaleForms> forms;
    const QLocale locale;
    const TextLanguage language = textLanguage();
    if (!forms || forms->locale != locale || forms->language != language) {
        const QString point = locale.decimalPoint();
        const QString minus = locale.negativeSign();
        const QString time = timeFormatWithoutZone(locale);
        forms = LocaleForms{locale,
                            language,
                            stringTableLocale(),
                            point.isEmpty() ? QStringLiteral(".") : point,
                            minus.isEmpty() ? QStringLiteral("-") : minus,
                            locale.dateFormat(QLocale::ShortFormat),
                            time,
                            time == QLatin1String("HH:mm:ss") && locale.zeroDigit() == QLatin1String("0"),
                            {},
                            {}};
    }
    return *forms;
}

// The clock of such a format written directly: QLocale's general formatter costs more than the
// rest of a stored value's text.
QString twoDigitClockText(QTime time)
{
    const int parts[] = {time.hour(), time.minute(), time.second()};
    char text[8];
    for (int i = 0; i < 3; ++i) {
        text[3 * i] = char('0' + parts[i] / 10);
        text[3 * i + 1] = char('0' + parts[i] % 10);
        if (i < 2)
            text[3 * i + 2] = ':';
    }
    return QString::fromLatin1(text, sizeof text);
}

// The C-locale rendering with the locale's decimal and minus characters, written into a text
// sized once.
QString localised(std::string_view text)
{
    const LocaleForms& forms = localeForms();
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    const auto points = qsizetype(std::count(text.begin(), text.end(), '.'));
    QString out((negative ? forms.minus.size() : 0) + qsizetype(text.size()) + points * (forms.decimal.size() - 1),
                Qt::Uninitialized);
    QChar* at = out.data();
    if (negative)
        at = std::copy_n(forms.minus.constData(), forms.minus.size(), at);
    for (const char c : text) {
        if (c == '.')
            at = std::copy_n(forms.decimal.constData(), forms.decimal.size(), at);
        else
            *at++ = QLatin1Char(c);
    }
    return out;
}

} // namespace

QString FormatFixed(double value, int decimals, bool stripLeadingZeros)
{
    // Trimmed in the byte buffer and made a text once: stores format a value of nearly every cell.
    char buffer[64];
    QByteArray spill;
    std::string_view text = fixedText(value, qMax(decimals, 0), buffer, spill);
    if (stripLeadingZeros) {
        text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
        // A value that rounds to zero leaves no digit worth showing.
        if (text.find_first_of("123456789") == std::string_view::npos)
            return {};
    }
    if (text.find('.') != std::string_view::npos) {
        while (text.size() > 2 && text.back() == '0')
            text.remove_suffix(1);
        if (text.ends_with('.'))
            text.remove_suffix(1);
    }
    return localised(text);
}

QString FormatScaled(double value, int decimals)
{
    const int p = qMax(decimals, 0);
    const qint64 n = RoundToInt64(value * powerOfTen(p));
    const quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
    // The digits are made in a byte buffer and the text once from it: stores scale every value.
    char number[std::numeric_limits<quint64>::digits10 + 1];
    std::string digits(number, std::to_chars(number, number + sizeof number, magnitude).ptr);
    if (size_t(p) >= digits.size())
        digits.insert(0, size_t(p) + 1 - digits.size(), '0');
    const size_t wholeDigits = digits.size() - size_t(p);
    size_t kept = digits.size();
    while (kept > wholeDigits && kept > 1 && digits[kept - 1] == '0')
        --kept;
    const LocaleForms& forms = localeForms();
    QString text;
    text.reserve(forms.minus.size() + qsizetype(kept) + forms.decimal.size());
    if (n < 0)
        text += forms.minus;
    text += QLatin1String(digits.data(), qsizetype(wholeDigits));
    if (wholeDigits < kept) {
        text += forms.decimal;
        text += QLatin1String(digits.data() + wholeDigits, qsizetype(kept - wholeDigits));
    }
    return text;
}

qint32 RoundToInt(double value)
{
    return roundSaturating<qint32>(value);
}

qint64 RoundToInt64(double value)
{
    return roundSaturating<qint64>(value);
}

double RoundToStep(double value, int stepsPerUnit)
{
    const double c = stepsPerUnit * value;
    double d = std::floor(std::fabs(c));
    if (std::fabs(c) - d >= 0.5)
        d += 1;
    return std::copysign(d, c) / stepsPerUnit;
}

UnitPrefix ChoosePrefix(double magnitude, bool forceKilo)
{
    const double x = std::fabs(magnitude);
    if (x == 0)
        return {QString(), 1};
    if (forceKilo && x >= 1 && x <= 100000000)
        return {QStringLiteral("k"), 0.001};
    if (x < 1e-10)
        return {QStringLiteral("pico"), 1e12};
    if (x < 1e-6)
        return {QStringLiteral("nano"), 1e9};
    if (x < 0.001)
        return {QStringLiteral("micro"), 1e6};
    if (x < 1)
        return {QStringLiteral("m"), 1e3};
    if (x < 3000)
        return {QString(), 1};
    if (x < 3000000)
        return {QStringLiteral("k"), 1e-3};
    if (x < 3e9)
        return {QStringLiteral("M"), 1e-6};
    if (x < 3e12)
        return {QStringLiteral("G"), 1e-9};
    if (x < 3e15)
        return {QStringLiteral("T"), 1e-12};
    return {QStringLiteral("P"), 1e-15};
}

QString FormatShortDate(qint64 time)
{
    const std::optional<LocalDateTime> local = time == 0 ? std::nullopt : localTime(time);
    if (!local || !local->date.isValid() || local->date.year() < firstShownYear)
        return loadString(StringId::noValue);
    // The user's order of day, month and year; month names in the language of the texts around them.
    const LocaleForms& forms = localeForms();
    if (local->date != forms.lastDate) {
        forms.lastDateText = forms.textLocale.toString(local->date, forms.shortDate);
        forms.lastDate = local->date;
    }
    return forms.lastDateText;
}

QString FormatTime(qint64 time, double fraction, int decimals)
{
    if (time == 0)
        return loadString(StringId::noValue);
    QString appended;
    if (decimals > 0 && fraction != 0 && std::isfinite(fraction)) {
        // Only the part below one second counts; one that rounds up to a whole second carries.
        if (fraction >= 1)
            fraction -= std::floor(fraction);
        const qint64 scaled = RoundToInt64(fraction * powerOfTen(decimals));
        if (scaled >= RoundToInt64(powerOfTen(decimals)))
            ++time;
        else if (scaled > 0)
            appended = FormatFixed(fraction, decimals, true);
    }
    const std::optional<LocalDateTime> local = localTime(time);
    if (!local || !local->date.isValid() || local->date.year() < firstShownYear)
        return loadString(StringId::noValue);
    const LocaleForms& forms = localeForms();
    QString text = forms.twoDigitClock && local->time.isValid() ? twoDigitClockText(local->time)
                                                                : forms.locale.toString(local->time, forms.time);
    if (text.isEmpty() || text.size() > longestTimeText)
        return {};
    if (!appended.isEmpty()) {
        qsizetype lastDigit = text.size() - 1;
        while (lastDigit >= 0 && !text[lastDigit].isDigit())
            --lastDigit;
        text.insert(lastDigit + 1, appended);
    }
    return text;
}

QString FormatTimeMs(qint64 time, unsigned milliseconds)
{
    return FormatTime(time, milliseconds / 1000.0, 3);
}
