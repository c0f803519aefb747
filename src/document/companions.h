#pragma once

#include <QString>

// The maker's programs and files beside this one, found through `Settings`/`AppDirectory`: the
// user manual, the companion programs and the report viewer. Each is started only when it is
// there; what is missing is reported, never waited for.
namespace Companions {

// The folder for file names inside `AppDirectory`: the value with a separator at its end.
QString FolderPath(const QString& appDirectory);
// The working folder of what is started: the value when it ends with a separator, otherwise cut
// back to (and without) its last one.
QString LaunchFolder(const QString& appDirectory);

// The user manual in the launch folder; a missing file or no program for it gets its message.
// True when it was opened.
bool OpenUserManual();

// The companion program `name` of the launch folder; one that is missing or does not start gets
// the message naming it. With exitAfter the program then ends (status 0) either way.
bool LaunchCompanion(const QString& name, bool exitAfter);

// Hands a stored database to the user: the folder holding it is opened (the report viewer of the
// family is no part of this system). An empty path does nothing.
void ShowInReportViewer(const QString& database);

} // namespace Companions
