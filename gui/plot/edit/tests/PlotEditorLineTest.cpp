/*
 * Runs the line edits of PlotEditor on small lines built by hand in a model in memory, and
 * compares coordinates, shot points, undo state and messages with worked values. An edit goes
 * through a fixed order: clear the pick, set the mode, pick with one position, apply with another.
 * Model and editor share the line list, and the editor remembers its pick as line and segment
 * indexes, so tests can change the list under it. An inner node is stored twice, as the end of one
 * segment and the start of the next, and many checks make sure that both copies move together. The
 * last part compares the segment search with a simple reference search over random lines.
 */
#include "domain/project/data/ModuleData.h"
#include "gui/plot/edit/LineEditTexts.h"
#include "gui/plot/edit/PlotEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Domain::ExtendLineParms;
using Domain::PlotEditMode;
using Domain::PlotEditor;
using Domain::PreplotLine;
using Domain::PreplotLineSegment;

constexpr double Pi = 3.141592653589793;

// Length and azimuth are derived from the two ends. The azimuth is in radians clockwise from
// north, because the easting difference is the first argument of atan2: a segment going north has
// 0 and one going east Pi / 2. Tests that need a stale azimuth overwrite it afterwards.
PreplotLineSegment Segment(double E1, double N1, double E2, double N2, double fsp = 0.0, double lsp = 0.0, int numSP = 0)
{
    PreplotLineSegment segment;
    segment.E1 = E1;
    segment.N1 = N1;
    segment.E2 = E2;
    segment.N2 = N2;
    segment.fsp = fsp;
    segment.lsp = lsp;
    segment.num_sp = numSP;
    segment.grid_len = std::hypot(E2 - E1, N2 - N1);
    segment.grid_az = std::atan2(E2 - E1, N2 - N1);
    return segment;
}

PreplotLine Line(int num, std::vector<PreplotLineSegment> segments)
{
    PreplotLine line;
    line.num = num;
    line.name = std::to_string(num);
    line.segments = std::move(segments);
    return line;
}

// Gives one node more than there are segments: the start of the first, then the end of each. A
// shared node is read from the earlier segment, so a gap between two segments does not show here
// and needs IsChained.
std::vector<std::pair<double, double>> LineNodes(const PreplotLine& line)
{
    std::vector<std::pair<double, double>> nodes;
    if (!line.segments.empty())
        nodes.emplace_back(line.segments.front().E1, line.segments.front().N1);
    for (const PreplotLineSegment& segment : line.segments)
        nodes.emplace_back(segment.E2, segment.N2);
    return nodes;
}

// Every segment's start equals the end of the one before.
bool IsChained(const PreplotLine& line)
{
    // Starts at the second segment, so an empty line or one with a single segment counts as
    // chained. The comparison is exact because both copies of a node should hold the very same
    // numbers.
    for (size_t k = 1; k < line.segments.size(); ++k)
        if (line.segments[k].E1 != line.segments[k - 1].E2 || line.segments[k].N1 != line.segments[k - 1].N2)
            return false;
    return true;
}

class PlotEditorLineTest : public ::testing::Test {
protected:
    void SetUp() override { model.project.general.survey_type = Domain::SurveyType::TwoD; }

    // Hands out the model's own list, so whatever a test adds, replaces or clears here is what the
    // editor sees at its next call.
    std::vector<PreplotLine>& Lines() { return model.lines[Domain::SailLines]; }

    // Plays one complete edit. The first position chooses the node, segment or first end,
    // depending on the mode, and the second says where the edit goes.
    void Edit(PlotEditMode mode, double pickE, double pickN, double E, double N)
    {
        // Drops what an earlier edit in the same test had picked, so this one depends on its own
        // position alone.
        editor.ResetPick();
        editor.SetMode(mode);
        editor.PickLineNode(pickE, pickN);
        editor.ApplyLineEdit(E, N);
    }

