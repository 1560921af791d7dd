/*
 * Checks how projects are stored in and read from their ini-style file, including its versions.
 * The usual path is to fill a project or write raw file text, let a KorvatelProjectManager write
 * or read it, and compare what comes back. The manager's version number decides which sections it
 * addresses: version 1 has plain names and later ones a number in front, such as "2_VESSEL". Other
 * tests feed in old key layouts, sparse files and damaged values, where the rule is to use
 * defaults and note what could not be read. Every file lives in the folder given by the test
 * fixture.
 */
#include "domain/project/model/KorvatelProjectManager.h"

#include "app/DateTime.h"
#include "app/IniSettings.h"
#include "app/StringUtils.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectSection.h"

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using TestSupport::ReadFile;
using TestSupport::WriteFile;
using Domain::KorvatelProject;
using Domain::KorvatelProjectManager;
using Domain::ProjectSection;

// Gives each test paths in a test folder through PathOf, and adds the one step that nearly all of
// them share.
class ProjectFile : public TestSupport::FolderTest {
protected:
    // Reads with a new project and a new manager, so nothing can come from the memory of the ones
    // that did the writing. A refused file fails the test but still returns the project.
    KorvatelProject ReadBack(const std::string& path)
    {
        KorvatelProject project;
        KorvatelProjectManager manager;
        EXPECT_TRUE(manager.ReadProject(path, project));
        return project;
    }
};

App::TDateTime Date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    // Unwraps the result without a check, so the arguments must form a real date and time.
    return *App::TryEncodeDateTime(App::DateParts{y, m, d}, App::TimeParts{hh, mm, ss, 0});
}

// A project with a value other than the default in every stored field; the
// doubles have as many decimals as the file keeps.
KorvatelProject MakeFullProject(const std::string& path)
{
    KorvatelProject p;
    p.path = path;
    p.current_version = 1;
    p.max_version = 1;
    p.final_version = 1;
    p.version_date = Date(2024, 3, 14, 9, 30, 15);
    p.version_author = "A. Surveyor";
    p.auto_refresh = true;
    p.multiuser = true;
    p.parms_changed_date = Date(2024, 3, 15, 10, 0, 0);
    p.preplot_last_run_date = Date(2024, 3, 16, 11, 45, 30);

    p.general.survey_type = Domain::SurveyType::ThreeD;
    p.general.is_4d_base = true;
    p.general.version_description = "Pre-survey plan";

    // Filled by position, so the values have to follow the order in which the struct declares its
    // fields.
    p.geodetic = {23031, 4326, 1133, true, 4230, 4326, true, "ED50", "WGS84", true};

    auto& b = p.bin_grid;
    b.method = 1;
    b.i_0 = 1001.0;
    b.j_0 = 2001.0;
    b.i_inc = 2.0;
    b.j_inc = 4.0;
    b.origin_E = 456789.125;
    b.origin_N = 6543210.5;
    // Angles are in radians with ten decimals, as many as the file keeps for them. One more digit
    // would be lost on writing and the comparison after reading back would fail.
    b.origin_lat = 1.0471975512;
    b.origin_lon = 0.0872664626;
    b.bin_wid = 12.5;
    b.bin_len = 6.25;
    b.orientation = 0.7853981634;
    b.definition_source = 1;
    b.bin_wid_calc_mode = 1;
    b.target_alignment = 1;
    b.origin_coords_type = 0;
    b.origin_location = 1;
    b.extent_mode = 1;
    b.i_offset = 3;
    b.j_offset = 4;
    b.i_max = 2400.0;
    b.j_max = 1200.0;
    b.iaxis_inline = true;
    b.auto_grid_orientation = true;
    b.polygon_alignment = 1;

    auto& v = p.vessel;
    v.id = 7;
    v.rx_interval = 25.0;
    v.dflt_num_streamers = 2;
    v.dflt_streamer_start_id = 11;
    v.dflt_num_rx_per_streamer = 240;
    v.dflt_streamer_Y_offset = -150.5;
    v.streamer_sep = 75.0;
    v.sources = {{1, -12.5, -250.0}, {2, 12.5, -250.125}};
    // Streamers are listed one by one instead of being built from the defaults above, though the
    // two agree: the ids start at 11, and X runs from -37.5 to 37.5, which is the separation of
    // 75.
    v.streamers = {{11, 240, -37.5, -300.0}, {12, 240, 37.5, -300.25}};

    auto& g = p.geometry;
    g.polyfile_parms.data_file_path = "/data/survey/outline.txt";
    // The blanks in front are part of the format, and the delimiter below is itself a single
    // blank. An ini reader that trims values would lose both.
    g.polyfile_parms.format = "  EEEEEEEEE NNNNNNNNNN";
    g.polyfile_parms.delimited = true;
    g.polyfile_parms.delimiter = " ";
    g.polyfile_parms.start_record = 3;
    g.polyfile_parms.shpdb_line_name_field = "LINE";
    g.linefile_parms.data_file_path = "/data/survey/lines.csv";
    g.linefile_parms.format = "LLLL,EEEE,NNNN";
    g.linefile_parms.start_record = 2;
    g.linefile_parms.shpdb_fsp_field = "FSP";
    Domain::ExdatParms exclusion;
    // Set here only for the exclusion block; the polygon and line blocks keep the type they come
    // with, and the round trip checks theirs separately.
    exclusion.Type = Domain::ExdatType::Coords;
    exclusion.data_file_path = "/data/survey/platform.shp";
    exclusion.shpdb_lsp_field = "LSP";
    g.excl_polyfile_parms = {exclusion};
    g.line_direction = 33.1234567891;
    g.sail_line_separation_mode = 1;
    g.sail_line_separation = 450.0;
    g.spiral_E0 = 500000.0;
    g.spiral_N0 = 6000000.0;
    g.spiral_max_radius = 9000.0;
    g.spiral_min_radius = 1000.0;
    g.spiral_azimuth = 45.5;
    g.spiral_dir = true;
    g.spiral_spacing = 350.0;
    g.spiral_E1 = 501000.0;
    g.spiral_N1 = 6001000.0;
    g.spiral_coil_spacing = 700.0;
    g.max_sps_per_line = 9999;
    g.segment_direction_nodes = {4, 5, 6};
    g.segment_border_calculation_type = 1;
    g.min_segment_gap = 750.0;

    auto& o = p.obn;
    o.nodefile_parms.data_file_path = "/data/survey/nodes.txt";
    o.nodefile_parms.format = "PPPP EEEEEE NNNNNNN";
    o.offset_radius = 1500.0;
    o.max_rcvr_dist = 600.0;
    o.source_polygon = 1;
    o.poly_file = "/data/survey/source_poly.txt";
    o.angular_interpolation = 30.0;

    auto& s = p.shot_points;
    s.distance_mode = 0;
    s.first_num = 1001.0;
    s.inc = 2.0;
    s.ndp = 1;
    s.interval = 25.0;
    s.output_interval = 2;
    s.record_type = 1;
    s.shooting_point = 1;
    s.instrument_code_src = '1';
    s.instrument_code_rcvr = 'G';
    s.align_sps = true;
    s.run_in = 10;
    s.run_out = 20;
    s.dithering = true;
    s.dither_range = 0.5;

    p.survey_offset = {true, true, 125.0, 270.0};
    p.line_name = {"NS", 1, 2, 1000.0, 4.0, 0, false};

    auto& i = p.info;
    i.project_id = "KV-2024-01";
    i.survey_area = "North Sea Block 7";
    i.survey_details = "3D streamer";
    i.survey_layout_description = "Racetrack";
    i.country_code_numeric = 578;
    i.country_code_text = "NOR";
    i.start_date = Date(2024, 5, 1);
    i.issue_date = Date(2024, 4, 20);
    i.tape_version = "SEG-D 3.1";
    i.client = "Client AS";
    i.geophysical_contractor = "Geo Ltd";
    i.positioning_contractor = "Pos Ltd";
    i.position_processing_contractor = "Proc Ltd";
    i.rx_groups_per_shot = 2880;
    i.vertical_datum = "LAT";
    i.field_computer = "FC1";
    i.coordinate_position = "Centre";
    i.offset_from_coordinate_position = "0";
    i.clock_time = "UTC";
    i.header_client_comment = {"First comment", "Second comment"};
    i.general_info = {{"Vessel", "MV Korva"}, {"Party", "Crew 4"}};

    p.graphics.graphics_files = {{"/data/overlay/pipes.dxf", 255, false, true},
                                 {"/data/overlay/wells.shp", 65280, true, false}};

    auto& out = p.output;
    // Values away from the defaults are what give these fields their worth: a key that is missed
    // in writing or reading falls back to its default and shows up as a difference.
    out.root_file_name = "block7";
    out.file_type = 3;
    out.sps_format_revision = 0;
    out.dmm = false;
    out.crs_id_in_file_name = false;
    out.output_sail_lines_p190 = false;
    out.output_sail_lines_p111 = false;
    out.output_sail_lines_sps = false;
    out.sail_line_file_name_suffix = "SL";
    out.output_cmp_lines_p190 = true;
    out.output_cmp_lines_p111 = true;
    out.output_cmp_lines_sps = true;
    out.cmp_line_file_name_suffix = "CL";
    out.output_line_length_p190 = true;
    out.output_feather_p190 = true;
    out.output_bin_definition_p698 = false;
    out.output_bin_definition_p611 = false;
    out.output_report_pdf = false;
    out.output_report_txt = false;
    out.logo_file_path_1 = "/data/logo1.png";
    out.logo_file_path_2 = "/data/logo2.png";
    out.report_header = "Preplot report";
    out.output_shapefile_polylineM = false;
    out.legs_as_separate_lines_in_polylineM = false;
    out.output_shapefile_polylineM_cmp = true;
    out.legs_as_separate_lines_in_polylineM_cmp = true;
    out.output_shapefile_pointM = false;
    out.output_shapefile_pointM_cmp = true;
    out.output_shapefile_polygon = false;
    out.shapefile_output_sp_interval = 5;
    out.shapefile_output_label_interval = 10;
    out.output_dxf = false;
    out.output_map_pdf = true;
    out.output_kml = true;
    out.kml_point_interval = 50;
    out.kml_zip = false;
    out.output_seisintel = true;

    auto& m = p.map;
    // On and off are mixed, so a list that is shifted by one position does not compare equal.
    m.layer = {false, true, true, true, false, false, true, false, true, true, true};
    m.paper_size = 2;
    m.grid_spacing = 5000.0;
    m.info_pos = 1;
    m.l_margin = 10.0;
    m.r_margin = 11.0;
    m.t_margin = 12.0;
    m.b_margin = 13.0;
    m.sp = true;
    m.sp_interval = 100.0;
    m.sp_modulus_interval = true;
    m.tick = true;
    m.tick_interval = 10;
    m.size = 8;
    m.coastline_resolution = 2;
    m.coastline_limits_mode = 1;
    m.coastline_limits = App::MakeExtent(1.5, 4.5, 56.25, 58.75);
    m.coastlines_auto_limit_border_deg = 7;

    // These flags are not part of Equals, so the round trip has to compare them on their own.
    p.plot_layers.lines_cmp = true;
    p.plot_layers.polygon_rx = false;
    p.plot_layers.import_expanded = false;
    return p;
}

