/*
 * Checks that Settings reads its record from an ini file on construction, fills in defaults for
 * missing keys and saves when it is destroyed. Tests therefore put an object in a block of its own
 * and look at the file only after the closing brace has triggered the save. The fixture points
 * XDG_DATA_HOME into the test folder, which gives the default paths a known value. Two cases keep
 * several objects open on one file to pin down how their saves combine.
 */
#include "domain/project/data/Settings.h"

#include "app/DateTime.h"
#include "app/IniSettings.h"
#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using App::Settings;

namespace {

class SettingsTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        // The base class must run first, because the folder it provides is used in the next line.
        FolderTest::SetUp();
        dataHome = std::make_unique<TestSupport::ScopedEnvironment>("XDG_DATA_HOME", (folder / "data").c_str());
    }
    void TearDown() override
    {
        // The override ends before the base class tears down, the reverse of the order in SetUp.
        dataHome.reset();
        FolderTest::TearDown();
    }

    std::string IniPath() const { return PathOf("config/korvatel.ini"); }
    // The stored text of a key, or "<absent>".
    std::string Stored(const std::string& section, const std::string& key) const
    {
        // Opens the file anew on each call, so the result reflects what is on disk and not the
        // state of a live Settings object. The marker tells a missing key from one stored with an
        // empty value.
        App::IniSettings ini(IniPath(), true);
        return ini.ReadString(section, key, "<absent>");
    }

    std::unique_ptr<TestSupport::ScopedEnvironment> dataHome;
};

}  // namespace

