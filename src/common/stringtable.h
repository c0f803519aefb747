#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// The languages the program's texts are shipped in, each a table with the same ids.
enum class TextLanguage { Italian, English };

// The table loadString reads from now on; Italian until a program chooses at start.
void setTextLanguage(TextLanguage language);
TextLanguage textLanguage();

// The program's string table in the chosen language. Each table is loaded once, on first use.
// An id the table lacks gives an empty text.
QString loadString(int id);
// The text of an id in one language, whatever language is chosen.
QString loadString(int id, TextLanguage language);

// The ids of one table, ascending, and the number of entries of the chosen one (for checks of
// the tables themselves).
QList<int> stringTableIds(TextLanguage language);
int stringTableSize();

// The chosen language as a locale: names inside the texts (months, the toolkit's own texts) are
// taken in this language.
QLocale stringTableLocale();
