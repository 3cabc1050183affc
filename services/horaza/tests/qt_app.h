#pragma once
// One QApplication for the test binary, made on first use (the offscreen platform).
#include <QApplication>

inline void ensureQtApplication()
{
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "horaza_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives as long as the process
}
