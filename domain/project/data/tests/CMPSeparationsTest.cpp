/*
 * Checks the CMP line offsets of a streamer spread and what is derived from them: separations, bin
 * width, sail line separation, and the directions and borders of survey segments. SetSpread or
 * Hexagon fills the project inside a CommonModuleData, a Compute call fills the model's result
 * fields, and the test reads those fields or the messages. ComputeBinWidthFromCMPs works on the
 * definitions ComputeCMPSeparations left behind, so the tests call the two in that order.
 */
#include "domain/project/data/CommonModuleData.h"

#include "app/MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Domain::CommonModuleData;
namespace SurveyType = Domain::SurveyType;

constexpr double Pi = 3.141592653589793;

// A 3D spread: streamers evenly spaced by separation, sources at the given cross-line offsets.
void SetSpread(CommonModuleData& model, int streamers, double separation, const std::vector<double>& sourceX)
{
    model.project.general.survey_type = SurveyType::ThreeD;
    model.project.vessel.streamer_sep = separation;
    // Both lists are emptied first, so the spread is what the arguments say, whatever the model
    // held before.
    model.project.vessel.streamers.clear();
    // Streamers and sources are numbered from 1. The streamers get the same zeros here, so what
    // sets them apart across the line is streamer_sep: with 100, two streamers lie at +50 and -50.
    for (int r = 0; r < streamers; ++r)
        model.project.vessel.streamers.emplace_back(r + 1, 100, 0.0, 0.0);
    model.project.vessel.sources.clear();
    for (std::size_t s = 0; s < sourceX.size(); ++s)
        model.project.vessel.sources.push_back({static_cast<int>(s + 1), sourceX[s], 0.0});
}

// Keeps the order of cmpDefinitions, so comparing the result checks the sorting as well as the
// values.
std::vector<double> Offsets(const CommonModuleData& model)
{
    std::vector<double> offsets;
    for (const Domain::CMPDef& definition : model.cmpDefinitions)
        offsets.push_back(definition.offset);
    return offsets;
}

// An offset is otherwise the mean of streamer and source position, which would be (0 + 25) / 2 =
// 12.5 here. With a single pair the full 25 is expected, and it also stands as the one separation.
TEST(CMPSeparationsTest, OneSourceAndOneStreamerGiveTheSourceOffsetUnhalved)
{
    CommonModuleData model("");
    SetSpread(model, 1, 100.0, {25.0});
    model.ComputeCMPSeparations(true);
    ASSERT_EQ(model.cmpDefinitions.size(), 1u);
    EXPECT_EQ(model.cmpDefinitions[0].streamer, 1);
    EXPECT_EQ(model.cmpDefinitions[0].source, 1);
    EXPECT_EQ(model.cmpDefinitions[0].offset, 25.0);
    EXPECT_EQ(model.cmpSeparations, std::vector<double>{25.0});
    EXPECT_FALSE(model.HasMessages());

    // One definition has no neighbour: the computed bin width is 0.
    model.project.bin_grid.bin_wid = 12.5;
    // The 12.5 set before makes sure that the 0 is written by this call and is not just what the
    // field held.
    model.ComputeBinWidthFromCMPs();
    EXPECT_EQ(model.project.bin_grid.bin_wid, 0.0);
}

// Streamers at +50 and -50 with a source at 0 give 50 / 2 = 25 and -50 / 2 = -25. The gap of 50
// between them becomes the bin width.
TEST(CMPSeparationsTest, TwoStreamersAndOneSourceGiveTwoCMPLinesSortedLargestFirst)
{
    CommonModuleData model("");
    SetSpread(model, 2, 100.0, {0.0});
    model.ComputeCMPSeparations(false);
    EXPECT_EQ(Offsets(model), (std::vector<double>{25.0, -25.0}));
    EXPECT_EQ(model.cmpSeparations, std::vector<double>{50.0});

    model.ComputeBinWidthFromCMPs();
    EXPECT_EQ(model.project.bin_grid.bin_wid, 50.0);

    // In Manual mode the call must leave 6.25 alone, although the CMP lines would still give 50.
    model.project.bin_grid.bin_wid = 6.25;
    model.project.bin_grid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
    model.ComputeBinWidthFromCMPs();
    EXPECT_EQ(model.project.bin_grid.bin_wid, 6.25);
}