// Compares the whole text, which also fixes the order of the keys, the decimals and the line ends.
// A deliberate change to what the writer produces needs the golden file updated along with it.
TEST_F(ProjectFile, FullProjectIsWrittenAsTheGoldenFile)
{
    const std::string path = PathOf("block7.kvprj");
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(MakeFullProject(path)));
    const std::string golden = ReadFile(std::string(KORVATEL_TEST_DATA_DIR) + "/full_project.kvprj");
    // Stops if the golden text is empty, so that a missing file is reported as such and not as a
    // difference in content.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadFile(path), golden);
}

// Complements the golden file test: a key whose written form is right but which the reader ignores
// would only be caught here.
TEST_F(ProjectFile, RoundTripsEveryProjectKey)
{
    const std::string path = PathOf("block7.kvprj");
    const KorvatelProject written = MakeFullProject(path);
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(written));
    const KorvatelProject read = ReadBack(path);
    EXPECT_TRUE(read.Equals(written));
    // Not part of Equals, stored all the same.
    EXPECT_EQ(read.version_date, written.version_date);
    EXPECT_EQ(read.parms_changed_date, written.parms_changed_date);
    EXPECT_EQ(read.preplot_last_run_date, written.preplot_last_run_date);
    EXPECT_EQ(read.version_author, written.version_author);
    EXPECT_TRUE(read.plot_layers.Equals(written.plot_layers));
    // The outer blanks must come back as they were, since they set the columns of the format.
    EXPECT_EQ(read.geometry.polyfile_parms.format, "  EEEEEEEEE NNNNNNNNNN");
    EXPECT_EQ(read.geometry.polyfile_parms.delimiter, " ");
    // Neither type was set by the test, so this shows that reading gives each block the type of
    // its own place: coordinates for the polygon file and lines for the line file.
    EXPECT_EQ(read.geometry.polyfile_parms.Type, Domain::ExdatType::Coords);
    EXPECT_EQ(read.geometry.linefile_parms.Type, Domain::ExdatType::Lines);
}

// Lengths are kept with six decimals and angles with ten, so 0.1234567 is stored as 0.123457 and
// 1.23456789012345 as 1.2345678901. The line ends are part of what is looked for, so extra digits
// would fail.
TEST_F(ProjectFile, DoublesAreWrittenWithTheirKeysDecimals)
{
    const std::string path = PathOf("p.kvprj");
    KorvatelProject project;
    project.path = path;
    project.bin_grid.bin_len = 6.25;
    project.bin_grid.bin_wid = 0.1234567;
    project.bin_grid.orientation = 1.23456789012345;
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("bin_len=6.250000\r\n"), std::string::npos);
    EXPECT_NE(text.find("bin_wid=0.123457\r\n"), std::string::npos);
    EXPECT_NE(text.find("orientation=1.2345678901\r\n"), std::string::npos);
    // What is read back is the rounded number, so a project can differ slightly from the one in
    // memory that was saved.
    EXPECT_DOUBLE_EQ(ReadBack(path).bin_grid.bin_wid, 0.123457);
}

