#include "common/languagechoice.h"
#include "common/settingskeys.h"

#include <gtest/gtest.h>

TEST(LanguageChoice, SwitchThenSettingThenLocale)
{
    const QLocale italy(QLocale::Italian, QLocale::Italy);
    const QLocale swiss(QLocale::Italian, QLocale::Switzerland);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale posix = QLocale::c();
    struct Case {
        const char* requested;
        const char* setting;
        QLocale locale;
        TextLanguage expected;
    };
    const Case cases[] = {
        {"", "", italy, TextLanguage::Italian},      {"", "", swiss, TextLanguage::Italian},
        {"", "", german, TextLanguage::English},     {"", "", posix, TextLanguage::English},
        {"", "it", german, TextLanguage::Italian},   {"", "EN", italy, TextLanguage::English},
        {"en", "it", italy, TextLanguage::English},  {"it", "en", german, TextLanguage::Italian},
        {"fr", "", italy, TextLanguage::Italian},    {"fr", "xx", german, TextLanguage::English},
        {"fr", "it", german, TextLanguage::Italian}, {" en ", "", italy, TextLanguage::English},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageChoice::choose(QString::fromLatin1(c.requested), QString::fromLatin1(c.setting), c.locale),
                  c.expected)
            << c.requested << " / " << c.setting << " / " << qPrintable(c.locale.name());
}

TEST(LanguageChoice, TheSwitchIsTakenOutOfTheArguments)
{
    QStringList arguments{"program", "--language", "en", "file.icp"};
    EXPECT_EQ(LanguageChoice::takeArgument(arguments), QStringLiteral("en"));
    EXPECT_EQ(arguments, QStringList({"program", "file.icp"}));

    arguments = {"program", "--language=it", "--quit-after", "10"};
    EXPECT_EQ(LanguageChoice::takeArgument(arguments), QStringLiteral("it"));
    EXPECT_EQ(arguments, QStringList({"program", "--quit-after", "10"}));

    arguments = {"program", "file.icp", "--language"};
    EXPECT_TRUE(LanguageChoice::takeArgument(arguments).isEmpty());
    EXPECT_EQ(arguments, QStringList({"program", "file.icp"}));

    arguments = {"--language", "file.icp"};
    EXPECT_TRUE(LanguageChoice::takeArgument(arguments).isEmpty()) << "the program's own name is never the switch";
}

TEST(LanguageChoice, TheStoredSettingChoosesAndTheChoiceReachesTheTable)
{
    SettingsKeys::Language.write(QStringLiteral("en"));
    EXPECT_EQ(LanguageChoice::apply(QString()), TextLanguage::English);
    EXPECT_EQ(textLanguage(), TextLanguage::English);
    EXPECT_EQ(LanguageChoice::apply(QStringLiteral("it")), TextLanguage::Italian);
    EXPECT_EQ(textLanguage(), TextLanguage::Italian);
    EXPECT_EQ(LanguageChoice::codeOf(TextLanguage::English), QStringLiteral("en"));
    EXPECT_EQ(LanguageChoice::fromCode(QStringLiteral("de")), std::nullopt);
}
