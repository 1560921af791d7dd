#pragma once
// What the widget tests share: one QApplication for the test program, and modal
// windows answered by a timer acting on QApplication::activeModalWidget().

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace QtTestSupport {

// The test program's application, made on first use (the tests run offscreen). It
// is never destroyed: among the exit-time destructors it would outlive Qt's own.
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

// A test whose fixture may hold widgets: the application exists before they do.
class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() { Application(); }
};

// Runs the action on the next modal window once it shows, polling every 10 ms for
// at most 5 s; call it before the code that opens the window.
inline void WhenModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (modal != nullptr)
            action(modal);
    });
    timer->start(10);
}

}  // namespace QtTestSupport