// Version 1 uses the plain section names, which is also how files without any versions look. From
// version 2 on the number and an underscore stand in front.
TEST_F(ProjectFile, SectionNamesCarryTheVersionPrefixAboveOne)
{
    KorvatelProjectManager manager;
    EXPECT_EQ(manager.GetSectionName(ProjectSection::BinningGrid), "BINNING_GRID");
    EXPECT_EQ(manager.GetSectionName(ProjectSection::GeneralInfo), "GENERAL_INFO");
    manager.SetVersion(3);
    EXPECT_EQ(manager.GetSectionName(ProjectSection::Vessel), "3_VESSEL");
    // Index 2 names the third entry of a list, as the entries are numbered from 0.
    EXPECT_EQ(KorvatelProjectManager::GetIndexedKey("SourceDefinition_X", 2), "SourceDefinition_X_2");
}

// A first save must create every section, even for a project in which nothing was filled in.
TEST_F(ProjectFile, NewProjectFileHoldsTheUnversionedAndVersionOneSections)
{
    KorvatelProject project;
    project.path = PathOf("new.kvprj");
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    const App::IniSettings ini(project.path, true);
    for (const char* name : {"VERSION", "GENERAL", "MULTIUSER", "GEODETIC", "BINNING_GRID", "VESSEL", "GEOMETRY",
                             "OBN", "SHOT_POINTS", "SURVEY_OFFSET", "LINE_NAME", "PX_HEADER", "GENERAL_INFO",
                             "IMPORT", "OUTPUT", "MAP", "PLOT_LAYER"})
        EXPECT_TRUE(ini.SectionExists(name)) << name;
    // These two keys sit in GENERAL beside the keys of version 1. Deleting version 1 therefore
    // affects them too, as a later test shows for auto_refresh.
    EXPECT_TRUE(ini.ValueExists("GENERAL", "auto_refresh"));
    EXPECT_TRUE(ini.ValueExists("GENERAL", "parms_changed_date"));
}

TEST_F(ProjectFile, VersionsAreListedHighestFirstAndDeletedWithTheirSections)
{
    KorvatelProject project;
    project.path = PathOf("v.kvprj");
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    // Changed after the save, so version 1 keeps 100 in the file and the new version is stored
    // with 120. Creating a version does not write the change back to the one it came from.
    project.vessel.streamer_sep = 120.0;
    ASSERT_TRUE(manager.CreateNewVersion(project));
    EXPECT_EQ(project.current_version, 2);
    // The new version becomes the open one, but the final version stays where it was.
    EXPECT_EQ(project.final_version, 1);
    ASSERT_TRUE(manager.CreateNewVersion(project));
    EXPECT_EQ(manager.GetVersionList(project), (std::vector<int>{3, 2, 1}));

    // Removes a version that is not open. The others keep their numbers, which leaves a gap in the
    // list, and both the open and the highest version stay at 3.
    ASSERT_TRUE(manager.DeleteVersion(project, 2));
    EXPECT_EQ(manager.GetVersionList(project), (std::vector<int>{3, 1}));
    EXPECT_EQ(project.max_version, 3);
    EXPECT_EQ(project.current_version, 3);
    EXPECT_FALSE(App::IniSettings(project.path, true).SectionExists("2_VESSEL"));

    // Opening a version reads its sections from the file again, so the separation goes back to the
    // 100 stored in version 1.
    ASSERT_TRUE(manager.SetCurrentVersion(project, 1));
    EXPECT_EQ(project.vessel.streamer_sep, 100.0);
    ASSERT_TRUE(manager.SetCurrentVersion(project, 3));
    EXPECT_EQ(project.vessel.streamer_sep, 120.0);

    // Deleting the open version moves to the highest left.
    ASSERT_TRUE(manager.DeleteVersion(project, 3));
    // With version 2 already gone, 1 is the highest left, and it becomes both the open and the
    // highest version.
    EXPECT_EQ(project.current_version, 1);
    EXPECT_EQ(project.max_version, 1);
    // The move is stored in the file as well; otherwise the next start would ask for a version
    // that no longer exists.
    EXPECT_EQ(ReadBack(project.path).current_version, 1);
    // The last version is never deleted.
    ASSERT_TRUE(manager.DeleteVersion(project, 1));
    // The call reports success although nothing was removed, so the result alone does not tell a
    // caller whether the version is gone.
    EXPECT_TRUE(App::IniSettings(project.path, true).SectionExists("GENERAL"));
}

// Each version read whole and the file written again from them, at another
// path over a project file of its own: the file holds those versions, each as
// it was, the one open from memory, and nothing of the file it replaced.
TEST_F(ProjectFile, EveryVersionIsReadWholeAndWrittenAsTheWholeFile)
{
    KorvatelProject project;
    project.path = PathOf("v.kvprj");
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    project.vessel.streamer_sep = 120.0;
    ASSERT_TRUE(manager.CreateNewVersion(project));
    project.vessel.streamer_sep = 140.0;
    project.preplot_last_run_date = Date(2024, 3, 16);
    ASSERT_TRUE(manager.CreateNewVersion(project));
    // Opens the middle version, so that the one taken from memory is neither the first nor the
    // last of the list.
    ASSERT_TRUE(manager.SetCurrentVersion(project, 2));

    std::vector<KorvatelProject> versions;
    ASSERT_TRUE(manager.ReadProjectVersions(project.path, versions));
    ASSERT_EQ(versions.size(), 3u);
    // Each triple gives the place in the list, the version number and its separation. The highest
    // version comes first, so index 0 is version 3 with 140.
    for (const auto& [index, number, separation] : {std::tuple{0, 3, 140.0}, {1, 2, 120.0}, {2, 1, 100.0}}) {
        EXPECT_EQ(versions[index].current_version, number);
        EXPECT_EQ(versions[index].vessel.streamer_sep, separation);
        EXPECT_EQ(versions[index].max_version, 3);
    }
    EXPECT_EQ(versions[0].preplot_last_run_date, Date(2024, 3, 16));

    // Over another project's file of four versions; version 2 (open) edited in memory.
    KorvatelProject other;
    other.path = PathOf("copy.kvprj");
    ASSERT_TRUE(manager.WriteProject(other));
    // Together with the first save this makes four versions, one more than the project that will
    // replace them, so a leftover can be noticed.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(manager.CreateNewVersion(other));
    KorvatelProject copy = project;
    copy.path = other.path;
    // Only the open project has 125; the entry for version 2 in the list still has 120. The value
    // found in the file tells which of the two was used.
    copy.vessel.streamer_sep = 125.0;
    for (KorvatelProject& version : versions)
        version.path = other.path;
    ASSERT_TRUE(manager.WriteProjectVersions(copy, versions));
    // Version 4 must be gone: the file is built anew and not merged with the one it replaces.
    EXPECT_FALSE(App::IniSettings(other.path, true).SectionExists("4_VESSEL"));
    std::vector<KorvatelProject> written;
    ASSERT_TRUE(manager.ReadProjectVersions(other.path, written));
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].vessel.streamer_sep, 140.0);
    // The open version was written from memory with 125, and its older state in the list was
    // passed over.
    EXPECT_EQ(written[1].vessel.streamer_sep, 125.0);
    EXPECT_EQ(written[2].vessel.streamer_sep, 100.0);
    EXPECT_EQ(written[0].preplot_last_run_date, Date(2024, 3, 16));
    // The version that was open in the copy is the one that opens from the new file.
    EXPECT_EQ(ReadBack(other.path).current_version, 2);
    EXPECT_EQ(ReadBack(other.path).max_version, 3);
}

