// "Options": the multi-user option's rule, the folder checks of OK in their order
// with the form kept open, Cancel without checks, the folder choosers and the
// values stored into the settings.

#include "gui/main/admin/qt/SettingsForm.h"

#include "app/FileUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/Settings.h"
#include "gui/common/qt/tests/QtTestSupport.h"
#include "gui/common/tests/FakePrompter.h"
#include "gui/main/setup/qt/TApplicationSettingsFrame.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Gui::TSettingsForm;

// Fixture for the Options form. SetUp builds settings whose folders exist, so OK passes with them
// as they are, and each test breaks or edits just what it is about, either in settings before the
// form is built or in the form's widgets after. Message boxes and folder choosers go to the fake
// prompter, which records them, so a test can click a button and then read what was asked. Forms
// are driven without a modal loop except through Gui::ShowSettings, which blocks until the form
// closes.
class SettingsFormTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made, so this comes before
        // everything else.
        QtTestSupport::Application();
        FolderTest::SetUp();
        // The per-user settings folder is looked up through this variable. Pointing it into the
        // scratch folder keeps the tests off the real settings of whoever runs them.
        config = std::make_unique<TestSupport::ScopedEnvironment>("XDG_CONFIG_HOME", PathOf("config").c_str());
        // These are the folders that OK looks for. A test gets a failing check by naming one that
        // is not made here, such as "no-databases".
        for (const char* name : {"databases", "projects", "templates", "shared"})
            std::filesystem::create_directories(PathOf(name));
        settings.DatabasesPath = PathOf("databases");
        // The value 2 is the entry "Every Week" in the frequency box, and index 0 is stored as 0.
        settings.UpdateCheckFrequency = 2;
        settings.MasterProjectsDir = PathOf("projects");
        settings.TemplatesDir = PathOf("templates");
        settings.MultiuserMode = true;
        settings.MultiuserDBDir = PathOf("shared");
        settings.CurrentUser = "ann";
    }
    void TearDown() override
    {
        // The override goes before the folder it points into, the reverse of SetUp.
        config.reset();
        FolderTest::TearDown();
    }

    // Asks isHidden and not isVisible, because most forms here are never shown and isVisible is
    // false for a child of an unshown window. The answer is true only when the edit, its label and
    // its button are all shown.
    static bool FolderRowShown(const TSettingsForm& form)
    {
        return !form.MultiuserDBDir->isHidden() && !form.MultiuserDBDirLabel->isHidden() &&
               !form.BrowseMultiuserDBDirButton->isHidden();
    }

    Gui::FakePrompterScope prompter;
    std::unique_ptr<TestSupport::ScopedEnvironment> config;
    KorvatelSettings settings;
};

TEST_F(SettingsFormTest, ShowsTheSettingsInTheirPlaces)
{
    // The second argument tells whether multiuser mode may be switched off; false stands for an
    // open multiuser project.
    TSettingsForm form(nullptr, true, settings);
    EXPECT_EQ(form.windowTitle(), "Options");
    EXPECT_EQ(form.minimumSize(), QSize(684, 523));
    EXPECT_EQ(form.ApplicationSettingsFrame->parentWidget(), form.ApplicationSettingsPanel);
    EXPECT_EQ(form.ApplicationSettingsFrame->DatabasesPath->text().toStdString(), PathOf("databases"));
    EXPECT_EQ(form.ApplicationSettingsFrame->UpdateCheckFrequencySelection->currentText(), "Every Week");
    EXPECT_FALSE(form.ApplicationSettingsFrame->UseAppDataPath->isHidden());
    EXPECT_TRUE(form.ApplicationSettingsFrame->RunApplicationAtWindowsStartup->isHidden());
    EXPECT_EQ(form.MasterProjectDir->text().toStdString(), PathOf("projects"));
    EXPECT_EQ(form.TemplatesDir->text().toStdString(), PathOf("templates"));
    EXPECT_TRUE(form.MultiuserMode->isChecked());
    EXPECT_EQ(form.MultiuserMode->text(), "Enable multiuser features");
    EXPECT_TRUE(FolderRowShown(form));
    // The form takes its values when it is built, so the changed setting needs a second form to
    // show.
    settings.MultiuserMode = false;
    TSettingsForm single(nullptr, true, settings);
    EXPECT_FALSE(FolderRowShown(single));
}

