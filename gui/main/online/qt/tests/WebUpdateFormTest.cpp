/*
 * Drives the web update form against a local HTTP server and checks its widgets, the download
 * folder, the fake prompter and the recorded folder openings. The download tests follow one path:
 * set the server's replies, build the form from config, run Check until the answer has arrived,
 * click PerformUpdateButton, then wait for the buttons to come back. Answers and worker events
 * arrive through the Qt event loop, so the waits have to run it, and a check placed right after a
 * click sees only what the click itself did. Config is changed before a form is built, since the
 * form receives it in its constructor.
 */
#include "gui/main/online/qt/WebUpdateForm.h"

#include "gui/common/dialogs/qt/LogViewFrame.h"
#include "gui/main/online/qt/tests/UpdateFormFixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class WebUpdateFormTest : public UpdateTesting::UpdateFormTest {
protected:
    // Checks the site and waits for the answer.
    bool Check(Gui::TWebUpdateForm& form)
    {
        // Kept apart from newVersion so that an answer of no new version can be told from no
        // answer yet.
        bool answered = false;
        bool newVersion = false;
        form.CheckForUpdate([&](const App::UpdateQuery& query) {
            answered = true;
            newVersion = query.NewVersion;
        });
        // On a timeout this fails the test, so a caller that expects false cannot pass merely
        // because nothing arrived.
        EXPECT_TRUE(WaitFor([&] { return answered; }));
        return newVersion;
    }

    std::string StatusText(Gui::TWebUpdateForm& form) const
    {
        // The placeholder keeps a missing panel distinct from an empty one, because tests compare
        // the result with an empty string.
        const auto panels = form.StatusBar->findChildren<QLabel*>();
        return panels.isEmpty() ? std::string("<no panel>") : panels.front()->text().toStdString();
    }

    // Waits until the download's done event gave the buttons back.
    bool WaitUntilDone(Gui::TWebUpdateForm& form)
    {
        // Both conditions are needed: a cancel ends IsBusy at once, while CancelButton stays
        // enabled until the done event. Before a download both already hold, so call this only
        // after the click that starts one.
        return WaitFor([&] { return !form.CancelButton->isEnabled() && !form.IsBusy(); });
    }
};