TEST_F(ProjectFile, DeletingVersionOneLeavesAVersionOfDefaults)
{
    KorvatelProject project;
    project.path = PathOf("first.kvprj");
    project.auto_refresh = true;
    project.vessel.streamer_sep = 80.0;
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    ASSERT_TRUE(manager.CreateNewVersion(project));
    // Returns to version 1, so that the version being deleted is the open one.
    ASSERT_TRUE(manager.SetCurrentVersion(project, 1));

    ASSERT_TRUE(manager.DeleteVersion(project, 1));
    // The project moves to version 2, which was created from the same values and therefore still
    // has the separation of 80.
    EXPECT_EQ(project.current_version, 2);
    EXPECT_EQ(project.max_version, 2);
    EXPECT_EQ(project.vessel.streamer_sep, 80.0);
    // Version 1's sections are unprefixed: the GENERAL section goes, with the
    // unversioned auto_refresh that shares it.
    const App::IniSettings ini(project.path, true);
    EXPECT_FALSE(ini.SectionExists("GENERAL"));
    EXPECT_FALSE(ini.SectionExists("VESSEL"));
    EXPECT_TRUE(ini.SectionExists("2_VESSEL"));
    EXPECT_FALSE(project.auto_refresh);
    // Version 1 stays in the list even without sections of its own, so it can still be chosen.
    EXPECT_EQ(manager.GetVersionList(project), (std::vector<int>{2, 1}));

    // None of its keys are left in the file, so every value read is the default and the separation
    // is no longer 80.
    ASSERT_TRUE(manager.SetCurrentVersion(project, 1));
    EXPECT_EQ(project.vessel.streamer_sep, KorvatelProject().vessel.streamer_sep);
    EXPECT_EQ(project.current_version, 1);
}

TEST_F(ProjectFile, VersionsAboveMaxVersionAreNotListed)
{
    const std::string path = PathOf("max.kvprj");
    // The sections of version 3 are present but lie above max_version and must be ignored. Version
    // 1 has no section here and is listed all the same.
    WriteFile(path, "[VERSION]\nmax_version=2\n[2_GENERAL]\nsurvey_type=1\n[3_GENERAL]\nsurvey_type=2\n");
    KorvatelProject project = ReadBack(path);
    KorvatelProjectManager manager;
    EXPECT_EQ(manager.GetVersionList(project), (std::vector<int>{2, 1}));
}

TEST_F(ProjectFile, HugeMaxVersionListsOnlyTheVersionSectionsPresent)
{
    // Every open of the version list once stepped down from max_version.
    const std::string path = PathOf("huge.kvprj");
    // The last two names look like version sections but are not: one has a letter before the
    // number, and the other continues after the known section name. If either matched loosely, it
    // would still add only a 7, so the real proof of the exact match is that the list holds 7
    // once.
    WriteFile(path, "[VERSION]\nmax_version=2147483647\n[GENERAL]\nsurvey_type=1\n[2_GENERAL]\nsurvey_type=1\n"
                    "[7_GENERAL]\nsurvey_type=2\n[x7_GENERAL]\n[7_GENERALS]\n");
    KorvatelProject project = ReadBack(path);
    EXPECT_EQ(project.max_version, 2147483647);
    KorvatelProjectManager manager;
    // The list is made from the sections that exist, so its cost follows the size of the file and
    // not the number in max_version.
    EXPECT_EQ(manager.GetVersionList(project), (std::vector<int>{7, 2, 1}));
    // max_version is already the largest 32-bit int, so there is no next number to give the new
    // version. The call has to refuse and leave an error instead of overflowing.
    EXPECT_FALSE(manager.CreateNewVersion(project));
    EXPECT_TRUE(manager.HasErrors());
}

TEST_F(ProjectFile, FailedSaveIsReportedAndLeavesProjectAndFileUnchanged)
{
    // A folder where the file should be: it can be neither written nor replaced.
    const std::string path = PathOf("blocked.kvprj");
    fs::create_directories(path);
    KorvatelProject project;
    project.path = path;
    KorvatelProjectManager manager;
    EXPECT_FALSE(manager.WriteProject(project));
    ASSERT_TRUE(manager.HasErrors());
    EXPECT_NE(manager.GetErrorText().find("could not save"), std::string::npos);

    // Makes 1 and 3 numbers within the project's range, so the calls below are not turned away
    // merely for naming a version above max_version.
    project.max_version = 3;
    project.current_version = 3;
    const KorvatelProject before = project;
    // A second manager, so the errors found at the end come from the version calls and not from
    // the failed save above.
    KorvatelProjectManager versions;
    EXPECT_FALSE(versions.SetCurrentVersion(project, 1));
    EXPECT_FALSE(versions.DeleteVersion(project, 3));
    EXPECT_FALSE(versions.CreateNewVersion(project));
    EXPECT_TRUE(project.Equals(before));
    // Equals passes over the open and the highest version, so both need a check of their own here.
    EXPECT_EQ(project.current_version, 3);
    EXPECT_EQ(project.max_version, 3);
    EXPECT_TRUE(versions.HasErrors());
}

