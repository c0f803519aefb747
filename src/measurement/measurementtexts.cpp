/*
 * Turns function codes, session kinds and record settings into text ids, most of which are left
 * for the caller to load. The functions that return a QString load their texts themselves. The
 * vocabulary arrives with the options in each call, so nothing is remembered between calls.
 */
#include "measurementtexts.h"

#include "catalogueoptions.h"
#include "channellayout.h"
#include "measurementfunctions.h"
#include "parametercatalogue.h"
#include "structrecordindextype.h"

#include "common/stringids.h"
#include "common/stringtable.h"

namespace {

// Only an unbroken run from the first input is named as a combination. Selected inputs 1, 3 and 4
// give the text for the first input alone, because the second is missing.
int inputSelectionId(const std::array<quint8, structRecordIndexType::flexInputs>& selected)
{
    if (selected[0]) {
        if (!selected[1])
            return StringId::flexInputFirst;
        if (!selected[2])
            return StringId::flexInputs12;
        return selected[3] ? StringId::flexInputs1234 : StringId::flexInputs123;
    }
    for (int input = 1; input < structRecordIndexType::flexInputs; ++input) {
        // Relies on consecutive ids for the single inputs: if the third is the first one selected,
        // the id is flexInputFirst + 2.
        if (selected[input])
            return StringId::flexInputFirst + input;
    }
    return StringId::checkAdapterChannels; // no input: the adapter's channels or the sensor choice are wrong
}

int sensitivityId(int sensitivity)
{
    // Values other than 1 and -1 count as sensitivity one.
    return sensitivity == 1 ? StringId::flexSensitivityTen
        : sensitivity == -1 ? StringId::flexSensitivityTenth
                            : StringId::flexSensitivityOne;
}

} // namespace

namespace ParameterCatalogue {

int qualityTextId(int quality)
{
    switch (quality) {
    case 1: return StringId::belowRange;
    case 2: return StringId::overflow;
    case 3: return StringId::noise;
    default: return 0;
    }
}

int functionNameId(int code, const CatalogueOptions& options)
{
    return measurementFunctionNameId(code, options.wireVocabulary);
}

int functionTitleId(int sessionKind, int code, const CatalogueOptions& options)
{
    const bool resistivity =
        code == MeasurementFunction::FourPoleWenner || code == MeasurementFunction::FourPoleSchlumberger;
    switch (sessionKind) {
    case 1: return resistivity ? StringId::voltageDropTitle : StringId::resistanceTitle;
    case 2: return resistivity ? StringId::voltageDropDistanceTitle : StringId::resistanceDistanceTitle;
    case 3: return couplingTitleId(options);
    default: return functionNameId(code, options);
    }
}

int couplingTitleId(const CatalogueOptions& options)
{
    return options.wireVocabulary ? StringId::couplingWire : StringId::couplingPole;
}

// The parameter ids serve as text ids too, which is why channelTitle can load the result directly.
int couplingResultLabelId(int subFunction)
{
    switch (subFunction) {
    case MeasurementFunction::AcCouplingThreePoleType1: return ParameterId::couplingR1;
    case MeasurementFunction::AcCouplingThreePoleType2: return ParameterId::couplingR2;
    case MeasurementFunction::AcCouplingTwoPole: return ParameterId::couplingR12;
    default: return ParameterId::couplingResistance;
    }
}

int exportLabelId(int function, int parameterId)
{
    // The range relies on codes 7 to 10 being consecutive; AcTwoPoleCompensation, 11, stays
    // outside it.
    const bool coupling =
        function >= MeasurementFunction::AcCouplingThreePoleType1 && function <= MeasurementFunction::AcCouplingResults;
    // Parameter resistance under function 9 becomes couplingR12, while other parameters keep their
    // own id.
    return coupling && parameterId == ParameterId::resistance ? couplingResultLabelId(function) : parameterId;
}

QString channelTitle(bool couplingKind, int subFunction, int channel)
{
    return couplingKind ? loadString(couplingResultLabelId(subFunction)) : QString::number(channel + 1);
}

QString vocabularyText(const QString& text, const CatalogueOptions& options)
{
    const QString poleName = loadString(StringId::poleSensorName);
    // An empty search text must not reach replace, since QString would then insert the new name
    // around every character.
    if (!options.wireVocabulary || poleName.isEmpty())
        return text;
    // replace changes its object in place, so it works on a copy.
    return QString(text).replace(poleName, loadString(StringId::wireSensorName));
}

QString flexSensorText(const structRecordIndexType& record, bool lineBreaks, const CatalogueOptions& options)
{
    if (record.nFunction != MeasurementFunction::FlexLoop)
        return {};
    const QString separator = lineBreaks ? QStringLiteral("\r\n") : QStringLiteral(" ");
    QString text = loadString(inputSelectionId(record.bFlexInputSelected)) + separator;
    // The ids for 1 to 4 turns follow flexInputsOverloaded, so 3 turns load that id + 3. For other
    // counts the part is left out together with its separator.
    if (record.nFlexTurns >= 1 && record.nFlexTurns <= 4)
        text += loadString(StringId::flexInputsOverloaded + record.nFlexTurns) + separator;
    text += loadString(sensitivityId(record.nFlexSensitivity));
    // Applied last, to the joined text, so that the sensor name is exchanged in each of the parts.
    return vocabularyText(text, options);
}

QString acDcText(const structRecordIndexType& record, int channel, const CatalogueOptions& options)
{
    // Checked first because the channel indexes bValueIsAC below.
    if (channel < 0 || channel >= structRecordIndexType::channelCount)
        return {};
    const int unit = channelUnitId(record.nFunction, channel, options);
    if (unit != UnitId::volt && unit != UnitId::ampere)
        return {};
    return loadString(record.bValueIsAC[channel] ? StringId::alternating : StringId::direct);
}

} // namespace ParameterCatalogue
