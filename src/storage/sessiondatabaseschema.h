#pragma once

#include <QString>

// The empty session database that new databases are copied from. The program creates it with
// its schema when the application-data folder holds none, so nothing else needs installing.
namespace SessionDatabaseSchema {

// `Settings`/`AppDataDirectory` + "/Template.mdb"; the user's application-data folder when the
// setting is empty.
QString templatePath();

// Creates the template at templatePath() when it does not exist yet; false when it cannot.
bool ensureTemplate();

// Writes an empty database with the three tables to path (replacing nothing: path must not exist).
bool createDatabase(const QString& path);

} // namespace SessionDatabaseSchema
