#pragma once

#include "common/operationresult.h"

#include <QList>

class CListsOfRecordedData;
class SessionStoreHost;
struct structRecordIndexType;

// The recording list's report and spreadsheet export: the sessions of the selected entries
// written one after the other into one destination.
namespace RecordingExport {

// For every entry its session (shown, open or built); the destination is chosen for the first one
// (mode as the destinations take it), a spreadsheet gets a sheet per further session. Done
// when at least one session wrote data, refused when a step was stopped, failed when nothing was written.
OperationResult exportEntries(CListsOfRecordedData& lists, const QList<const structRecordIndexType*>& entries, int mode,
                              SessionStoreHost& host);

} // namespace RecordingExport
