#include "displayunits.h"

#include "catalogueoptions.h"
#include "channellayout.h"
#include "cinstconfig.h"
#include "measurementfunctions.h"
#include "parametercatalogue.h"
#include "structrecordindextype.h"

#include "common/formatting.h"
#include "common/stringids.h"

#include <cmath>

namespace {
int voltSteps(int parameter, double magnitude)
{
    // The noise voltages are shown to hundredths at most.
    if (parameter == ParameterId::noiseVoltageHe || parameter == ParameterId::noiseVoltageSe
        || parameter == ParameterId::noiseVoltageSes)
        return magnitude < 9.995 ? 100 : 10;
    if (magnitude < 0.009995)
        return 100000;
    if (magnitude < 0.09995)
        return 10000;
    if (magnitude < 0.9995)
        return 1000;
    return magnitude < 9.995 ? 100 : 10;
}

int ampereSteps(double magnitude)
{
    if (magnitude < 0.009995)
        return 100000;
    return magnitude < 0.09995 ? 10000 : 1000;
}

// Resistances compare the signed value, so a negative one takes the finest step of its row.
int ohmSteps(int function, int parameter, double value)
{
    using namespace MeasurementFunction;
    const bool coarse = function == DcTwoWireManual || function == DcTwoWireAuto || function == DcTwoWireCompensation
        || function == TwoClamp
        || ((function == ThreePole || function == ThreePoleWithDistances) && parameter == ParameterId::resistanceE);
    if (coarse)
        return value < 9.995 ? 100 : value < 99.95 ? 10 : 1;
    return value < 9.995 ? 1000 : value < 99.95 ? 100 : value < 999.5 ? 10 : 1;
}

int hertzSteps(int parameter)
{
    const bool noise = parameter == ParameterId::noiseFrequencyEs || parameter == ParameterId::noiseFrequencyHe
        || parameter == ParameterId::noiseFrequencySe || parameter == ParameterId::noiseFrequencySes;
    return noise ? 1 : 10;
}

int stepsPerUnit(int unit, int function, int parameter, bool isDistance, double value)
{
    const double magnitude = std::fabs(value);
    switch (unit) {
    case UnitId::volt: return voltSteps(parameter, magnitude);
    case UnitId::ampere: return ampereSteps(magnitude);
    case UnitId::ohm: return ohmSteps(function, parameter, value);
    case UnitId::ohmMetre:
    case UnitId::ohmFeet: return 100;
    case UnitId::ohmCm: return 10000;
    case UnitId::metres:
    case UnitId::feet: return isDistance ? 10 : 100;
    case UnitId::hertz: return hertzSteps(parameter);
    case UnitId::percent: return 10;
    default: return 1;
    }
}

} // namespace

namespace ParameterCatalogue {

double roundForDisplay(int function, int channel, bool isDistance, double value, const CatalogueOptions& options)
{
    const int unit = channelUnitId(function, channel, options);
    const int parameter = channelLabelId(function, channel, options);
    return RoundToStep(value, stepsPerUnit(unit, function, parameter, isDistance, value));
}

double toDisplayUnits(int function, int channel, double value, const CatalogueOptions& options)
{
    // The unit is looked up once for the conversion and the rounding: a database store converts
    // every value of every channel row.
    return toDisplayUnits(function, channelLabelId(function, channel, options),
                          channelUnitId(function, channel, options), value);
}

double toDisplayUnits(int function, int parameter, int unit, double value)
{
    switch (unit) {
    case UnitId::feet:
    case UnitId::ohmFeet: value *= CInstConfig::feetPerMetre; break;
    case UnitId::ohmCm: value *= 100; break;
    default: break;
    }
    return RoundToStep(value, stepsPerUnit(unit, function, parameter, true, value));
}

double toDisplayUnits(const structRecordIndexType& record, int channel, const CatalogueOptions& options)
{
    if (channel < 0 || channel >= structRecordIndexType::channelCount)
        return 0;
    return toDisplayUnits(record.nFunction, channel, record.fValue[channel], options);
}

} // namespace ParameterCatalogue
