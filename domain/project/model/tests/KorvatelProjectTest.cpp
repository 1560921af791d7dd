/*
 * Checks the answers a project model derives from its plain fields, without reading or writing a
 * project file. Each test starts from a default-built KorvatelProject, sets the few fields in
 * question and asks the model for the result. The field general.survey_type steers the survey-type
 * tests, the list of input files and the choice of the main input block, while path is the root of
 * every default folder and file name. Two tests at the end pin down which fields count as an edit,
 * both for the whole project and for the plot layer flags, which are compared apart from it.
 */
#include "domain/project/model/KorvatelProject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Domain::KorvatelProject;
namespace SurveyType = Domain::SurveyType;

// Pins the state that the other tests build on. The project counts as final here because
// current_version and final_version are both 1; the folder test below raises only current_version
// to 3 and gets the opposite answer.
TEST(KorvatelProject, NewProjectIsVersionOneFinalAnd3D)
{
    const KorvatelProject project;
    EXPECT_EQ(project.current_version, 1);
    EXPECT_EQ(project.max_version, 1);
    EXPECT_EQ(project.final_version, 1);
    // The argument picks the short form of the label: false gives "Version 1", true gives "V1".
    EXPECT_EQ(project.GetVersionLabel(false), "Version 1");
    EXPECT_EQ(project.GetVersionLabel(true), "V1");
    EXPECT_TRUE(project.IsFinalVersion());
    EXPECT_TRUE(project.GetProjectName().empty());
    EXPECT_TRUE(project.IsStreamer3D());
    EXPECT_TRUE(project.HasFullFoldPolygon());
    EXPECT_FALSE(project.Is2DGeometry());
}

// One row per survey type: the answers of every survey-type test.
struct SurveyTypeRow {
    // A plain int, so that a row can also hold numbers that belong to no survey type, such as 7
    // and -1.
    int type;
    // The rows fill these flags by position, so their order must match the column heading of the
    // table below. Two swapped flags would still compile and would only show up as wrong
    // expectations.
    bool is2DGeometry, hasSailLines, hasCMPLines, usesBinGrid, hasSurveyPolygon, isStreamer3D, usesStreamers,
        usesExclusionPolygons, hasFullFoldPolygon, hasFullFoldExclusionPolygons, is2D, isOBN, isNodeSurvey,
        is3DSegmented, isSpiral, isCircle, isCoil, isCurvedSurvey;
};