    // Like Edit, but the new end comes from distance and azimuth in the parameters instead of a
    // second position. The pick decides which end of the line grows.
    void Extend(double pickE, double pickN, const ExtendLineParms& parms)
    {
        editor.ResetPick();
        editor.SetMode(PlotEditMode::ExtendLine);
        editor.PickLineNode(pickE, pickN);
        editor.ExtendPickedLine(parms);
    }

    // Line 1001: a straight line north over three segments, nodes at N 0, 100, 200, 300.
    void ThreeSegmentLine()
    {
        // The shot points run 101 to 110, 111 to 120 and 121 to 130, so after a split or merge the
        // first shot point tells which of the old segments a remaining one came from.
        Lines().push_back(Line(1001, {Segment(0, 0, 0, 100, 101, 110, 10), Segment(0, 100, 0, 200, 111, 120, 10),
                                      Segment(0, 200, 0, 300, 121, 130, 10)}));
    }

    // The editor is constructed from this model, so the model has to be declared first: members
    // are initialised in the order of their declaration.
    Domain::ModuleData model{"/nonexistent"};
    PlotEditor editor{model};
};

TEST_F(PlotEditorLineTest, SharedNodeIsPickedAsTheEndOfTheFirstSegment)
{
    ThreeSegmentLine();
    // The node at N 100 ends segment 0 and starts segment 1 at equal distance. The first one met
    // wins, so the pick reads segment 0 with the start flag off.
    editor.FindNearestLineNode(1.0, 101.0);
    EXPECT_EQ(editor.pickedLine, 0);
    EXPECT_EQ(editor.pickedSegment, 0);
    EXPECT_FALSE(editor.pickedStartNode);
    editor.FindNearestLineNode(-5.0, -5.0);
    EXPECT_EQ(editor.pickedSegment, 0);
    EXPECT_TRUE(editor.pickedStartNode);
}

TEST_F(PlotEditorLineTest, OneSegmentLineMovesOnlyItsStartAndComesBackWholeAfterADelete)
{
    Lines().push_back(Line(1001, {Segment(0, 0, 0, 100, 101, 120, 20)}));
    Lines()[0].suffix = "A";
    Edit(PlotEditMode::MoveNode, 1.0, 1.0, 5.0, -5.0);
    EXPECT_EQ(LineNodes(Lines()[0]), (std::vector<std::pair<double, double>>{{5, -5}, {0, 100}}));
    // A move also recalculates the length: from 5, -5 to 0, 100 it is the root of 5² + 105², about
    // 105.12.
    EXPECT_NEAR(Lines()[0].segments[0].grid_len, std::hypot(5.0, 105.0), 1e-9);
    EXPECT_TRUE(model.IsEdited());
    editor.UndoLineEdit();
    EXPECT_EQ(LineNodes(Lines()[0]), (std::vector<std::pair<double, double>>{{0, 0}, {0, 100}}));

    // N 1 picks the start and N 99 the end. A line with one segment cannot lose a node and remain
    // a line, so either delete removes it whole, and undo has to bring back number, name, suffix
    // and shot points too. The second pass works on the line that the first undo restored.
    for (const double pickN : {1.0, 99.0}) {
        Edit(PlotEditMode::DeleteNode, 0.0, pickN, 0.0, pickN);
        EXPECT_TRUE(Lines().empty());
        editor.UndoLineEdit();
        ASSERT_EQ(Lines().size(), 1u);
        const PreplotLine& line = Lines()[0];
        EXPECT_EQ(line.num, 1001);
        EXPECT_EQ(line.name, "1001");
        EXPECT_EQ(line.suffix, "A");
        EXPECT_EQ(line.segments[0].fsp, 101.0);
        EXPECT_EQ(line.segments[0].lsp, 120.0);
        EXPECT_EQ(line.segments[0].num_sp, 20);
    }
}

