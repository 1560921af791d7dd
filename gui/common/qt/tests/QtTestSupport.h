#pragma once
// What the widget tests share: one QApplication for the test program, and modal
// windows answered by a timer acting on QApplication::activeModalWidget().

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// Qt's warnings and other messages while it lives, instead of on standard error.
class CapturedQtMessages {
public:
    CapturedQtMessages() : m_Previous(qInstallMessageHandler(&CapturedQtMessages::Handle)) { Messages().clear(); }
    ~CapturedQtMessages() { qInstallMessageHandler(m_Previous); }
    CapturedQtMessages(const CapturedQtMessages&) = delete;
    CapturedQtMessages& operator=(const CapturedQtMessages&) = delete;

    // The messages that contain the text.
    std::vector<std::string> Containing(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& message : Messages())
            if (message.find(text) != std::string::npos)
                found.push_back(message);
        return found;
    }

private:
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        Messages().push_back(message.toStdString());
    }

    QtMessageHandler m_Previous;
};

// The pixels of the widget's picture in the colour (0xRRGGBB).
inline int PixelsOfColour(QWidget* widget, unsigned rgb)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFFu) == rgb ? 1 : 0;
    return count;
}

}  // namespace QtTestSupport