// Older files give a number of streamers and their separation instead of a list. The reader builds
// the list from these keys, with ids from 1 and the streamers spread evenly about X = 0.
TEST_F(ProjectFile, LegacyStreamerKeysBuildTheStreamers)
{
    struct Case {
        const char* name;
        std::string general;
        std::string vessel;
        int streamers;
        int defaultStreamers;
        int receivers;
        double inlineOffset;
        double firstX;
    };
    // Four streamers 50 apart span 150, so the first lies at X = -75. For a 4D base survey the
    // receivers come from length over interval, 6000 / 12.5 = 480, and an interval of 0 gives 0
    // receivers instead of a division by zero. In the last row a StreamerDefinitionCount key is
    // present, and even with the value 0 it takes precedence over num_streamers.
    const std::vector<Case> cases{
        {"no keys", "", "", 0, 0, 0, 0.0, 0.0},
        {"four streamers", "", "num_streamers=4\nstreamer_sep=50\n", 4, 4, 0, 0.0, -75.0},
        {"4D base survey", "is_4d_base=1\n",
         "num_streamers=4\nstreamer_sep=50\nrx_interval=12.5\nlayback_4d=5\nstreamer_len_4d=6000\n"
         "SourceDefinitionCount=2\nSourceDefinition_Y_0=100\nSourceDefinition_Y_1=110\n",
         4, 4, 480, 100.0, -75.0},
        {"4D with rx_interval 0", "is_4d_base=1\n",
         "num_streamers=2\nstreamer_sep=100\nrx_interval=0\nstreamer_len_4d=6000\n", 2, 2, 0, 0.0, -50.0},
        {"empty streamer list wins", "", "StreamerDefinitionCount=0\nnum_streamers=4\n", 0, 1, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const std::string path = PathOf("legacy.kvprj");
        WriteFile(path, "[GENERAL]\n" + c.general + "[VESSEL]\n" + c.vessel);
        const KorvatelProject project = ReadBack(path);
        SCOPED_TRACE(c.name);
        // Stops on a wrong count, because the loop below reaches into the list by index.
        ASSERT_EQ(project.vessel.GetNumStreamers(), c.streamers);
        EXPECT_EQ(project.vessel.dflt_num_streamers, c.defaultStreamers);
        for (int i = 0; i < c.streamers; ++i) {
            const auto& streamer = project.vessel.streamers[static_cast<std::size_t>(i)];
            EXPECT_EQ(streamer.id, i + 1);
            EXPECT_EQ(streamer.num_rx, c.receivers);
            EXPECT_DOUBLE_EQ(streamer.Y, c.inlineOffset);
        }
        // With no streamers there is no front element to look at.
        if (c.streamers > 0) {
            EXPECT_DOUBLE_EQ(project.vessel.streamers.front().X, c.firstX);
        }
    }
}

TEST_F(ProjectFile, AbsentKeysTakeTheirDefaults)
{
    const std::string path = PathOf("sparse.kvprj");
    // The text leaves gaps on purpose: two overlays with nothing but their paths, and three info
    // entries of which only the first has a title and a text.
    WriteFile(path, "[PX_HEADER]\nclient=X\n[MAP]\ncoastlines_auto_limit_border_deg=7.9\n"
                    "[IMPORT]\nGraphicsFileCount=2\nGraphicsFile_path_0=a.dxf\nGraphicsFile_path_1=b.dxf\n"
                    "[GENERAL_INFO]\nInfoCount=3\nInfo_title_0=T\nInfo_text_0=X\n");
    const KorvatelProject project = ReadBack(path);
    EXPECT_EQ(project.general.version_description, "Initial version");
    // An absent date is unset, the same whichever day the file is read.
    EXPECT_EQ(project.info.start_date, 0.0);
    EXPECT_EQ(project.info.issue_date, 0.0);
    EXPECT_FALSE(project.map.AnyLayerSelected());
    // The limit is a whole number in the model; 7.9 is cut to 7, not rounded to 8.
    EXPECT_EQ(project.map.coastlines_auto_limit_border_deg, 7);
    ASSERT_EQ(project.graphics.graphics_files.size(), 2u);
    // An overlay without a colour or flags of its own gets the default colour and is shown in both
    // the plot and the report.
    EXPECT_EQ(project.graphics.graphics_files[1].colour, 16777215);
    EXPECT_TRUE(project.graphics.graphics_files[1].plot);
    EXPECT_TRUE(project.graphics.graphics_files[1].report_plot);
    // The count decides the length, so the entries without keys exist and are blank.
    ASSERT_EQ(project.info.general_info.size(), 3u);
    EXPECT_EQ(project.info.general_info[2].title, "");
    // Absent text keys do not all share one default: a delimiter becomes empty, while a shapefile
    // field name becomes a single blank.
    EXPECT_EQ(project.geometry.polyfile_parms.delimiter, "");
    EXPECT_EQ(project.geometry.polyfile_parms.shpdb_line_name_field, " ");
    EXPECT_EQ(project.current_version, 1);
}

// The code is one character in the model but a text in the file, where a lone blank is easily
// lost.
TEST_F(ProjectFile, InstrumentCodesKeepABlank)
{
    struct Case {
        const char* stored;  // nullptr: key absent
        char expected;
    };
    // Only the first character counts, so "SR" gives S. An empty value means a blank, as does a
    // blank between the << and >> marks, whereas a missing key gives the default R.
    const std::vector<Case> cases{{nullptr, 'R'}, {"SR", 'S'}, {"", ' '}, {"<< >>", ' '}, {"G", 'G'}};
    for (const Case& c : cases) {
        const std::string path = PathOf("codes.kvprj");
        // The null case has to be handled before the text is joined, because building a
        // std::string from a null pointer is undefined. It then leaves the section without the
        // key.
        WriteFile(path, std::string("[SHOT_POINTS]\n") +
                            (c.stored ? std::string("instrument_code_rcvr=") + c.stored + "\n" : ""));
        EXPECT_EQ(ReadBack(path).shot_points.instrument_code_rcvr, c.expected) << (c.stored ? c.stored : "absent");
    }
    KorvatelProject project;
    project.path = PathOf("blank.kvprj");
    // Writes blanks through the manager too, which shows that the writer stores them in a form the
    // reader takes as a blank and not as a missing key.
    project.shot_points.instrument_code_rcvr = ' ';
    project.shot_points.instrument_code_src = ' ';
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    const KorvatelProject read = ReadBack(project.path);
    EXPECT_EQ(read.shot_points.instrument_code_rcvr, ' ');
    EXPECT_EQ(read.shot_points.instrument_code_src, ' ');
}

// The three blocks lie in one section and have the same fields, so each needs keys of its own.
// With shared keys, the block written last would set the names of the others.
TEST_F(ProjectFile, EachExternalDataBlockKeepsItsOwnShapefileFields)
{
    KorvatelProject project;
    project.path = PathOf("shp.kvprj");
    project.geometry.polyfile_parms.shpdb_line_name_field = "POLY_NAME";
    project.geometry.linefile_parms.shpdb_line_name_field = "LINE_NAME";
    Domain::ExdatParms exclusion;
    exclusion.shpdb_line_name_field = "EXCL_NAME";
    project.geometry.excl_polyfile_parms = {exclusion};
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    const KorvatelProject read = ReadBack(project.path);
    EXPECT_EQ(read.geometry.polyfile_parms.shpdb_line_name_field, "POLY_NAME");
    EXPECT_EQ(read.geometry.linefile_parms.shpdb_line_name_field, "LINE_NAME");
    // Uses at() so that a list read back empty fails with an exception instead of reading outside
    // it.
    EXPECT_EQ(read.geometry.excl_polyfile_parms.at(0).shpdb_line_name_field, "EXCL_NAME");
    EXPECT_EQ(read.geometry.excl_polyfile_parms.at(0).Type, Domain::ExdatType::Coords);

    // Older files: one unprefixed set shared by every block of the section.
    const std::string old = PathOf("old.kvprj");
    // The marks << and >> protect outer blanks, so the format keeps the two blanks in front of EE.
    // The shapefile key has no block name in front and is therefore used for both blocks.
    WriteFile(old, "[GEOMETRY]\npolyfile_parms_format=<<  EE NN>>\nshpdb_fsp_field=<<FSP>>\n"
                   "linefile_parms_delimiter=<<;\n");
    const KorvatelProject legacy = ReadBack(old);
    EXPECT_EQ(legacy.geometry.polyfile_parms.shpdb_fsp_field, "FSP");
    EXPECT_EQ(legacy.geometry.linefile_parms.shpdb_fsp_field, "FSP");
    EXPECT_EQ(legacy.geometry.polyfile_parms.format, "  EE NN");
    // A leading "<<" without its ">>" loses only the "<<".
    EXPECT_EQ(legacy.geometry.linefile_parms.delimiter, ";");
}

// Covers a plain key in two different sections and a path inside a list, since all three have to
// be converted. The doubled backslashes in the source are single ones in the file.
TEST_F(ProjectFile, StoredWindowsPathsReadWithForwardSlashes)
{
    const std::string path = PathOf("win.kvprj");
    WriteFile(path, "[GEOMETRY]\npolyfile_parms_data_file_path=C:\\Surveys\\Input\\outline.txt\n"
                    "[OBN]\npoly_file=D:\\src\\poly.txt\n"
                    "[IMPORT]\nGraphicsFileCount=1\nGraphicsFile_path_0=E:\\o\\wells.shp\n");
    const KorvatelProject project = ReadBack(path);
    EXPECT_EQ(project.geometry.polyfile_parms.data_file_path, "C:/Surveys/Input/outline.txt");
    EXPECT_EQ(project.obn.poly_file, "D:/src/poly.txt");
    EXPECT_EQ(project.graphics.graphics_files.at(0).path, "E:/o/wells.shp");
}

// Saving again overwrites keys but does not remove those of entries that are gone. The count is
// what keeps the third source from coming back, so a reader must go by the count and not by the
// keys it finds.
TEST_F(ProjectFile, ShrunkListKeepsOldEntriesButReadsItsCount)
{
    KorvatelProject project;
    project.path = PathOf("list.kvprj");
    project.vessel.sources = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}};
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    project.vessel.sources.pop_back();
    ASSERT_TRUE(manager.WriteProject(project));
    // Index 2 is the third source, the one that was removed from the project before the second
    // save.
    EXPECT_TRUE(App::IniSettings(project.path, true).ValueExists("VESSEL", "SourceDefinition_id_2"));
    EXPECT_EQ(ReadBack(project.path).vessel.sources.size(), 2u);
}

