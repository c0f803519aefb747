#pragma once

class QCoreApplication;

// Qt's own texts (context menus, the child windows' system menu, standard buttons) in the
// language of the string table, from the toolkit's installed translations. False when the
// translation is not installed; the toolkit's texts then stay in English.
bool installToolkitTranslation(QCoreApplication& application);
