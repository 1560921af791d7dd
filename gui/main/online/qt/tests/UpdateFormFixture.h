#pragma once
// What the update form and manager tests share: the application, the GUI
// dispatcher that carries the workers' events, a fake prompter, a desktop opener
// that records what it was asked to open, a local update site and a download folder.

#include "app/tests/TestSupport.h"
#include "gui/common/qt/QtDesktopOpener.h"
#include "gui/common/qt/QtGuiDispatcher.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/main/online/UpdateService.h"
#include "gui/main/online/tests/LocalHttpServer.h"

#include <QCryptographicHash>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UpdateTesting {

inline const std::string ControlPath = "/media/software/korvatel/Korvatel.inf";

inline std::string SHA256Of(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

class UpdateFormTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        TestSupport::FolderTest::SetUp();
        QtTestSupport::Application();
        dispatcher = std::make_unique<Gui::QtGuiDispatcher>();
        opener = std::make_unique<Gui::QtDesktopOpener>([this](const QUrl& url) {
            opened.push_back(url.toLocalFile().toStdString());
            return true;
        });
        config.ProductName = "Korvatel";
        config.UpdateSite = server.Root();
        config.RunningVersion = "1.15";
        config.DownloadFolder = PathOf("Downloads");
        config.SettingsPath = "/home/user/.config/korvatel/korvatel.ini";
        server.Set("/", 200);
    }
    void TearDown() override
    {
        opener.reset();
        dispatcher.reset();
        TestSupport::FolderTest::TearDown();
    }

    // The site names the version, its what's-new text and a download with the digest.
    void ServeVersion(const std::string& version, const std::string& download = "files/K.tar.gz",
                      const std::string& digest = std::string(64, '0'))
    {
        server.Set(ControlPath, 200,
                   "[Korvatel]\r\nVersion=" + version + "\r\nWhatsNew=whatsnew.txt\r\nDownload=" + download +
                       "\r\nSHA256=" + digest + "\r\n");
    }

    static bool WaitFor(const std::function<bool()>& condition, int milliseconds = 10000)
    {
        return QTest::qWaitFor(condition, milliseconds);
    }

    Testing::LocalHttpServer server;
    App::UpdateSiteConfig config;
    Gui::FakePrompterScope prompter;
    std::unique_ptr<Gui::QtGuiDispatcher> dispatcher;
    std::unique_ptr<Gui::QtDesktopOpener> opener;
    std::vector<std::string> opened;
};

}  // namespace UpdateTesting
