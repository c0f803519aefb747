#include "common/formatting.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include <limits>

namespace {

// Pins the locale for one test and restores the previous default after it.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) : previous_(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

qint64 localSeconds(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toSecsSinceEpoch();
}

struct FixedCase {
    double value;
    int decimals;
    bool strip;
    const char* expected;
};

struct ScaledCase {
    double value;
    int decimals;
    const char* expected;
};

struct PrefixCase {
    double magnitude;
    bool forceKilo;
    const char* text;
    double multiplier;
};

} // namespace

TEST(Formatting, FormatFixedTrimsZerosAndStripsLeadingOnes)
{
    LocaleScope c(QLocale::c());
    const FixedCase cases[] = {
        {12.5, 3, false, "12.5"},
        {12.0, 3, false, "12"},
        {0.0, 3, false, "0"},
        {0.0, 2, true, ""},
        {0.0, 2, false, "0"},
        {0.25, 2, true, ".25"},
        {0.25, 3, false, "0.25"},
        {100.0, 0, false, "100"},
        {1.0, 1, false, "1"},
        {-2.50, 2, false, "-2.5"},
        {0.004, 2, true, ""},
        {10.0, 2, true, "10"},
        {1234567.125, 3, false, "1234567.125"},
        // Exact ties round away from zero; decimal ties that are not exact in binary go by their value.
        {0.125, 2, false, "0.13"},
        {-0.125, 2, false, "-0.13"},
        {2.5, 0, false, "3"},
        {1.005, 2, false, "1"},
        {2.675, 2, false, "2.67"},
        {-0.0, 2, false, "0"},
        {1e16, 1, false, "10000000000000000"},
        // The smallest double, digits beyond 64 bits, a negative that rounds to zero keeping its
        // sign, the binary expansion shown in full, values just above a decimal tie.
        {5e-324, 17, false, "0"},
        {1e14 + 0.3, 17, false, "100000000000000.296875"},
        {-1e-7, 6, false, "-0"},
        {0.1, 17, false, "0.10000000000000001"},
        {1.5e-6, 6, false, "0.000002"},
        {123456.0000005, 6, false, "123456.000001"},
    };
    for (const FixedCase& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.strip), QString::fromUtf8(c.expected))
            << c.value << " with " << c.decimals << (c.strip ? " stripped" : "");
}

TEST(Formatting, FormatScaledHasNoFloatingArtefacts)
{
    LocaleScope c(QLocale::c());
    const ScaledCase cases[] = {
        {12.5, 3, "12.5"},     {12.0, 3, "12"},     {0.05, 3, "0.05"}, {-1.25, 2, "-1.25"}, {-0.004, 2, "0"},
        {0.1 + 0.2, 2, "0.3"}, {1.005, 3, "1.005"}, {0.0, 3, "0"},     {100.0, 2, "100"},   {7.0, 0, "7"},
        {0.001, 3, "0.001"},   {-0.5, 1, "-0.5"},   {2.675, 1, "2.7"},
    };
    for (const ScaledCase& c : cases)
        EXPECT_EQ(FormatScaled(c.value, c.decimals), QString::fromUtf8(c.expected)) << c.value;
}