TEST_F(PlotEditorLineTest, SplitGivesANewFirstHalfWithoutShotPoints)
{
    ThreeSegmentLine();
    // The pick at 3, 150 lies beside segment 1, between N 100 and 200, and the new node goes to
    // 10, 150. The part before it is the inserted segment and has zero shot points, while the part
    // after it keeps 111 to 120.
    Edit(PlotEditMode::AddNode, 3.0, 150.0, 10.0, 150.0);
    const PreplotLine& line = Lines()[0];
    ASSERT_EQ(line.segments.size(), 4u);
    EXPECT_TRUE(IsChained(line));
    EXPECT_EQ(LineNodes(line), (std::vector<std::pair<double, double>>{{0, 0}, {0, 100}, {10, 150}, {0, 200}, {0, 300}}));
    EXPECT_EQ(line.segments[1].fsp, 0.0);
    EXPECT_EQ(line.segments[1].lsp, 0.0);
    EXPECT_EQ(line.segments[1].num_sp, 0);
    EXPECT_EQ(line.segments[2].fsp, 111.0);
    EXPECT_EQ(line.segments[2].lsp, 120.0);
    EXPECT_EQ(line.segments[2].num_sp, 10);
    // Both halves get new lengths from their new ends. The first one runs from 0, 100 to 10, 150,
    // about 50.99.
    EXPECT_NEAR(line.segments[1].grid_len, std::hypot(10.0, 50.0), 1e-9);

    editor.UndoLineEdit();
    ASSERT_EQ(Lines()[0].segments.size(), 3u);
    EXPECT_EQ(LineNodes(Lines()[0]), (std::vector<std::pair<double, double>>{{0, 0}, {0, 100}, {0, 200}, {0, 300}}));
    EXPECT_EQ(Lines()[0].segments[1].fsp, 111.0);
}

TEST_F(PlotEditorLineTest, DeletingAnInnerNodeMergesAndUndoRestoresTheSegment)
{
    ThreeSegmentLine();
    // Removing the node at N 200 drops segment 1, and the old segment 2 now starts at N 100. That
    // is why index 1 shows shot point 121 afterwards.
    Edit(PlotEditMode::DeleteNode, 1.0, 199.0, 1.0, 199.0);  // end of segment 1
    const PreplotLine& line = Lines()[0];
    EXPECT_EQ(LineNodes(line), (std::vector<std::pair<double, double>>{{0, 0}, {0, 100}, {0, 300}}));
    EXPECT_EQ(line.segments[1].fsp, 121.0);  // the neighbour that stays keeps its own numbers
    editor.UndoLineEdit();
    EXPECT_EQ(LineNodes(Lines()[0]), (std::vector<std::pair<double, double>>{{0, 0}, {0, 100}, {0, 200}, {0, 300}}));
    EXPECT_EQ(Lines()[0].segments[1].fsp, 111.0);
    EXPECT_EQ(Lines()[0].segments[2].fsp, 121.0);
    editor.UndoLineEdit();  // nothing left to undo
    EXPECT_EQ(Lines()[0].segments.size(), 3u);
}

