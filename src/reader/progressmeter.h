#pragma once

#include <QtGlobal>

// How the percentage of the current transfer is placed within a larger job: `part` of `parts`
// inner pieces, within `outerPart` of `outerParts` outer pieces, with their weights.
struct ProgressParts {
    quint32 part = 0;
    quint32 parts = 0;
    quint32 outerPart = 0;
    quint32 outerParts = 0;
    quint32 outerWeight = 1;
    quint32 innerWeight = 1;
};

// The whole job's percentage for a percentage of the current transfer, rounded half away from zero.
int overallPercent(double percent, const ProgressParts& parts);
