// The configuration's text form: the configuration file (settings of the next measurement) and
// the full clone (also identification and frequency lists) kept by downloaded sessions.
#include "cinstconfig.h"

#include "cprojectarchive.h"
#include "instconfiglistener.h"

#include "common/messages.h"
#include "common/stringids.h"
#include "common/stringtable.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Keys of static text, used as they are: no string is made for each of the fifty or so lines.
constexpr QLatin1StringView sectionName = "Configuration"_L1;
constexpr QLatin1StringView seriesKey = "InstrumentSeries"_L1;
constexpr QLatin1StringView series = "BV"_L1;

} // namespace

void CInstConfig::saveToArchive(QIODevice& file, bool full) const
{
    CProjectArchive archive(file);
    archive.writeSectionHeader(sectionName);
    archive.writeText(seriesKey, series);
    saveSettings(archive);
    if (full) {
        saveIdentification(archive);
        saveLists(archive);
    }
}

void CInstConfig::saveSettings(CProjectArchive& archive) const
{
    archive.writeInt("SystBeeperStatus"_L1, SystBeeperStatus);
    archive.writeInt("UnitsAreMetric"_L1, UnitsAreMetric);
    archive.writeInt("RhoUnitsM_Ft_Cm"_L1, RhoUnitsM_Ft_Cm);
    archive.writeInt("b4Pole"_L1, b4Pole);
    archive.writeInt("bAlarmEnabled"_L1, bAlarmEnabled);
    archive.writeInt("nAlarmLimitOhms"_L1, nAlarmLimitOhms);
    archive.writeInt("bAlarmIsLessThan"_L1, bAlarmIsLessThan);
    archive.writeInt("bAutoMode"_L1, bAutoMode);
    archive.writeInt("bCalculationIsSchlumberger"_L1, bCalculationIsSchlumberger);
    archive.writeInt("bDCPlusDirection"_L1, bDCPlusDirection);
    archive.writeInt("bLongMeasurement"_L1, bLongMeasurement);
    archive.writeInt("bUIN_S_Plug"_L1, bUIN_S_Plug);
    archive.writeInt("nFreq"_L1, nFreq);
    archive.writeInt("nUVAR"_L1, nUVAR);
    archive.writeInt("nVariableFreqTable"_L1, nVariableFreqTable);
    archive.writeDouble("fDistanceDMeters"_L1, fDistanceDMeters);
    archive.writeDouble("fDistanceAMeters"_L1, fDistanceAMeters);
    archive.writeInt("bUseSweep"_L1, bUseSweep);
    archive.writeUInt64("n64SweepFrequenciesPart1"_L1, n64SweepFrequenciesPart1);
    archive.writeUInt64("n64SweepFrequenciesPart2"_L1, n64SweepFrequenciesPart2);
    archive.writeInt("nInitialSweepFreq"_L1, nInitialSweepFreq);
    archive.writeInt("bUsesSmoothing"_L1, bUsesSmoothing);
    archive.writeInt("bUseESNames"_L1, bUseESNames);
    archive.writeInt("nLeadCompensationMilliOhms"_L1, nLeadCompensationMilliOhms);
    archive.writeInt("efs"_L1, efs);
}

void CInstConfig::saveLists(CProjectArchive& archive) const
{
    const int total = std::clamp(numFreqsTotalForInstrument, 0, maxFrequencies);
    const int twoClamp = std::clamp(numFreqsAC2Clamp, 0, maxTwoClampFrequencies);
    archive.writeInt("numDefinedChannels"_L1, numDefinedChannels);
    archive.writeInt("numFreqsTotalForInstrument"_L1, total);
    archive.writeInt("nFreqNumOfDefault"_L1, nFreqNumOfDefault);
    archive.writeInt("numFreqsResistivity"_L1, numFreqsResistivity);
    archive.writeInt("numFreqsAC2Clamp"_L1, twoClamp);
    archive.writeInt("nDefaultFreqAC2Clamp"_L1, nDefaultFreqAC2Clamp);
    archive.writeInt("nFreqNumOfDefaultIn2ClampList"_L1, nFreqNumOfDefaultIn2ClampList);
    archive.writeList("nFreqList"_L1, std::span<const int>(nFreqList).first(std::size_t(total)));
    archive.writeList("nFreq2Clamp"_L1, std::span<const int>(nFreq2Clamp).first(std::size_t(twoClamp)));
}

bool CInstConfig::loadFromArchive(QIODevice& file, bool full)
{
    CProjectArchive archive(file);
    archive.readSection();
    QString seriesRead;
    archive.readText(seriesKey, seriesRead);
    if (seriesRead != series) {
        ShowMessage(QString::asprintf(qUtf8Printable(loadString(StringId::configurationForOtherSeries)),
                                      qUtf8Printable(seriesRead)),
                    MessageFlags::IconWarning);
        return false;
    }

    int function = 0;
    if (archive.readInt("efs"_L1, function)) {
        function = MeasurementFunction::clamp(function);
        nFunctionOnInstrument = function;
        if (full)
            efs = function;
        else if (function != efs)
            setFunction(function, true);
    }

    loadSettings(archive, full);

    if (full) {
        loadIdentification(archive);
        applyFirmwareFlags();
        loadLists(archive);
        return true;
    }
    listener().writeConfiguration();
    listener().configurationChanged();
    return true;
}

