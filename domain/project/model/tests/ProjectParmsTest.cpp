/*
 * Pins down how the project parameter records behave: the texts given for enum values, the
 * defaults of new records, the streamer and source arithmetic of the vessel, and which fields take
 * part in equality. The tests share no state, so each builds what it needs. The equality tests
 * mostly copy a record, change one field in the copy and compare it with the untouched one, so
 * that a failure points at that field. Computed offsets and lengths are mostly compared with
 * EXPECT_DOUBLE_EQ, which allows a few units in the last place, and stored values exactly.
 */
#include "app/DateTime.h"
#include "domain/project/model/ProjectParms.h"
#include "domain/project/model/ProjectParmsShotPointsToMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Domain;

// The std::function member gives the text functions one common type, so that a single table and
// loop can cover them. A function fits when it can be called with an int and its result converts
// to std::string.
struct TextCase {
    std::function<std::string(int)> text;
    int value;
    std::string expected;
};

// Values just past a table's end and below zero must give an empty text rather than read outside
// the table. Gaps count too: shooting point 3 is empty although 4 and 5 have texts, so a bounds
// check alone is not enough.
TEST(ProjectEnums, TextFunctionsGiveTheDisplayTextsAndEmptyOutsideTheTable)
{
    const std::vector<TextCase> cases{
        {GetSurveyTypeText, 0, "3D"}, {GetSurveyTypeText, 3, "3D Segmented"}, {GetSurveyTypeText, 6, "Coil"},
        {GetSurveyTypeText, 7, ""}, {GetSurveyTypeText, -1, ""},
        {GetBinGridMethodText, 0, "J + 90 deg"}, {GetBinGridMethodText, 1, "J - 90 deg"}, {GetBinGridMethodText, 2, ""},
        {GetBinGridDefinitionSourceText, 1, "Manual"}, {GetBinWidCalcModeText, 0, "Auto"},
        {GetTargetAlignmentText, 1, "Bin centre"}, {GetPolygonAlignmentText, 0, "Bin edge"},
        {GetCoordSystemTypeText, 0, "Geographic"}, {GetCoordSystemTypeText, 1, "Grid"},
        {GetBinGridOriginLocationText, 0, "Bin corner"}, {GetBinGridOriginLocationText, 1, "Bin centre"},
        {GetBinGridExtentModeText, 1, "Manual"}, {GetSailLineSeparationModeText, 0, "Auto"},
        {GetSourcePolygonModeText, 1, "From file"}, {GetDistanceModeText, 0, "Ellipsoid"},
        {GetOutputRecordTypeText, 3, "Other"}, {GetOutputRecordTypeText, 4, ""},
        {GetShootingPointText, 1, "Mean Gun Position (no skew correction)"}, {GetShootingPointText, 3, ""},
        {GetShootingPointText, 4, "Mean CMP"}, {GetShootingPointText, 5, "Mean Gun Position (with skew correction)"},
        {GetShootingPointText, 6, ""},
        {GetLineNamePositionText, 1, "Suffix"}, {GetLineNumberingModeText, 1, "Cmp line LowHigh"},
        {GetLineNumberingModeText, 3, "Nearest bin"}, {GetCMPForLineNumberingText, 0, "High"},
        {GetOutputFileTypeName, 3, "SPS Pair"}, {GetOutputFileTypeName, 1, "SPS S"},
        {GetCoastlineLimitsModeText, 1, "Manual"}, {GetCoastlineLimitsModeText, 2, ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(c.text(c.value), c.expected) << "value " << c.value;
}

// With no sources the mean has nothing to divide by, and with no receivers the length has nothing
// to measure; both must come out as 0.0, not as NaN.
TEST(VesselParms, NewRecordHoldsOneStreamerAndNoSource)
{
    const VesselParms vessel;
    ASSERT_EQ(vessel.GetNumStreamers(), 1);
    EXPECT_EQ(vessel.streamers[0], StreamerDefinition(1, 0, 0.0, 0.0));
    EXPECT_EQ(vessel.GetNumSources(), 0);
    EXPECT_EQ(vessel.GetTotalReceivers(), 0);
    EXPECT_EQ(vessel.GetMaxStreamerLength(), 0.0);
    EXPECT_EQ(vessel.GetMeanSourceY(), 0.0);
}

// Streamer i lies at X = (i - (n - 1) / 2) * separation. With 4 streamers 50 apart the outermost
// is at -1.5 * 50 = -75 and its neighbour at -25, so the spread is symmetric about X = 0. Ids
// count up from the start id.
TEST(VesselParms, SetDefaultStreamersSpreadsThemAboutTheVessel)
{
    VesselParms vessel;
    vessel.SetDefaultStreamers(4, 11, 240, 50.0, 150.0);
    ASSERT_EQ(vessel.GetNumStreamers(), 4);
    const double expectedX[] = {-75.0, -25.0, 25.0, 75.0};
    for (int i = 0; i < 4; ++i) {
        const StreamerDefinition& s = vessel.streamers[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.id, 11 + i);
        EXPECT_EQ(s.num_rx, 240);
        EXPECT_DOUBLE_EQ(s.X, expectedX[i]);
        EXPECT_DOUBLE_EQ(s.Y, 150.0);
    }
    // The arguments are also kept in the record's own default fields, not just spread over the
    // streamers.
    EXPECT_EQ(vessel.streamer_sep, 50.0);
    EXPECT_EQ(vessel.dflt_num_streamers, 4);
    EXPECT_EQ(vessel.dflt_streamer_start_id, 11);
    EXPECT_EQ(vessel.dflt_num_rx_per_streamer, 240);
    EXPECT_EQ(vessel.dflt_streamer_Y_offset, 150.0);
    EXPECT_EQ(vessel.GetTotalReceivers(), 960);
    // The length is receivers times the receiver interval of a new record, 12.5, hence 240 * 12.5
    // = 3000.
    EXPECT_DOUBLE_EQ(vessel.GetMaxStreamerLength(), 240 * 12.5);

    // Asking for zero streamers empties the list left by the call before, and the maximum over an
    // empty list must be 0.0.
    vessel.SetDefaultStreamers(0, 1, 10, 50.0, 0.0);
    EXPECT_EQ(vessel.GetNumStreamers(), 0);
    EXPECT_EQ(vessel.GetMaxStreamerLength(), 0.0);
}

// Centring takes the separation from the record and the order from the list; the old X values 7, 8
// and 9 play no part. Three streamers 100 apart land on -100, 0 and 100, while their Y values stay
// as they were.
TEST(VesselParms, CentreStreamersKeepsYAndReturnsTheCount)
{
    VesselParms vessel;
    vessel.streamers = {{1, 5, 7.0, 10.0}, {2, 5, 8.0, 20.0}, {3, 5, 9.0, 30.0}};
    vessel.streamer_sep = 100.0;
    EXPECT_EQ(vessel.CentreStreamers(), 3);
    EXPECT_DOUBLE_EQ(vessel.streamers[0].X, -100.0);
    EXPECT_DOUBLE_EQ(vessel.streamers[1].X, 0.0);
    EXPECT_DOUBLE_EQ(vessel.streamers[2].X, 100.0);
    EXPECT_DOUBLE_EQ(vessel.streamers[2].Y, 30.0);
}

// The third source has an unset Y and must drop out of the mean: (100 + 110) / 2 = 105. Counted
// in, it would drag the mean to about -333 million. The streamer mean is (250 + 350) / 2 = 300, so
// the distance is 300 - 105 = 195. The longest streamer has 200 receivers, giving 200 * 12.5 =
// 2500.
TEST(VesselParms, MeansSkipUnsetValuesAndGiveTheLayback)
{
    VesselParms vessel;
    vessel.sources = {{1, -25.0, 100.0}, {2, 25.0, 110.0}, {3, 0.0, -999999999.9}};
    vessel.streamers = {{1, 100, 0.0, 250.0}, {2, 200, 0.0, 350.0}};
    EXPECT_DOUBLE_EQ(vessel.GetMeanSourceY(), 105.0);
    EXPECT_DOUBLE_EQ(vessel.GetMeanStreamerY(), 300.0);
    EXPECT_DOUBLE_EQ(vessel.GetSourceStreamerDistance(), 195.0);
    EXPECT_DOUBLE_EQ(vessel.GetMaxStreamerLength(), 2500.0);
    EXPECT_EQ(vessel.GetTotalReceivers(), 300);
}

// Rounding takes 37.126 to 37.13, and a small negative such as -0.004 keeps its sign as -0.00.
// Code that compares these texts must expect that form.
TEST(SourceAndStreamerDefinition, ToTextUsesTwoDecimalsWithPoint)
{
    EXPECT_EQ((SourceDefinition{3, -12.5, 100.0}.ToText()), "3: X=-12.50, Y=100.00");
    EXPECT_EQ(StreamerDefinition(2, 480, 37.126, -0.004).ToText(), "2: Num rx=480, X=37.13, Y=-0.00");
    EXPECT_DOUBLE_EQ(StreamerDefinition(2, 480, 0.0, 0.0).GetLength(12.5), 6000.0);
}

// Two fields 5e-10 apart still count as equal, so the tolerance for them lies above that step and
// below the 2.5e-9 tried next. The same 5e-10 on i_max makes the grids unequal, because that field
// is compared exactly.
TEST(BinGridParms, NearlyEqualDoublesOnlyFromI0ToOrientation)
{
    const BinGridParms base;
    BinGridParms other = base;
    other.orientation += 5e-10;
    other.i_0 += 5e-10;
    EXPECT_TRUE(base == other);
    // This adds to the 5e-10 already there, so orientation is now 2.5e-9 away from the base.
    other.orientation += 2e-9;
    EXPECT_FALSE(base == other);

    // Starting again from the base leaves i_max as the sole difference; the earlier copy already
    // differs in orientation.
    BinGridParms maxChanged = base;
    maxChanged.i_max += 5e-10;
    EXPECT_FALSE(base == maxChanged);
    BinGridParms flagChanged = base;
    flagChanged.polygon_alignment = PolygonAlignment::BinCentre;
    EXPECT_TRUE(base != flagChanged);
}

// A default matters beyond new projects: applying a template that lacks a key falls back to the
// new-project value, as the template tests show for rx_interval. Changing a default here can
// therefore change what such a template gives.
TEST(SectionRecords, NewRecordsHoldTheDocumentedDefaults)
{
    const GeneralParms general;
    EXPECT_EQ(general.survey_type, SurveyType::ThreeD);
    EXPECT_EQ(general.version_description, "Initial version");

    const BinGridParms grid;
    EXPECT_EQ(grid.i_inc, 1.0);
    EXPECT_EQ(grid.bin_len, 6.25);
    EXPECT_EQ(grid.origin_coords_type, CoordSystemType::Grid);

    const GeometryParms geometry;
    EXPECT_EQ(geometry.polyfile_parms.Type, ExdatType::Coords);
    EXPECT_EQ(geometry.linefile_parms.Type, ExdatType::Lines);
    EXPECT_EQ(geometry.min_segment_gap, 500.0);

    const OBNParms obn;
    EXPECT_EQ(obn.nodefile_parms.Type, ExdatType::Coords);
    EXPECT_EQ(obn.offset_radius, 1000.0);
    EXPECT_EQ(obn.max_rcvr_dist, 500.0);
    EXPECT_EQ(obn.angular_interpolation, 45.0);

    const ShotPointParms shots;
    EXPECT_EQ(shots.distance_mode, DistanceMode::Grid);
    EXPECT_EQ(shots.shooting_point, ShootingPoint::MeanCMP);
    EXPECT_EQ(shots.instrument_code_src, ' ');
    EXPECT_EQ(shots.instrument_code_rcvr, 'R');

    const LineNameParms lineName;
    EXPECT_EQ(lineName.cmp_for_line_numbering, CMPForLineNumbering::Low);
    EXPECT_TRUE(lineName.include_dir_in_linename);

    const GraphicsFileInfo file;
    EXPECT_EQ(file.colour, 16777215);
    EXPECT_TRUE(file.plot);
    EXPECT_TRUE(file.report_plot);

    const OutputParms output;
    EXPECT_EQ(output.cmp_line_file_name_suffix, "CMP");
    EXPECT_EQ(output.sps_format_revision, 1);
    EXPECT_TRUE(output.kml_zip);
    EXPECT_FALSE(output.output_map_pdf);

    const MapParms map;
    EXPECT_EQ(map.size, 10);
    EXPECT_EQ(map.coastlines_auto_limit_border_deg, 5);
    // Layers 0, 4, 5 and 7 start switched on and the others off. The AnyLayerSelected test clears
    // exactly these indexes, so a change of this set must be made there too.
    for (int i = 0; i < MapParms::LayerCount; ++i)
        EXPECT_EQ(map.layer[static_cast<std::size_t>(i)], i == 0 || i == 4 || i == 5 || i == 7) << "layer " << i;
}

// The exclusion files are compared position by position, so the same two files swapped make the
// records unequal.
TEST(GeometryParms, ExclusionFilesInAnotherOrderAreNotEqual)
{
    ExdatParms a;
    a.data_file_path = "a.txt";
    ExdatParms b;
    b.data_file_path = "b.txt";
    GeometryParms first;
    first.excl_polyfile_parms = {a, b};
    GeometryParms second;
    second.excl_polyfile_parms = {b, a};
    EXPECT_FALSE(first == second);
    // Putting the files back in the first record's order leaves the field changed next as the sole
    // difference.
    second.excl_polyfile_parms = {a, b};
    second.excl_polyfile_parms[1].shpdb_fsp_field = "FSP";  // not part of the file equality
    EXPECT_TRUE(first == second);
}

// A new record has a type that gives 'C'. Types without a letter, such as 7 and -1, give a space,
// so the result is a printable character for the unknown types too.
TEST(ShotPointParms, RecordCodeLetterFollowsTheRecordType)
{
    ShotPointParms shots;
    EXPECT_EQ(shots.GetRecordCodeChar(), 'C');
    const std::vector<std::pair<int, char>> cases{{1, 'S'}, {2, 'V'}, {3, 'Z'}, {7, ' '}, {-1, ' '}};
    for (const auto& [type, letter] : cases) {
        shots.record_type = type;
        EXPECT_EQ(shots.GetRecordCodeChar(), letter) << "record type " << type;
    }
}

// One selected layer is enough for true. The last check holds only while the four cleared indexes
// are the complete set of layers on by default.
TEST(MapParms, AnyLayerSelectedIsFalseOnlyWithoutLayers)
{
    MapParms map;
    EXPECT_TRUE(map.AnyLayerSelected());
    for (int i : {0, 4, 5, 7})
        map.layer[static_cast<std::size_t>(i)] = false;
    EXPECT_FALSE(map.AnyLayerSelected());
}

// Two output records that differ just in their folder count as equal, so a comparison cannot be
// used to notice a changed folder. The report and map changes below must be noticed, including
// those inside the nested coastline limits and the layer array.
TEST(OutputAndMapParms, EqualityLeavesOutOnlyTheOutputFolder)
{
    const OutputParms base;
    OutputParms folder = base;
    folder.output_folder = "/elsewhere";
    EXPECT_TRUE(base == folder);
    OutputParms report = base;
    report.output_report_txt = false;
    EXPECT_FALSE(base == report);
    OutputParms seisintel = base;
    seisintel.output_seisintel = true;
    EXPECT_FALSE(base == seisintel);

    const MapParms map;
    MapParms modulus = map;
    modulus.sp_modulus_interval = true;
    EXPECT_FALSE(map == modulus);
    MapParms limits = map;
    limits.coastline_limits.Nmax = 60.0;
    EXPECT_FALSE(map == limits);
    MapParms layer = map;
    // Layer 9 is off by default, so switching it on is a real change; setting one of the default
    // layers would alter nothing.
    layer.layer[9] = true;
    EXPECT_FALSE(map == layer);
}

// The general info lines are an ordered list, not a lookup by name, so the same two pairs swapped
// make the records differ.
TEST(InfoParms, GeneralInfoLinesInAnotherOrderAreNotEqual)
{
    InfoParms first;
    first.general_info = {{"Client", "North Oil"}, {"Area", "Block 7"}};
    InfoParms second = first;
    EXPECT_TRUE(first == second);
    second.general_info = {{"Area", "Block 7"}, {"Client", "North Oil"}};
    EXPECT_FALSE(first == second);

    InfoParms comment = first;
    comment.header_client_comment = {"one"};
    EXPECT_FALSE(first == comment);
    InfoParms header = first;
    header.clock_time = "UTC";
    EXPECT_FALSE(first == header);
}

// Dates are day counts whose fraction is the time of day, so a whole number means midnight.
TEST(InfoHeader, DatesAreTodayAtMidnight)
{
    // The clock is read on both sides of the construction because midnight may pass in between. If
    // the day is 45000 before and 45001 after, the header may rightly hold either one.
    const double before = std::floor(App::Now());
    const InfoHeader header;
    const double after = std::floor(App::Now());
    EXPECT_EQ(header.start_date, header.issue_date);
    EXPECT_EQ(header.start_date, std::floor(header.start_date));
    EXPECT_TRUE(header.start_date == before || header.start_date == after);
}

}  // namespace
