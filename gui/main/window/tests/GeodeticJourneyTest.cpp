// Journeys through the main window that touch the project's CRSs: the Geodetic
// page keeps what the surveyor set through every edit, save and run; a saved
// choice is in the project (and its CRSs in the project's geodetic file) before
// anything acts on it; the runs, window or batch, take the saved choice.

#include "gui/main/window/tests/MainWindowJourney.h"

#include <filesystem>
#include <string>

namespace {

class GeodeticJourneyTest : public Journey::MainWindowJourney {
protected:
    std::filesystem::path OutputFolder() const
    {
        return std::filesystem::path(ProjectPath()).parent_path() / "Output" / "Version_1";
    }
    std::filesystem::path OutputFile(const std::string& name) const { return OutputFolder() / name; }
};

TEST_F(GeodeticJourneyTest, RunButtonWritesTheSurveyCRSFilesAndStampsTheProjectFile)
{
    Start();
    ASSERT_EQ(SavedKey("GENERAL", "preplot_last_run_date"), "1899-12-30 00:00:00.000");
    EXPECT_EQ(RunFromButton(), Gui::RunOutcome::Succeeded);
    EXPECT_NE(LogText().find("Processing finished."), std::string::npos);
    for (const char* name : {"survey3d_UTM31_V1.P111", "survey3d_UTM31_V1.P190", "survey3d_UTM31_V1.txt"})
        EXPECT_GT(std::filesystem::file_size(OutputFile(name)), 0u) << name;
    // The run's time reached the file; the window shows the preplot as current.
    EXPECT_NE(SavedKey("GENERAL", "preplot_last_run_date"), "1899-12-30 00:00:00.000");
    EXPECT_EQ(Window().RunButton->property("imageIndex").toInt(), 0);
}

}  // namespace
