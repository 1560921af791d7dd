/*
 * Lets a test drive a real controller and then check what it asked of its surroundings. SetUp
 * saves a first settings file, and the settings helpers open the same path, change some values and
 * save again, so settings reach the controller by way of the disk. MakeController then hands it
 * pointers to the fixture's view and dialogs, and a logger whose stream appends to the fixture's
 * log. The fakes count or record calls and answer from values the test has set beforehand, so the
 * test prepares and inspects the same members.
 */
#pragma once
// A main window controller over copies of the example projects in a temporary
// folder, with its own settings file, a fake view, the fake prompter and a log
// kept in memory.

#include "app/AppTypes.h"
#include "app/Logger.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/MultiuserRecords.h"
#include "domain/project/data/Settings.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/main/admin/UserManager.h"
#include "gui/main/controller/MainFormController.h"
#include "gui/main/controller/MainFormView.h"
#include "gui/main/controller/tests/FakeDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ControllerTest {

class FakeView : public Gui::MainFormView {
public:
    void Refresh() override { ++refreshes; }
    void ProcessStarted() override { ++processStarts; }
    void ProcessStopped() override { ++processStops; }
    bool AskSaveFileName(std::string& fileName) override
    {
        askedFileNames.push_back(fileName);
        // An empty queue and a queued nullopt both mean Cancel, and fileName then keeps the
        // proposed name. The nullopt is used up as well: with {nullopt, "b"} queued, the first
        // call returns false, the second returns true with "b", and the third returns false again.
        if (saveNames.empty() || !saveNames.front()) {
            if (!saveNames.empty())
                saveNames.pop_front();
            return false;
        }
        fileName = *saveNames.front();
        saveNames.pop_front();
        return true;
    }
    void UserModeChanged(const App::Settings&) override { ++userModeChanges; }
    bool HasUnsavedGeodeticChanges() override { return geodeticEdits; }
    void RedrawPlotter(const std::string& name) override { redrawn.push_back(name); }
    void ShowLog() override { ++logShows; }
    void DismissQuestion() override { ++dismissals; }
    void ShowProgress(int step, int steps, const std::string& title) override
    {
        // Step 2 of 5 with the title "Loading" is kept as "2/5 Loading".
        progress.push_back(std::to_string(step) + "/" + std::to_string(steps) + " " + title);
    }

    int refreshes = 0;
    int processStarts = 0;
    int processStops = 0;
    int userModeChanges = 0;
    int logShows = 0;
    int dismissals = 0;
    bool geodeticEdits = false;
    // Answers for AskSaveFileName, taken from the front, one for each question.
    std::deque<std::optional<std::string>> saveNames;
    std::vector<std::string> askedFileNames;
    std::vector<std::string> redrawn;
    std::vector<std::string> progress;
};

// Holds a reference to the caller's vector, so that vector must outlive the stream.
class MemoryLog : public LogStream {
public:
    explicit MemoryLog(std::vector<std::string>& lines) : lines(lines) {}
    void WriteLine(const std::string& line) override { lines.push_back(line); }
    void Clear() override { lines.clear(); }
    // Appends instead of replacing, so a test can still find the earlier states of a line that is
    // rewritten while work goes on.
    void ReplaceLastLine(const std::string& line, int, int, bool) override { lines.push_back(line); }

private:
    std::vector<std::string>& lines;
};