// Runs every survey-type question against every row and compares the answers for equality, so a
// wrong "yes" fails as surely as a wrong "no". A new survey type needs a row here, and a new
// question needs a field, a column and a check in the loop.
TEST(KorvatelProject, SurveyTypeTestsFollowTheMatrix)
{
    constexpr bool x = true, o = false;
    // The last two rows matter as much as the named types: an unknown number must answer no to
    // everything. A test written as "anything that is not 3D is 2D" would pass the named 3D rows
    // and fail for 7 and -1. Note also that 2D uses exclusion polygons without having a survey
    // polygon, and that only plain 3D has the two full-fold answers.
    const std::vector<SurveyTypeRow> rows{
        //        2DGeo sail cmp  bin  poly  s3D  strm excl ff   ffx  2D   OBN  node seg  spi  cir  coil curved
        {SurveyType::ThreeD, o, x, x, x, x, x, x, x, x, x, o, o, o, o, o, o, o, o},
        {SurveyType::TwoD, x, o, o, o, o, o, o, x, o, o, x, o, o, o, o, o, o, o},
        {SurveyType::OBN, o, x, x, x, x, o, o, o, o, o, o, x, x, o, o, o, o, o},
        {SurveyType::ThreeDSegmented, o, x, x, x, x, x, x, x, o, o, o, o, o, x, o, o, o, o},
        {SurveyType::Spiral, x, o, o, o, o, o, o, o, o, o, o, o, o, o, x, o, o, x},
        {SurveyType::Circle, x, o, o, o, o, o, o, o, o, o, o, o, o, o, o, x, o, x},
        {SurveyType::Coil, x, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, x, x},
        {7, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o},
        {-1, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o, o},
    };
    for (const SurveyTypeRow& row : rows) {
        // Adds the survey type to each failure message, since all rows share the same check lines.
        SCOPED_TRACE("survey type " + std::to_string(row.type));
        KorvatelProject p;
        p.general.survey_type = row.type;
        EXPECT_EQ(p.Is2DGeometry(), row.is2DGeometry);
        EXPECT_EQ(p.HasSailLines(), row.hasSailLines);
        EXPECT_EQ(p.HasCMPLines(), row.hasCMPLines);
        EXPECT_EQ(p.UsesBinGrid(), row.usesBinGrid);
        EXPECT_EQ(p.HasSurveyPolygon(), row.hasSurveyPolygon);
        EXPECT_EQ(p.IsStreamer3D(), row.isStreamer3D);
        EXPECT_EQ(p.UsesStreamers(), row.usesStreamers);
        EXPECT_EQ(p.UsesExclusionPolygons(), row.usesExclusionPolygons);
        EXPECT_EQ(p.HasFullFoldPolygon(), row.hasFullFoldPolygon);
        EXPECT_EQ(p.HasFullFoldExclusionPolygons(), row.hasFullFoldExclusionPolygons);
        EXPECT_EQ(p.Is2D(), row.is2D);
        EXPECT_EQ(p.IsOBN(), row.isOBN);
        EXPECT_EQ(p.IsNodeSurvey(), row.isNodeSurvey);
        EXPECT_EQ(p.Is3DSegmented(), row.is3DSegmented);
        EXPECT_EQ(p.IsSpiral(), row.isSpiral);
        EXPECT_EQ(p.IsCircle(), row.isCircle);
        EXPECT_EQ(p.IsCoil(), row.isCoil);
        EXPECT_EQ(p.IsCurvedSurvey(), row.isCurvedSurvey);
        // Asked before the flag is set, so this covers the flag being off for every type.
        EXPECT_FALSE(p.Is4DBaseSurvey());
        // The flag alone is not enough: the answer turns true only together with plain 3D. A
        // segmented 3D project with the flag set still answers no.
        p.general.is_4d_base = true;
        EXPECT_EQ(p.Is4DBaseSurvey(), row.type == SurveyType::ThreeD);
    }
}

// The project name is the file name without folder and extension, and the database and .gpf file
// reuse it in the same folder. The folder and the file are both called North here, so the name
// check alone does not tell which of them was used.
TEST(KorvatelProject, DerivesFoldersAndFilesFromTheProjectPath)
{
    KorvatelProject project;
    project.path = "/surveys/North/North.kvprj";
    // final_version stays at 1, which is why the last check of this block expects a version that
    // is not final.
    project.current_version = 3;
    EXPECT_EQ(project.GetProjectName(), "North");
    EXPECT_EQ(project.GetVersionTitle(false), "North Version 3");
    EXPECT_EQ(project.GetVersionTitle(true), "North V3");
    EXPECT_EQ(project.GetProjectDir(), "/surveys/North");
    EXPECT_EQ(project.GetInputDir(), "/surveys/North/Input");
    EXPECT_EQ(project.GetOutputDir(), "/surveys/North/Output");
    EXPECT_EQ(project.GetVersionOutputDir(), "/surveys/North/Output/Version_3");
    EXPECT_EQ(project.GetReportsDir(), "/surveys/North/Reports");
    EXPECT_EQ(project.GetUploadDir(), "/surveys/North/Upload");
    EXPECT_EQ(project.GetPreplotDBPath(), "/surveys/North/North.db");
    EXPECT_EQ(project.GetGeodeticFilePath(), "/surveys/North/North.gpf");
    EXPECT_FALSE(project.IsFinalVersion());

    // A set output folder replaces the derived "<project folder>/Output" as a whole, while the
    // version folder is still added below it.
    project.output.output_folder = "/data/out";
    EXPECT_EQ(project.GetOutputDir(), "/data/out");
    // The version comes from the argument, not from the project: the open version is 3 and the
    // folder asked for is Version_4.
    EXPECT_EQ(project.GetOutputDirOfVersion(4), "/data/out/Version_4");
}

