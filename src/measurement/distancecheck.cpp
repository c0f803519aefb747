// The distance rules of the configuration: display units, which distances a function needs,
// and the checks before a measurement.
#include "cinstconfig.h"

#include "instconfiglistener.h"

#include "common/formatting.h"
#include "common/messages.h"
#include "common/stringtable.h"

#include <cmath>

namespace {

constexpr int hintConfiguration = 3;
constexpr double roundingTolerance = 0.05;
constexpr int maxRatioPercent = 200;
constexpr int warningRatioPercent = 40;

QString formatId(int id, auto... args)
{
    return QString::asprintf(qUtf8Printable(loadString(id)), args...);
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
    case DistanceNeed::D:
        return {true, false};
    case DistanceNeed::DAndA:
        return {true, true};
    case DistanceNeed::DAndAWithWireVocabulary:
        return listener().distributionFlag() == 0 ? DistanceNeeds{true, true} : fourPoleEarth;
    case DistanceNeed::None:
        break;
    }
    return {};
}

bool CInstConfig::checkDistance(bool isD)
{
    const double value = toDisplayUnits(isD ? fDistanceDMeters : fDistanceAMeters);
    const double maximum = UnitsAreMetric ? maxDistanceMetric : maxDistanceFeet;
    const QByteArray unit = loadString(UnitsAreMetric ? 1619 : 1620).toUtf8();
    const int roundedId = isD ? 2181 : 2182;

    double corrected = value;
    int questionId = 0;  // a yes/no question instead of the rounding notice
    if (value > maximum) {
        corrected = maximum;
        if (value - maximum > roundingTolerance)
            questionId = isD ? 2183 : 2184;
    } else if (value < 0) {
        corrected = 0;
        if (value < -roundingTolerance)
            questionId = isD ? 2185 : 2186;
    } else {
        const double tenths = std::round(value * 10);
        if (tenths * 100 == std::round(value * 1000))
            return true;  // already one decimal
        corrected = tenths / 10;
    }

    bool proceed = true;
    if (questionId != 0) {
        const int answer = ShowMessage(formatId(questionId, value, corrected, unit.constData()),
                                       MessageFlags::YesNo | MessageFlags::IconQuestion);
        proceed = answer == AnswerYes;
    } else {
        const QByteArray old = FormatFixed(value, 3, false).toUtf8();
        ShowMessage(formatId(roundedId, old.constData(), corrected, unit.constData()),
                    MessageFlags::IconInformation);
    }
    (isD ? fDistanceDMeters : fDistanceAMeters) = fromDisplayUnits(corrected);
    listener().updateViews(hintConfiguration);
    return proceed;
}

bool CInstConfig::checkDistancesForMeasurement()
{
    const DistanceNeeds needed = distancesNeeded(true);
    if (!needed.d && !needed.a)
        return true;
    if ((needed.d && fDistanceDMeters <= 0) || (needed.a && fDistanceAMeters <= 0))
        return ShowMessageId(2159, MessageFlags::YesNo | MessageFlags::IconQuestion) == AnswerYes;
    if (needed.d && !checkDistance(true))
        return false;
    if (needed.a && !checkDistance(false))
        return false;

    switch (effectiveFunction()) {
    case MeasurementFunction::ThreePole:
    case MeasurementFunction::SoilPotential:
    case MeasurementFunction::ThreePoleWithDistances:
        if (fDistanceDMeters > fDistanceAMeters) {
            ShowMessageId(2179, MessageFlags::IconError);
            return false;
        }
        return true;
    case MeasurementFunction::FourPoleSchlumberger: {
        const double ratio = std::trunc(fDistanceAMeters * 100 / fDistanceDMeters);
        if (ratio > maxRatioPercent) {
            ShowMessageId(2180, MessageFlags::IconError);
            return false;
        }
        if (ratio >= warningRatioPercent)
            return ShowMessage(formatId(2161, unsigned(ratio), unsigned(warningRatioPercent)),
                               MessageFlags::YesNo | MessageFlags::IconQuestion)
                == AnswerYes;
        return true;
    }
    default:
        return true;
    }
}
