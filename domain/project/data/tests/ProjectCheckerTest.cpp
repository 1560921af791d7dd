/*
 * Pins down which project settings the checker refuses and the exact text it gives for them.
 * CompleteProject builds a project that passes, a change function, mostly held in a table, spoils
 * it, and Check runs a new checker over it and returns the errors. Comparing the returned vector
 * as a whole makes an extra message or a different order fail just as a missing one does. The
 * texts are therefore part of the contract: a changed caption, key name, limit or number format in
 * the checker has to be changed here too.
 */
#include "domain/project/data/ProjectChecker.h"

#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/ProjectSection.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using Domain::KorvatelProject;

namespace {

// A 3D project that passes every check.
KorvatelProject CompleteProject()
{
    // Beyond what a 3D survey needs, this fills in what the other survey types ask for: a line
    // file for 2D, a node file for OBN, spacings and a radius for the curved surveys, direction
    // nodes for the segmented one. A test can then switch the type with SetType alone and see no
    // error but the one it provokes.
    KorvatelProject project;
    project.general.survey_type = Domain::SurveyType::ThreeD;
    project.geodetic.selected_crs_code = 23031;
    // Offsets of -25 and 25 give a source separation of 50. The default project brings one
    // streamer, so cutting the sources to one, as several cases do, leaves the pair of one source
    // and one streamer that gives no line separation.
    project.vessel.sources = {Domain::SourceDefinition{1, -25.0, 0.0}, Domain::SourceDefinition{2, 25.0, 0.0}};
    project.geometry.linefile_parms.data_file_path = "lines.txt";
    project.obn.nodefile_parms.data_file_path = "nodes.txt";
    project.geometry.spiral_spacing = 100.0;
    project.geometry.spiral_coil_spacing = 100.0;
    project.geometry.spiral_max_radius = 1000.0;
    project.geometry.segment_direction_nodes = {0, 1};
    project.output.root_file_name = "survey";
    return project;
}

std::vector<std::string> Check(const KorvatelProject& project, bool binGridCRS = true,
                               bool binGridTransformation = true)
{
    // The checker keeps its errors from one CheckProject call to the next, so a new one is made
    // for each call. Reusing one would mix the errors of earlier projects into the result.
    App::KorvatelProjectChecker checker;
    checker.CheckProject(project, binGridCRS, binGridTransformation);
    return checker.GetErrors();
}

// One row of the table of single failures. The flag stands last and has a default, so a row can
// leave it out; the bin grid CRS case sets it to false.
struct CheckCase {
    const char* name;
    std::function<void(KorvatelProject&)> change;
    std::string error;  // the one error expected
    bool binGridCRS = true;
};

// Takes the type as a plain int so that loops can run over the type numbers.
void SetType(KorvatelProject& p, int type) { p.general.survey_type = type; }

// A bin grid origin entered by hand in latitude and longitude.
void SetGeographicOrigin(KorvatelProject& p, double latitude, double longitude)
{
    // Both settings are needed before latitude and longitude count as the user's: with Manual
    // alone, the "grid origin" case below passes with a latitude of 99. The angles are in radians,
    // the latitude's limit being half of pi. origin_E and origin_N stay as they are, so a case can
    // set the derived grid position itself.
    p.bin_grid.definition_source = Domain::BinGridDefinitionSource::Manual;
    p.bin_grid.origin_coords_type = Domain::CoordSystemType::Geographic;
    p.bin_grid.origin_lat = latitude;
    p.bin_grid.origin_lon = longitude;
}

}  // namespace

TEST(ProjectCheckerTest, CompleteProjectOfEverySurveyTypePasses)
{
    // The numbers 0 to 6 are the survey types. A failure here means CompleteProject lacks
    // something that a type requires, and the tables below would then report errors their rows did
    // not cause.
    for (int type = 0; type <= 6; ++type) {
        KorvatelProject project = CompleteProject();
        SetType(project, type);
        // The streamed text is evaluated only when the expectation fails, so the second Check
        // costs nothing on a pass.
        EXPECT_TRUE(Check(project).empty())
            << "survey type " << type << ": " << ::testing::PrintToString(Check(project));
    }
}