class ControllerFixture : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because the settings path is built with its PathOf.
        TestSupport::FolderTest::SetUp();
        settingsPath = PathOf("korvatel.ini");
        App::Settings settings(settingsPath);
        settings.settings.DatabasesPath = App::DefaultDatabasesFolder();
        settings.Save();
    }

    // A copy of examples/<name> under projects/; its path.
    std::string CopyExample(const std::string& name, const std::string& copyName = {})
    {
        // An empty copyName keeps the example's own name. Each target can be filled only once per
        // test, since copy_file throws when the file already exists; a second copy needs another
        // copyName.
        const std::filesystem::path target = folder / "projects" / (copyName.empty() ? name : copyName);
        std::filesystem::create_directories(target);
        const std::filesystem::path source = std::filesystem::path(KORVATEL_SOURCE_DIR) / "examples" / name;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
            const std::filesystem::path relative = std::filesystem::relative(entry.path(), source);
            const std::string extension = entry.path().extension().string();
            // A folder is visited before its contents, so it exists by the time files are copied
            // into it. Folders are not filtered: Output is created too, but stays empty because
            // the branch below skips its files.
            if (entry.is_directory()) {
                std::filesystem::create_directories(target / relative);
            } else if (extension != ".db" && relative.begin()->string() != "Output") {
                std::filesystem::path file = target / relative;
                // Only files directly in the project folder take the new name. Copying "Demo" as
                // "B" turns Demo.kvprj into B/B.kvprj, while Data/x.txt stays B/Data/x.txt. Two
                // top-level files with the same extension would get the same name, and the second
                // copy would throw.
                if (!copyName.empty() && file.parent_path() == target)
                    file = target / (copyName + extension);
                std::filesystem::copy_file(entry.path(), file);
            }
        }
        return (target / ((copyName.empty() ? name : copyName) + ".kvprj")).string();
    }

    // Writes both values on every call, so leaving out currentProject clears the current project.
    void SetSetting(bool multiuserMode, const std::string& currentProject = {})
    {
        App::Settings settings(settingsPath);
        settings.settings.MultiuserMode = multiuserMode;
        settings.settings.CurrentProject = currentProject;
        settings.Save();
    }

    // Multi-user mode on, the multi-user database in shared/ holding the users, and
    // the current user; the folder.
    std::string SetMultiuserSettings(const std::string& currentUser, const std::vector<std::string>& users)
    {
        const std::string shared = PathOf("shared");
        std::filesystem::create_directories(shared);
        Domain::UserManager manager(shared);
        // EXPECT is used because ASSERT needs a function returning void. A user that can't be
        // created fails the test, but the remaining users and the settings are still written.
        for (const std::string& name : users)
            EXPECT_TRUE(manager.CreateUser(Domain::User(name))) << manager.GetLastError();
        App::Settings settings(settingsPath);
        settings.settings.MultiuserMode = true;
        settings.settings.MultiuserDBDir = shared;
        settings.settings.CurrentUser = currentUser;
        settings.Save();
        return shared;
    }

    // Who holds the file's lock in shared/; empty when it is free.
    std::string LockHolder(const std::string& path) const
    {
        // Opens the database in shared/ afresh, the folder SetMultiuserSettings fills. Any lookup
        // that returns false comes back as an empty string.
        Domain::UserManager manager(PathOf("shared"));
        std::string holder;
        return manager.GetFileLockOwner(path, holder) ? holder : std::string();
    }

    // Sets the flag through the project manager, from a project object given only its path and the
    // flag. A failed ASSERT leaves this helper alone; the calling test carries on.
    static void MakeMultiuser(const std::string& path)
    {
        Domain::KorvatelProject project;
        project.path = path;
        project.multiuser = true;
        Domain::KorvatelProjectManager manager;
        ASSERT_TRUE(manager.WriteMultiuserFlag(project)) << manager.GetErrorText();
    }

    // The controller points at view, dialogs and log, so it must be destroyed before the fixture;
    // a local variable in the test body is. A second controller made in the same test shares the
    // settings file and adds to the same counters, records and log.
    std::unique_ptr<Gui::MainFormController> MakeController()
    {
        auto controller = std::make_unique<Gui::MainFormController>(&view, settingsPath);
        controller->SetDialogs(&dialogs);
        auto logger = std::make_unique<Logger>(false);
        logger->AddStream(new MemoryLog(log));
        controller->SetLogger(std::move(logger));
        return controller;
    }

    // Matches a whole line exactly; part of a line is not enough.
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    std::vector<std::string> Messages() const { return prompter.MessageTexts(); }

    // Declared first, so it is in place before the fixture's other members and goes away after
    // them.
    Gui::FakePrompterScope prompter;
    FakeView view;
    FakeDialogs dialogs;
    std::vector<std::string> log;
    std::string settingsPath;
};

}  // namespace ControllerTest
