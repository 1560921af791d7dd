// "Application Options": the record shown and given back, the hidden rows, the
// folder chooser and the autostart entry.

#include "gui/main/setup/qt/TApplicationSettingsFrame.h"

#include "app/Registry.h"
#include "app/tests/TestSupport.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace {

using Gui::TApplicationSettingsFrame;

class TApplicationSettingsFrameTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        QtTestSupport::Application();
        FolderTest::SetUp();
        // Autostart entries belong under XDG_CONFIG_HOME, so pointing it into the scratch folder
        // keeps the tests away from the user's own settings.
        config = std::make_unique<TestSupport::ScopedEnvironment>("XDG_CONFIG_HOME", PathOf("config").c_str());
        panel = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the panel goes first and takes its frames with it, then the
        // environment is put back, and the scratch folder that it named goes last.
        panel.reset();
        config.reset();
        FolderTest::TearDown();
    }

    TApplicationSettingsFrame* Make(const App::ApplicationSettings& settings, bool showRunAtStartup = false,
                                    bool showUseAppDataPath = true)
    {
        // The panel is the parent and deletes the frame, so a test keeps the plain pointer and
        // must not delete it.
        return new TApplicationSettingsFrame(nullptr, "korvatel", showRunAtStartup, showUseAppDataPath, settings,
                                             panel.get());
    }

    Gui::FakePrompterScope prompter;
    std::unique_ptr<TestSupport::ScopedEnvironment> config;
    std::unique_ptr<QWidget> panel;
};

TEST_F(TApplicationSettingsFrameTest, ShowsTheRecordAndGivesBackTheEdits)
{
    App::ApplicationSettings settings;
    settings.DatabasesPath = "/data/Databases";
    // The number is the position in the list of choices: 4 is the last of the five entries,
    // "Never", and 0 is the first, "Always".
    settings.UpdateCheckFrequency = 4;
    TApplicationSettingsFrame* frame = Make(settings);
    EXPECT_EQ(frame->parentWidget(), panel.get());
    EXPECT_EQ(frame->ApplicationSettingsGroupBox->title(), "Application Options");
    EXPECT_EQ(frame->UpdateCheckFrequencySelection->currentText(), "Never");
    EXPECT_EQ(frame->UpdateCheckFrequencySelection->count(), 5);
    EXPECT_EQ(frame->DatabasesPath->text(), "/data/Databases");
    EXPECT_FALSE(frame->UseAppDataPath->isHidden());
    EXPECT_TRUE(frame->RunApplicationAtWindowsStartup->isHidden());

    frame->UpdateCheckFrequencySelection->setCurrentText("Always");
    // Typed by hand and returned unchecked: the settings form checks it.
    frame->DatabasesPath->setText("/nowhere/at/all");
    frame->UseAppDataPath->setChecked(true);
    // GetSettings reads the controls as they stand, so the edits need no further step to be taken
    // over.
    const App::ApplicationSettings edited = frame->GetSettings();
    EXPECT_EQ(edited.UpdateCheckFrequency, 0);
    EXPECT_EQ(edited.DatabasesPath, "/nowhere/at/all");
    EXPECT_TRUE(edited.UseAppDataPath);
    EXPECT_TRUE(edited.ShowDatabasesPath);
}

TEST_F(TApplicationSettingsFrameTest, HiddenRowsAreNotReturned)
{
    App::ApplicationSettings settings;
    // Set to true so that the false expected at the end can come only from the row being hidden.
    settings.UseAppDataPath = true;
    settings.ShowDatabasesPath = false;
    // The rows are hidden in two ways: the data path box by the last argument here, the databases
    // row by ShowDatabasesPath in the record.
    TApplicationSettingsFrame* frame = Make(settings, false, false);
    EXPECT_TRUE(frame->UseAppDataPath->isHidden());
    EXPECT_TRUE(frame->DatabasesPath->isHidden());
    EXPECT_TRUE(frame->DatabasesPathLabel->isHidden());
    EXPECT_TRUE(frame->BrowseDatabasesFolder->isHidden());
    EXPECT_FALSE(frame->GetSettings().UseAppDataPath);
}

TEST_F(TApplicationSettingsFrameTest, BrowseStartsInTheTypedFolderAndTakesTheChoice)
{
    App::ApplicationSettings settings;
    settings.DatabasesPath = folder.string();
    TApplicationSettingsFrame* frame = Make(settings);
    frame->BrowseDatabasesFolder->click();
    // ASSERT stops the test if no chooser was opened, as the next lines read its first entry.
    ASSERT_EQ(prompter.folderChoosers.size(), 1u);
    EXPECT_EQ(prompter.folderChoosers[0].title, "Select Databases Folder");
    EXPECT_EQ(prompter.folderChoosers[0].defaultFolder, folder.string());
    // No answer was given to the prompter for this first click, so the typed folder has to stay.
    EXPECT_EQ(frame->DatabasesPath->text().toStdString(), folder.string());
    prompter.folderAnswers = {PathOf("chosen")};
    // Calls the handler directly, with an answer waiting this time, and the box takes it.
    frame->BrowseDatabasesFolderClick();
    EXPECT_EQ(frame->DatabasesPath->text().toStdString(), PathOf("chosen"));
}

TEST_F(TApplicationSettingsFrameTest, RunAtStartupIsTheAutostartEntry)
{
    App::Registry registry;
    // The entry has to exist before the frame is made, because the new frame shows it as a ticked
    // box.
    ASSERT_TRUE(registry.SetRunAtStartup("korvatel", true)) << registry.GetErrorText();
    TApplicationSettingsFrame* frame = Make(App::ApplicationSettings(), true, false);
    EXPECT_FALSE(frame->RunApplicationAtWindowsStartup->isHidden());
    EXPECT_TRUE(frame->RunApplicationAtWindowsStartup->isChecked());
    frame->RunApplicationAtWindowsStartup->setChecked(false);
    // Called for its effect and not its result: it brings the autostart entry into line with the
    // box, removing it here and writing it again below.
    frame->GetSettings();
    EXPECT_FALSE(registry.IsRunAtStartup("korvatel"));
    frame->RunApplicationAtWindowsStartup->setChecked(true);
    frame->GetSettings();
    EXPECT_TRUE(registry.IsRunAtStartup("korvatel"));
}

}  // namespace
