#pragma once

#include <QList>

class CListsOfRecordedData;
class SessionStoreHost;
struct structRecordIndexType;

// The recording list's report and spreadsheet export: the sessions of the selected entries
// written one after the other into one destination.
namespace RecordingExport {

// For every entry its session (shown, open or built); the destination is chosen for the first one
// (mode as the destinations take it), a spreadsheet gets a sheet per further session. 1 when
// at least one session wrote data, 2 when a step was stopped, 3 when nothing was written.
int exportEntries(CListsOfRecordedData& lists, const QList<const structRecordIndexType*>& entries, int mode,
                  SessionStoreHost& host);

} // namespace RecordingExport
