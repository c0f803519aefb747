#include "distribution.h"

#include "settingsstore.h"

namespace {
int processFlag = 1;
}

int distributionFlagFromType(int distType)
{
    return distType == 1 ? 0 : 1;
}

int loadDistributionFlag()
{
    processFlag = distributionFlagFromType(
        SettingsStore::readInt(QString::fromLatin1(SettingsStore::settingsSection), QStringLiteral("DistType"), 0));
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
