#pragma once

#include <QString>

#include <optional>

struct FileDialogRequest;

// File names and the save dialog of the store destinations.
namespace StoreFiles {

// A name cleaned for use as a file name: ": " becomes " ", the characters a path or a shell would
// misread become blanks, "- - -" becomes "NA", hyphens become blanks.
QString cleanName(QString name);

// path itself when free, else the first free "<stem>_<n>.<ext>" (n from 1).
QString uniquePath(const QString& path);

// `Settings`/`DatabaseDirectory` + the product folder (created when asked); empty when none.
QString databaseFolder(bool create);

// A filter of the string table ("Text (*.x)|*.x||", several may follow each other) in the form
// of the prompts seam ("Text (*.x);;…").
QString dialogFilter(const QString& tableFilter);

struct ChosenFile {
    QString path;
    bool existed = false;  // the user chose to overwrite it
};

// The save dialog until the user cancels, picks a new file or agrees to overwrite one that can be
// written; a file that cannot be written gives "Impossibile aprire il file '%s' in scrittura."
// and the dialog again.
std::optional<ChosenFile> askSaveFile(const FileDialogRequest& request);

} // namespace StoreFiles
