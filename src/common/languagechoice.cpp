#include "languagechoice.h"

#include "settingskeys.h"
#include "toolkittranslation.h"

#include <QCoreApplication>

namespace LanguageChoice {

namespace {
const QString switchName = QStringLiteral("--language");
} // namespace

std::optional<TextLanguage> fromCode(const QString& code)
{
    const QString lower = code.trimmed().toLower();
    if (lower == QLatin1String("it"))
        return TextLanguage::Italian;
    if (lower == QLatin1String("en"))
        return TextLanguage::English;
    return std::nullopt;
}

QString codeOf(TextLanguage language)
{
    return language == TextLanguage::English ? QStringLiteral("en") : QStringLiteral("it");
}

QString takeArgument(QStringList& arguments)
{
    QString value;
    for (qsizetype i = 1; i < arguments.size();) {
        const QString& argument = arguments[i];
        if (argument == switchName) {
            value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
            arguments.remove(i, qMin<qsizetype>(2, arguments.size() - i));
        } else if (argument.startsWith(switchName + u'=')) {
            value = argument.mid(switchName.size() + 1);
            arguments.remove(i);
        } else {
            ++i;
        }
    }
    return value;
}

TextLanguage choose(const QString& requested, const QString& setting, const QLocale& locale)
{
    if (const std::optional<TextLanguage> language = fromCode(requested))
        return *language;
    if (const std::optional<TextLanguage> language = fromCode(setting))
        return *language;
    return locale.language() == QLocale::Italian ? TextLanguage::Italian : TextLanguage::English;
}

TextLanguage apply(const QString& requested)
{
    // The setting is read only when it counts: reading it loads a string table for its section's name.
    const TextLanguage language =
        choose(requested, fromCode(requested) ? QString() : SettingsKeys::Language.read(), QLocale::system());
    setTextLanguage(language);
    if (QCoreApplication* application = QCoreApplication::instance())
        installToolkitTranslation(*application);
    return language;
}

} // namespace LanguageChoice
