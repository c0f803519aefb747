/*
 * Loads and installs Qt's own translation; the locale is read once here, so the text language must
 * be set before.
 */
#include "toolkittranslation.h"

#include "stringtable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool installToolkitTranslation(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    const bool loaded = translator->load(stringTableLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        // Otherwise the unused translator would live as long as its parent, the application.
        delete translator;
        return false;
    }
    return true;
}