TEST(CMPSeparationsTest, DuplicateCMPLinesAreCountedOrListed)
{
    // Streamers at +50 and -50, sources at -50 and +50: streamer 1 with source 1
    // and streamer 2 with source 2 both give offset 0.
    CommonModuleData counted("");
    SetSpread(counted, 2, 100.0, {-50.0, 50.0});
    counted.ComputeCMPSeparations(false);
    // Both lines of the coinciding pair are counted, so one coincidence reads as 2. The gaps
    // between neighbours are 50, 0 and 50; each distinct value is listed once.
    EXPECT_EQ(counted.GetWarnings(), (App::StringList{"2 duplicate CMP lines are computed:",
                                                      "The following CMP separations are computed:", "50", "0"}));
    EXPECT_EQ(Offsets(counted), (std::vector<double>{50.0, 0.0, 0.0, -50.0}));
    // Equal offsets keep their order: streamer 1 before streamer 2.
    EXPECT_EQ(counted.cmpDefinitions[1].streamer, 1);
    EXPECT_EQ(counted.cmpDefinitions[2].streamer, 2);
    EXPECT_EQ(counted.cmpSeparations, (std::vector<double>{50.0, 0.0}));
    // The gap of 0 between the coinciding lines must not become the bin width.
    counted.ComputeBinWidthFromCMPs();
    EXPECT_EQ(counted.project.bin_grid.bin_wid, 50.0);

    CommonModuleData listed("");
    SetSpread(listed, 2, 100.0, {-50.0, 50.0});
    listed.ComputeCMPSeparations(true);
    EXPECT_EQ(listed.GetWarnings(),
              (App::StringList{"The following duplicate CMP lines are computed:",
                               "Streamer 1 source 1 CMP offset from sail line 0",
                               "Streamer 2 source 2 CMP offset from sail line 0",
                               "The following CMP separations are computed:", "50", "0"}));
}

TEST(CMPSeparationsTest, SurveysWithoutStreamersKeepTheSeparations)
{
    // The first call, still for a 3D survey, leaves two definitions and a separation of 50. After
    // the type changes, the second call clears the definitions but keeps the separations, so
    // cmpSeparations can outlive the lines it was computed from.
    for (int type : {SurveyType::TwoD, SurveyType::OBN, SurveyType::Spiral}) {
        CommonModuleData model("");
        SetSpread(model, 2, 100.0, {0.0});
        model.ComputeCMPSeparations(false);
        model.project.general.survey_type = type;
        model.ComputeCMPSeparations(false);
        EXPECT_TRUE(model.cmpDefinitions.empty()) << type;
        EXPECT_EQ(model.cmpSeparations, std::vector<double>{50.0}) << type;
    }
}

// A hexagon, clockwise from the north: nodes 0 (0,100), 1 (87,50), 2 (87,-50),
// 3 (0,-100), 4 (-87,-50), 5 (-87,50).
void Hexagon(CommonModuleData& model, std::vector<int> directionNodes, int borderType)
{
    // Nodes are appended to what surveyPolygon holds, so the indices in directionNodes fit only a
    // model whose polygon was empty.
    model.project.general.survey_type = SurveyType::ThreeDSegmented;
    const double nodes[6][2] = {{0, 100}, {87, 50}, {87, -50}, {0, -100}, {-87, -50}, {-87, 50}};
    for (const auto& node : nodes)
        model.surveyPolygon.nodes.push_back(poly_node_struct::Make(node[0], node[1]));
    model.project.geometry.segment_direction_nodes = std::move(directionNodes);
    model.project.geometry.segment_border_calculation_type = borderType;
}

// Tries both forms of SailLineSeparation: one takes the project alone, the other is handed CMP
// lines and a bin width. In Auto mode with several lines the result is the distance between the
// outermost lines plus one bin width, so the next sail line carries on the same spacing.
TEST(CMPSeparationsTest, SailLineSeparationIsTheOneTheRunLaysLinesOutAt)
{
    struct Case {
        const char* name;
        int streamers;
        std::vector<double> sourceX;
        int separationMode;
        double manualSeparation;
        int binWidthMode;
        double manualBinWidth;
        double expected;
    };
    namespace BinWidCalcMode = Domain::BinWidCalcMode;
    namespace SailLineSeparationMode = Domain::SailLineSeparationMode;
    // The last row has no source, which shows that a manual separation is returned without regard
    // to the spread.
    const std::vector<Case> cases = {
        // CMP lines at 12.5 and -12.5: twice the spread's width of 25.
        {"two sources, one streamer", 1, {-25.0, 25.0}, SailLineSeparationMode::Auto, 0, BinWidCalcMode::Auto, 0, 50.0},
        // CMP lines at 37.5, 12.5, -12.5 and -37.5: 75 + 25.
        {"two sources, two streamers", 2, {-25.0, 25.0}, SailLineSeparationMode::Auto, 0, BinWidCalcMode::Auto, 0,
         100.0},
        // One CMP line: two bin widths per source, and the computed bin width is 0.
        {"one source, one streamer", 1, {0.0}, SailLineSeparationMode::Auto, 0, BinWidCalcMode::Auto, 0, 0.0},
        {"one source, one streamer, bin width by hand", 1, {0.0}, SailLineSeparationMode::Auto, 0,
         BinWidCalcMode::Manual, 12.5, 25.0},
        {"no source", 1, {}, SailLineSeparationMode::Auto, 0, BinWidCalcMode::Auto, 0, 0.0},
        {"by hand", 1, {}, SailLineSeparationMode::Manual, 80.0, BinWidCalcMode::Auto, 0, 80.0},
    };
    for (const Case& c : cases) {
        CommonModuleData model("");
        SetSpread(model, c.streamers, 100.0, c.sourceX);
        model.project.geometry.sail_line_separation_mode = c.separationMode;
        model.project.geometry.sail_line_separation = c.manualSeparation;
        model.project.bin_grid.bin_wid_calc_mode = c.binWidthMode;
        model.project.bin_grid.bin_wid = c.manualBinWidth;
        // Called before the model computes anything, because ComputeBinWidthFromCMPs below
        // overwrites bin_wid in Auto mode.
        EXPECT_DOUBLE_EQ(Domain::SailLineSeparation(model.project), c.expected) << c.name;
        // The model's own CMP lines and bin width give the same.
        model.ComputeCMPSeparations(false);
        model.ComputeBinWidthFromCMPs();
        EXPECT_DOUBLE_EQ(Domain::SailLineSeparation(model.project, model.cmpDefinitions, model.project.bin_grid.bin_wid),
                         c.expected)
            << c.name;
    }
}

