#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>

// The per-user settings store, shared with the family's other programs.
// Values are read where they are used, with their default. A write that changes a value reaches
// the file at once; one that leaves it as stored (or removes what is absent) touches nothing.
namespace SettingsStore {

inline constexpr const char* organization = "Vortelle";
inline constexpr const char* application = "Lumaplot Professional";
inline constexpr const char* settingsSection = "Settings";
inline constexpr const char* instrumentSection = "Instrument";

// The program's own section (string 935, "InstBV").
QString programSection();

int readInt(const QString& section, const QString& key, int defaultValue);
QString readText(const QString& section, const QString& key, const QString& defaultValue = {});
void writeInt(const QString& section, const QString& key, int value);
void writeText(const QString& section, const QString& key, const QString& value);
bool contains(const QString& section, const QString& key);
// Every key of a section (not of the sections under it) with its text, in one reading.
QHash<QString, QString> readSection(const QString& section);
// The same keys and texts handed to visit one by one, no text made for a key; visit must not use
// the store.
void visitSection(const QString& section, const std::function<void(QStringView key, const QString& text)>& visit);
void remove(const QString& section, const QString& key);

// Path of the store's file (INI on Linux); empty in the in-memory mode.
QString fileName();

// From now on this process keeps its settings in memory only, starting empty, and never reads or
// writes the user's file (fuzzers and throwaway runs must not disturb the user's settings).
void useMemoryStore();

} // namespace SettingsStore