TEST(ProjectCheckerTest, EachFailedCheckGivesItsSectionAndMessage)
{
    using namespace Domain;
    // A row must trip one check and no other, since its error is compared as a list of one. Many
    // changes therefore set more than the faulty value: they pick the survey type or mode under
    // which the value is looked at and give its neighbours good values.
    const std::vector<CheckCase> cases = {
        {"1 secondary CRS without id in file name",
         [](auto& p) {
             p.geodetic.second_crs_active = true;
             p.output.crs_id_in_file_name = false;
             // The two ids differ so that the check for equal ids stays quiet. With the ids left
             // at their defaults both errors come, as the test of the error order shows.
             p.geodetic.crs_id_1 = "ED50";
             p.geodetic.crs_id_2 = "WGS84";
         },
         "General: You must specify a CRS Id when outputting a secondary CRS."},
        {"2 no survey CRS", [](auto& p) { p.geodetic.selected_crs_code = 0; }, "Geodetic: No survey CRS selected"},
        {"3 same CRS ids",
         [](auto& p) {
             p.geodetic.second_crs_active = true;
             p.geodetic.crs_id_1 = "ED50";
             p.geodetic.crs_id_2 = "ED50";
         },
         "Geodetic: You must specify a different CRS Id for the secondary CRS."},
        {"4 no streamers", [](auto& p) { p.vessel.streamers.clear(); },
         "Vessel: Number of streamers must be a positive number"},
        {"5 streamer separation",
         [](auto& p) {
             // A second streamer is needed first: with one streamer a separation of 0 passes.
             p.vessel.streamers.resize(2);
             p.vessel.streamer_sep = 0.0;
         },
         "Vessel: Streamer separation must be a positive number"},
        {"6 source separation",
         [](auto& p) { p.vessel.sources = {SourceDefinition{1, 25.0, 0.0}, SourceDefinition{2, 25.0, 0.0}}; },
         "Vessel: Source separation must be a positive number"},
        {"no source", [](auto& p) { p.vessel.sources.clear(); }, "Vessel: define at least one source"},
        {"no source, 3D segmented",
         [](auto& p) {
             SetType(p, SurveyType::ThreeDSegmented);
             p.vessel.sources.clear();
         },
         "Vessel: define at least one source"},
        {"one source and one streamer", [](auto& p) { p.vessel.sources.resize(1); },
         "Vessel: one source and one streamer give no sail line separation: add a source or a streamer, or choose "
         "a manual separation on the Geometry page"},
        {"manual sail line separation of 0",
         [](auto& p) {
             // Zero fails the positive-number check, and the range check does not report it a
             // second time. Values above zero but outside 1 to 100000 get the range message
             // instead.
             p.geometry.sail_line_separation_mode = SailLineSeparationMode::Manual;
             p.geometry.sail_line_separation = 0.0;
         },
         "Geometry: Sail line separation must be a positive number"},
        {"7 OBN source polygon file",
         [](auto& p) {
             // The polygon has to come from a file for a missing file name to matter; with Compute
             // the same project passes.
             SetType(p, SurveyType::OBN);
             p.obn.source_polygon = SourcePolygonMode::FromFile;
         },
         "OBN: No source polygon file"},
        {"8 2D line file",
         [](auto& p) {
             SetType(p, SurveyType::TwoD);
             p.geometry.linefile_parms.data_file_path.clear();
         },
         "Geometry: No line file"},
        {"9 segment direction nodes",
         [](auto& p) {
             SetType(p, SurveyType::ThreeDSegmented);
             p.geometry.segment_direction_nodes = {4};
         },
         "Geometry: Segment direction nodes have not been defined"},
        {"10 segment gap",
         [](auto& p) {
             // The gap is looked at for segmented surveys alone. Here 0 is refused, while a gap of
             // 0.5 passes for all types, as the table of types below shows.
             SetType(p, SurveyType::ThreeDSegmented);
             p.geometry.min_segment_gap = 0.0;
         },
         "Geometry: Minimum segment gap between lines must be a positive number"},
        {"11 spiral spacing",
         [](auto& p) {
             SetType(p, SurveyType::Spiral);
             p.geometry.spiral_spacing = -5.0;
         },
         "Geometry: Spiral line spacing must be a positive number"},
        {"12 coil spacing",
         [](auto& p) {
             SetType(p, SurveyType::Coil);
             p.geometry.spiral_coil_spacing = 0.0;
         },
         "Geometry: Coil spacing must be a positive number"},
        {"circle radius",
         [](auto& p) {
             SetType(p, SurveyType::Circle);
             p.geometry.spiral_max_radius = 0.0;
         },
         "Geometry: Circle radius must be a positive number"},
        {"13 bin grid CRS", [](auto&) {}, "Geodetic: bin grid CRS or transformation incomplete", false},
        {"14 bin width",
         [](auto& p) {
             // Manual makes bin_wid the user's own value, so the error names the Binning Grid
             // page. In automatic mode a bad width is put down to the streamers or sources it is
             // derived from.
             p.bin_grid.bin_wid_calc_mode = BinWidCalcMode::Manual;
             p.bin_grid.bin_wid = 0.0;
         },
         "Binning Grid: Bin Width must be a positive number"},
        {"15 bin length", [](auto& p) { p.bin_grid.bin_len = 0.0; },
         "Binning Grid: Bin Length must be a positive number"},
        {"16 I increment 0", [](auto& p) { p.bin_grid.i_inc = 0.0; },
         "Binning Grid: Bin number increment I must be a positive number"},
        {"16 I increment negative", [](auto& p) { p.bin_grid.i_inc = -1.0; },
         "Binning Grid: Bin number increment I must be a positive number"},
        {"17 J increment 0", [](auto& p) { p.bin_grid.j_inc = 0.0; },
         "Binning Grid: Bin number increment J must be a positive number"},
        {"17 J increment negative", [](auto& p) { p.bin_grid.j_inc = -1.0; },
         "Binning Grid: Bin number increment J must be a positive number"},
        {"18 manual extents",
         [](auto& p) {
             // One bad extent is enough: i_max is fine at 100 and j_max of 0 alone brings the
             // error.
             p.bin_grid.extent_mode = BinGridExtentMode::Manual;
             p.bin_grid.i_max = 100.0;
             p.bin_grid.j_max = 0.0;
         },
         "Binning Grid: Bin grid extents must be positive numbers"},
        {"19 node file",
         [](auto& p) {
             SetType(p, SurveyType::OBN);
             p.obn.nodefile_parms.data_file_path.clear();
         },
         "OBN: No node coordinate file (nodefile_parms_data_file_path)"},
        // The OBN page's keys before the node boundary is computed from them,
        // and the 3D page rule where it is the same rule.
        {"19 maximum receiver distance 0",
         [](auto& p) {
             SetType(p, SurveyType::OBN);
             p.obn.max_rcvr_dist = 0.0;
         },
         "OBN: Maximum receiver distance (max_rcvr_dist) must be a positive number"},
        {"19 maximum receiver distance negative",
         [](auto& p) {
             SetType(p, SurveyType::OBN);
             p.obn.max_rcvr_dist = -1.0;
         },
         "OBN: Maximum receiver distance (max_rcvr_dist) must be a positive number"},
        {"19 maximum receiver distance below its range",
         [](auto& p) {
             // This value passes the positive-number check and then falls below the range of 1 to
             // 100000, so the message names key and limits. The two rows before it, 0 and -1, stop
             // at the positive-number message and get no range message as well.
             SetType(p, SurveyType::OBN);
             p.obn.max_rcvr_dist = 0.5;
         },
         "OBN: max_rcvr_dist 0.5 is outside 1 to 100000"},
        {"19 OBN manual sail line separation 0",
         [](auto& p) {
             SetType(p, SurveyType::OBN);
             p.geometry.sail_line_separation_mode = SailLineSeparationMode::Manual;
             p.geometry.sail_line_separation = 0.0;
         },
         "Geometry: Sail line separation must be a positive number"},
        {"20 SP interval", [](auto& p) { p.shot_points.interval = 0.0; },
         "Shotpoints: SP Interval must be a positive number"},
        {"21 dithering output interval",
         [](auto& p) {
             // The record type is the permitted one, leaving the output interval of 2 as the only
             // thing wrong. The next two rows turn this round: they keep the interval at 1 and
             // spoil the record type or the range.
             p.shot_points.dithering = true;
             p.shot_points.output_interval = 2;
             p.shot_points.record_type = OutputRecordType::Source;
         },
         "Shotpoints: Output SP interval must be 1 for dithering"},
        {"22 dithering record type",
         [](auto& p) {
             p.shot_points.dithering = true;
             p.shot_points.output_interval = 1;
             p.shot_points.record_type = OutputRecordType::CMP;
         },
         "Shotpoints: Record type must be 'Source' for dithering"},
        {"23 dither range",
         [](auto& p) {
             p.shot_points.dithering = true;
             p.shot_points.output_interval = 1;
             p.shot_points.record_type = OutputRecordType::Source;
             // Negative is refused, but 0 is not, whatever the message says of a positive number;
             // the OBN project in the next test passes with a range of 0.
             p.shot_points.dither_range = -0.5;
         },
         "Shotpoints: Dither distance must be a positive number"},
        {"24 SP increment", [](auto& p) { p.shot_points.inc = 0.0; },
         "Shotpoints: SP Number Increment must be a positive number"},
        {"25 source instrument code",
         [](auto& p) {
             // The file type decides which instrument code is required: SPS_S asks for the
             // source's, SPS_R for the receiver's and SPS_Pair for both. A blank counts as
             // missing, and so does the null character in the next row.
             p.output.file_type = OutputFileType::SPS_S;
             p.shot_points.instrument_code_src = ' ';
         },
         "Shotpoints: Instrument code source required."},
        {"26 receiver instrument code",
         [](auto& p) {
             p.output.file_type = OutputFileType::SPS_R;
             p.shot_points.instrument_code_rcvr = '\0';
         },
         "Shotpoints: Instrument code receiver required."},
        {"27 file name suffixes",
         [](auto& p) {
             // Clearing both makes them equal, and equal suffixes are what the check refuses.
             p.output.sail_line_file_name_suffix.clear();
             p.output.cmp_line_file_name_suffix.clear();
         },
         "Output: You must specify different file name suffixes for sail lines and CMP lines."},
        {"blank root file name", [](auto& p) { p.output.root_file_name.clear(); },
         "Output: Output root file name is blank"},
        {"root file name of blanks", [](auto& p) { p.output.root_file_name = "  "; },
         "Output: Output root file name is blank"},
    };
    for (const CheckCase& c : cases) {
        KorvatelProject project = CompleteProject();
        // The change works on a project built for this row, so nothing carries over to the next.
        // The name is streamed because a failure would otherwise show just the texts and not the
        // row.
        c.change(project);
        EXPECT_EQ(Check(project, c.binGridCRS), std::vector<std::string>{c.error}) << c.name;
    }
}

