#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

// A string-table text with its "%d" fields replaced by the numbers in order ("%%" gives "%").
// Only integer fields are filled, so a text can never make the formatter read past its values.
QString formatStringId(int id, int first);
QString formatStringId(int id, int first, int second);
// The same for a text at hand: a "%d" past the last number, and any other "%", stay as they are.
QString fillIntegers(QStringView text, std::initializer_list<int> numbers);