// The base name is a full path without extension: the version's output folder, then root, CRS id
// and version joined by underscores. A relative project path stays relative, so "F/North.kvprj"
// leads to "F/Output/Version_2/...".
TEST(KorvatelProject, OutputBaseNameJoinsRootCrsIdAndVersion)
{
    KorvatelProject project;
    project.path = "F/North.kvprj";
    project.current_version = 2;
    project.output.root_file_name = "North";
    project.geodetic.crs_id_1 = "ED50";
    project.geodetic.crs_id_2 = "WGS84";
    EXPECT_EQ(project.GetOutputBaseName(), "F/Output/Version_2/North_ED50_V2");
    // On the secondary pass the second CRS id takes the place of the first, so the two passes of
    // one version get different file names and do not overwrite each other.
    project.is_secondary_crs_pass = true;
    EXPECT_EQ(project.GetOutputBaseName(), "F/Output/Version_2/North_WGS84_V2");
}

struct BaseNameCase {
    std::string root;
    // Empty stands for an id that was not filled in; the name then uses the fallback text crs_1,
    // or crs_2 on the secondary pass.
    std::string crsId1;
    bool crsIdInName;
    bool secondaryPass;
    std::string expected;
};

// Covers the name when parts are missing, switched off or not allowed in a file name. The project
// sits at "/p/x.kvprj" in version 1, so only the last part of the path varies between the rows.
TEST(KorvatelProject, OutputBaseNameFallsBackAndIsAValidFileName)
{
    // Switching the id off also drops its underscore, giving "Root_V1", whereas an empty root
    // keeps the separator and gives "_ED50_V1". Characters such as ':', '/' and '*' each become an
    // underscore; if the slash in "a/b" were kept, it would add a folder level to the path.
    const std::vector<BaseNameCase> cases{
        {"Root", "", true, false, "Root_crs_1_V1"},
        {"Root", "", true, true, "Root_crs_2_V1"},
        {"Root", "ED50", false, false, "Root_V1"},
        {"", "ED50", true, false, "_ED50_V1"},
        {"Line:A", "ED50", true, false, "Line_A_ED50_V1"},
        {"a/b", "ED*50", true, false, "a_b_ED_50_V1"},
    };
    for (const BaseNameCase& c : cases) {
        KorvatelProject project;
        project.path = "/p/x.kvprj";
        project.output.root_file_name = c.root;
        project.output.crs_id_in_file_name = c.crsIdInName;
        project.geodetic.crs_id_1 = c.crsId1;
        project.is_secondary_crs_pass = c.secondaryPass;
        EXPECT_EQ(project.GetOutputBaseName(), "/p/Output/Version_1/" + c.expected) << "root " << c.root;
    }
}

// All the input paths are filled in at once and only the survey type changes between the checks,
// so any difference in the lists comes from the survey type alone.
TEST(KorvatelProject, ProjectFilesListTheInputsOfTheSurveyType)
{
    KorvatelProject project;
    project.path = "/p/North.kvprj";
    project.geometry.polyfile_parms.data_file_path = "/in/poly.txt";
    project.geometry.linefile_parms.data_file_path = "/in/lines.txt";
    project.geometry.excl_polyfile_parms.resize(2);
    project.geometry.excl_polyfile_parms[0].data_file_path = "/in/excl1.txt";
    // A block with an empty path is not skipped: it has to appear in the list as an empty string,
    // in its place after excl1.txt.
    project.geometry.excl_polyfile_parms[1].data_file_path = "";
    project.obn.nodefile_parms.data_file_path = "/in/nodes.txt";
    project.obn.poly_file = "/in/src.txt";

    // For 2D the exclusion polygons come first and the line file last; the survey polygon is left
    // out although its path is set.
    project.general.survey_type = SurveyType::TwoD;
    Domain::ProjectFiles files = project.GetProjectFiles();
    EXPECT_EQ(files.name, "North");
    EXPECT_EQ(files.project_files, (std::vector<std::string>{"/p/North.kvprj", "/p/North.gpf"}));
    EXPECT_EQ(files.input_files, (std::vector<std::string>{"/in/excl1.txt", "", "/in/lines.txt"}));
    EXPECT_TRUE(files.output_files.empty());
    EXPECT_EQ(files.db_path, "/p/North.db");

    // For 3D the polygon file leads and the exclusion files follow. The order is part of what is
    // checked, since whole vectors are compared.
    project.general.survey_type = SurveyType::ThreeD;
    EXPECT_EQ(project.GetProjectFiles().input_files,
              (std::vector<std::string>{"/in/poly.txt", "/in/excl1.txt", ""}));
    // A node survey lists polygon, nodes and source polygon file, but no exclusion polygons, in
    // line with its row in the survey-type table.
    project.general.survey_type = SurveyType::OBN;
    EXPECT_EQ(project.GetProjectFiles().input_files,
              (std::vector<std::string>{"/in/poly.txt", "/in/nodes.txt", "/in/src.txt"}));
    project.general.survey_type = SurveyType::Coil;
    EXPECT_TRUE(project.GetProjectFiles().input_files.empty());
}