// The box showed the key, not the place: a settings file in the user's folder
// whose key says "beside the program" (copied there from a portable copy).
TEST_F(SettingsFormTest, TheSettingsFileBoxShowsWhereTheFileIsAndOkLeavesItThere)
{
    // The form looks in the korvatel folder below XDG_CONFIG_HOME, so this is the per-user place
    // of the file.
    const std::string file = PathOf("config/korvatel/korvatel.ini");
    {
        App::Settings stored(file);
        stored.settings = settings;
        stored.settings.UseAppDataPath = false;
        ASSERT_TRUE(stored.Save());
    }
    // Key and place now disagree: the key is false while the file lies in the per-user folder. A
    // checked box can therefore come only from the place.
    settings.UseAppDataPath = false;
    TSettingsForm form(nullptr, true, settings);
    form.show();
    EXPECT_TRUE(form.ApplicationSettingsFrame->UseAppDataPath->isChecked());
    form.OKBtn->click();
    EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{});
    EXPECT_TRUE(form.WasAccepted());
    EXPECT_TRUE(form.GetValues().Application.UseAppDataPath);
    // Nothing moved: the file is where it was (the form's placement written into it).
    EXPECT_EQ(App::Settings(file).settings.CurrentUser, "ann");
    // Had OK followed the key, a file would now lie beside the program.
    EXPECT_FALSE(std::filesystem::exists(Utils::CombinePath(Utils::GetProgramFolder(), "korvatel.ini")));
}

TEST_F(SettingsFormTest, MultiuserModeStaysOnWhileAMultiuserProjectIsOpen)
{
    TSettingsForm form(nullptr, false, settings);
    // The click first unchecks the box, as with any check box; the form then has to check it again
    // and keep the folder row shown, with one warning.
    form.MultiuserMode->click();
    EXPECT_TRUE(form.MultiuserMode->isChecked());
    EXPECT_TRUE(FolderRowShown(form));
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"You cannot switch off multiuser mode while you have a multiuser project open."});
    EXPECT_EQ(prompter.messages[0].kind, Gui::MessageWarning);
}

TEST_F(SettingsFormTest, MultiuserModeSwitchedOffHidesTheFolderWhichIsThenNotChecked)
{
    TSettingsForm form(nullptr, true, settings);
    // Shown first, so that the isVisible check after OK proves that OK closed the form.
    form.show();
    form.MultiuserMode->click();
    EXPECT_FALSE(form.MultiuserMode->isChecked());
    EXPECT_FALSE(FolderRowShown(form));
    // This folder does not exist and would give an error if it were checked. With the mode off OK
    // accepts it, and GetValues still returns the text, so the path is kept for when the mode is
    // switched on again.
    form.MultiuserDBDir->setText(QString::fromStdString(PathOf("gone")));
    form.OKBtn->click();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.WasAccepted());
    const Gui::SettingsFormValues values = form.GetValues();
    EXPECT_FALSE(values.MultiuserMode);
    EXPECT_EQ(values.MultiuserDBDir, PathOf("gone"));
}

TEST_F(SettingsFormTest, OkShowsEachFailedCheckInOrderAndKeepsTheFormOpenWithItsEdits)
{
    // The per-user settings folder cannot be made below a plain file.
    TestSupport::WriteFile(folder / "file", "");
    // Covers the fixture's override until the test body ends, which is before TearDown resets that
    // one.
    const TestSupport::ScopedEnvironment badConfig("XDG_CONFIG_HOME", PathOf("file/config").c_str());
    settings.DatabasesPath = PathOf("no-databases");
    // An empty path fails the check as a missing folder does; its message just ends after the
    // blank line.
    settings.TemplatesDir.clear();
    settings.MultiuserDBDir = PathOf("no-shared");
    TSettingsForm form(nullptr, false, settings);
    form.show();
    // Asking for the per-user place makes OK try to write below "file/config", which is what
    // produces the second message.
    form.ApplicationSettingsFrame->UseAppDataPath->setChecked(true);
    // The master project folder is missing too, yet no message names it: five bad values give four
    // messages.
    form.MasterProjectDir->setText(QString::fromStdString(PathOf("no-projects")));
    form.OKBtn->click();
    // OK does not stop at the first failure. It reports databases, settings file, templates and
    // multiuser folder in that order, each in a box of its own.
    EXPECT_EQ(prompter.MessageTexts(),
              (std::vector<std::string>{"Unable to find databases folder:\n\n" + PathOf("no-databases"),
                                        "Unable to write the settings file to\n\n" + PathOf("file/config") +
                                            "/korvatel\n\nThe settings file stays where it is.",
                                        "Unable to find project templates folder:\n\n",
                                        "Unable to find multiuser database folder:\n\n" + PathOf("no-shared")}));
    for (const Gui::FakePrompter::Message& message : prompter.messages)
        EXPECT_EQ(message.kind, Gui::MessageError);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.MasterProjectDir->text().toStdString(), PathOf("no-projects"));
    EXPECT_TRUE(form.ApplicationSettingsFrame->UseAppDataPath->isChecked());
    // The close box runs the checks again after OK; Cancel closes without them.
    prompter.messages.clear();
    // With the edits still wrong, close() is refused, so the form stays visible and the same four
    // messages come again.
    form.close();
    EXPECT_EQ(prompter.messages.size(), 4u);
    EXPECT_TRUE(form.isVisible());
    prompter.messages.clear();
    form.CancelBtn->click();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.WasAccepted());
}

