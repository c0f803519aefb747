#pragma once

// The distribution-type flag: `Settings`/`DistType` 1 gives flag 0, any other value flag 1.
// Fixed once at start-up; read by every part that varies with the distribution.
int distributionFlagFromType(int distType);

// Reads `DistType` from the settings store and fixes the process-wide flag.
int loadDistributionFlag();

int distributionFlag();
void setDistributionFlag(int flag);
