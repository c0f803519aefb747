#pragma once

#include "common/stringtable.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The language of the program's texts, chosen once at start: the --language switch, else the
// `Language` setting, else the user's locale (Italian for an Italian locale, English for any
// other). Qt's own texts (standard buttons, command-line errors) follow the same choice.
namespace LanguageChoice {

// "it" or "en", in any case; nothing for any other text.
std::optional<TextLanguage> fromCode(const QString& code);
QString codeOf(TextLanguage language);

// The value of "--language <code>" or "--language=<code>", removed from arguments together
// with the switch; empty when there is none.
QString takeArgument(QStringList& arguments);

// The switch's value wins, then the setting's; a value that names no language is passed over.
TextLanguage choose(const QString& requested, const QString& setting, const QLocale& locale);

// Chooses with the stored setting and the system locale, then makes the choice the string
// table's and loads Qt's translation of that language. Needs the application object.
TextLanguage apply(const QString& requested);

} // namespace LanguageChoice
