#pragma once

#include <QString>

// A string-table text with its "%d" fields replaced by the numbers in order ("%%" gives "%").
// Only integer fields are filled, so a text can never make the formatter read past its values.
QString formatStringId(int id, int first);
QString formatStringId(int id, int first, int second);
