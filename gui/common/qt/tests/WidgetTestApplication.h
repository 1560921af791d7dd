#pragma once
// The QApplication of a mediator test program, made on first use (the tests run
// offscreen). It is never destroyed: at exit Qt's own globals (the input device
// registry) may already be gone, and destroying the application then crashes.

#include <QApplication>

namespace WidgetTest {

inline QApplication& Application()
{
    static int argc = 1;
    static char name[] = "korvatel-test";
    static char* argv[] = {name, nullptr};
    if (auto* existing = qobject_cast<QApplication*>(QApplication::instance()))
        return *existing;
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

}  // namespace WidgetTest