TEST_F(SettingsFormTest, CancelChecksNothing)
{
    // Both values would stop OK, so an empty message list shows that Cancel skipped the checks.
    settings.DatabasesPath = PathOf("no-databases");
    settings.TemplatesDir.clear();
    TSettingsForm form(nullptr, true, settings);
    form.show();
    form.CancelBtn->click();
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.WasAccepted());
}

TEST_F(SettingsFormTest, BrowseButtonsChooseFoldersWithTheirTitles)
{
    TSettingsForm form(nullptr, true, settings);
    // The answers are used up in the order of the clicks: "a" for projects, "b" for templates, "c"
    // for the multiuser folder. None of them exists, as choosing a folder only fills in the edit.
    prompter.folderAnswers = {PathOf("a"), PathOf("b"), PathOf("c")};
    form.BrowseMasterProjectDirButton->click();
    form.BrowseTemplatesDirButton->click();
    form.BrowseMultiuserDBDirButton->click();
    // Must stop the test when it fails, since the lines below index the list up to 2.
    ASSERT_EQ(prompter.folderChoosers.size(), 3u);
    EXPECT_EQ(prompter.folderChoosers[0].title, "Select Master Project Folder");
    // The chooser starts from the folder that the form shows at that moment.
    EXPECT_EQ(prompter.folderChoosers[0].defaultFolder, PathOf("projects"));
    EXPECT_EQ(prompter.folderChoosers[1].title, "Select Project Templates Folder");
    EXPECT_EQ(prompter.folderChoosers[1].defaultFolder, PathOf("templates"));
    EXPECT_EQ(prompter.folderChoosers[2].title, "Select Multiuser Database Folder");
    EXPECT_EQ(prompter.folderChoosers[2].defaultFolder, PathOf("shared"));
    EXPECT_EQ(form.MasterProjectDir->text().toStdString(), PathOf("a"));
    EXPECT_EQ(form.TemplatesDir->text().toStdString(), PathOf("b"));
    EXPECT_EQ(form.MultiuserDBDir->text().toStdString(), PathOf("c"));
}

TEST_F(SettingsFormTest, StoreSettingsCopiesTheEditsAndKeepsTheOtherFields)
{
    TSettingsForm form(nullptr, true, settings);
    form.ApplicationSettingsFrame->UpdateCheckFrequencySelection->setCurrentIndex(0);
    form.TemplatesDir->setText(QString::fromStdString(PathOf("projects")));
    form.MultiuserMode->click();
    App::Settings stored(PathOf("korvatel.ini"));
    // The form was built with the user "ann" and the target holds "bob". Finding "bob" afterwards
    // proves that StoreSettings leaves alone the fields that the form does not edit.
    stored.settings.CurrentUser = "bob";
    stored.settings.CompanyName = "Vorn";
    form.StoreSettings(stored);
    EXPECT_EQ(stored.settings.UpdateCheckFrequency, 0);
    EXPECT_EQ(stored.settings.DatabasesPath, PathOf("databases"));
    EXPECT_EQ(stored.settings.TemplatesDir, PathOf("projects"));
    EXPECT_EQ(stored.settings.MasterProjectsDir, PathOf("projects"));
    EXPECT_FALSE(stored.settings.MultiuserMode);
    // Switching the mode off does not clear the folder.
    EXPECT_EQ(stored.settings.MultiuserDBDir, PathOf("shared"));
    EXPECT_EQ(stored.settings.CurrentUser, "bob");
    EXPECT_EQ(stored.settings.CompanyName, "Vorn");
}

TEST_F(SettingsFormTest, ShowSettingsAnswersTheValuesOfOk)
{
    // Set up before the call, because ShowSettings does not return until the form is closed. The
    // ASSERT inside leaves only the lambda, not the test.
    QtTestSupport::WhenModal([&](QWidget* modal) {
        auto* form = dynamic_cast<TSettingsForm*>(modal);
        ASSERT_NE(form, nullptr);
        form->MasterProjectDir->setText(QString::fromStdString(PathOf("databases")));
        form->OKBtn->click();
    });
    Gui::SettingsFormValues values;
    ASSERT_TRUE(Gui::ShowSettings(nullptr, settings, true, values));
    EXPECT_EQ(values.MasterProjectsDir, PathOf("databases"));
    // Not edited in the form, so it comes back as it went in.
    EXPECT_EQ(values.Application.UpdateCheckFrequency, 2);

    // The first watch served the first form, so the second call needs its own. Cancel makes
    // ShowSettings answer false.
    QtTestSupport::WhenModal([&](QWidget* modal) { dynamic_cast<TSettingsForm*>(modal)->CancelBtn->click(); });
    EXPECT_FALSE(Gui::ShowSettings(nullptr, settings, true, values));
}

}  // namespace