// A path without a file is not an error: the read succeeds with version 1 and defaults, and it
// must not create the file.
TEST_F(ProjectFile, MissingFileReadsAsNewProject)
{
    const KorvatelProject project = ReadBack(PathOf("absent.kvprj"));
    EXPECT_EQ(project.current_version, 1);
    EXPECT_EQ(project.max_version, 1);
    // Reading with no streamer keys gives none, whereas a project built in memory starts with one.
    EXPECT_EQ(project.vessel.GetNumStreamers(), 0);
    EXPECT_FALSE(fs::exists(PathOf("absent.kvprj")));
}

// An existing file has to contain at least one section the program knows, with or without a
// version number in front. An empty file is refused, unlike a missing one.
TEST_F(ProjectFile, FileWithoutAProjectSectionIsRefused)
{
    struct Case {
        const char* text;
        bool project;
    };
    // "[3_OTHER]" has the form of a version section but an unknown name, so the number alone
    // proves nothing. One known section is enough, even if it belongs to version 2 or is only
    // VERSION.
    const Case cases[] = {
        {"", false},
        {"\n\n", false},
        {"[Desktop Entry]\nName=Korvatel\n", false},
        {"[3_OTHER]\nkey=1\n", false},
        {"[GEODETIC]\nselected_crs_code=2154\n", true},
        {"[2_SHOT_POINTS]\ninterval=25\n", true},
        {"[VERSION]\ncurrent_version=1\n", true},
    };
    for (const Case& c : cases) {
        const std::string path = PathOf("candidate.kvprj");
        WriteFile(path, c.text);
        KorvatelProject project;
        KorvatelProjectManager manager;
        EXPECT_EQ(manager.ReadProject(path, project), c.project) << c.text;
        // The error names the path, and an accepted file leaves no errors at all.
        EXPECT_EQ(manager.GetErrors(), c.project ? App::StringList{}
                                                 : App::StringList{"Not a Korvatel project file: " + path})
            << c.text;
    }
}

// Tries a number below the first version, one above the highest and a negative one, in a project
// with versions 1 and 2.
TEST_F(ProjectFile, MissingVersionsCannotBeDeletedOrOpened)
{
    KorvatelProject project;
    project.path = PathOf("guard.kvprj");
    project.vessel.streamer_sep = 80.0;
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    ASSERT_TRUE(manager.CreateNewVersion(project));
    for (int version : {0, 5, -1}) {
        EXPECT_FALSE(manager.DeleteVersion(project, version)) << version;
        EXPECT_FALSE(manager.SetCurrentVersion(project, version)) << version;
    }
    EXPECT_EQ(manager.GetVersionList(project), (std::vector<int>{2, 1}));
    // Version 1 can still be opened with its own separation, so the refused calls did not damage
    // the file.
    ASSERT_TRUE(manager.SetCurrentVersion(project, 1));
    EXPECT_EQ(project.vessel.streamer_sep, 80.0);
}

// A count in a damaged file must not decide how much memory is reserved. It is limited by the
// number of keys in the section, three in VESSEL and one in GENERAL_INFO, and a negative count
// gives an empty list.
TEST_F(ProjectFile, DamagedListCountsAreBoundedByTheSection)
{
    const std::string path = PathOf("damaged.kvprj");
    WriteFile(path, "[VESSEL]\nSourceDefinitionCount=2000000000\nSourceDefinition_id_0=1\n"
                    "StreamerDefinitionCount=-4\n[GENERAL_INFO]\nInfoCount=2147483647\n");
    const KorvatelProject project = ReadBack(path);
    // An upper limit instead of an exact size leaves the reader free to apply a tighter bound; the
    // one source that is really there must still be read.
    EXPECT_LE(project.vessel.sources.size(), 3u);
    EXPECT_EQ(project.vessel.sources.at(0).id, 1);
    EXPECT_TRUE(project.vessel.streamers.empty());
    EXPECT_LE(project.info.general_info.size(), 1u);
}

// A value that cannot be read is replaced by the default and noted under its section with key,
// text and reason, so that the user can be told about it later.
TEST_F(ProjectFile, ValuesTheirKeysCannotTakeAreNotedForTheCheck)
{
    const std::string path = PathOf("nonsense.kvprj");
    WriteFile(path, "[VESSEL]\nSourceDefinitionCount=1\nSourceDefinition_X_0=nan\nStreamerDefinitionCount=1000\n"
                    "StreamerDefinition_num_rx_0=12x\n[SHOT_POINTS]\ninc=12a\nfirst_num=1e16\ninterval= 25 \n");
    const KorvatelProject project = ReadBack(path);
    // The streamer count is turned down, yet the receiver count of streamer 0 is noted as well, so
    // one bad key does not hide another. The text nan is treated as not being a number.
    EXPECT_EQ(project.unreadable_values.at(Domain::ProjectSection::Vessel),
              (std::vector<std::string>{"SourceDefinition_X_0 \"nan\" is not a number",
                                        "StreamerDefinitionCount \"1000\" is not a whole number from 0 to 999",
                                        "StreamerDefinition_num_rx_0 \"12x\" is not a number"}));
    // Read as their defaults, never as their leading digits; a number too big for
    // a survey is a number, which the check judges.
    EXPECT_EQ(project.unreadable_values.at(Domain::ProjectSection::ShotPoints),
              std::vector<std::string>{"inc \"12a\" is not a number"});
    // Reading only the digits in front would turn "12a" into a plausible 12, and nobody would
    // notice the damage.
    EXPECT_NE(project.shot_points.inc, 12.0);
    EXPECT_EQ(project.shot_points.first_num, 1e16);
    // Blanks around the number are no fault; the value is 25 and no note is made.
    EXPECT_EQ(project.shot_points.interval, 25.0);
    // The section has an entry even without notes, as at() would throw if it were missing.
    EXPECT_TRUE(project.unreadable_values.at(Domain::ProjectSection::General).empty());
}

