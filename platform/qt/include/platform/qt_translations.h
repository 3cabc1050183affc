#pragma once
// Qt's own texts (file and print dialogs, Yes/No buttons, context menus of
// text fields) in the user's language: the translations of the Qt library
// installed with Qt (Debian's qt6-translations-l10n).
#include <QLocale>

namespace platform {

/// @brief Loads and installs Qt's translations for `locale` into the running
/// application, in place of those of an earlier call. True when a translation
/// was installed; false for a language Qt has none for (Qt's texts are then its
/// English ones).
bool installQtTranslations(const QLocale& locale);

} // namespace platform
