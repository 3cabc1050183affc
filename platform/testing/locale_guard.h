#pragma once
// Pins the C library's locale of the process while alive, so that tests of
// locale texts pass whatever the machine's locale is, and tests of writers and
// parsers run under the locales with a decimal comma that Qt may set from a
// French or German desktop.
#include <clocale>
#include <string>

/// Locales with a decimal comma that the locale-proof tests run under.
inline const char* const kDecimalCommaLocales[] = {"fr_FR.UTF-8", "de_DE.UTF-8"};

class LocaleGuard {
public:
    explicit LocaleGuard(const char* name)
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        old_ = old != nullptr ? old : "C";
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleGuard() { std::setlocale(LC_ALL, old_.c_str()); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    /// @brief Whether the locale exists on this machine.
    bool ok() const { return ok_; }

private:
    std::string old_;
    bool ok_ = false;
};

/// Skips the test when a pinned locale is missing (the package locales-all has them all).
#define PIN_LOCALE(guard, name)                                                          \
    LocaleGuard guard(name);                                                             \
    if (!guard.ok()) GTEST_SKIP() << "locale " << (name) << " is not installed (locales-all)"