TEST_F(PlotEditorLineTest, NewLineNumbersFollowTheLargestAndGetTheirGeometryAtOnce)
{
    editor.ResetPick();
    editor.SetMode(PlotEditMode::AddLine);
    // There is no line to pick yet. In this mode the picked position itself becomes the first end
    // of the new line, and the applied position the second.
    editor.PickLineNode(0.0, 0.0);
    editor.ApplyLineEdit(30.0, 40.0);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].num, 1);
    EXPECT_EQ(Lines()[0].name, "1");
    EXPECT_DOUBLE_EQ(Lines()[0].segments[0].grid_len, 50.0);
    EXPECT_DOUBLE_EQ(Lines()[0].segments[0].grid_az, std::atan2(30.0, 40.0));
    // The total is brought up to date by the edit itself, without a separate recalculation: 30
    // east and 40 north give 50.
    EXPECT_DOUBLE_EQ(model.sailLineTotalGridLength, 50.0);

    // The next number is the largest plus one, 1005 + 1 = 1006. Neither the count of lines nor the
    // gap between 1001 and 1005 matters.
    Lines() = {Line(1001, {Segment(0, 0, 0, 10)}), Line(1005, {Segment(5, 0, 5, 10)})};
    Edit(PlotEditMode::AddLine, 100.0, 0.0, 100.0, 10.0);
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[2].num, 1006);
    EXPECT_EQ(Lines()[2].name, "1006");
    editor.UndoLineEdit();
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(PlotEditorLineTest, ANewLineTakesANumberTheLineFilesNameFieldHolds)
{
    // The one after the largest is the first choice; a fixed-width name field too
    // narrow for it gives the largest number it holds that no line has.
    struct Case {
        const char* format;
        bool delimited;
        std::vector<int> numbers;
        int expected;
        bool noted;
    };
    // Without a delimiter the letters of the format stand for columns, so nnnn holds numbers up to
    // 9999. After 9999 comes 10000, which is too wide, and the search goes down: 9998 if free,
    // else 9997. A delimited format has no width and takes 10000. In the last case 1 to 9 are
    // taken, and 0 is not offered although it would fit.
    const Case cases[] = {
        {"nnnnxxxxxxxxyyyyyyyyy", false, {2001, 2004}, 2005, false},
        {"nnnnxxxxxxxxyyyyyyyyy", false, {2001, 9999}, 9998, true},
        {"nnnnxxxxxxxxyyyyyyyyy", false, {9998, 2001, 9999}, 9997, true},
        {"xxxxxxxxyyyyyyyyynnnn", false, {2001, 9999}, 9998, true},
        {"npxy", true, {2001, 9999}, 10000, false},
        // No number the field holds is free: the next one, which the save refuses.
        {"nxy", false, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.expected));
        Domain::ExdatParms& parms = model.project.geometry.linefile_parms;
        parms.format = c.format;
        parms.delimited = c.delimited;
        parms.delimiter = ",";
        Lines().clear();
        for (int number : c.numbers)
            Lines().push_back(Line(number, {Segment(number, 0, number, 10)}));
        (void)model.TakeInputNotes();
        // Notes left from before were taken just above, so what is read after this edit belongs to
        // this edit.
        Edit(PlotEditMode::AddLine, 100.0, 0.0, 100.0, 10.0);
        ASSERT_EQ(Lines().size(), c.numbers.size() + 1);
        EXPECT_EQ(Lines().back().num, c.expected);
        EXPECT_EQ(Lines().back().name, std::to_string(c.expected));
        const std::vector<std::string> notes = model.TakeInputNotes();
        // The columns in the message count from 1. When the name field comes last, 8 columns of x
        // and 9 of y precede it, so it covers 18 to 21.
        if (c.noted)
            EXPECT_EQ(notes, std::vector<std::string>{"Line 10000 would not fit in the line file's name field (columns " +
                                                      std::string(c.format[0] == 'n' ? "1 to 4" : "18 to 21") +
                                                      "): the new line is named " + std::to_string(c.expected) +
                                                      ", the largest number the field holds that no line has"});
        else
            EXPECT_EQ(notes, std::vector<std::string>{});
    }
}

