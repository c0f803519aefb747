/*
 * Maps one transfer's percentage onto a whole job, first within the outer pieces, then within the
 * inner ones.
 */
#include "progressmeter.h"

#include <algorithm>
#include <cmath>

int overallPercent(double percent, const ProgressParts& parts)
{
    double p = percent;
    if (parts.outerParts > 1) {
        const quint32 outerPart = std::max<quint32>(parts.outerPart, 1);
        // The offset is an integer division: 50 % of part 2 of 3 at weight 1 gives 16.67 + 33 =
        // 49.67.
        p = parts.outerWeight * p / parts.outerParts + (outerPart * 100 - 100) / parts.outerParts;
    }
    if (parts.parts > 1) {
        p = p * std::max<quint32>(parts.innerWeight, 1) / parts.parts;
        if (parts.part != 0)
            p += (parts.part * 100 - 100) / parts.parts;
    }
    return static_cast<int>(std::lround(p));
}