// Compares addresses instead of contents: the call must hand out the project's own block, so that
// a change made through the reference reaches the project. A returned copy with equal values would
// not do.
TEST(KorvatelProject, MainInputFileFollowsTheSurveyType)
{
    KorvatelProject project;
    EXPECT_EQ(&project.GetMainInputFileParms(), &project.geometry.polyfile_parms);
    project.general.survey_type = SurveyType::TwoD;
    EXPECT_EQ(&project.GetMainInputFileParms(), &project.geometry.linefile_parms);
    project.general.survey_type = SurveyType::OBN;
    EXPECT_EQ(&project.GetMainInputFileParms(), &project.obn.nodefile_parms);
    // The const overload makes the choice separately, so it is checked to agree with the other
    // one.
    const KorvatelProject& constProject = project;
    EXPECT_EQ(&constProject.GetMainInputFileParms(), &project.obn.nodefile_parms);
}

// Types 1, 2 and 3 are the SPS types: 1 writes the source file, 2 the receiver file and 3 both.
// Type 0 is the P1 format, and 4, which is none of these, must answer no to all four questions.
TEST(KorvatelProject, OutputFileTypeQuestions)
{
    KorvatelProject project;
    struct Row {
        int fileType;
        bool p1, sps, spsSource, spsReceiver;
    };
    const std::vector<Row> rows{{0, true, false, false, false}, {1, false, true, true, false},
                                {2, false, true, false, true}, {3, false, true, true, true},
                                {4, false, false, false, false}};
    for (const Row& row : rows) {
        project.output.file_type = row.fileType;
        EXPECT_EQ(project.IsP1OutputFormat(), row.p1) << row.fileType;
        EXPECT_EQ(project.IsSPSOutputFormat(), row.sps) << row.fileType;
        EXPECT_EQ(project.OutputsSPSSourceFile(), row.spsSource) << row.fileType;
        EXPECT_EQ(project.OutputsSPSReceiverFile(), row.spsReceiver) << row.fileType;
    }
}

// Dithering needs the flag, an output interval of 1 and an output of sources.
TEST(KorvatelProject, DitheringAppliesOnlyToEveryShotOfASourceOutput)
{
    struct Row {
        bool dithering;
        int outputInterval;
        int fileType;
        int recordType;
        bool applied;
    };
    // For file type 0 the record type decides: 1 applies dithering and 0 does not. For file type 1
    // the record type plays no part, as the second row with record type 0 shows. File type 3 also
    // writes a source file, yet it gets no dithering. An interval of 2 switches it off for both
    // types that otherwise allow it.
    const std::vector<Row> rows{
        {true, 1, 0, 1, true},  {true, 1, 1, 0, true},  {true, 1, 0, 0, false}, {true, 1, 2, 1, false},
        {true, 1, 3, 1, false}, {false, 1, 0, 1, false}, {true, 2, 0, 1, false}, {true, 2, 1, 1, false},
    };
    for (const Row& row : rows) {
        KorvatelProject project;
        project.shot_points.dithering = row.dithering;
        project.shot_points.output_interval = row.outputInterval;
        project.output.file_type = row.fileType;
        project.shot_points.record_type = row.recordType;
        EXPECT_EQ(project.IsDitheringApplied(), row.applied)
            << row.dithering << " " << row.outputInterval << " " << row.fileType << " " << row.recordType;
    }
}