TEST_F(WebUpdateFormTest, ShowsTheProductAndTheRunningVersion)
{
    // Declared before the form and so destroyed after it. A Qt parent deletes the children it
    // still has, which must not happen to a form on the stack.
    QWidget owner;
    owner.setGeometry(100, 80, 600, 400);
    Gui::TWebUpdateForm form(&owner, config);
    EXPECT_EQ(form.windowTitle().toStdString(), "Vorn Web Update");
    EXPECT_EQ(form.ProductName->text().toStdString(), "Korvatel");
    EXPECT_EQ(form.CurrentVersionCaption->text().toStdString(), "Current Version:");
    EXPECT_EQ(form.CurrentVersion->text().toStdString(), "1.15");
    EXPECT_EQ(form.WhatsNewCaption->text().toStdString(), "What's New:");
    EXPECT_EQ(form.NewVersionStatus->text().toStdString(), "No new version is available");
    EXPECT_FALSE(form.PerformUpdateButton->isEnabled());
    EXPECT_FALSE(form.CancelButton->isEnabled());
    EXPECT_TRUE(form.CloseButton->isEnabled());
    EXPECT_TRUE(form.WhatsNew->Log->isReadOnly());
    EXPECT_EQ(form.WhatsNew->Log->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(form.findChildren<QLabel*>().contains(form.Logo), true);
    EXPECT_EQ(form.StatusBar->findChildren<QLabel*>().size(), 1);
    // With the owner at (100, 80) the form is expected at (120, 140).
    EXPECT_EQ(form.pos(), owner.pos() + QPoint(20, 60));
}

TEST_F(WebUpdateFormTest, TheControlFilesVersionAgainstTheRunningOne)
{
    // Equal and older versions both count as not new. An offered 1.2.3 is shown as 1.02: the minor
    // number is padded to two digits and the third part is dropped.
    const struct {
        const char* running;
        const char* offered;
        bool newVersion;
        const char* status;
        const char* shown;
    } cases[] = {
        {"1.15", "1.15", false, "No new version is available", ""},
        {"1.15", "1.16", true, "A new version is available:", "1.16"},
        {"1.1", "1.2.3", true, "A new version is available:", "1.02"},
        {"1.15", "1.14", false, "No new version is available", ""},
    };
    for (const auto& c : cases) {
        config.RunningVersion = c.running;
        ServeVersion(c.offered);
        Gui::TWebUpdateForm form(nullptr, config);
        EXPECT_EQ(Check(form), c.newVersion) << c.offered;
        EXPECT_EQ(form.IsNewVersionAvailable(), c.newVersion);
        EXPECT_EQ(form.NewVersionStatus->text().toStdString(), c.status) << c.offered;
        EXPECT_EQ(form.NewVersion->text().toStdString(), c.shown) << c.offered;
        EXPECT_EQ(form.PerformUpdateButton->isEnabled(), c.newVersion) << c.offered;
    }
}

TEST_F(WebUpdateFormTest, AnUnreachableSiteIsNoNewVersion)
{
    // A newer version is on offer at the local server, so the false answer can only come from the
    // closed port set next.
    ServeVersion("1.16");
    config.UpdateSite = "http://127.0.0.1:" + std::to_string(Testing::LocalHttpServer::ClosedPort());
    Gui::TWebUpdateForm form(nullptr, config);
    EXPECT_FALSE(Check(form));
    EXPECT_FALSE(form.PerformUpdateButton->isEnabled());
}

TEST_F(WebUpdateFormTest, WhatsNewShowsTheVersionsNewerThanTheRunningOne)
{
    // The list runs from newest to oldest and is cut at the first header that is not newer than
    // the running version. For 1.15 that drops the last two lines, for 1.14 nothing. The CRLF line
    // ends come out as plain newlines, with none at the end.
    const std::string text = "Version: 1.17\r\n- a\r\nVersion: 1.16\r\n- b\r\nVersion: 1.15\r\n- c\r\n";
    ServeVersion("1.17");
    server.Set("/whatsnew.txt", 200, text);
    const struct {
        const char* running;
        const char* shown;
    } cases[] = {
        {"1.15", "Version: 1.17\n- a\nVersion: 1.16\n- b"},
        {"1.14", "Version: 1.17\n- a\nVersion: 1.16\n- b\nVersion: 1.15\n- c"},
    };
    for (const auto& c : cases) {
        config.RunningVersion = c.running;
        Gui::TWebUpdateForm form(nullptr, config);
        EXPECT_TRUE(Check(form));
        EXPECT_EQ(form.WhatsNew->Text(), c.shown) << c.running;
    }
    config.RunningVersion = "1.15";
    Gui::TWebUpdateForm form(nullptr, config);
    // Here the running version's header has no lines after it and must still be cut off.
    EXPECT_EQ(form.WebUpdateDownloadedWhatsNew({"Version: 1.17", "- a", "Version: 1.15"}), 1);
    EXPECT_EQ(form.WhatsNew->Text(), "Version: 1.17\n- a") << "the header as the last line";
}

TEST_F(WebUpdateFormTest, ADownloadWithTheRightChecksumLandsUnderANewNameAndItsFolderOpens)
{
    std::string content(200000, '\0');
    // 13 and 256 share no factor, so the pattern passes through all 256 byte values, zero, CR and
    // LF included. Any text conversion or stop at a zero byte would change the content.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 13 % 256);
    server.Set("/files/K.tar.gz", 200, content);
    ServeVersion("1.16", "files/K.tar.gz", UpdateTesting::SHA256Of(content));
    fs::create_directories(config.DownloadFolder);
    // Occupies the name, so the download must land as K (1).tar.gz, with the number ahead of the
    // whole .tar.gz, and leave this file untouched.
    TestSupport::WriteFile(fs::path(config.DownloadFolder) / "K.tar.gz", "an older download");

    Gui::TWebUpdateForm form(nullptr, config);
    ASSERT_TRUE(Check(form));
    form.PerformUpdateButton->click();
    // No events have run since the click, so the click itself must have switched the state and the
    // buttons.
    EXPECT_TRUE(form.IsBusy());
    EXPECT_FALSE(form.PerformUpdateButton->isEnabled());
    EXPECT_FALSE(form.CloseButton->isEnabled());
    EXPECT_TRUE(form.CancelButton->isEnabled());
    ASSERT_TRUE(WaitUntilDone(form));

    const std::string landed = (fs::path(config.DownloadFolder) / "K (1).tar.gz").string();
    EXPECT_EQ(form.GetDownloadedFile(), landed);
    EXPECT_EQ(TestSupport::ReadFile(landed), content);
    EXPECT_EQ(TestSupport::ReadFile(fs::path(config.DownloadFolder) / "K.tar.gz"), "an older download");
    EXPECT_EQ(opened, std::vector<std::string>{config.DownloadFolder});
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(form.PerformUpdateButton->isEnabled());
    EXPECT_TRUE(form.CloseButton->isEnabled());
    EXPECT_EQ(StatusText(form), "");
    EXPECT_EQ(form.ProgressBar->value(), 100);
}

TEST_F(WebUpdateFormTest, AWrongChecksumDeletesTheFileAndShowsTheErrorBox)
{
    server.Set("/files/K.tar.gz", 200, "not what the control file promised");
    // The transfer succeeds with status 200; only the digest, taken from other content, is wrong.
    ServeVersion("1.16", "files/K.tar.gz", UpdateTesting::SHA256Of("the real file"));
    Gui::TWebUpdateForm form(nullptr, config);
    ASSERT_TRUE(Check(form));
    form.PerformUpdateButton->click();
    ASSERT_TRUE(WaitUntilDone(form));

    const std::string path = (fs::path(config.DownloadFolder) / "K.tar.gz").string();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(form.GetDownloadedFile(), "");
    EXPECT_TRUE(opened.empty());
    // Stops the test here if there is no message, before messages[0] is read.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    EXPECT_EQ(prompter.messages[0].text,
              "The downloaded file does not match its SHA-256 checksum and was deleted:\n\n" + path);
}

