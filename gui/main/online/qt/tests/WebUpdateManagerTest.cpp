/*
 * Runs the update check against a local HTTP server and compares what the user is told, what the
 * form shows and what the server was asked. A check the user asks for goes through CheckNow and
 * reports its outcome; the start-up check goes through CheckPeriodically, which first decides by
 * an UpdateCheckState whether one is due and speaks up only for a new version. Answers arrive
 * through the event loop, so tests set the served files, the site and the prompter's answers
 * first, then start the check, then wait. The fixture's config, server and prompter are shared by
 * the cases of a looped test, while each case builds its own manager.
 */
#include "gui/main/online/qt/WebUpdateManager.h"

#include "app/DateTime.h"
#include "gui/main/online/qt/WebUpdateForm.h"
#include "gui/main/online/qt/tests/UpdateFormFixture.h"
#include "gui/main/online/tests/ServerProcess.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Compared as whole texts with what the prompter recorded, so a change of wording in the program
// has to be made here too.
const std::string NewVersionQuestion = "There is a new version available, would you like to see what's new?";
const std::string NoUpdates = "There are no updates available at the moment.";

class WebUpdateManagerTest : public UpdateTesting::UpdateFormTest {
protected:
    // Returns at once if a message of an earlier case is still recorded; loops must clear
    // prompter.messages before each check.
    bool WaitForMessage() { return WaitFor([&] { return !prompter.messages.empty(); }); }
    // Also true at once when no check was started, so a test that needs proof of a check must look
    // at the server's requests or the state's stamp as well.
    bool WaitUntilChecked(App::WebUpdateManager& manager)
    {
        return WaitFor([&] { return !manager.GetForm()->IsChecking(); });
    }
};

// A check the user asked for that failed says why, as an error, and never that
// there are no updates.
TEST_F(WebUpdateManagerTest, CheckNowThatFailsShowsTheFailureAndItsCause)
{
    // Serves twice below: as a site nobody answers for, and as a download address that differs
    // from the update site in its port alone.
    const std::string closed = "http://127.0.0.1:" + std::to_string(Testing::LocalHttpServer::ClosedPort());
    Testing::LocalHttpServer::Response silent;
    silent.silent = true;
    const struct {
        std::string what;
        std::function<void()> serve;
        // Empty stands for the local server's root.
        std::string site;
        // Each part must occur somewhere in the message. A fragment such as "onnect" matches with
        // a capital or a small first letter.
        std::vector<std::string> parts;
    } cases[] = {
        {"no server", [] {}, closed, {"The update server cannot be reached: " + closed + "\n\n", "onnect"}},
        {"a text version", [&] { ServeVersion("one.sixteen"); }, "",
         {"The update control file names no valid version: \"one.sixteen\"."}},
        {"no control file", [&] { server.Set(UpdateTesting::ControlPath, 404); }, "",
         {"Cannot read " + server.Url(UpdateTesting::ControlPath) + ": HTTP status 404"}},
        {"a silent server", [&] { server.Set(UpdateTesting::ControlPath, silent); }, "",
         {"Cannot read " + server.Url(UpdateTesting::ControlPath) + ": ", "timed out"}},
        {"a bad SHA-256", [&] { ServeVersion("1.16", "files/K.tar.gz", "abc"); }, "",
         {"The update control file gives no valid SHA256 of the download."}},
        {"a download on another port", [&] { ServeVersion("1.16", closed + "/K.tar.gz"); }, "",
         {"The address is not on the update site:\n\n" + closed + "/K.tar.gz"}},
    };
    // The silent server's case can end only by this time-out, so one second keeps the test short.
    config.Limits.TotalTimeoutMs = 1000;
    for (const auto& c : cases) {
        prompter.messages.clear();
        // The control file set here stays on the server until a later case replaces it, so each
        // case that uses the server sets its own.
        c.serve();
        config.UpdateSite = c.site.empty() ? server.Root() : c.site;
        App::WebUpdateManager manager(config, nullptr);
        manager.CheckNow();
        ASSERT_TRUE(WaitForMessage()) << c.what;
        ASSERT_EQ(prompter.messages.size(), 1u) << c.what;
        EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError) << c.what;
        for (const std::string& part : c.parts)
            EXPECT_NE(prompter.messages[0].text.find(part), std::string::npos) << c.what << ": " << prompter.messages[0].text;
        EXPECT_EQ(manager.GetForm()->NewVersionStatus->text().toStdString(), "The update check failed") << c.what;
    }
}