TEST(ProjectCheckerTest, ChecksApplyOnlyToTheirSurveyTypes)
{
    using namespace Domain;
    // 2D: no streamer checks, but two sources at the same offset still fail.
    KorvatelProject twoD = CompleteProject();
    SetType(twoD, SurveyType::TwoD);
    twoD.vessel.streamers.clear();
    // Both sources at offset 0 give a separation of 0. The list of one error also shows that the
    // missing streamers, refused for a 3D survey, go unmentioned here.
    twoD.vessel.sources = {SourceDefinition{1, 0.0, 0.0}, SourceDefinition{2, 0.0, 0.0}};
    EXPECT_EQ(Check(twoD), std::vector<std::string>{"Vessel: Source separation must be a positive number"});

    // Only streamer and OBN surveys need a source: their lines lie a separation
    // apart that the sources give, unless an OBN survey's is given by hand.
    for (int type : {SurveyType::TwoD, SurveyType::Spiral, SurveyType::Circle, SurveyType::Coil}) {
        KorvatelProject noSource = CompleteProject();
        SetType(noSource, type);
        noSource.vessel.sources.clear();
        EXPECT_TRUE(Check(noSource).empty()) << "survey type " << type;
    }
    KorvatelProject obnWithoutSource = CompleteProject();
    SetType(obnWithoutSource, SurveyType::OBN);
    // The OBN text differs from the streamer survey's: it offers the manual separation as a second
    // way out, and the lines below take that way and pass with no source at all.
    obnWithoutSource.vessel.sources.clear();
    EXPECT_EQ(Check(obnWithoutSource), std::vector<std::string>{"Vessel: define at least one source, or choose a "
                                                                "manual sail line separation on the Geometry page"});
    obnWithoutSource.geometry.sail_line_separation_mode = SailLineSeparationMode::Manual;
    obnWithoutSource.geometry.sail_line_separation = 100.0;
    EXPECT_TRUE(Check(obnWithoutSource).empty());
    // A separation given by hand needs no spread to derive it from (nor does a
    // bin width given by hand: one source and one streamer give no automatic one).
    KorvatelProject manual = CompleteProject();
    // Both values have to be given by hand. With the separation alone set to Manual, the automatic
    // bin width would still be refused, since one source and one streamer give none.
    manual.vessel.sources.resize(1);
    manual.geometry.sail_line_separation_mode = SailLineSeparationMode::Manual;
    manual.geometry.sail_line_separation = 100.0;
    manual.bin_grid.bin_wid_calc_mode = BinWidCalcMode::Manual;
    manual.bin_grid.bin_wid = 12.5;
    EXPECT_TRUE(Check(manual).empty());

    // One streamer needs no separation.
    KorvatelProject oneStreamer = CompleteProject();
    oneStreamer.vessel.streamers.resize(1);
    oneStreamer.vessel.streamer_sep = 0.0;
    EXPECT_TRUE(Check(oneStreamer).empty());

    // A spiral has no bin grid: none of the bin grid checks run.
    KorvatelProject spiral = CompleteProject();
    SetType(spiral, SurveyType::Spiral);
    // On a 3D project the zero bin length, the zero increment, the equal suffixes and the false
    // CRS flag would each bring an error. The empty result shows that all of them are passed over
    // for a spiral.
    spiral.bin_grid.bin_len = 0.0;
    spiral.bin_grid.i_inc = 0.0;
    spiral.output.cmp_line_file_name_suffix = spiral.output.sail_line_file_name_suffix;
    EXPECT_TRUE(Check(spiral, false, false).empty());

    // A circle's spacing is never looked at.
    KorvatelProject circle = CompleteProject();
    SetType(circle, SurveyType::Circle);
    // The circle is laid out by its radius, which CompleteProject sets to 1000; a radius of 0 is
    // refused in the table above.
    circle.geometry.spiral_spacing = 0.0;
    EXPECT_TRUE(Check(circle).empty());

    // OBN computing its source polygon needs no polygon file; a dither range of 0 passes.
    KorvatelProject obn = CompleteProject();
    SetType(obn, SurveyType::OBN);
    obn.obn.source_polygon = SourcePolygonMode::Compute;
    obn.shot_points.dithering = true;
    obn.shot_points.output_interval = 1;
    obn.shot_points.record_type = OutputRecordType::Source;
    obn.shot_points.dither_range = 0.0;
    EXPECT_TRUE(Check(obn).empty());

    // SPS pair needs both instrument codes.
    KorvatelProject pair = CompleteProject();
    // A pair writes both record files, so one run reports both codes, the source's before the
    // receiver's.
    pair.output.file_type = OutputFileType::SPS_Pair;
    pair.shot_points.instrument_code_src = ' ';
    pair.shot_points.instrument_code_rcvr = ' ';
    EXPECT_EQ(Check(pair), (std::vector<std::string>{"Shotpoints: Instrument code source required.",
                                                    "Shotpoints: Instrument code receiver required."}));
}

