#pragma once

#include <QString>

// The program's string table, Italian as shipped. Loaded once on first use.
// An id the table lacks gives an empty text.
QString loadString(int id);

// Number of entries in the table (for checks of the table itself).
int stringTableSize();