// An https site whose certificate does not verify is a failure naming the certificate.
TEST_F(WebUpdateManagerTest, CheckNowOfASiteWithAnUntrustedCertificateNamesTheCertificate)
{
    // The shell's result is 0 only if openssl was found and ran, so a machine without it skips the
    // test rather than failing it.
    if (!Testing::HasPythonModule("ssl") || std::system("openssl version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3's ssl or openssl is missing";
    // A well-formed control file with a newer version and 64 hex digits, the length of a SHA-256.
    // Nothing in its content can cause the failure, which leaves the certificate.
    const std::string control = "[Korvatel]\nVersion=1.16\nDownload=K.tgz\nSHA256=" + std::string(64, '0') + "\n";
    Testing::ServerProcess https("https_server.py", {"--folder", folder.string(), "--body", control, "--lifetime", "60"},
                                 folder);
    ASSERT_TRUE(https.IsRunning());
    // std::stoi reads the leading digits and ignores what follows, but throws if there are none;
    // hence the check that the server runs comes first.
    config.UpdateSite = "https://127.0.0.1:" + std::to_string(std::stoi(https.readyText));
    App::WebUpdateManager manager(config, nullptr);
    manager.CheckNow();
    ASSERT_TRUE(WaitForMessage());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageError);
    const std::string& text = prompter.messages[0].text;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("The update server cannot be reached: " + config.UpdateSite + "\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("certificate"), std::string::npos) << text;
}

// The start-up check stays silent about a failure.
TEST_F(WebUpdateManagerTest, AStartUpCheckThatFailsSaysNothing)
{
    ServeVersion("one.sixteen");
    App::UpdateCheckState state{App::UpdateCheckAlways, 0.0};
    App::WebUpdateManager manager(config, nullptr);
    manager.CheckPeriodically(state);
    ASSERT_TRUE(WaitUntilChecked(manager));
    // The end of the check does not prove that no message is still to come. These 50 ms keep the
    // event loop running so that a late one would be recorded.
    QTest::qWait(50);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(WebUpdateManagerTest, CheckNowWithTheSameVersionSaysThereAreNoUpdates)
{
    // 1.15 counts as the installed version in these tests: serving it gives no update, serving
    // 1.16 gives an offer.
    ServeVersion("1.15");
    App::WebUpdateManager manager(config, nullptr);
    manager.CheckNow();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{NoUpdates});
}

TEST_F(WebUpdateManagerTest, CheckNowNamesASiteThatIsNotSetOrNotHttps)
{
    const struct {
        std::string site;
        std::string message;
    } cases[] = {
        {"", "The update site is not configured.\n\nSet UpdateSite in section ONLINE of:\n\n"
             "/home/user/.config/korvatel/korvatel.ini"},
        {"http://updates.example.org", "The update site must be an https address:\n\nhttp://updates.example.org"},
    };
    for (const auto& c : cases) {
        prompter.messages.clear();
        config.UpdateSite = c.site;
        App::WebUpdateManager manager(config, nullptr);
        manager.CheckNow();
        // No wait comes before this: the site is refused inside CheckNow itself, before any
        // request, and as a warning where a failed check gives an error.
        EXPECT_FALSE(manager.GetForm()->IsChecking());
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, c.message);
        EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebUpdateManagerTest, ANewVersionIsOfferedAndYesShowsTheFormModally)
{
    ServeVersion("1.16");
    server.Set("/whatsnew.txt", 200, "Version: 1.16\n- faster runs\nVersion: 1.15\n- c\n");
    App::WebUpdateManager manager(config, nullptr);
    prompter.messageAnswers = {Gui::ResultYes};
    QWidget* shown = nullptr;
    std::string shownVersion;
    // Must be registered before the check starts. The modal form holds up the code that opened it
    // until it is closed, so the version is read and the form closed from within this callback.
    QtTestSupport::WhenModal([&](QWidget* modal) {
        shown = modal;
        shownVersion = manager.GetForm()->NewVersion->text().toStdString();
        modal->close();
    });
    manager.CheckNow();
    ASSERT_TRUE(WaitFor([&] { return shown != nullptr; }));
    EXPECT_EQ(shown, manager.GetForm());
    EXPECT_EQ(shownVersion, "1.16");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, NewVersionQuestion);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsYesNo);
}

TEST_F(WebUpdateManagerTest, NoLeavesTheFormHidden)
{
    ServeVersion("1.16");
    App::WebUpdateManager manager(config, nullptr);
    prompter.messageAnswers = {Gui::ResultNo};
    manager.CheckNow();
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{NewVersionQuestion});
    EXPECT_FALSE(manager.GetForm()->isVisible());
}

