#pragma once

#include "common/userprompts.h"

#include <QDialog>

// "Il file '%s' esiste già." with Sovrascrivi, Seleziona un altro file and Annulla.
class FileExistsDialog : public QDialog {
    Q_OBJECT

public:
    explicit FileExistsDialog(const QString& path, QWidget* parent = nullptr);

    // The button pressed; Annulla and closing the dialog give Cancel.
    FileExistsAnswer answer() const;

    static FileExistsAnswer ask(const QString& path, QWidget* parent = nullptr);
};
