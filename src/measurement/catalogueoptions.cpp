#include "catalogueoptions.h"

#include "cinstconfig.h"
#include "common/distribution.h"

CatalogueOptions CatalogueOptions::of(const CInstConfig& config)
{
    CatalogueOptions options;
    options.oldFirmware = config.bOldFirmware;
    options.useESNames = config.bUseESNames;
    options.sPlugInUse = config.bUIN_S_Plug;
    options.unitsAreMetric = config.UnitsAreMetric;
    options.rhoUnits = config.RhoUnitsM_Ft_Cm;
    options.wireVocabulary = distributionFlag() == 0;
    return options;
}

std::pair<quint64, quint64> CatalogueOptions::tableKey(quint32 small, int first, int second) const
{
    const quint64 choices = quint64(oldFirmware) | quint64(useESNames) << 1 | quint64(sPlugInUse) << 2
        | quint64(unitsAreMetric) << 3 | quint64(wireVocabulary) << 4 | quint64(quint32(rhoUnits)) << 5;
    return {choices | quint64(small) << 37, quint64(quint32(first)) << 32 | quint32(second)};
}
