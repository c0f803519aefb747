#pragma once

#include <QLocale>
#include <QString>

// The program's string table, Italian as shipped. Loaded once on first use.
// An id the table lacks gives an empty text.
QString loadString(int id);

// Number of entries in the table (for checks of the table itself).
int stringTableSize();

// The language the table is written in: names inside its texts (months, the toolkit's own texts)
// are taken in this language.
QLocale stringTableLocale();