TEST(ProjectCheckerTest, RefusesValuesNoSurveyHasNamingTheKeyAndTheLimit)
{
    using namespace Domain;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The errors are a list here because one value can fail two checks. An infinite interval is
    // refused both as no positive number and as outside 1 to 10000, and a NaN source offset spoils
    // the separation as well as its own range.
    struct Case {
        const char* name;
        std::function<void(KorvatelProject&)> change;
        std::vector<std::string> errors;
    };
    // The values are far outside what a survey uses, or no numbers at all, and the texts show them
    // as the user would recognise them: 1e12 is written out as 1000000000000, 1e16 as 1e+16. A NaN
    // must be listed too: comparisons with it are false, so a check written as "below the minimum
    // or above the maximum" would let it through. The rows for 1000 sources and 1000 streamers go
    // one past the permitted 999.
    const std::vector<Case> cases = {
        // Adding the increment to such a number no longer changes it.
        {"first_num 1e16", [](auto& p) { p.shot_points.first_num = 1e16; },
         {"Shotpoints: first_num 1e+16 is outside -1000000000 to 1000000000"}},
        {"first_num -1e308", [](auto& p) { p.shot_points.first_num = -1e308; },
         {"Shotpoints: first_num -1e+308 is outside -1000000000 to 1000000000"}},
        {"inc 1e-300", [](auto& p) { p.shot_points.inc = 1e-300; },
         {"Shotpoints: inc 1e-300 is below 0.000001"}},
        {"inc NaN", [nan](auto& p) { p.shot_points.inc = nan; },
         {"Shotpoints: SP Number Increment must be a positive number"}},
        {"interval infinite", [](auto& p) { p.shot_points.interval = std::numeric_limits<double>::infinity(); },
         {"Shotpoints: SP Interval must be a positive number", "Shotpoints: interval inf is outside 1 to 10000"}},
        {"interval 1e-300", [](auto& p) { p.shot_points.interval = 1e-300; },
         {"Shotpoints: interval 1e-300 is outside 1 to 10000"}},
        // Taken modulo 360 where the computation turns it; beyond a turn either way, refused.
        {"line_direction 1e17", [](auto& p) { p.geometry.line_direction = 1e17; },
         {"Geometry: line_direction 1e+17 is outside -360 to 360"}},
        {"min_segment_gap 1e308",
         [](auto& p) {
             // On the 3D project this gap would go unread, so the type is switched first. The OBN
             // and circle rows below do the same for their keys.
             SetType(p, SurveyType::ThreeDSegmented);
             p.geometry.min_segment_gap = 1e308;
         },
         {"Geometry: min_segment_gap 1e+308 is outside 0 to 100000"}},
        {"manual bin width 1e-300",
         [](auto& p) {
             // Without Manual the width would count as derived, and the refusal would name the
             // vessel's spacing in place of bin_wid.
             p.bin_grid.bin_wid_calc_mode = BinWidCalcMode::Manual;
             p.bin_grid.bin_wid = 1e-300;
         },
         {"Binning Grid: bin_wid 1e-300 is outside 0.5 to 10000"}},
        {"offset_radius -1e308",
         [](auto& p) {
             SetType(p, SurveyType::OBN);
             p.obn.offset_radius = -1e308;
         },
         {"OBN: offset_radius -1e+308 is outside 0 to 100000"}},
        {"spiral_N0 1e12",
         [](auto& p) {
             SetType(p, SurveyType::Circle);
             p.geometry.spiral_N0 = 1e12;
         },
         {"Geometry: spiral_N0 1000000000000 is outside -100000000 to 100000000"}},
        {"grid spacing 1e-300", [](auto& p) { p.map.grid_spacing = 1e-300; },
         {"Map: grid_spacing 1e-300 is neither 0 nor within 1 to 1000000"}},
        {"margin 1e308", [](auto& p) { p.map.b_margin = 1e308; },
         {"Map: b_margin 1e+308 is outside 0 to 100000"}},
        {"coastline latitude 91", [](auto& p) { p.map.coastline_limits.Nmax = 91.0; },
         {"Map: coastline_limit_max_lat 91 is outside -90 to 90"}},
        {"survey offset range nan", [nan](auto& p) { p.survey_offset.range = nan; },
         {"Survey Offset: range nan is outside -100000 to 100000"}},
        {"run_in", [](auto& p) { p.shot_points.run_in = 2000000000; },
         {"Shotpoints: run_in 2000000000 is outside 0 to 100000"}},
        {"1000 sources", [](auto& p) { p.vessel.sources.resize(1000, p.vessel.sources[0]); },
         {"Vessel: SourceDefinitionCount 1000 is more than 999"}},
        {"1000 streamers", [](auto& p) { p.vessel.streamers.resize(1000); },
         {"Vessel: StreamerDefinitionCount 1000 is more than 999"}},
        {"source offset NaN", [nan](auto& p) { p.vessel.sources[0].X = nan; },
         {"Vessel: Source separation must be a positive number",
          "Vessel: SourceDefinition_X_0 nan is outside -100000 to 100000"}},
        {"streamer offset 1e6", [](auto& p) { p.vessel.streamers[0].Y = -1e6; },
         {"Vessel: StreamerDefinition_Y_0 -1000000 is outside -100000 to 100000"}},
        {"receivers", [](auto& p) { p.vessel.streamers[0].num_rx = 100001; },
         {"Vessel: StreamerDefinition_num_rx_0 100001 is outside 0 to 100000"}},
    };
    for (const Case& c : cases) {
        KorvatelProject project = CompleteProject();
        c.change(project);
        EXPECT_EQ(Check(project), c.errors) << c.name;
    }
    // The limits themselves are values a survey may have.
    KorvatelProject edge = CompleteProject();
    // Each of these sits exactly on a limit named in the messages, so a check that excluded its
    // own bound would fail here. An interval of 1, for instance, belongs to the range 1 to 10000,
    // and 999 streamers are not yet more than 999.
    edge.shot_points.first_num = -1e9;
    edge.shot_points.inc = 0.000001;
    edge.vessel.streamers.resize(999);
    edge.vessel.streamers[0].num_rx = 100000;
    // The other source stays at 25, so the separation is 100025 and still passes as a positive
    // number.
    edge.vessel.sources[0].X = -100000.0;
    edge.geometry.line_direction = -360.0;
    edge.shot_points.interval = 1.0;
    edge.map.l_margin = 100000.0;
    edge.obn.offset_radius = 0.0;
    EXPECT_TRUE(Check(edge).empty()) << ::testing::PrintToString(Check(edge));
}

