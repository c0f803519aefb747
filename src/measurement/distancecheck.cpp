// The distance rules of the configuration: display units, which distances a function needs,
// and the checks before a measurement.
#include "cinstconfig.h"

#include "instconfiglistener.h"

#include "common/formatting.h"
#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {
constexpr double roundingTolerance = 0.05;
constexpr int maxRatioPercent = 200;
constexpr int warningRatioPercent = 40;

QString formatId(int id, auto... args)
{
    return QString::asprintf(qUtf8Printable(loadString(id)), args...);
}

// The distance messages show their one-decimal values with the user's decimal separator, as
// the rest of the program does: each "%.1f" takes a number already formatted in the locale.
QString formatDistanceMessage(int id, const QStringList& values)
{
    QString text = loadString(id);
    qsizetype next = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%"), next);
        if (at < 0)
            break;
        qsizetype end = at + 1;
        while (end < text.size() && text[end] != u's' && text[end] != u'f')
            ++end;
        if (end == text.size())
            break;
        text.replace(at, end - at + 1, value);
        next = at + value.size();
    }
    return text;
}

QString oneDecimal(double value)
{
    return QLocale().toString(value, 'f', 1);
}

} // namespace

double CInstConfig::toDisplayUnits(double metres) const
{
    return UnitsAreMetric ? metres : metres * feetPerMetre;
}

double CInstConfig::fromDisplayUnits(double value) const
{
    return UnitsAreMetric ? value : value / feetPerMetre;
}

CInstConfig::DistanceNeeds CInstConfig::distancesNeeded(bool forValidation) const
{
    const int function = effectiveFunction();
    // FourPoleEarth shows both distances but needs neither for a measurement.
    const DistanceNeeds fourPoleEarth = forValidation ? DistanceNeeds{} : DistanceNeeds{true, true};
    if (function == MeasurementFunction::FourPoleEarth)
        return fourPoleEarth;
    switch (measurementFunctionInfo(function).distances) {
    case DistanceNeed::D: return {true, false};
    case DistanceNeed::DAndA: return {true, true};
    case DistanceNeed::DAndAWithWireVocabulary:
        return listener().GetDistributionFlag() == 0 ? DistanceNeeds{true, true} : fourPoleEarth;
    case DistanceNeed::None: break;
    }
    return {};
}

bool CInstConfig::checkDistance(bool isD)
{
    const double value = toDisplayUnits(isD ? fDistanceDMeters : fDistanceAMeters);
    const double maximum = UnitsAreMetric ? maxDistanceMetric : maxDistanceFeet;
    const QString unit = loadString(UnitsAreMetric ? UnitId::metres : UnitId::feet);
    const int roundedId = isD ? StringId::roundingD : StringId::roundingA;

    double corrected = value;
    int questionId = 0; // a yes/no question instead of the rounding notice
    if (value > maximum) {
        corrected = maximum;
        if (value - maximum > roundingTolerance)
            questionId = isD ? StringId::reducingD : StringId::reducingA;
    } else if (value < 0) {
        corrected = 0;
        if (value < -roundingTolerance)
            questionId = isD ? StringId::increasingD : StringId::increasingA;
    } else {
        const double tenths = std::round(value * 10);
        if (tenths * 100 == std::round(value * 1000))
            return true; // already one decimal
        corrected = tenths / 10;
    }

    bool proceed = true;
    if (questionId != 0) {
        const QString text = formatDistanceMessage(questionId, {oneDecimal(value), oneDecimal(corrected), unit});
        proceed = ShowMessage(text, MessageFlags::YesNo | MessageFlags::IconQuestion) == AnswerYes;
    } else {
        const QString text =
            formatDistanceMessage(roundedId, {FormatFixed(value, 3, false), oneDecimal(corrected), unit});
        ShowMessage(text, MessageFlags::IconInformation);
    }
    (isD ? fDistanceDMeters : fDistanceAMeters) = fromDisplayUnits(corrected);
    listener().configurationChanged();
    return proceed;
}

bool CInstConfig::checkDistancesForMeasurement()
{
    const DistanceNeeds needed = distancesNeeded(true);
    if (!needed.d && !needed.a)
        return true;
    if ((needed.d && fDistanceDMeters <= 0) || (needed.a && fDistanceAMeters <= 0))
        return ShowMessageId(StringId::zeroDistanceQuestion, MessageFlags::YesNo | MessageFlags::IconQuestion)
            == AnswerYes;
    if (needed.d && !checkDistance(true))
        return false;
    if (needed.a && !checkDistance(false))
        return false;

    switch (effectiveFunction()) {
    case MeasurementFunction::ThreePole:
    case MeasurementFunction::SoilPotential:
    case MeasurementFunction::ThreePoleWithDistances:
        if (fDistanceDMeters > fDistanceAMeters) {
            ShowMessageId(StringId::dAboveA, MessageFlags::IconError);
            return false;
        }
        return true;
    case MeasurementFunction::FourPoleSchlumberger: {
        const double ratio = std::trunc(fDistanceAMeters * 100 / fDistanceDMeters);
        if (ratio > maxRatioPercent) {
            ShowMessageId(StringId::aAboveTwiceD, MessageFlags::IconError);
            return false;
        }
        if (ratio >= warningRatioPercent)
            return ShowMessage(
                       formatId(StringId::distanceRatioQuestion, unsigned(ratio), unsigned(warningRatioPercent)),
                       MessageFlags::YesNo | MessageFlags::IconQuestion)
                == AnswerYes;
        return true;
    }
    default: return true;
    }
}