TEST_F(WebUpdateFormTest, AFailedDownloadShowsTheStatusWithItsErrorCode)
{
    ServeVersion("1.16", "files/missing.tar.gz");
    Gui::TWebUpdateForm form(nullptr, config);
    ASSERT_TRUE(Check(form));
    form.PerformUpdateButton->click();
    ASSERT_TRUE(WaitUntilDone(form));
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"Cannot download " + server.Url("/files/missing.tar.gz") +
                                       "\n\nHTTP status 404, error code 404"});
    // is_empty throws for a missing folder, so the folder must exist and hold no partial file.
    EXPECT_TRUE(fs::is_empty(config.DownloadFolder));
}

TEST_F(WebUpdateFormTest, CancelDuringADownloadStopsItAndTheButtonsReturnWithTheDoneEvent)
{
    Testing::LocalHttpServer::Response slow;
    slow.body = std::string(100000, 's');
    slow.chunkBytes = 1000;
    slow.pauseMs = 50;  // 5 s in all
    server.Set("/files/K.tar.gz", slow);
    // The digest fits the slow body, so a cancel that went unnoticed would end in a stored file,
    // not in a checksum error.
    ServeVersion("1.16", "files/K.tar.gz", UpdateTesting::SHA256Of(slow.body));
    Gui::TWebUpdateForm form(nullptr, config);
    ASSERT_TRUE(Check(form));
    form.PerformUpdateButton->click();
    // Makes sure the download is under way before it is cancelled.
    ASSERT_TRUE(WaitFor([&] { return StatusText(form) == "Downloading file: K.tar.gz"; }));

    // Progress while busy: position / size x 100, 0 for an unknown size.
    form.WebUpdateFileProgress("K.tar.gz", 200, 50);
    // 50 of 200 bytes is 25. No events run between the call and the check, so the worker's own
    // progress cannot overwrite the value.
    EXPECT_EQ(form.ProgressBar->value(), 25);
    form.WebUpdateFileProgress("K.tar.gz", 0, 50);
    EXPECT_EQ(form.ProgressBar->value(), 0);

    const auto start = std::chrono::steady_clock::now();
    form.CancelButton->click();
    EXPECT_FALSE(form.IsBusy());
    EXPECT_TRUE(form.WebUpdateProgressCancel());
    EXPECT_TRUE(form.CancelButton->isEnabled()) << "the buttons wait for the done event";
    EXPECT_FALSE(form.CloseButton->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return form.CloseButton->isEnabled(); }));
    // The full body takes 5 s, so a finish within 3 s shows that the transfer was cut short.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
    EXPECT_FALSE(form.CancelButton->isEnabled());
    EXPECT_TRUE(form.PerformUpdateButton->isEnabled());
    EXPECT_EQ(StatusText(form), "");
    // The bar ends at 100 after a cancel too, so a full bar is no sign of success.
    EXPECT_EQ(form.ProgressBar->value(), 100);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(fs::is_empty(config.DownloadFolder));
}

TEST_F(WebUpdateFormTest, WhatsNewIsLeftAloneWhileBusy)
{
    Testing::LocalHttpServer::Response slow;
    // 50 chunks with 50 ms pauses take about 2.5 s, which keeps the form busy during the direct
    // call below.
    slow.body = std::string(50000, 's');
    slow.chunkBytes = 1000;
    slow.pauseMs = 50;
    server.Set("/files/K.tar.gz", slow);
    server.Set("/whatsnew.txt", 200, "Version: 1.16\n- b\n");
    ServeVersion("1.16", "files/K.tar.gz", UpdateTesting::SHA256Of(slow.body));
    Gui::TWebUpdateForm form(nullptr, config);
    ASSERT_TRUE(Check(form));
    form.PerformUpdateButton->click();
    // 1.18 is newer than the running 1.15 and would be shown by an idle form. The result is 1 as
    // in the accepted case, so only the unchanged text reveals that the lines were ignored.
    EXPECT_EQ(form.WebUpdateDownloadedWhatsNew({"Version: 1.18", "- z"}), 1);
    EXPECT_EQ(form.WhatsNew->Text(), "Version: 1.16\n- b");
    form.CancelButton->click();
    ASSERT_TRUE(WaitUntilDone(form));
}

TEST_F(WebUpdateFormTest, DestroyingTheFormStopsItsCheck)
{
    Testing::LocalHttpServer::Response silent;
    silent.silent = true;
    server.Set("/", silent);
    // Lives outside the form's scope, so a late callback would still write to a valid variable and
    // be noticed.
    bool answered = false;
    const auto start = std::chrono::steady_clock::now();
    {
        Gui::TWebUpdateForm form(nullptr, config);
        form.CheckForUpdate([&](const App::UpdateQuery&) { answered = true; });
        QTest::qWait(100);
    }
    // The inner block has destroyed the form by now, so the time includes its destructor, which
    // must not sit out the silent request.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    // Runs the event loop once more, so that an answer still queued at destruction would show up.
    QTest::qWait(50);
    EXPECT_FALSE(answered);
}

}  // namespace
