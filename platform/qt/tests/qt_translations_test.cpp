// Qt's own texts in the user's language: with French, the standard buttons
// of Qt's dialogs and message boxes read "Oui" and "Annuler".
#include "platform/qt_translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QPushButton>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

QApplication& application()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "platform_qt_tests";
    static char* argv[] = {name, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

TEST(QtTranslations, QtDialogsSpeakTheUsersLanguage)
{
    application();
    const std::string folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    if (!std::filesystem::exists(folder + "/qtbase_fr.qm")) GTEST_SKIP() << "Qt's translations not installed in " << folder;

    ASSERT_TRUE(platform::installQtTranslations(QLocale(QLocale::French, QLocale::France)));
    auto text = [](QDialogButtonBox::StandardButton which) {
        QDialogButtonBox buttons(which);
        return buttons.button(which)->text().remove(QLatin1Char('&'));
    };
    EXPECT_EQ(text(QDialogButtonBox::Yes), QStringLiteral("Oui"));
    EXPECT_EQ(text(QDialogButtonBox::No), QStringLiteral("Non"));
    EXPECT_EQ(text(QDialogButtonBox::Cancel), QStringLiteral("Annuler"));
    // Another language replaces it; one Qt has no translation for leaves Qt's English.
    platform::installQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(text(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
    EXPECT_FALSE(platform::installQtTranslations(QLocale(QLocale::Swahili, QLocale::Kenya)));
    EXPECT_EQ(text(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
}

} // namespace