TEST_F(ProjectFile, ValuesOfKeysTheSurveyTypeDoesNotUseAreLeftAloneWhateverTheyHold)
{
    // The spiral centre, a circle's direction, the OBN source polygon mode and
    // the bin width: each used by some survey types only.
    const std::string keys = "[GEOMETRY]\nspiral_E0=nan\nspiral_N0=abc\nspiral_dir=yes\n"
                             "[OBN]\nsource_polygon=1.5\n[BINNING_GRID]\nbin_wid=12a\n";
    struct Case {
        int surveyType;
        std::vector<std::string> geometry;
        std::vector<std::string> obn;
        std::vector<std::string> binGrid;
    };
    // Expected when the centre keys are in use. The notes follow the order of the keys in the file
    // text above, and the flag is noted with its allowed choices.
    const std::vector<std::string> centre = {"spiral_E0 \"nan\" is not a number",
                                             "spiral_N0 \"abc\" is not a number",
                                             "spiral_dir \"yes\" is not one of its choices: 0 (off), 1 (on)"};
    const std::vector<std::string> mode = {"source_polygon \"1.5\" is not a whole number"};
    const std::vector<std::string> width = {"bin_wid \"12a\" is not a number"};
    // Each row lists only what its survey type uses: the bin width for 3D and OBN, the source
    // polygon mode for OBN, and the centre for spiral and circle. 2D uses none of these keys, so
    // the same damaged file gives no note. The unknown type 9 gets all of them, because nothing
    // can be ruled out.
    const Case cases[] = {
        {Domain::SurveyType::ThreeD, {}, {}, width},
        {Domain::SurveyType::TwoD, {}, {}, {}},
        {Domain::SurveyType::OBN, {}, mode, width},
        {Domain::SurveyType::Spiral, centre, {}, {}},
        {Domain::SurveyType::Circle, centre, {}, {}},
        // No survey type the program has: every key is its own.
        {9, centre, mode, width},
    };
    // The same keys in version 2's sections, "[2_GEOMETRY]" and so on.
    const auto ofVersionTwo = [](const std::string& text) { return Utils::ReplaceAll(text, "[", "[2_"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surveyType);
        const std::string path = PathOf("unused.kvprj");
        const std::string general = "[GENERAL]\nsurvey_type=" + std::to_string(c.surveyType) + "\n";
        // Both versions hold the same survey type and the same bad values, so the same notes are
        // expected whichever version is read and by whichever route.
        WriteFile(path, "[VERSION]\nmax_version=2\n" + general + keys + ofVersionTwo(general + keys));
        // Compares the whole list of each section, so a note made twice fails just like a missing
        // one.
        const auto expectNoted = [&c](const KorvatelProject& project) {
            EXPECT_EQ(project.unreadable_values.at(Domain::ProjectSection::Geometry), c.geometry);
            EXPECT_EQ(project.unreadable_values.at(Domain::ProjectSection::OBN), c.obn);
            EXPECT_EQ(project.unreadable_values.at(Domain::ProjectSection::BinningGrid), c.binGrid);
            // Read as the defaults, whichever survey type reads them.
            EXPECT_EQ(project.geometry.spiral_E0, Domain::GeometryParms().spiral_E0);
        };
        expectNoted(ReadBack(path));
        // Every version alike: each read whole (Save As), and version 2's sections
        // read over the current version's (korvatel --run --version 2).
        KorvatelProjectManager manager;
        std::vector<KorvatelProject> versions;
        ASSERT_TRUE(manager.ReadProjectVersions(path, versions));
        ASSERT_EQ(versions.size(), 2u);
        for (const KorvatelProject& version : versions)
            expectNoted(version);
        // Starts from a project that already carries the notes of version 1. Reading version 2's
        // sections over it has to replace them, as the exact lists would not match if they were
        // added.
        KorvatelProject asked = ReadBack(path);
        asked.current_version = 2;
        manager.SetVersion(2);
        const App::IniSettings ini(path, true);
        // Goes through all the sections one by one, with the manager set to version 2 beforehand
        // so that it looks for the names that start with 2.
        for (const ProjectSection section : Domain::GetAllProjectSections())
            manager.ReadSection(ini, asked, section);
        expectNoted(asked);
    }

    // Each version by its own survey type: a circle's centre is its own, a 3D survey's is not.
    for (const auto& [first, second] : {std::pair{Domain::SurveyType::Circle, Domain::SurveyType::ThreeD},
                                        std::pair{Domain::SurveyType::ThreeD, Domain::SurveyType::Circle}}) {
        // The two versions have different survey types and the same bad centre, and the loop runs
        // both orders. If one version's type were used to judge the other, a note would be missing
        // or one too many in at least one of them.
        const std::string path = PathOf("types.kvprj");
        const std::string centre = "[GEOMETRY]\nspiral_E0=nan\n";
        WriteFile(path, "[VERSION]\nmax_version=2\n[GENERAL]\nsurvey_type=" + std::to_string(first) + "\n" +
                            centre + ofVersionTwo("[GENERAL]\nsurvey_type=" + std::to_string(second) + "\n" + centre));
        KorvatelProjectManager manager;
        std::vector<KorvatelProject> versions;
        ASSERT_TRUE(manager.ReadProjectVersions(path, versions));
        ASSERT_EQ(versions.size(), 2u);
        for (const KorvatelProject& version : versions) {
            SCOPED_TRACE(version.current_version);
            const bool circle = version.general.survey_type == Domain::SurveyType::Circle;
            EXPECT_EQ(version.general.survey_type, version.current_version == 1 ? first : second);
            // Only the circle reports its centre; for the 3D version the same key is not in use
            // and its list stays empty.
            EXPECT_EQ(version.unreadable_values.at(Domain::ProjectSection::Geometry),
                      circle ? std::vector<std::string>{"spiral_E0 \"nan\" is not a number"}
                             : std::vector<std::string>{});
        }
    }
}

