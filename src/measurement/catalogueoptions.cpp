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