// With no source or only one there is no pair to measure and the answer is 0. With X at -25 and 25
// and the same Y, the distance is 50.
TEST(KorvatelProject, SourceSeparationIsTheDistanceOfTheFirstTwoSources)
{
    KorvatelProject project;
    EXPECT_EQ(project.GetSourceSeparation(), 0.0);
    project.vessel.sources = {{1, -25.0, 0.0}};
    EXPECT_EQ(project.GetSourceSeparation(), 0.0);
    project.vessel.sources.push_back({2, 25.0, 0.0});
    EXPECT_EQ(project.GetSourceSeparation(), 50.0);
    EXPECT_EQ(project.GetNumSources(), 2);
    EXPECT_EQ(project.GetNumStreamers(), 1);
}

// Equals decides whether the user has something to save, as far as these fields go, so opening
// another version, running the preplot or toggling a plot layer must leave it true.
TEST(KorvatelProject, BookkeepingDatesAndPlotLayersDoNotCountAsEdits)
{
    const KorvatelProject saved;
    KorvatelProject edited = saved;
    edited.parms_changed_date = 46000.5;
    edited.preplot_last_run_date = 46000.25;
    edited.version_date = 45000.0;
    edited.version_author = "someone";
    edited.current_version = 4;
    edited.max_version = 5;
    edited.is_secondary_crs_pass = true;
    // The layers have a comparison of their own, which does see this change.
    edited.plot_layers.coastlines = true;
    EXPECT_TRUE(saved.Equals(edited));
    EXPECT_FALSE(saved.Differs(edited));
    EXPECT_TRUE(saved.plot_layers.Differs(edited.plot_layers));

    // Applies one change to a fresh copy of the saved project each time, so the expectations below
    // do not build on one another. Each of them touches a single part, which shows that this part
    // is included in the comparison.
    auto differs = [&](auto change) {
        KorvatelProject changed = saved;
        change(changed);
        return saved.Differs(changed);
    };
    // Unlike current_version and max_version above, the choice of the final version does count as
    // an edit.
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.final_version = 2; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.multiuser = true; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.path = "/x.kvprj"; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.auto_refresh = true; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.general.is_4d_base = true; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.geodetic.crs_id_1 = "ED50"; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.bin_grid.bin_len = 12.5; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.vessel.SetDefaultStreamers(2, 1, 0, 100.0, 0.0); }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.geometry.line_direction = 45.0; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.obn.poly_file = "a"; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.shot_points.run_in = 3; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.survey_offset.range = 1.0; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.line_name.name = "L"; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.info.client = "C"; }));
    // Even an entry holding nothing but defaults counts, because the lists then differ in length.
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.graphics.graphics_files.emplace_back(); }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.output.root_file_name = "R"; }));
    EXPECT_TRUE(differs([](KorvatelProject& p) { p.map.tick = true; }));
}

// Some layers are on from the start and others off. One changed flag must be enough to make two
// sets differ, and Differs is the opposite of Equals.
TEST(PlotLayerFlags, DefaultsAndFlagByFlagComparison)
{
    const Domain::PlotLayerFlags flags;
    EXPECT_TRUE(flags.lines);
    EXPECT_FALSE(flags.lines_cmp);
    EXPECT_FALSE(flags.bin_grid_lines);
    EXPECT_TRUE(flags.obn_nodes);
    EXPECT_FALSE(flags.coastlines);
    EXPECT_TRUE(flags.import_expanded);
    Domain::PlotLayerFlags other = flags;
    EXPECT_TRUE(flags.Equals(other));
    other.polygon_rx = false;
    EXPECT_TRUE(flags.Differs(other));
}

}  // namespace