TEST(ProjectCheckerTest, WhatTheProjectFileHeldThatItsKeysCannotTakeFailsTheCheck)
{
    KorvatelProject project = CompleteProject();
    // These texts stand for what could not be read from the file. The project's own increment is
    // good, so the error comes from the stored text alone, with the section's caption put in
    // front.
    project.unreadable_values[Domain::ProjectSection::ShotPoints] = {"inc \"12a\" is not a number"};
    EXPECT_EQ(Check(project), std::vector<std::string>{"Shotpoints: inc \"12a\" is not a number"});

    // Each under the caption of the page that edits it.
    project.unreadable_values.clear();
    // Line naming is entered first but expected second: the errors follow the checker's order of
    // sections and not the order in which the texts were stored.
    project.unreadable_values[Domain::ProjectSection::LineName] = {"pos \"x\" is not a number"};
    project.unreadable_values[Domain::ProjectSection::SurveyOffset] = {"range \"x\" is not a number"};
    EXPECT_EQ(Check(project), (std::vector<std::string>{"Survey Offset: range \"x\" is not a number",
                                                        "Line Naming: pos \"x\" is not a number"}));

    // The header page is captioned by the output file type.
    project.unreadable_values.clear();
    // The same section and text are checked twice with different file types. The default type
    // gives the caption "Px Header" and SPS_S gives "SPS Header", so the caption cannot be a fixed
    // name for the section.
    project.unreadable_values[Domain::ProjectSection::PxHeader] = {"rx_groups_per_shot \"x\" is not a number"};
    EXPECT_EQ(Check(project), std::vector<std::string>{"Px Header: rx_groups_per_shot \"x\" is not a number"});
    project.output.file_type = Domain::OutputFileType::SPS_S;
    const std::vector<std::string> sps = Check(project);
    // Needed before front(), which is undefined on an empty vector. Only the first error is
    // compared, so others that SPS output may bring do not matter here.
    ASSERT_FALSE(sps.empty());
    EXPECT_EQ(sps.front(), "SPS Header: rx_groups_per_shot \"x\" is not a number");
}

TEST(ProjectCheckerTest, RefusedValuesAreToldAsWrittenUnderTheirPagesCaption)
{
    struct Case {
        std::function<void(KorvatelProject&)> edit;
        std::string error;
    };
    // Each value is the double next to a limit, on the refused side. Rounded to 15 digits the
    // first would read "360 is outside -360 to 360", which tells the user nothing, so the message
    // must carry enough digits to show the difference. The same holds for the sail line number
    // just above 1000000000 and the increment just below 0.000001.
    const Case cases[] = {
        // 360 to 15 digits, which is the range's bound.
        {[](KorvatelProject& p) { p.geometry.line_direction = 360.00000000000006; },
         "Geometry: line_direction 360.00000000000006 is outside -360 to 360"},
        {[](KorvatelProject& p) { p.line_name.first_sail_line_number = 1000000000.0000001; },
         "Line Naming: first_sail_line_number 1000000000.0000001 is outside -1000000000 to 1000000000"},
        {[](KorvatelProject& p) { p.shot_points.inc = 9.999999999999997e-07; },
         "Shotpoints: inc 9.999999999999997e-07 is below 0.000001"},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the expected error serves to tell which row failed.
        SCOPED_TRACE(c.error);
        KorvatelProject project = CompleteProject();
        c.edit(project);
        EXPECT_EQ(Check(project), std::vector<std::string>{c.error});
    }
}

