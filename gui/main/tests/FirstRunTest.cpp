// "korvatel --run" on a copy of the 3D example as a new user would give it:
// the project's CRSs are brought into its geodetic file, a project that
// fails changes nothing on disk, and the secondary pass converts or warns.

#include "app/db/SQLite.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "gui/main/BatchRunController.h"
#include "gui/main/CommandLine.h"
#include "gui/main/tests/ExampleRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Gui::BatchRunController;

// Each test copies the example into the test folder and runs the project there, so the database
// and Output folder a run writes land in the copy and the source tree stays as it was. out and err
// hold the text of the latest Run alone, so a test has to look at them before it runs the next
// project.
class FirstRunTest : public TestSupport::FolderTest {
protected:
    void SetUp() override
    {
        // The base goes first, as CopyExample builds its paths under the folder that comes from
        // it.
        FolderTest::SetUp();
        // GTEST_SKIP in SetUp keeps the test body from running, so without the store the tests are
        // reported as skipped, not failed.
        if (!std::filesystem::exists(ProjectFixture::ReferenceStorePath()))
            GTEST_SKIP() << "no reference store";
    }

    // A copy of the 3D example in the named sub-folder, without what a run leaves.
    std::filesystem::path CopyExample(const std::string& name) const
    {
        // The name has to be new within the test: a recursive copy without an overwrite option
        // throws when a file is already there.
        const std::filesystem::path copy = folder / name;
        std::filesystem::copy(KORVATEL_SOURCE_DIR "/examples/survey3d", copy, std::filesystem::copy_options::recursive);
        // remove_all takes a missing path without an error, so this works whether or not someone
        // has run the example in the source tree. Leftovers would spoil the checks that a failed
        // run created no database and no Output.
        std::filesystem::remove_all(copy / "survey3d.db");
        std::filesystem::remove_all(copy / "Output");
        return copy;
    }
    static void SetKeys(const std::filesystem::path& project, const std::vector<std::pair<std::string, std::string>>& keys)
    {
        ExampleRunSupport::SetProjectKeys(project / "survey3d.kvprj", keys);
    }
    int Run(const std::filesystem::path& project)
    {
        // Without this the text of an earlier run would stay in front, and a count such as one
        // "Imported EPSG" line would cover two runs.
        out.str("");
        err.str("");
        Gui::CommandLineOptions options;
        options.run = true;
        options.projectPath = (project / "survey3d.kvprj").string();
        // A new controller for each call, so the second run of a project takes no controller state
        // from the first and depends on what lies on disk.
        BatchRunController controller(out, err, false);
        return controller.Run(options);
    }
    static std::string StoredRows(const std::filesystem::path& project)
    {
        // Opened read-only, so comparing two stores cannot alter either of them.
        DB::SQLite database((project / "survey3d.db").string(), DB::SQLite::ModeReadOnly);
        // Sorted by line type, line number and segment index, and no ids are selected, so two
        // databases with the same lines give the same text whatever ids their rows got.
        auto rows = database.Select("select l.type, l.num, l.name, s.E1, s.N1, s.E2, s.N2, s.fsp, s.lsp from "
                                    "preplot_line l join preplot_line_segment s on s.preplot_line_id = l.id "
                                    "order by l.type, l.num, s.idx");
        std::string text;
        // No result gives an empty text. Two empty stores would compare equal, so the caller first
        // checks that the text is not empty.
        if (!rows)
            return text;
        // The result already stands on its first row; a plain while on Next() would lose that row.
        do {
            for (int column = 0; column < 9; ++column)
                text += rows->GetText(column) + ",";
            text += "\n";
        } while (rows->Next());
        return text;
    }
    static std::vector<std::string> OutputFiles(const std::filesystem::path& project)
    {
        std::vector<std::string> names;
        // With the error code a missing folder gives an empty list where the other overload would
        // throw. The refused ED50 run relies on this, as it leaves no Version_1 folder to list.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(project / "Output" / "Version_1", error))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted before two runs are compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::size_t Occurrences(const std::string& text, const std::string& what)
    {
        std::size_t count = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }

    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(FirstRunTest, ProjectWithoutGeodeticFileImportsItsCRSAndRunsAsTheExample)
{
    const std::filesystem::path example = CopyExample("example");
    // The example's own geodetic file already holds the survey CRS, so this run must import
    // nothing. Its rows and files are the yardstick for the fresh copy.
    ASSERT_EQ(Run(example), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_EQ(out.str().find("Imported EPSG"), std::string::npos) << out.str();

    const std::filesystem::path fresh = CopyExample("fresh");
    std::filesystem::remove(fresh / "survey3d.gpf");
    ASSERT_EQ(Run(fresh), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_EQ(Occurrences(out.str(), "Imported EPSG CRS 32631 into the project's geodetic database\n"), 1u)
        << out.str();
    // Together with the check above: 32631 is the one CRS imported, and no second EPSG code comes
    // in with it.
    EXPECT_EQ(Occurrences(out.str(), "Imported EPSG"), 1u) << out.str();
    // WGS 84 / UTM zone 31N: the log names the transformation to WGS 84 as for any datum.
    EXPECT_EQ(Occurrences(out.str(), "Transformation to WGS 84 of WGS 84 (4326): none needed, the survey CRS is on "
                                     "WGS 84\n"),
              1u)
        << out.str();
    EXPECT_TRUE(std::filesystem::exists(fresh / "survey3d.gpf"));
    EXPECT_FALSE(StoredRows(fresh).empty());
    EXPECT_EQ(StoredRows(fresh), StoredRows(example));
    EXPECT_FALSE(OutputFiles(fresh).empty());
    EXPECT_EQ(OutputFiles(fresh), OutputFiles(example));

    // The second run finds the CRS in place.
    ASSERT_EQ(Run(fresh), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_EQ(out.str().find("Imported EPSG"), std::string::npos) << out.str();
}

TEST_F(FirstRunTest, ProjectThatFailsChangesNothingOnDisk)
{
    const std::filesystem::path unknown = CopyExample("unknown");
    std::filesystem::remove(unknown / "survey3d.gpf");
    SetKeys(unknown, {{"selected_crs_code", "999999"}});
    EXPECT_EQ(Run(unknown), Gui::ExitCode::RunFailed);
    // A user code: the text names the project's geodetic database, where it was looked for.
    EXPECT_EQ(err.str().rfind("korvatel: User code 999999 is not in the project's geodetic database (", 0), 0u)
        << err.str();
    EXPECT_NE(err.str().find("survey3d.gpf); user codes are not in the reference database"), std::string::npos)
        << err.str();
    EXPECT_NE(out.str().find("User code 999999 is not in the project's geodetic database"), std::string::npos)
        << out.str();
    // The copy started without a database and Output, and the geodetic file was removed above, so
    // a file found here was made by the failed run.
    for (const char* name : {"survey3d.db", "survey3d.gpf", "Output"})
        EXPECT_FALSE(std::filesystem::exists(unknown / name)) << name;

    const std::filesystem::path incomplete = CopyExample("incomplete");
    SetKeys(incomplete, {{"interval", "0"}});
    // Here the geodetic file stays in place, so its bytes are compared before and after the run
    // where the first case checks that none appears.
    const std::string before = TestSupport::ReadFile(incomplete / "survey3d.gpf");
    EXPECT_EQ(Run(incomplete), Gui::ExitCode::RunFailed);
    EXPECT_NE(out.str().find("Shotpoints: SP Interval must be a positive number"), std::string::npos) << out.str();
    EXPECT_EQ(TestSupport::ReadFile(incomplete / "survey3d.gpf"), before);
    EXPECT_FALSE(std::filesystem::exists(incomplete / "survey3d.db"));
    EXPECT_FALSE(std::filesystem::exists(incomplete / "Output"));
}

TEST_F(FirstRunTest, RunThatStoresNoLineFails)
{
    const std::filesystem::path project = CopyExample("nopolygon");
    // An empty path leaves the run without polygon nodes, below the three the log asks for, so no
    // line is stored.
    SetKeys(project, {{"polyfile_parms_data_file_path", ""}});
    EXPECT_EQ(Run(project), Gui::ExitCode::RunFailed);
    const std::string log = out.str();
    EXPECT_NE(log.find("Number of polygon nodes less than 3"), std::string::npos) << log;
    EXPECT_NE(log.find("Processing failed."), std::string::npos) << log;
    EXPECT_EQ(log.find("Processing finished."), std::string::npos) << log;
}

TEST_F(FirstRunTest, SecondaryCRSIsImportedAndConvertedOrTheRunRefused)
{
    const std::filesystem::path zone32 = CopyExample("zone32");
    SetKeys(zone32, {{"second_crs_active", "1"}, {"selected_crs_code_2", "32632"}, {"crs_id_2", "UTM32"}});
    ASSERT_EQ(Run(zone32), Gui::ExitCode::Success) << out.str() << err.str();
    // This copy keeps its geodetic file, which holds 32631 already, so the secondary CRS is the
    // one import expected.
    EXPECT_EQ(Occurrences(out.str(), "Imported EPSG CRS 32632 into the project's geodetic database\n"), 1u)
        << out.str();
    EXPECT_EQ(out.str().find("Unable to output secondary CRS"), std::string::npos) << out.str();
    const std::vector<std::string> files = OutputFiles(zone32);
    const auto secondary = std::count_if(files.begin(), files.end(), [](const std::string& name) {
        // The files of the secondary pass carry the crs_id_2 text in their names, which tells them
        // from those of the survey CRS.
        return name.find("UTM32") != std::string::npos;
    });
    EXPECT_GT(secondary, 0) << out.str();

    // ED50 / UTM zone 32N needs a transformation the project does not name:
    // the run that would deliver one set of two is refused before it starts.
    const std::filesystem::path ed50 = CopyExample("ed50");
    SetKeys(ed50, {{"second_crs_active", "1"}, {"selected_crs_code_2", "23032"}, {"crs_id_2", "ED50"}});
    ASSERT_EQ(Run(ed50), Gui::ExitCode::RunFailed) << out.str() << err.str();
    EXPECT_NE(out.str().find("Geodetic: Transformation: the secondary CRS 23032 cannot be reached from the survey "
                             "CRS 32631: Please select the transformation."),
              std::string::npos)
        << out.str();
    EXPECT_TRUE(OutputFiles(ed50).empty());
}

}  // namespace
