// Everything a person reads in one language: Qt's own texts from its Italian translation.
#include "common/toolkittranslation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>

// Installs the translation on the running application, then reads Italian texts back by two
// routes: from standard buttons, which are made after the installation and so take their text from
// it, and from direct lookups by context and source text, ampersand included.
TEST(ToolkitLanguage, StandardButtonsAndContextMenusSpeakItalian)
{
    ASSERT_TRUE(installToolkitTranslation(*QCoreApplication::instance()));
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Close)->text(), QStringLiteral("Chiudi"));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copia"));
    EXPECT_EQ(QCoreApplication::translate("QMdiSubWindow", "&Close"), QStringLiteral("&Chiudi"));
}
