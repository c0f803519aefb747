#pragma once

#include "userprompts.h"

#include <QString>

// The program title of message boxes: string 1614 with distribution flag 0, 1615 with flag 1.
QString messageBoxTitle();

// A topmost message box with the program title; flags are MessageFlags; returns the answer.
int ShowMessage(const QString& text, unsigned flags = MessageFlags::Ok);
int ShowMessageId(int stringId, unsigned flags = MessageFlags::Ok);

// "Il file '%s' esiste già." with Sovrascrivi / Seleziona un altro file / Annulla.
FileExistsAnswer AskFileExists(const QString& path);