TEST_F(WebUpdateManagerTest, StartUpChecksOnlyWhenDueAndStampsOnlyThen)
{
    ServeVersion("1.15");
    // A TDateTime counts days, so an hour is 1/24.
    const App::TDateTime hour = 1.0 / 24.0;
    // Every Day is not yet due after 1 + 20/24 = 1.83 days but is after 2.0. A frequency outside
    // the known values, such as 7, behaves like Never.
    const struct {
        const char* what;
        int frequency;
        double daysAgo;
        bool due;
    } cases[] = {
        {"Every Day, 1 day 20 hours", App::UpdateCheckEveryDay, 1.0 + 20 * hour, false},
        {"Every Day, 2 days", App::UpdateCheckEveryDay, 2.0, true},
        {"Every Week, 8 days", App::UpdateCheckEveryWeek, 8.0, true},
        {"Every Month, 31 days", App::UpdateCheckEveryMonth, 31.0, true},
        {"Never, a year", App::UpdateCheckNever, 365.0, false},
        {"7, a year", 7, 365.0, false},
        {"Always, an hour", App::UpdateCheckAlways, hour, true},
    };
    for (const auto& c : cases) {
        // The server's request list grows over the cases, so only the difference from this count
        // tells whether this case asked.
        const std::size_t asked = server.Requests().size();
        const App::TDateTime before = App::Now();
        App::UpdateCheckState state{c.frequency, before - c.daysAgo};
        App::WebUpdateManager manager(config, nullptr);
        manager.CheckPeriodically(state);
        ASSERT_TRUE(WaitUntilChecked(manager));
        EXPECT_EQ(state.UpdateCheckFrequency, c.frequency);
        if (c.due) {
            EXPECT_GE(state.LastUpdateCheck, before) << c.what;
            EXPECT_GT(server.Requests().size(), asked) << c.what;
        } else {
            // Exact comparison of doubles is right here: the same subtraction gives the same value
            // unless the stamp was written.
            EXPECT_EQ(state.LastUpdateCheck, before - c.daysAgo) << c.what;
            EXPECT_EQ(server.Requests().size(), asked) << c.what;
        }
    }
    EXPECT_TRUE(prompter.messages.empty()) << "a start-up check says nothing without a new version";
}

TEST_F(WebUpdateManagerTest, StartUpWithoutUpdateSiteDoesNothing)
{
    for (const char* site : {"", "http://updates.example.org"}) {
        config.UpdateSite = site;
        // Always makes the check due, so only the unusable site can stop it; the stamp must then
        // keep its old value.
        App::UpdateCheckState state{App::UpdateCheckAlways, 45000.0};
        App::WebUpdateManager manager(config, nullptr);
        manager.CheckPeriodically(state);
        EXPECT_FALSE(manager.GetForm()->IsChecking());
        EXPECT_EQ(state.LastUpdateCheck, 45000.0);
    }
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebUpdateManagerTest, AStartUpCheckDoesNotWaitAndOutlivesItsManager)
{
    Testing::LocalHttpServer::Response slow;
    // The body is 11 + 13 + 15 + 72 = 111 bytes. In pieces of 10 with 30 ms between them it takes
    // about a third of a second, long enough for the manager to be gone before the answer is
    // complete.
    slow.body = "[Korvatel]\nVersion=1.16\nDownload=K.tgz\nSHA256=" + std::string(64, '0') + "\n";
    slow.chunkBytes = 10;
    slow.pauseMs = 30;
    server.Set(UpdateTesting::ControlPath, slow);
    prompter.messageAnswers = {Gui::ResultNo};
    // A QPointer turns null when its object is destroyed, so the form can be watched after the
    // manager has gone.
    QPointer<Gui::TWebUpdateForm> form;
    {
        // The state ends with this block too, while the check is still running, so the late answer
        // must not write to it.
        App::UpdateCheckState state{App::UpdateCheckAlways, 0.0};
        App::WebUpdateManager manager(config, nullptr);
        form = manager.GetForm();
        manager.CheckPeriodically(state);
        EXPECT_TRUE(form->IsChecking());
    }
    EXPECT_TRUE(prompter.messages.empty()) << "the start-up went on before the site answered";
    ASSERT_FALSE(form.isNull());
    ASSERT_TRUE(WaitForMessage());
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{NewVersionQuestion});
    EXPECT_TRUE(WaitFor([&] { return form.isNull(); })) << "the form deletes itself once done";
}

TEST_F(WebUpdateManagerTest, AnIdleFormGoesWithItsManager)
{
    QPointer<Gui::TWebUpdateForm> form;
    {
        App::WebUpdateManager manager(config, nullptr);
        form = manager.GetForm();
    }
    // No event loop runs between the block's end and this line: an idle form has to be deleted by
    // the time the manager's destructor returns.
    EXPECT_TRUE(form.isNull());
}

// These entry points take their settings from korvatel/korvatel.ini under XDG_CONFIG_HOME, not
// from the fixture's config; pointing it at the test folder keeps the user's own settings out.
TEST_F(WebUpdateManagerTest, TheHostsStartUpCheckCopiesTheStateBack)
{
    // No update site in the settings file: nothing is due to change.
    TestSupport::ScopedEnvironment configHome("XDG_CONFIG_HOME", folder.c_str());
    int frequency = App::UpdateCheckAlways;
    App::TDateTime lastCheck = 45000.0;
    Gui::ShowPeriodicUpdateCheck("Korvatel", frequency, lastCheck);
    EXPECT_EQ(frequency, App::UpdateCheckAlways);
    EXPECT_EQ(lastCheck, 45000.0);
    Gui::ShowUpdateCheckNow("Korvatel");
    // The count covers both calls: the start-up check added no message, and the one the user asked
    // for added this one.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "The update site is not configured.\n\nSet UpdateSite in section ONLINE of:\n\n" +
                                             (folder / "korvatel" / "korvatel.ini").string());
}

}  // namespace