TEST(ProjectCheckerTest, ErrorsKeepCheckOrderAndAccumulateOverCalls)
{
    KorvatelProject project = CompleteProject();
    // The CRS ids are left at their defaults, which count as equal. Together with the switched-off
    // id in the file name this gives two errors from one project, and the General one has to come
    // before the Geodetic one.
    project.geodetic.second_crs_active = true;
    project.output.crs_id_in_file_name = false;
    const std::vector<std::string> expected = {
        "General: You must specify a CRS Id when outputting a secondary CRS.",
        "Geodetic: You must specify a different CRS Id for the secondary CRS."};
    EXPECT_EQ(Check(project), expected);

    App::KorvatelProjectChecker checker;
    // One checker is used twice on purpose: two errors from each call make four, in the order of
    // the calls. Whoever wants the errors of a single check must take a new checker, as Check
    // does.
    checker.CheckProject(project, true, true);
    checker.CheckProject(project, true, true);
    EXPECT_EQ(checker.GetErrors().size(), 4u);
    EXPECT_TRUE(checker.GetWarnings().empty());
    // Each error ends with a line break, the last one included.
    EXPECT_EQ(checker.GetErrorText(),
              expected[0] + "\n" + expected[1] + "\n" + expected[0] + "\n" + expected[1] + "\n");
}

// One source and one streamer give one CMP line and an automatic bin width of 0,
// with which the run computes no line even when the sail line separation is
// given by hand: the check names the page and the field.
TEST(ProjectCheckerTest, AnAutomaticBinWidthThatComesToNothingIsNamedWithItsPageAndField)
{
    using namespace Domain;
    const std::string binWidthError = "Binning Grid: one source and one streamer give no automatic Bin width acrossline: "
                                      "choose Manual and enter the width, or add a source or a streamer on the Vessel "
                                      "page";
    // Sets up the smallest spread and gives the sail line separation by hand, which keeps the
    // separation error away and leaves the bin width as the one thing to refuse. The cases below
    // call it first and then change what they test, so a later assignment overrides its values.
    const auto oneByOne = [](KorvatelProject& p) {
        p.vessel.sources.resize(1);
        p.vessel.streamers.resize(1);
        p.geometry.sail_line_separation_mode = SailLineSeparationMode::Manual;
        p.geometry.sail_line_separation = 400.0;
    };
    struct Case {
        const char* name;
        std::function<void(KorvatelProject&)> change;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"3D, manual separation", oneByOne, {binWidthError}},
        {"3D segmented, manual separation",
         [&](auto& p) {
             oneByOne(p);
             // The segmented survey has a bin grid too and gets the same error as the 3D one.
             SetType(p, SurveyType::ThreeDSegmented);
         },
         {binWidthError}},
        {"manual bin width",
         [&](auto& p) {
             oneByOne(p);
             p.bin_grid.bin_wid_calc_mode = BinWidCalcMode::Manual;
             // A width entered by hand replaces the automatic one, so the same spread passes.
             p.bin_grid.bin_wid = 12.5;
         },
         {}},
        {"two streamers",
         [&](auto& p) {
             oneByOne(p);
             // Replaces the single streamer left by oneByOne. The offsets of -50 and 50 agree with
             // the separation of 100, and one source with two streamers is enough for an automatic
             // width.
             p.vessel.streamers = {StreamerDefinition{}, StreamerDefinition{}};
             p.vessel.streamers[0].X = -50.0;
             p.vessel.streamers[1].X = 50.0;
             p.vessel.streamer_sep = 100.0;
         },
         {}},
        // The separation's own error already tells what to add: not named twice.
        {"automatic separation",
         [&](auto& p) {
             oneByOne(p);
             // Back to Auto, the missing separation is reported and the bin width error is held
             // back, though the width comes to nothing here as well.
             p.geometry.sail_line_separation_mode = SailLineSeparationMode::Auto;
         },
         {"Vessel: one source and one streamer give no sail line separation: add a source or a streamer, or choose a "
          "manual separation on the Geometry page"}},
        // Without a bin grid there is no bin width to compute.
        {"2D",
         [&](auto& p) {
             oneByOne(p);
             // The spread that fails for 3D passes once the type is 2D.
             SetType(p, SurveyType::TwoD);
         },
         {}},
    };
    for (const Case& c : cases) {
        KorvatelProject project = CompleteProject();
        c.change(project);
        EXPECT_EQ(Check(project), c.errors) << c.name;
    }
}

