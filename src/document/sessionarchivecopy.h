#pragma once

#include "common/operationresult.h"

#include <QString>

class CSavedDownloadData;

// "Salva come" of a recorded-data view: the session alone in a new archive, copied from the
// archive it was read from. A series is written from its records in series order (the typed
// distances travel with their raw words); any other session as its block, byte for byte.
namespace SessionArchiveCopy {

// Failed (the user told why) when the source cannot be read whole or the destination written.
OperationResult save(const CSavedDownloadData& session, const QString& destination);

} // namespace SessionArchiveCopy
