#pragma once

#include <QString>
#include <QtGlobal>

// Numbers, dates and times as the program shows them, in the user's locale (QLocale()).

// value with n decimals; trailing zeros trimmed ("12.500" -> "12.5", "12.000" -> "12");
// stripLeadingZeros drops leading "0"s (0.25 -> ".25"; zero becomes empty).
QString FormatFixed(double value, int decimals, bool stripLeadingZeros);

// value rounded to p decimals through an integer, so no floating-point artefacts show.
QString FormatScaled(double value, int decimals);

// Halves away from zero, saturating at the type's limits; NaN gives 0.
qint32 RoundToInt(double value);
qint64 RoundToInt64(double value);

// value rounded to the nearest 1/stepsPerUnit, halves away from zero.
double RoundToStep(double value, int stepsPerUnit);

struct UnitPrefix {
    QString text;      // put before the unit
    double multiplier; // applied to the values
};

// The prefix for values of the given magnitude: upward steps at 3 x 10^k, downward at powers of ten.
UnitPrefix ChoosePrefix(double magnitude, bool forceKilo);

// Seconds since 1970 as the locale's short date, month names in the string table's language;
// "- - -" for zero or a year before 1980.
QString FormatShortDate(qint64 time);

// Seconds since 1970 as the locale's time with seconds, the fraction (of a second) appended
// after the last digit with the given decimals; "- - -" for zero or a year before 1980.
QString FormatTime(qint64 time, double fraction, int decimals);
QString FormatTimeMs(qint64 time, unsigned milliseconds);