void CInstConfig::loadSettings(CProjectArchive& archive, bool full)
{
    // A configuration file hands each setting to the document as it is read, which sends it on.
    InstConfigListener& document = listener();
    const bool forward = !full;

    archive.readBool("SystBeeperStatus"_L1, SystBeeperStatus);
    archive.readBool("UnitsAreMetric"_L1, UnitsAreMetric);
    archive.readInt("RhoUnitsM_Ft_Cm"_L1, RhoUnitsM_Ft_Cm);
    if (archive.readBool("b4Pole"_L1, b4Pole) && forward)
        document.SetFourPole(b4Pole);
    archive.readBool("bAlarmEnabled"_L1, bAlarmEnabled);
    archive.readInt("nAlarmLimitOhms"_L1, nAlarmLimitOhms);
    archive.readBool("bAlarmIsLessThan"_L1, bAlarmIsLessThan);
    if (archive.readBool("bDCPlusDirection"_L1, bDCPlusDirection) && forward && MeasurementFunction::isDc(efs))
        document.SetDcPlusDirection(bDCPlusDirection);
    archive.readBool("bCalculationIsSchlumberger"_L1, bCalculationIsSchlumberger);
    if (archive.readBool("bLongMeasurement"_L1, bLongMeasurement) && forward)
        document.SetLongMeasurement(bLongMeasurement);
    if (forward) {
        // The document's setter changes the field when it sends the change.
        bool sPlug = bUIN_S_Plug;
        if (archive.readBool("bUIN_S_Plug"_L1, sPlug) && sPlug != bUIN_S_Plug)
            document.SetSPlug(sPlug);
    } else {
        archive.readBool("bUIN_S_Plug"_L1, bUIN_S_Plug);
    }
    if (archive.readInt("nFreq"_L1, nFreq) && forward)
        document.SetFrequency(nFreq);
    if (archive.readInt("nUVAR"_L1, nUVAR) && forward)
        document.SetTestVoltage(nUVAR != 16);
    archive.readInt("nVariableFreqTable"_L1, nVariableFreqTable);
    archive.readDouble("fDistanceDMeters"_L1, fDistanceDMeters);
    archive.readDouble("fDistanceAMeters"_L1, fDistanceAMeters);
    archive.readBool("bUseSweep"_L1, bUseSweep);
    archive.readUInt64("n64SweepFrequenciesPart1"_L1, n64SweepFrequenciesPart1);
    archive.readUInt64("n64SweepFrequenciesPart2"_L1, n64SweepFrequenciesPart2);
    archive.readInt("nInitialSweepFreq"_L1, nInitialSweepFreq);
    if (archive.readBool("bUsesSmoothing"_L1, bUsesSmoothing) && forward)
        document.SetSmoothing(bUsesSmoothing);
    archive.readBool("bUseESNames"_L1, bUseESNames);
    archive.readInt("nLeadCompensationMilliOhms"_L1, nLeadCompensationMilliOhms);
    if (archive.readBool("bAutoMode"_L1, bAutoMode) && forward)
        document.SetAutoMode(bAutoMode);
}

void CInstConfig::loadLists(CProjectArchive& archive)
{
    // Counts and indices are limited to their arrays, whatever the file says.
    archive.readInt("numDefinedChannels"_L1, numDefinedChannels);
    numDefinedChannels = std::clamp(numDefinedChannels, 0, maxChannels);
    archive.readInt("numFreqsTotalForInstrument"_L1, numFreqsTotalForInstrument);
    numFreqsTotalForInstrument = std::clamp(numFreqsTotalForInstrument, 0, maxFrequencies);
    archive.readInt("nFreqNumOfDefault"_L1, nFreqNumOfDefault);
    nFreqNumOfDefault = std::clamp(nFreqNumOfDefault, 0, maxFrequencies - 1);
    archive.readInt("numFreqsResistivity"_L1, numFreqsResistivity);
    numFreqsResistivity = std::clamp(numFreqsResistivity, 0, maxFrequencies);
    archive.readInt("numFreqsAC2Clamp"_L1, numFreqsAC2Clamp);
    numFreqsAC2Clamp = std::clamp(numFreqsAC2Clamp, 0, maxTwoClampFrequencies);
    archive.readInt("nDefaultFreqAC2Clamp"_L1, nDefaultFreqAC2Clamp);
    archive.readInt("nFreqNumOfDefaultIn2ClampList"_L1, nFreqNumOfDefaultIn2ClampList);
    nFreqNumOfDefaultIn2ClampList = std::clamp(nFreqNumOfDefaultIn2ClampList, 0, maxTwoClampFrequencies - 1);
    archive.readList("nFreqList"_L1, std::span<int>(nFreqList).first(std::size_t(numFreqsTotalForInstrument)));
    archive.readList("nFreq2Clamp"_L1, std::span<int>(nFreq2Clamp).first(std::size_t(numFreqsAC2Clamp)));
}