TEST(Formatting, NumbersUseTheLocaleDecimalAndMinusCharacters)
{
    LocaleScope italian(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(FormatFixed(1234.5, 2, false), QStringLiteral("1234,5")); // never a group separator
    EXPECT_EQ(FormatFixed(0.25, 2, true), QStringLiteral(",25"));
    EXPECT_EQ(FormatScaled(-1.25, 2), QStringLiteral("-1,25"));

    LocaleScope swedish(QLocale(QLocale::Swedish, QLocale::Sweden));
    const QString minus = QLocale().negativeSign();
    EXPECT_EQ(FormatScaled(-1.25, 2), minus + QStringLiteral("1,25"));
    EXPECT_EQ(FormatFixed(-2.5, 1, false), minus + QStringLiteral("2,5"));
}

TEST(Formatting, RoundingGoesHalfAwayFromZeroAndSaturates)
{
    EXPECT_EQ(RoundToInt(2.5), 3);
    EXPECT_EQ(RoundToInt(-2.5), -3);
    EXPECT_EQ(RoundToInt(2.4999), 2);
    EXPECT_EQ(RoundToInt(-0.4), 0);
    EXPECT_EQ(RoundToInt(3e9), std::numeric_limits<qint32>::max());
    EXPECT_EQ(RoundToInt(-3e9), std::numeric_limits<qint32>::min());
    EXPECT_EQ(RoundToInt(2147483646.6), 2147483647);
    EXPECT_EQ(RoundToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundToInt64(1e19), std::numeric_limits<qint64>::max());
    EXPECT_EQ(RoundToInt64(-1e19), std::numeric_limits<qint64>::min());
    EXPECT_EQ(RoundToInt64(-std::numeric_limits<double>::infinity()), std::numeric_limits<qint64>::min());
    EXPECT_EQ(RoundToInt64(4294967296.5), 4294967297LL);

    EXPECT_DOUBLE_EQ(RoundToStep(1.26, 4), 1.25);
    EXPECT_DOUBLE_EQ(RoundToStep(1.125, 4), 1.25);
    EXPECT_DOUBLE_EQ(RoundToStep(-1.125, 4), -1.25);
    EXPECT_DOUBLE_EQ(RoundToStep(0.04, 10), 0.0);
    EXPECT_DOUBLE_EQ(RoundToStep(7.5, 1), 8.0);
}

TEST(Formatting, ChoosePrefixStepsUpAtThreeTimesPowersOfTen)
{
    const PrefixCase cases[] = {
        {0, false, "", 1},
        {0, true, "", 1},
        {2500, false, "", 1},
        {2999, false, "", 1},
        {3000, false, "k", 1e-3},
        {-3000, false, "k", 1e-3},
        {2999999, false, "k", 1e-3},
        {3e6, false, "M", 1e-6},
        {3e9, false, "G", 1e-9},
        {3e12, false, "T", 1e-12},
        {3e15, false, "P", 1e-15},
        {0.999, false, "m", 1e3},
        {0.001, false, "m", 1e3},
        {0.000999, false, "micro", 1e6},
        {1e-6, false, "micro", 1e6},
        {5e-10, false, "nano", 1e9},
        {1e-10, false, "nano", 1e9},
        {9e-11, false, "pico", 1e12},
        {1, false, "", 1},
        {1, true, "k", 1e-3},
        {100000000, true, "k", 1e-3},
        {100000001, true, "M", 1e-6},
        {0.5, true, "m", 1e3},
    };
    for (const PrefixCase& c : cases) {
        const UnitPrefix prefix = ChoosePrefix(c.magnitude, c.forceKilo);
        EXPECT_EQ(prefix.text, QString::fromLatin1(c.text)) << c.magnitude;
        EXPECT_DOUBLE_EQ(prefix.multiplier, c.multiplier) << c.magnitude;
    }
}

TEST(Formatting, AbsentAndEarlyDatesShowThePlaceholder)
{
    LocaleScope italian(QLocale(QLocale::Italian, QLocale::Italy));
    const QString placeholder = QStringLiteral("- - -");
    EXPECT_EQ(FormatShortDate(0), placeholder);
    EXPECT_EQ(FormatTime(0, 0.5, 2), placeholder);
    EXPECT_EQ(FormatShortDate(localSeconds(1979, 1, 1, 0, 0, 0)), placeholder);
    EXPECT_EQ(FormatTime(localSeconds(1979, 12, 31, 23, 59, 59), 0, 0), placeholder);
    EXPECT_EQ(FormatTimeMs(localSeconds(1979, 6, 1, 12, 0, 0), 250), placeholder);
    EXPECT_EQ(FormatShortDate(std::numeric_limits<qint64>::max()), placeholder);

    const qint64 first = localSeconds(1980, 1, 1, 0, 0, 0);
    EXPECT_EQ(FormatShortDate(first), QLocale().toString(QDate(1980, 1, 1), QLocale::ShortFormat));
    EXPECT_EQ(FormatShortDate(localSeconds(2024, 3, 9, 10, 15, 42)), QStringLiteral("09/03/24"));
}

TEST(Formatting, ADateKeepsTheUsersOrderWithItalianMonthNames)
{
    const qint64 t = localSeconds(2024, 3, 9, 10, 15, 42);
    const struct {
        QLocale locale;
        QString date;
    } cases[] = {
        {QLocale::c(), QStringLiteral("9 mar 2024")}, // the C locale names its months
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("3/9/24")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("09.03.24")},
    };
    for (const auto& c : cases) {
        LocaleScope scope(c.locale);
        EXPECT_EQ(FormatShortDate(t), c.date) << c.locale.name().toStdString();
    }
}

TEST(Formatting, TimeKeepsSecondsAndAppendsTheFraction)
{
    LocaleScope italian(QLocale(QLocale::Italian, QLocale::Italy));
    const qint64 t = localSeconds(2024, 3, 9, 10, 15, 42);
    EXPECT_EQ(FormatTime(t, 0, 0), QStringLiteral("10:15:42"));
    EXPECT_EQ(FormatTime(t, 0.25, 2), QStringLiteral("10:15:42,25"));
    EXPECT_EQ(FormatTime(t, 0.25, 0), QStringLiteral("10:15:42"));
    EXPECT_EQ(FormatTime(t, 3.5, 1), QStringLiteral("10:15:42,5")); // whole seconds are not added
    EXPECT_EQ(FormatTime(t, 0.001, 2), QStringLiteral("10:15:42")); // rounds to nothing
    EXPECT_EQ(FormatTime(t, 0.999, 2), QStringLiteral("10:15:43")); // rounds up into the next second
    EXPECT_EQ(FormatTimeMs(t, 50), QStringLiteral("10:15:42,05"));
    EXPECT_EQ(FormatTimeMs(t, 1000), QStringLiteral("10:15:42"));
    EXPECT_EQ(FormatTimeMs(t, 1500), QStringLiteral("10:15:42,5"));
}

TEST(Formatting, ATimeZoneChangedWhileRunningIsTakenAtOnce)
{
    LocaleScope italian(QLocale(QLocale::Italian, QLocale::Italy));
    const QByteArray previous = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const qint64 noonUtc = QDateTime(QDate(2024, 3, 9), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    qputenv("TZ", "UTC0");
    const QString inUtc = FormatTime(noonUtc, 0, 0);
    qputenv("TZ", "CET-1");
    const QString inCet = FormatTime(noonUtc, 0, 0);
    if (hadZone)
        qputenv("TZ", previous);
    else
        qunsetenv("TZ");
    EXPECT_TRUE(inUtc.startsWith(QStringLiteral("12:00:00"))) << inUtc.toStdString();
    EXPECT_TRUE(inCet.startsWith(QStringLiteral("13:00:00"))) << inCet.toStdString();
}

TEST(Formatting, TwelveHourTimesKeepTheMarkerAfterTheFraction)
{
    LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
    const qint64 t = localSeconds(2024, 3, 9, 22, 15, 42);
    const QString text = FormatTime(t, 0.25, 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("10:15:42.25"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("PM"))) << text.toStdString();
}
