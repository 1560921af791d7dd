#include "gui/main/online/qt/WebUpdateManager.h"

#include "app/DateTime.h"
#include "gui/main/online/qt/WebUpdateForm.h"
#include "gui/main/online/qt/tests/UpdateFormFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

const std::string NewVersionQuestion = "There is a new version available, would you like to see what's new?";
const std::string NoUpdates = "There are no updates available at the moment.";

class WebUpdateManagerTest : public UpdateTesting::UpdateFormTest {
protected:
    bool WaitForMessage() { return WaitFor([&] { return !prompter.messages.empty(); }); }
    bool WaitUntilChecked(App::WebUpdateManager& manager)
    {
        return WaitFor([&] { return !manager.GetForm()->IsChecking(); });
    }
};

TEST_F(WebUpdateManagerTest, CheckNowWithoutNetworkSaysThereAreNoUpdates)
{
    config.UpdateSite = "http://127.0.0.1:" + std::to_string(Testing::LocalHttpServer::ClosedPort());
    App::WebUpdateManager manager(config, nullptr);
    manager.CheckNow();
    ASSERT_TRUE(WaitForMessage());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, NoUpdates);
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageInformation);
    EXPECT_EQ(prompter.messages[0].buttons, Gui::ButtonsOk);
}

TEST_F(WebUpdateManagerTest, CheckNowWithTheSameVersionSaysThereAreNoUpdates)
{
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
    const App::TDateTime hour = 1.0 / 24.0;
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
    slow.body = "[Korvatel]\nVersion=1.16\nDownload=K.tgz\nSHA256=" + std::string(64, '0') + "\n";
    slow.chunkBytes = 10;
    slow.pauseMs = 30;
    server.Set(UpdateTesting::ControlPath, slow);
    prompter.messageAnswers = {Gui::ResultNo};
    QPointer<Gui::TWebUpdateForm> form;
    {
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
    EXPECT_TRUE(form.isNull());
}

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
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "The update site is not configured.\n\nSet UpdateSite in section ONLINE of:\n\n" +
                                             (folder / "korvatel" / "korvatel.ini").string());
}

}  // namespace