TEST(ProjectCheckerTest, KeysTheSurveyTypeDoesNotUseAreNotChecked)
{
    using namespace Domain;
    // Each survey type is one bit, at the position of its number, so a set of types fits in one
    // unsigned. Shifts bind tighter than the bitwise or, which is why no brackets are needed. The
    // types run from 0 to 6, and Every is therefore seven set bits, 0x7F. A new survey type needs
    // its bit here and a wider loop below.
    constexpr unsigned Curved = 1u << SurveyType::Spiral | 1u << SurveyType::Circle | 1u << SurveyType::Coil;
    constexpr unsigned BinGrid = 1u << SurveyType::ThreeD | 1u << SurveyType::OBN | 1u << SurveyType::ThreeDSegmented;
    constexpr unsigned Every = 0x7Fu;
    struct Case {
        const char* name;
        std::function<void(KorvatelProject&)> change;
        unsigned types;  // the survey types that refuse it
        std::string error;
    };
    // A row gives a bad value and the types that must refuse it; for the types left out the same
    // value has to pass without a word. spiral_azimuth, for example, is refused for spiral and
    // circle but not for coil. A mask of 0 with an empty text means that no type refuses the
    // value, as with a minimum gap of 0.5.
    const std::vector<Case> cases = {
        {"spiral_E0", [](auto& p) { p.geometry.spiral_E0 = 1e12; }, Curved,
         "Geometry: spiral_E0 1000000000000 is outside -100000000 to 100000000"},
        {"spiral_max_radius", [](auto& p) { p.geometry.spiral_max_radius = 1e308; }, Curved,
         "Geometry: spiral_max_radius 1e+308 is outside 1 to 100000"},
        {"spiral_min_radius", [](auto& p) { p.geometry.spiral_min_radius = 1e308; }, 1u << SurveyType::Spiral,
         "Geometry: spiral_min_radius 1e+308 is outside 0 to 100000"},
        {"spiral_azimuth", [](auto& p) { p.geometry.spiral_azimuth = 1e17; },
         1u << SurveyType::Spiral | 1u << SurveyType::Circle, "Geometry: spiral_azimuth 1e+17 is outside -360 to 360"},
        {"spiral_N1", [](auto& p) { p.geometry.spiral_N1 = -1e12; }, 1u << SurveyType::Coil,
         "Geometry: spiral_N1 -1000000000000 is outside -100000000 to 100000000"},
        {"spiral_coil_spacing", [](auto& p) { p.geometry.spiral_coil_spacing = 1e308; }, 1u << SurveyType::Coil,
         "Geometry: spiral_coil_spacing 1e+308 is outside 1 to 100000"},
        {"min_segment_gap", [](auto& p) { p.geometry.min_segment_gap = 1e6; }, 1u << SurveyType::ThreeDSegmented,
         "Geometry: min_segment_gap 1000000 is outside 0 to 100000"},
        {"orientation", [](auto& p) { p.bin_grid.orientation = 1e17; }, 1u << SurveyType::ThreeDSegmented,
         "Binning Grid: orientation 1e+17 is outside -6.283185307179586 to 6.283185307179586"},
        {"offset_radius", [](auto& p) { p.obn.offset_radius = 1e17; }, 1u << SurveyType::OBN,
         "OBN: offset_radius 1e+17 is outside 0 to 100000"},
        {"angular_interpolation", [](auto& p) { p.obn.angular_interpolation = 1e9; }, 1u << SurveyType::OBN,
         "OBN: angular_interpolation 1000000000 is neither 0 nor within 0.1 to 180"},
        {"sail_line_separation", [](auto& p) { p.geometry.sail_line_separation = 1e308; }, BinGrid,
         "Geometry: sail_line_separation 1e+308 is outside 1 to 100000"},
        {"bin_len", [](auto& p) { p.bin_grid.bin_len = 1e308; }, BinGrid,
         "Binning Grid: bin_len 1e+308 is outside 0.5 to 10000"},
        {"i_max", [](auto& p) { p.bin_grid.i_max = 1e308; }, BinGrid,
         "Binning Grid: i_max 1e+308 is outside 0.001 to 10000000"},
        {"bin grid method", [](auto& p) { p.bin_grid.method = 7; }, BinGrid,
         "Binning Grid: method 7 is not one of its choices: 0 (J + 90 deg), 1 (J - 90 deg)"},
        {"survey offset range", [](auto& p) { p.survey_offset.range = 1e17; }, BinGrid,
         "Survey Offset: range 1e+17 is outside -100000 to 100000"},
        {"line_direction", [](auto& p) { p.geometry.line_direction = 1e17; }, Every,
         "Geometry: line_direction 1e+17 is outside -360 to 360"},
        {"interval", [](auto& p) { p.shot_points.interval = 1e-300; }, Every,
         "Shotpoints: interval 1e-300 is outside 1 to 10000"},
        // A minimum gap below a metre lays out lines as any other: only 0 or less is refused.
        {"min_segment_gap 0.5", [](auto& p) { p.geometry.min_segment_gap = 0.5; }, 0u, ""},
        {"min_segment_gap 0", [](auto& p) { p.geometry.min_segment_gap = 0.0; }, 1u << SurveyType::ThreeDSegmented,
         "Geometry: Minimum segment gap between lines must be a positive number"},
        {"spiral_min_radius 0.5", [](auto& p) { p.geometry.spiral_min_radius = 0.5; }, 0u, ""},
    };
    for (const Case& c : cases) {
        for (int type = SurveyType::ThreeD; type <= SurveyType::Coil; ++type) {
            KorvatelProject project = CompleteProject();
            // The type is set before the change, so the changes in this table must leave the type
            // alone.
            SetType(project, type);
            c.change(project);
            // The shift comes before the bitwise and, so this tests the bit of the current type.
            // offset_radius has the OBN bit alone: for OBN its error is expected, for the other
            // types an empty list.
            const std::vector<std::string> expected =
                (c.types & 1u << type) != 0 ? std::vector<std::string>{c.error} : std::vector<std::string>{};
            EXPECT_EQ(Check(project), expected) << c.name << ", survey type " << type;
        }
    }
}