// Nodes 5, 0, 1 make two segments, 5 to 0 and 0 to 1. Azimuths are in radians clockwise from
// north, so SafeAtan2 takes the easting difference first: from (-87,50) to (0,100) that is (87,
// 50), about 60.1 degrees.
TEST(CMPSeparationsTest, SegmentDirectionsAcrossTheWrapStartBesideTheLastNode)
{
    CommonModuleData model("");
    Hexagon(model, {5, 0, 1}, Domain::SegmentBorderCalculationType::NodeAngleBisection);
    model.ComputeSegmentDirections();
    ASSERT_EQ(model.segmentDirections.size(), 2u);
    const Domain::PolySegment& first = model.segmentDirections[0];
    EXPECT_EQ(first.start.E, -87.0);
    EXPECT_EQ(first.end.E, 0.0);
    EXPECT_DOUBLE_EQ(first.azimuth, Utils::SafeAtan2(87.0, 50.0));
    // Ascending across the wrap: the node before 5 is 4.
    EXPECT_DOUBLE_EQ(first.border, Utils::SafeAtan2(0.0, -100.0));
    // The border between two segments bisects the angle at their shared node, here node 0. With
    // azimuths of about 60.1 and 119.9 degrees, (60.1 + 119.9 + 180) / 2 = 180: it runs due south,
    // into the hexagon.
    const Domain::PolySegment& second = model.segmentDirections[1];
    EXPECT_DOUBLE_EQ(second.border, (first.azimuth + second.azimuth + Pi) / 2);
    EXPECT_EQ(model.lastSegmentDirectionNode, 1);
    // The step from node 5 to node 0 counts as +1, so the list is ascending although its numbers
    // drop.
    EXPECT_EQ(model.GetSegmentTraversalDirection(), 1);
}

// The bisector at node 1 points to about 239.9 degrees and node 4 lies at about 240.1. Close as
// they are, their sines and cosines differ by more than 1e-3, so a tolerance of 1e-12 tells them
// apart.
TEST(CMPSeparationsTest, SegmentBorderRunsTowardsTheNodeClosestToTheBisector)
{
    CommonModuleData model("");
    Hexagon(model, {0, 1, 2}, Domain::SegmentBorderCalculationType::NearestOppositeNode);
    model.ComputeSegmentDirections();
    ASSERT_EQ(model.segmentDirections.size(), 2u);
    // At node 1 the border runs through node 4 (the opposite corner), not along the bisector.
    const double towardsNode4 = Utils::SafeAtan2(-87.0 - 87.0, -50.0 - 50.0);
    const double border = model.segmentDirections[1].border;
    // Sine and cosine are compared because -119.9 and 240.1 degrees are one direction but two
    // numbers.
    EXPECT_NEAR(std::sin(border), std::sin(towardsNode4), 1e-12);
    EXPECT_NEAR(std::cos(border), std::cos(towardsNode4), 1e-12);
}

// A segment needs two nodes, so the single node 3 counts as none defined. Node 7 is out of range,
// since the hexagon has indices 0 to 5. Either way segmentDirections must be empty.
TEST(CMPSeparationsTest, RefusesTooFewOrForeignSegmentDirectionNodes)
{
    const std::vector<std::pair<std::vector<int>, std::string>> cases = {
        {{3}, "No segment direction nodes defined."},
        {{0, 7}, "Segment direction node 7 is not a node of the survey polygon."},
    };
    for (const auto& [nodes, message] : cases) {
        CommonModuleData model("");
        Hexagon(model, nodes, 0);
        model.ComputeSegmentDirections();
        EXPECT_EQ(model.GetErrors(), App::StringList{message});
        EXPECT_TRUE(model.segmentDirections.empty());
    }
}

}  // namespace