TEST_F(ProjectFile, KeysOutsideTheKeyTablesOnceAreHeldToWhatTheyTakeNamingTheKey)
{
    struct Case {
        std::string text;       // after the sections that make it a project file
        std::vector<std::string> project;  // noted of the keys no version owns
        std::vector<std::string> map;      // noted of the section Map
        // The expected border after reading, which is 5 by default whenever the stored value
        // cannot be used.
        int border;
    };
    // 2147483648 is one more than the largest 32-bit int, so it is reported as out of range
    // instead of wrapping round to a negative version. The border follows two rules: 1e10 is noted
    // and becomes 5, whereas 180.9 is noted but still cut to 180. The value -5 passes without a
    // note here and is left to the later check.
    const Case cases[] = {
        {"[VERSION]\ncurrent_version=abc\n", {"Version: current_version \"abc\" is not a number"}, {}, 5},
        {"[VERSION]\ncurrent_version=1.5\n", {"Version: current_version \"1.5\" is not a whole number"}, {}, 5},
        {"[VERSION]\ncurrent_version=2147483648\n",
         {"Version: current_version 2147483648 is out of range: a whole number from 1 to 2147483647"}, {}, 5},
        {"[VERSION]\ncurrent_version=2\nmax_version=x\n", {"Version: max_version \"x\" is not a number"}, {}, 5},
        {"[MULTIUSER]\nmultiuser=yes\n", {"Multiuser: multiuser \"yes\" is not one of its choices: 0 (off), 1 (on)"}, {}, 5},
        {"auto_refresh=2\n", {"General: auto_refresh \"2\" is not one of its choices: 0 (off), 1 (on)"}, {}, 5},
        {"[GEOMETRY]\npolyfile_parms_delimited=yes\npolyfile_parms_start_record=1.5\n", {}, {}, 5},
        {"[MAP]\ncoastlines_auto_limit_border_deg=nan\n", {},
         {"coastlines_auto_limit_border_deg \"nan\" is not a number"}, 5},
        {"[MAP]\nlayer_3=on\n", {}, {"layer_3 \"on\" is not one of its choices: 0 (off), 1 (on)"}, 5},
        {"[MAP]\ncoastlines_auto_limit_border_deg=1e10\n", {},
         {"coastlines_auto_limit_border_deg 10000000000 is outside 0 to 180"}, 5},
        // A number of its kind: the check holds it to its range.
        {"[MAP]\ncoastlines_auto_limit_border_deg=-5\n", {}, {}, -5},
        {"[MAP]\ncoastlines_auto_limit_border_deg=7.9\n", {}, {}, 7},
        {"[MAP]\ncoastlines_auto_limit_border_deg=180\n", {}, {}, 180},
        {"[MAP]\ncoastlines_auto_limit_border_deg=0\n", {}, {}, 0},
        // Outside its range as written, within it once cut: told as written.
        {"[MAP]\ncoastlines_auto_limit_border_deg=180.9\n", {},
         {"coastlines_auto_limit_border_deg 180.9 is outside 0 to 180"}, 180},
        {"[MAP]\ncoastlines_auto_limit_border_deg=-0.9\n", {},
         {"coastlines_auto_limit_border_deg -0.9 is outside 0 to 180"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = PathOf("noted.kvprj");
        // The case text follows the GENERAL section directly, so a case that starts with a bare
        // key, as auto_refresh does, belongs to GENERAL.
        WriteFile(path, "[GENERAL]\nsurvey_type=0\n" + c.text);
        const KorvatelProject project = ReadBack(path);
        EXPECT_EQ(project.unreadable_project_values, c.project);
        EXPECT_EQ(project.unreadable_values.at(Domain::ProjectSection::Map), c.map);
        EXPECT_EQ(project.map.coastlines_auto_limit_border_deg, c.border);
        // Only one case damages the GEOMETRY section, so its two notes are checked here instead of
        // through a further field in every row.
        if (c.text.starts_with("[GEOMETRY]"))
            EXPECT_EQ(project.unreadable_values.at(Domain::ProjectSection::Geometry),
                      (std::vector<std::string>{
                          "polyfile_parms_delimited \"yes\" is not one of its choices: 0 (off), 1 (on)",
                          "polyfile_parms_start_record \"1.5\" is not a whole number"}));
        // What cannot be read is read as the default.
        if (!c.project.empty() && c.project.front().starts_with("Version: current_version"))
            EXPECT_EQ(project.current_version, 1);
    }
    // Written as it always was, and read back.
    KorvatelProject project;
    // The border is an int in the model but is stored with six decimals like a length, and has to
    // come back as 12 from that form.
    project.path = PathOf("border.kvprj");
    project.map.coastlines_auto_limit_border_deg = 12;
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    EXPECT_NE(TestSupport::ReadFile(project.path).find("coastlines_auto_limit_border_deg=12.000000"),
              std::string::npos);
    EXPECT_EQ(ReadBack(project.path).map.coastlines_auto_limit_border_deg, 12);
}

// Plain rounding can push a value past its own limit, and the file would then be faulted for a
// value that was valid in memory. Here pi/2 = 1.57079632679... would round to 1.5707963268, which
// is too large, so 1.5707963267 is written.
TEST_F(ProjectFile, ValueAtItsKeysBoundIsWrittenSoThatItReadsBackWithinIt)
{
    const double halfPi = 1.5707963267948966;
    const double twoPi = 6.283185307179586;
    KorvatelProject project;
    project.path = PathOf("bounds.kvprj");
    project.bin_grid.origin_lat = halfPi;
    // The lower limit works the other way round: -2pi is cut towards zero to -6.2831853071,
    // because rounding to -6.2831853072 would fall below it.
    project.bin_grid.origin_lon = -twoPi;
    project.bin_grid.orientation = twoPi;
    project.geometry.line_direction = 360.0;
    // A gap of 0 is refused: a positive one below the sixth decimal stays positive.
    project.geometry.min_segment_gap = 1e-7;
    KorvatelProjectManager manager;
    ASSERT_TRUE(manager.WriteProject(project));
    const std::string text = TestSupport::ReadFile(project.path);
    // Ten decimals, as every angle: rounded to them pi/2 would lie above pi/2.
    for (const std::string line : {"origin_lat=1.5707963267", "origin_lon=-6.2831853071", "orientation=6.2831853071",
                                   "line_direction=360.0000000000", "min_segment_gap=0.000001"}) {
        // The line break in front ties the match to the start of a line, so a longer key that ends
        // in the same text is not taken for it.
        const std::size_t at = text.find("\n" + line);
        ASSERT_NE(at, std::string::npos) << line << text;
        // The number must end here. A further digit would mean more decimals than the key keeps,
        // although the text searched for would still be found.
        EXPECT_TRUE(text[at + 1 + line.size()] == '\r' || text[at + 1 + line.size()] == '\n') << line;
    }
    const KorvatelProject read = ReadBack(project.path);
    EXPECT_LE(read.bin_grid.origin_lat, halfPi);
    EXPECT_GE(read.bin_grid.origin_lon, -twoPi);
    EXPECT_LE(read.bin_grid.orientation, twoPi);
    // Staying within the limit costs less than one unit in the tenth decimal, so the value is
    // still as close as the file can hold.
    EXPECT_NEAR(read.bin_grid.origin_lat, halfPi, 1e-10);
}

}  // namespace