TEST_F(SettingsTest, FirstUseWritesEveryKeyWithItsDefault)
{
    // Taken before loading, so that the default of LastUpdateCheck, the current time, has a lower
    // bound to be compared with.
    const double before = App::Now();
    {
        Settings settings(IniPath());
        EXPECT_TRUE(settings.IsOk());
        EXPECT_GE(settings.settings.LastUpdateCheck, before - 1e-6);  // the moment of loading
    }
    const std::string data = (folder / "data").string();
    // Pairs of section and key with the exact text expected in the file: booleans as 0 or 1,
    // colours as 0x and eight hex digits, and an empty list as a _Count of 0. LastUpdateCheck
    // varies from run to run and is checked separately below.
    const std::map<std::pair<std::string, std::string>, std::string> expected = {
        {{"APPLICATION", "DatabasesPath"}, data + "/korvatel/Databases"},
        {{"APPLICATION", "UpdateCheckFrequency"}, "3"},
        {{"APPLICATION", "UseAppDataPath"}, "0"},
        {{"APPLICATION", "CurrentProject"}, ""},
        {{"APPLICATION", "RecentProjects_Count"}, "0"},
        {{"APPLICATION", "CompanyName"}, ""},
        {{"APPLICATION", "MasterProjectsDir"}, data + "/korvatel/Projects"},
        {{"APPLICATION", "TemplatesDir"}, data + "/korvatel/Templates"},
        {{"APPLICATION", "MultiuserMode"}, "0"},
        {{"APPLICATION", "MultiuserDBDir"}, ""},
        {{"APPLICATION", "CurrentUser"}, ""},
        {{"WINDOW", "PlotShowing"}, "1"},
        {{"WINDOW", "LogShowing"}, "1"},
        {{"PLOT", "colour_background"}, "0x00000000"},
        {{"PLOT", "colour_bin_grid"}, "0x00808080"},
        {{"PLOT", "colour_sail_lines"}, "0x0000FF00"},
        {{"PLOT", "colour_cmp_lines"}, "0x00008000"},
        {{"PLOT", "colour_rx_lines"}, "0x00008000"},
        {{"PLOT", "colour_polygon"}, "0x00FFFF00"},
        {{"PLOT", "colour_adj_polygon"}, "0x00FF0000"},
        {{"PLOT", "colour_ff_polygon"}, "0x00008CFF"},
        {{"PLOT", "colour_coastlines"}, "0x0084C1FF"},
        {{"PLOT", "custom_colours_Count"}, "0"},
        {{"PLOT", "layers_panel_width"}, "200"},
        {{"ONLINE", "UploadHost"}, ""},
        {{"ONLINE", "UploadUser"}, ""},
        {{"ONLINE", "UploadHostKey"}, ""},
        {{"ONLINE", "SupportEmail"}, ""},
        {{"ONLINE", "WebAddress"}, ""},
        {{"ONLINE", "UpdateSite"}, ""},
        {{"ONLINE", "UpdateCheckAddress"}, ""},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(Stored(key.first, key.second), value) << key.first << " " << key.second;
    EXPECT_NE(Stored("APPLICATION", "LastUpdateCheck"), "<absent>");
    // ShowDatabasesPath lives in the record only and gets no key, even on the first save.
    EXPECT_EQ(Stored("APPLICATION", "ShowDatabasesPath"), "<absent>");

    App::IniSettings ini(IniPath(), true);
    // The vectors are compared element by element, so the order of sections and keys counts too,
    // not just their presence.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"APPLICATION", "WINDOW", "PLOT", "ONLINE"}));
    EXPECT_EQ(ini.ReadKeys("WINDOW"), (std::vector<std::string>{"PlotShowing", "LogShowing"}));
}

TEST_F(SettingsTest, ConstructedRecordDiffersFromOneLoadedFromAnEmptyFile)
{
    // A plain record touches no file or environment, so its paths are empty and its time is 0. The
    // path and time defaults come only with loading, as the second half of the test shows.
    const KorvatelSettings constructed;
    EXPECT_EQ(constructed.DatabasesPath, "");
    EXPECT_EQ(constructed.MasterProjectsDir, "");
    EXPECT_EQ(constructed.LastUpdateCheck, 0.0);
    EXPECT_TRUE(constructed.ShowDatabasesPath);
    EXPECT_EQ(constructed.PlotOptions.ReceiverLinesColour, constructed.PlotOptions.CMPLinesColour);
    EXPECT_EQ(constructed.PlotOptions, PlotOptions());

    Settings loaded(IniPath());
    EXPECT_NE(loaded.settings.DatabasesPath, "");
    EXPECT_GT(loaded.settings.LastUpdateCheck, 0.0);
    EXPECT_TRUE(loaded.settings.ShowDatabasesPath);
}

TEST_F(SettingsTest, ValuesRoundTripAndListsShrink)
{
    {
        Settings settings(IniPath());
        // Five entries, so that the later cut to two leaves the keys _2, _3 and _4 to be removed
        // from the file.
        settings.settings.RecentProjects = {"/p/a.kvprj", "/p/b.kvprj", "/p/c.kvprj", "/p/d.kvprj", "/p/e.kvprj"};
        settings.settings.MultiuserMode = true;
        settings.settings.MultiuserDBDir = "/shared/multi";
        settings.settings.LastUpdateCheck = 45000.5;
        settings.settings.ShowDatabasesPath = false;
        settings.settings.PlotOptions.CoastlinesColour = 0x00123456;
        settings.settings.PlotOptions.CustomColours = {"ColorA=FFFFFF"};
        settings.settings.PlotOptions.LayersPanelWidth = 260;
        settings.settings.UploadHost = "upload.example.org";
        settings.settings.UploadUser = "support";
        settings.settings.UploadHostKey = "nThbg6kXUpJWGl7E1IGOCspRomTxdCARLviKw6E5SY8";
        settings.settings.SupportEmail = "support@example.org";
        settings.settings.WebAddress = "https://www.example.org";
        settings.settings.UpdateSite = "https://updates.example.org";
        settings.settings.UpdateCheckAddress = "https://www.example.org/alive";
    }
    {
        // A new object on the same path can know these values only from the file, which the first
        // object's destructor wrote.
        Settings settings(IniPath());
        EXPECT_EQ(settings.settings.RecentProjects.size(), 5u);
        EXPECT_TRUE(settings.settings.MultiuserMode);
        EXPECT_EQ(settings.settings.MultiuserDBDir, "/shared/multi");
        EXPECT_DOUBLE_EQ(settings.settings.LastUpdateCheck, 45000.5);
        EXPECT_TRUE(settings.settings.ShowDatabasesPath);  // never stored
        EXPECT_EQ(settings.settings.PlotOptions.CoastlinesColour, 0x00123456);
        EXPECT_EQ(settings.settings.PlotOptions.CustomColours, std::vector<std::string>{"ColorA=FFFFFF"});
        EXPECT_EQ(settings.settings.PlotOptions.LayersPanelWidth, 260);
        EXPECT_EQ(settings.settings.UploadHost, "upload.example.org");
        EXPECT_EQ(settings.settings.UploadUser, "support");
        EXPECT_EQ(settings.settings.UploadHostKey, "nThbg6kXUpJWGl7E1IGOCspRomTxdCARLviKw6E5SY8");
        EXPECT_EQ(settings.settings.SupportEmail, "support@example.org");
        EXPECT_EQ(settings.settings.WebAddress, "https://www.example.org");
        EXPECT_EQ(settings.settings.UpdateSite, "https://updates.example.org");
        EXPECT_EQ(settings.settings.UpdateCheckAddress, "https://www.example.org/alive");
        // Saved at the end of this block. Writing just the two remaining entries would leave the
        // old _2 to _4 behind, and a reader that accepts gaps in the numbering would bring them
        // back.
        settings.settings.RecentProjects.resize(2);
    }
    EXPECT_EQ(Stored("APPLICATION", "RecentProjects_Count"), "2");
    EXPECT_EQ(Stored("APPLICATION", "RecentProjects_1"), "/p/b.kvprj");
    EXPECT_EQ(Stored("APPLICATION", "RecentProjects_2"), "<absent>");
    EXPECT_EQ(Stored("APPLICATION", "RecentProjects_4"), "<absent>");
}

TEST_F(SettingsTest, ReadsListWithoutCountAndColoursInHex)
{
    std::filesystem::create_directories(folder / "config");
    // Written before the Settings object exists, since the file is read in its constructor. The
    // list has no _Count key and jumps from index 1 to 5; the entries found are closed up in index
    // order, so _5 becomes the third element.
    TestSupport::WriteFile(IniPath(), "[APPLICATION]\nRecentProjects_0=/p/a.kvprj\nRecentProjects_1=/p/b.kvprj\n"
                                      "RecentProjects_5=/p/f.kvprj\n[PLOT]\ncolour_bin_grid=0x00808080\n"
                                      "colour_polygon=0x0000FFFF\n");
    Settings settings(IniPath());
    EXPECT_EQ(settings.settings.RecentProjects,
              (std::vector<std::string>{"/p/a.kvprj", "/p/b.kvprj", "/p/f.kvprj"}));
    EXPECT_EQ(settings.settings.PlotOptions.BinGridColour, 0x808080);
    EXPECT_EQ(settings.settings.PlotOptions.PolygonColour, 0x0000FFFF);
    EXPECT_EQ(settings.settings.PlotOptions.SailLinesColour, 0x0000FF00);  // absent: the default
}

TEST_F(SettingsTest, TwoOpenObjectsKeepEachOthersChanges)
{
    {
        // Both objects load the same file before either changes anything, so each holds outdated
        // values for the fields the other one changes.
        Settings first(IniPath());
        Settings second(IniPath());
        first.settings.CompanyName = "Vorn";
        second.settings.CurrentUser = "anna";
        second.settings.PlotShowing = false;
        {
            // Saves TemplatesDir while the two outer objects are still open with the old value.
            // Their later saves must leave it alone, which works only if a save writes just the
            // fields its own object has changed since loading.
            Settings third(IniPath());
            third.settings.TemplatesDir = "/t";
        }
    }  // second saves, then first, which still holds the old CurrentUser and PlotShowing
    Settings check(IniPath());
    EXPECT_EQ(check.settings.CompanyName, "Vorn");
    EXPECT_EQ(check.settings.CurrentUser, "anna");
    EXPECT_FALSE(check.settings.PlotShowing);
    EXPECT_EQ(check.settings.TemplatesDir, "/t");
}

TEST_F(SettingsTest, SameKeyChangedByTwoObjectsTakesTheLastSave)
{
    {
        // Locals are destroyed in reverse order of declaration, so first saves last and its value
        // wins. Swapping the two declarations would reverse the expected result.
        Settings first(IniPath());
        Settings second(IniPath());
        first.settings.CompanyName = "First";
        second.settings.CompanyName = "Second";
        // Puts "Second" into the file explicitly, so the save by first has a newer value to
        // overwrite.
        second.Save();
    }  // first is destroyed after second
    Settings check(IniPath());
    EXPECT_EQ(check.settings.CompanyName, "First");
}

TEST_F(SettingsTest, UnwritableFileKeepsDefaultsAndWritesNothing)
{
    // A regular file in the place of a parent folder makes the path unusable whatever rights the
    // user has, which permission bits would not guarantee for root.
    TestSupport::WriteFile(folder / "blocker", "a file where a folder should be");
    const std::string path = PathOf("blocker/korvatel.ini");
    {
        Settings settings(path);
        // The failure is reported through IsOk and the error text, and the record is still filled
        // with usable defaults.
        EXPECT_FALSE(settings.IsOk());
        EXPECT_FALSE(settings.GetErrorText().empty());
        EXPECT_EQ(settings.settings.UpdateCheckFrequency, 3);
        // Gives the destructor a change to save, so the failing save path is exercised too; it
        // must not throw.
        settings.settings.CompanyName = "Vorn";
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "blocker"));
}