TEST_F(PlotEditorLineTest, RefusesZeroLengthAndNonFiniteLines)
{
    // The two refused lines have equal ends and an end that is not a number. Neither may mark the
    // model as edited, or the user would be asked to save a change that did not happen.
    Edit(PlotEditMode::AddLine, 7.0, 7.0, 7.0, 7.0);
    Edit(PlotEditMode::AddLine, 7.0, 7.0, std::numeric_limits<double>::quiet_NaN(), 7.0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(model.IsEdited());
}

TEST_F(PlotEditorLineTest, ExtendingTheStartWithThePresetContinuesTheLineStraight)
{
    ThreeSegmentLine();
    ExtendLineParms parms;
    parms.distance = 50.0;
    // The outward bearing at the start points away from the line. This line runs north, so leaving
    // it at its start means going south, 180 degrees.
    parms.azimuth = Domain::GetOutwardBearingDegrees(Lines()[0], true);
    EXPECT_DOUBLE_EQ(parms.azimuth, 180.0);
    // Without a maintained azimuth the extension is a segment of its own. It is put in front, from
    // N -50 to N 0, and the old first segment with shot point 101 moves to index 1.
    parms.maintain_azimuth = false;
    Extend(1.0, 10.0, parms);
    ASSERT_EQ(Lines()[0].segments.size(), 4u);
    EXPECT_TRUE(IsChained(Lines()[0]));
    EXPECT_NEAR(Lines()[0].segments[0].E1, 0.0, 1e-9);
    EXPECT_NEAR(Lines()[0].segments[0].N1, -50.0, 1e-9);
    EXPECT_NEAR(Lines()[0].segments[0].grid_len, 50.0, 1e-9);
    EXPECT_EQ(Lines()[0].segments[1].fsp, 101.0);
    editor.UndoLineEdit();
    EXPECT_EQ(LineNodes(Lines()[0]), (std::vector<std::pair<double, double>>{{0, 0}, {0, 100}, {0, 200}, {0, 300}}));
}

TEST_F(PlotEditorLineTest, ExtendingWithMaintainedAzimuthMovesTheEndPoint)
{
    ThreeSegmentLine();
    ExtendLineParms parms;
    parms.distance = 25.0;
    // With a maintained azimuth the end segment itself is lengthened and no segment is added: N
    // 300 + 25 = 325, length 125. Its last shot point stays 130.
    parms.maintain_azimuth = true;
    Extend(1.0, 290.0, parms);
    ASSERT_EQ(Lines()[0].segments.size(), 3u);
    EXPECT_NEAR(Lines()[0].segments[2].N2, 325.0, 1e-9);
    EXPECT_NEAR(Lines()[0].segments[2].grid_len, 125.0, 1e-9);
    EXPECT_EQ(Lines()[0].segments[2].lsp, 130.0);
    editor.UndoLineEdit();
    EXPECT_EQ(Lines()[0].segments[2].N2, 300.0);
}

TEST_F(PlotEditorLineTest, ExtensionIsRefusedFromAnInnerNodeAndForUnusableDistances)
{
    ThreeSegmentLine();
    const std::vector<std::pair<double, double>> before = LineNodes(Lines()[0]);
    ExtendLineParms parms;
    parms.distance = 25.0;
    Extend(1.0, 190.0, parms);  // segment 1, nearer its end: an inner node
    EXPECT_EQ(LineNodes(Lines()[0]), before);

    // Zero would add nothing, and an endless or undefined distance would put a node at unusable
    // coordinates, so the line must stay as it was.
    for (const double distance : {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        parms.distance = distance;
        Extend(1.0, 290.0, parms);
        EXPECT_EQ(LineNodes(Lines()[0]), before);
    }
    parms.distance = 10.0;
    // The azimuth matters when a new segment is to be added, so the flag is off here to make the
    // undefined value count.
    parms.maintain_azimuth = false;
    parms.azimuth = std::numeric_limits<double>::quiet_NaN();
    Extend(1.0, 290.0, parms);
    EXPECT_EQ(LineNodes(Lines()[0]), before);
    // A refusal leaves no trace: neither the edited mark nor an undo record that would later take
    // back nothing.
    EXPECT_FALSE(model.IsEdited());
    EXPECT_FALSE(editor.CanUndo());
}

TEST_F(PlotEditorLineTest, SharedNodeMovedByDialogStaysJoined)
{
    ThreeSegmentLine();
    editor.ResetPick();
    editor.SetMode(PlotEditMode::MoveNode);
    editor.PickLineNode(2.0, 198.0);
    Domain::PointShift shift;
    shift.mode = Domain::PointShift::RangeBearing;
    // Range 10 at bearing 90 degrees is 10 to the east, so the node at 0, 200 goes to 10, 200.
    // Segment 1 must get it as its end and segment 2 as its start, while the shot points of both
    // stay the same.
    shift.value1 = 10.0;
    shift.value2 = 90.0;
    editor.MoveLineNodeBy(shift);
    const PreplotLine& line = Lines()[0];
    EXPECT_TRUE(IsChained(line));
    EXPECT_NEAR(line.segments[1].E2, 10.0, 1e-9);
    EXPECT_NEAR(line.segments[2].E1, 10.0, 1e-9);
    EXPECT_EQ(line.segments[1].fsp, 111.0);
    EXPECT_EQ(line.segments[2].num_sp, 10);
    editor.UndoLineEdit();
    EXPECT_EQ(LineNodes(Lines()[0]), (std::vector<std::pair<double, double>>{{0, 0}, {0, 100}, {0, 200}, {0, 300}}));
}

TEST_F(PlotEditorLineTest, ShotPointUnderTheCursorAndWithoutAnInterval)
{
    ThreeSegmentLine();
    model.project.shot_points.interval = 10.0;
    model.project.shot_points.inc = 1.0;
    int number = 0;
    double sp = 0.0;
    editor.GetLineNumberAndSPAt(5.0, 125.0, number, sp);
    EXPECT_EQ(number, 1001);
    // The shot point is counted from the start of the segment by the straight distance to the
    // pointer, not by the distance along the line: from 0, 100 to 5, 125 it is about 25.5, or 2.55
    // intervals, giving 113.55.
    EXPECT_NEAR(sp, 111.0 + std::hypot(5.0, 25.0) / 10.0, 1e-9);

    // An interval of zero cannot divide the distance, so the first shot point of the segment is
    // given unchanged.
    model.project.shot_points.interval = 0.0;
    editor.GetLineNumberAndSPAt(5.0, 125.0, number, sp);
    EXPECT_EQ(sp, 111.0);

    // Beyond every segment the nearest line is still named, counted on from
    // the start of its nearest segment.
    model.project.shot_points.interval = 10.0;
    editor.GetLineNumberAndSPAt(5.0, 400.0, number, sp);
    EXPECT_EQ(number, 1001);
    // The count may run past the segment's last shot point of 130: about 200.06 from its start is
    // 20 intervals, giving about 141.
    EXPECT_NEAR(sp, 121.0 + std::hypot(5.0, 200.0) / 10.0, 1e-9);

    Lines().clear();
    editor.GetLineNumberAndSPAt(5.0, 125.0, number, sp);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(sp, 0.0);
}

// Two lines of a 2D survey 500 m apart, the second with a dogleg and ending
// short of the first's end: the status line names the line nearest the
// pointer, not the one whose perpendicular happens to cross it.
TEST_F(PlotEditorLineTest, TheStatusLineNamesTheLineNearestThePointer)
{
    model.project.shot_points.interval = 25.0;
    model.project.shot_points.inc = 1.0;
    Lines().push_back(Line(2003, {Segment(491250, 5730000, 491250, 5732010, 1001, 1081, 81)}));
    Lines().push_back(Line(2004, {Segment(491750, 5730000, 491750, 5731000, 1001, 1041, 41),
                                  Segment(491750, 5731000, 491843.5, 5731993.0, 1041, 1081, 40)}));
    struct Case {
        double E, N;
        int line;
        int segment;
    };
    const Case cases[] = {
        {491845.9, 5731996.5, 1, 1},  // 4 m beyond 2004's last node, within 2003's length
        {491843.5, 5731993.0, 1, 1},  // on that node
        {491260.0, 5732050.0, 0, 0},  // beyond 2003's end
        {491500.0, 5730500.0, 0, 0},  // half-way between, the first line among equals
        {491700.0, 5730500.0, 1, 0},
        {491740.0, 5731000.0, 1, 0},  // as near the shared node as the first segment: the first
    };
    for (const Case& c : cases) {
        // This search measures to the segment with its end nodes included. The first point is
        // about 4 m from the last node of 2004 but some 596 m from 2003, although a perpendicular
        // from it meets only 2003.
        const Domain::LineSegmentPick pick = editor.FindClosestLineSegment(c.E, c.N);
        EXPECT_EQ(pick.line, c.line) << c.E << ", " << c.N;
        EXPECT_EQ(pick.segment, c.segment) << c.E << ", " << c.N;
    }
    int number = 0;
    double sp = 0.0;
    editor.GetLineNumberAndSPAt(491845.9, 5731996.5, number, sp);
    EXPECT_EQ(number, 2004);
    // The dogleg starts at 491750, 5731000, about 1001.1 m from the pointer. At 25 m per shot
    // point that is 40.04, so the result is about 1081.04.
    EXPECT_NEAR(sp, 1041.0 + std::hypot(95.9, 996.5) / 25.0, 1e-9);
}

TEST_F(PlotEditorLineTest, SegmentPickTakesTheNearestPerpendicularAndTheNearerEnd)
{
    ThreeSegmentLine();
    Lines().push_back(Line(1002, {Segment(50, 0, 50, 300)}));
    // The point is 30 from the first line and 20 from the second, so line index 1 wins, and N 140
    // is nearer to 0 than to 300. The second point is 20 from the first line and exactly midway
    // along its last segment, where the tie goes to the end node.
    Domain::LineSegmentPick pick = editor.FindNearestLineSegment(30.0, 140.0);
    EXPECT_EQ(pick.line, 1);
    EXPECT_EQ(pick.segment, 0);
    EXPECT_TRUE(pick.startIsNearer);
    pick = editor.FindNearestLineSegment(20.0, 250.0);
    EXPECT_EQ(pick.line, 0);
    EXPECT_EQ(pick.segment, 2);
    EXPECT_FALSE(pick.startIsNearer);
}

TEST_F(PlotEditorLineTest, StalePicksAndUndoRecordsChangeNothingAfterAReload)
{
    ThreeSegmentLine();
    // Leaves an undo record for a split, and the pick below then points at the last of four
    // segments. Neither index exists in the one-segment line that follows.
    Edit(PlotEditMode::AddNode, 3.0, 150.0, 10.0, 150.0);
    ASSERT_TRUE(editor.CanUndo());
    editor.SetMode(PlotEditMode::DeleteNode);
    editor.PickLineNode(0.0, 300.0);

    // The model reloaded with one short line: every index the editor holds is stale.
    Lines() = {Line(7, {Segment(0, 0, 0, 10)})};
    editor.UndoLineEdit();
    EXPECT_EQ(Lines()[0].segments.size(), 1u);
    editor.ApplyLineEdit(0.0, 300.0);
    editor.ExtendPickedLine(ExtendLineParms{10.0, 0.0, true});
    EXPECT_EQ(LineNodes(Lines()[0]), (std::vector<std::pair<double, double>>{{0, 0}, {0, 10}}));

    // Clears undo, pick and mode together, the state an editor needs after its model was replaced.
    editor.Reset();
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_EQ(editor.pickedLine, -1);
    EXPECT_EQ(editor.GetMode(), PlotEditMode::None);
}

// The plain walk over every segment in order, probing each one.
Domain::LineSegmentPick PlainSegmentPick(const std::vector<PreplotLine>& lines, double E, double N)
{
    // Serves as the reference for the segment search. Through the given point it lays a long probe
    // at right angles to the segment's stored azimuth and measures to where the probe meets the
    // segment. A segment that is not met is passed over, so the pick may stay empty. The nearer
    // end is not worked out, so the test compares line and segment only.
    Domain::LineSegmentPick pick;
    double best = 0.0;
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
        for (int s = 0; s < static_cast<int>(lines[l].segments.size()); ++s) {
            const PreplotLineSegment& segment = lines[l].segments[s];
            const double p = segment.grid_az + Pi / 2.0;
            // The azimuth counts from north, so the sine goes with E and the cosine with N. For a
            // segment going north the probe runs due east and west, 1e7 to both sides, far beyond
            // the coordinates used here.
            const poly_node_struct a = poly_node_struct::Make(E - std::sin(p) * 1e7, N - std::cos(p) * 1e7);
            const poly_node_struct b = poly_node_struct::Make(E + std::sin(p) * 1e7, N + std::cos(p) * 1e7);
            poly_node_struct crossing;
            if (Utils::NodeSegmentIntersection(a, b, poly_node_struct::Make(segment.E1, segment.N1),
                                               poly_node_struct::Make(segment.E2, segment.N2), crossing) != '1')
                continue;
            const double distance = std::hypot(crossing.E - E, crossing.N - N);
            // A negative line means nothing has been found yet, so the initial best of zero is not
            // compared. The strict less-than keeps the first of equally near segments, the same
            // tie rule the editor follows.
            if (pick.line < 0 || distance < best) {
                best = distance;
                pick.line = l;
                pick.segment = s;
            }
        }
    }
    return pick;
}

TEST_F(PlotEditorLineTest, SegmentPickMatchesThePlainWalkAlsoWithStaleAzimuths)
{
    // A fixed seed repeats the same lines and points from run to run, so a mismatch can be
    // reproduced.
    std::mt19937 random(46);
    std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
    std::uniform_real_distribution<double> angle(-Pi, Pi);
    for (int l = 0; l < 20; ++l) {
        std::vector<PreplotLineSegment> segments;
        double E = coordinate(random);
        double N = coordinate(random);
        for (int s = 0; s < 10; ++s) {
            // A step lies between -50 and 50 on both axes, which keeps the segments short against
            // the area of 1000 by 1000 and makes the lines wander and cross.
            const double nextE = E + coordinate(random) / 10.0 - 50.0;
            const double nextN = N + coordinate(random) / 10.0 - 50.0;
            segments.push_back(Segment(E, N, nextE, nextN));
            // On every third segment the probe is no longer perpendicular. The search has to
            // follow the stored azimuth, since the one worked out from the nodes would give other
            // crossings.
            if ((l + s) % 3 == 0)
                segments.back().grid_az = angle(random);  // stale
            E = nextE;
            N = nextN;
        }
        Lines().push_back(Line(l + 1, segments));
    }
    // A stale azimuth probed across a segment whose own perpendicular foot lies off it.
    Lines().push_back(Line(99, {Segment(2000, 2000, 2100, 2000)}));
    // The segment runs east, but the stored azimuth says northeast, so the probe runs southeast.
    // From 1990, 2050 it meets N 2000 at E 2040, on the segment, whereas the true foot at E 1990
    // is off it.
    Lines().back().segments[0].grid_az = Pi / 4.0;
    Domain::LineSegmentPick pick = editor.FindNearestLineSegment(1990.0, 2050.0);
    EXPECT_EQ(pick.line, 20);

    for (int k = 0; k < 500; ++k) {
        const double E = coordinate(random);
        const double N = coordinate(random);
        const Domain::LineSegmentPick expected = PlainSegmentPick(Lines(), E, N);
        pick = editor.FindNearestLineSegment(E, N);
        EXPECT_EQ(pick.line, expected.line) << E << ", " << N;
        EXPECT_EQ(pick.segment, expected.segment) << E << ", " << N;
    }
}

}  // namespace
