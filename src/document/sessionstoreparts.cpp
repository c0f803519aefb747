/*
 * Maps function numbers to the channels and code a session is stored under, and gathers the
 * records that exist.
 */
#include "sessionstoreparts.h"

#include "measurement/csaveddownloaddata.h"

#include <algorithm>

namespace SessionStoreParts {

// The kind or the function alone can decide for 15: function 12 gives it in every session kind.
int keyChannel(int sessionKind, int function)
{
    return sessionKind == CSavedDownloadData::DistanceProfile || function == 12 || function == 13 || function == 15
        ? 15
        : 14;
}

int mainChannel(int function)
{
    if (function == 12 || function == 13 || function == 15)
        return 17;
    if (function == 17 || function == 18)
        return 3;
    return 0;
}

int channelCode(int function)
{
    // Examples: 19 becomes 6, 8 becomes 10, and 18 stays 18.
    if (function == 19)
        return 6;
    if (isCouplingFunction(function))
        return 10;
    return function;
}

bool isCouplingFunction(int function)
{
    return function >= 7 && function <= 10;
}

QList<const structRecordIndexType*> records(const CSavedDownloadData& session)
{
    QList<const structRecordIndexType*> present;
    // Record 0 is tried even when the count is 0. As nulls are left out, positions in the result
    // can differ from the session's own.
    const int count = std::max(session.recordCount(), 1);
    for (int i = 0; i < count; ++i) {
        if (const structRecordIndexType* record = session.record(i))
            present << record;
    }
    return present;
}

} // namespace SessionStoreParts