TEST(ProjectCheckerTest, RefusalsOfDerivedValuesNameTheKeysTheUserSet)
{
    using namespace Domain;
    struct Case {
        const char* name;
        std::function<void(KorvatelProject&)> change;
        std::vector<std::string> errors;
    };
    // A derived value is refused in terms of what the user entered, because its own key would mean
    // nothing to someone who never set it. The derived values are written into the project by the
    // rows themselves and have to agree with the inputs beside them. The last rows concern plain
    // keys: an increment above its maximum is told with both limits, whereas one that is too small
    // is told as below 0.000001.
    const std::vector<Case> cases = {
        // The automatic bin width is the model's, half the spacing of the CMP lines.
        {"streamer_sep 0.5",
         [](auto& p) {
             p.vessel.SetDefaultStreamers(2, 1, 240, 0.5, -300.0);
             // Half the streamer separation of 0.5 is 0.25, under the minimum of 0.5. The sources
             // stay 50 apart, so it is the streamers that the message names.
             p.bin_grid.bin_wid = 0.25;
         },
         {"Vessel: streamer_sep 0.5 gives an automatic Bin width acrossline of 0.25, outside 0.5 to 10000: widen "
          "the spacing, or choose Manual and enter the width on the Binning Grid page"}},
        {"sources 0.4 apart",
         [](auto& p) {
             // From -0.2 to 0.2 is 0.4, and half of that is a width of 0.2. The message gives both
             // numbers and names the sources' key, as the spacing of the sources is what makes the
             // width too small.
             p.vessel.sources[0].X = -0.2;
             p.vessel.sources[1].X = 0.2;
             p.bin_grid.bin_wid = 0.2;
         },
         {"Vessel: the sources' SourceDefinition_X, 0.4 apart, give an automatic Bin width acrossline of 0.2, "
          "outside 0.5 to 10000: widen the spacing, or choose Manual and enter the width on the Binning Grid page"}},
        // A width entered by hand is the user's own.
        {"manual bin width",
         [](auto& p) {
             // The same narrow streamers as in the first row, but with Manual the width is the
             // user's, so the error moves from the Vessel page to the Binning Grid page and names
             // bin_wid.
             p.vessel.SetDefaultStreamers(2, 1, 240, 0.5, -300.0);
             p.bin_grid.bin_wid_calc_mode = BinWidCalcMode::Manual;
             p.bin_grid.bin_wid = 0.25;
         },
         {"Binning Grid: bin_wid 0.25 is outside 0.5 to 10000"}},
        // The automatic origin, moved from the polygon by the bin origin offsets.
        {"i_offset",
         [](auto& p) {
             // The offset is the largest value of a 32-bit int. One coordinate out of bounds is
             // enough: the northing of 5730000 is well within 100000000. Only i_offset is named,
             // as j_offset was not set.
             p.bin_grid.i_offset = 2147483647;
             p.bin_grid.origin_E = -53686601175.0;
             p.bin_grid.origin_N = 5730000.0;
         },
         {"Binning Grid: i_offset 2147483647 puts the automatic bin grid origin at -53686601175, 5730000, beyond "
          "100000000 of any grid"}},
        {"i_offset and j_offset",
         [](auto& p) {
             // With both offsets set the message names both, and both coordinates lie beyond the
             // bound.
             p.bin_grid.i_offset = 2000000000;
             p.bin_grid.j_offset = -2000000000;
             p.bin_grid.origin_E = -5e10;
             p.bin_grid.origin_N = 1.25e10;
         },
         {"Binning Grid: i_offset 2000000000 and j_offset -2000000000 put the automatic bin grid origin at "
          "-50000000000, 12500000000, beyond 100000000 of any grid"}},
        {"automatic origin without offsets",
         [](auto& p) {
             // NaN is neither above nor below the bound, yet it must be refused like a position
             // beyond it. There are no offsets to blame, so the message speaks of the survey
             // polygon.
             p.bin_grid.origin_E = std::numeric_limits<double>::quiet_NaN();
             p.bin_grid.origin_N = 5730000.0;
         },
         {"Binning Grid: the automatic bin grid origin nan, 5730000 from the survey polygon is beyond 100000000 of "
          "any grid"}},
        // An origin entered in latitude and longitude: its grid position is derived.
        {"geographic origin",
         [](auto& p) {
             // In degrees this is about 51.6 north and 2.9 east, a good position, so the refusal
             // concerns the grid position derived from it. The message still leads with the two
             // keys the user typed.
             SetGeographicOrigin(p, 0.9, 0.05);
             p.bin_grid.origin_E = 1e17;
         },
         {"Binning Grid: origin_lat 0.9 and origin_lon 0.05 give the bin grid origin 1e+17, 0, beyond 100000000 of "
          "any grid"}},
        // The bound the message prints is accepted; a latitude beyond it is refused naming it.
        {"origin_lat at the bound", [](auto& p) { SetGeographicOrigin(p, 1.5707963267948966, 0.0); }, {}},
        {"origin_lat beyond the pole",
         [](auto& p) {
             // This exceeds half of pi by about 3e-15, which the message can show only with enough
             // digits. The derived easting is bad too, but once the entered latitude is refused
             // the position that follows from it is not reported.
             SetGeographicOrigin(p, 1.5707963267949, 0.0);
             p.bin_grid.origin_E = 1e17;
         },
         {"Binning Grid: origin_lat 1.5707963267949 is outside -1.5707963267948966 to 1.5707963267948966"}},
        // Derived from an origin entered on the grid, latitude and longitude are not the user's.
        {"grid origin", [](auto& p) {
             // The coordinate type is left alone, so the latitude of 99 counts as derived and
             // passes, although it is far beyond the limit that an entered latitude has to keep.
             p.bin_grid.definition_source = BinGridDefinitionSource::Manual;
             p.bin_grid.origin_lat = 99.0;
         },
         {}},
        {"inc 1000001000", [](auto& p) { p.shot_points.inc = 1000001000.0; },
         {"Shotpoints: inc 1000001000 is outside 0.000001 to 1000000000"}},
        {"coastline border -5", [](auto& p) { p.map.coastlines_auto_limit_border_deg = -5; },
         {"Map: coastlines_auto_limit_border_deg -5 is outside 0 to 180"}},
        {"current_version abc", [](auto& p) { p.unreadable_project_values = {"Version: current_version \"abc\" is not a number"}; },
         {"Version: current_version \"abc\" is not a number"}},
    };
    for (const Case& c : cases) {
        KorvatelProject project = CompleteProject();
        c.change(project);
        EXPECT_EQ(Check(project), c.errors) << c.name;
    }
}
