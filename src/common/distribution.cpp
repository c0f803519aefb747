#include "distribution.h"

#include "settingskeys.h"

namespace {
int processFlag = 1;
}

int distributionFlagFromType(int distType)
{
    return distType == 1 ? 0 : 1;
}

int loadDistributionFlag()
{
    processFlag = distributionFlagFromType(SettingsKeys::DistType.read());
    return processFlag;
}

int distributionFlag()
{
    return processFlag;
}

void setDistributionFlag(int flag)
{
    processFlag = flag ? 1 : 0;
}
