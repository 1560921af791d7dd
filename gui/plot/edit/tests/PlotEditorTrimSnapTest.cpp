/*
 * Exercises the trim tool and the snap-to-object lookup of PlotEditor on a project of two sail
 * lines built in memory. A trim takes a contour, advances a stage, selects a line by a click,
 * advances again and finishes with or without applying. The tests read the outcome from the line
 * segments, the total length, the edited flag and the undo state. The snap test passes one
 * distance statistic and one object summary through repeated lookups and resets them between its
 * parts.
 */
#include "app/SeriesStats.h"
#include "domain/project/data/ModuleData.h"
#include "gui/plot/edit/PlotEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Domain::PlotEditMode;
using Domain::PlotEditor;
using Domain::PreplotLine;
using Domain::PreplotLineSegment;

// The azimuth is in radians clockwise from north, hence atan2 with the easting first: (0, 0) to
// (0, 100) gives length 100 and azimuth 0, a segment due east gives pi / 2.
PreplotLineSegment Segment(double E1, double N1, double E2, double N2)
{
    PreplotLineSegment segment;
    segment.E1 = E1;
    segment.N1 = N1;
    segment.E2 = E2;
    segment.N2 = N2;
    segment.grid_len = std::hypot(E2 - E1, N2 - N1);
    segment.grid_az = std::atan2(E2 - E1, N2 - N1);
    return segment;
}

simple_line_struct Contour(double E1, double N1, double E2, double N2) { return {E1, N1, E2, N2}; }

// Both helpers need at least one segment, as front() and back() are undefined on an empty vector.
std::pair<double, double> Start(const PreplotLine& line) { return {line.segments.front().E1, line.segments.front().N1}; }
std::pair<double, double> End(const PreplotLine& line) { return {line.segments.back().E2, line.segments.back().N2}; }

// Two lines north, E 0 and E 100, each of two segments from N 0 over N 100 to N 200.
class PlotEditorTrimTest : public ::testing::Test {
protected:
    // Appends to the lines and clears nothing, so a test that calls it again has to empty the
    // lines first.
    void SetUp() override
    {
        model.project.general.survey_type = Domain::SurveyType::TwoD;
        for (int k = 0; k < 2; ++k) {
            PreplotLine line;
            line.num = 1001 + k;
            const double E = 100.0 * k;
            line.segments = {Segment(E, 0, E, 100), Segment(E, 100, E, 200)};
            Lines().push_back(line);
        }
        model.ComputeSailLineLengths();
    }

    std::vector<PreplotLine>& Lines() { return model.lines[Domain::SailLines]; }

    // The trim tool from start to finish on the first line.
    void Trim(const std::vector<simple_line_struct>& contour, bool apply = true)
    {
        editor.ResetTrim();
        editor.SetContourSegments(contour);
        editor.AdvanceTrimStage();
        // The click lies 3 from the line at E 0 and 97 from the one at E 100, so the first line is
        // taken.
        editor.SelectLineForTrim(3.0, 150.0);
        editor.AdvanceTrimStage();
        editor.FinishTrim(apply);
    }

    Domain::ModuleData model{"/nonexistent"};
    // Stays below the model: members are built in the order of declaration, and the editor's
    // constructor takes the model.
    PlotEditor editor{model};
};

TEST_F(PlotEditorTrimTest, StagesAdvanceAndSelectionMarksTheLine)
{
    EXPECT_EQ(editor.GetTrimStage(), 0);
    editor.AdvanceTrimStage();
    EXPECT_EQ(editor.GetTrimStage(), 1);
    editor.SelectLineForTrim(97.0, 20.0);
    // The same click again keeps the line selected; selecting is no toggle.
    editor.SelectLineForTrim(97.0, 20.0);
    editor.AdvanceTrimStage();
    EXPECT_EQ(editor.GetTrimStage(), 2);
    // Stage 2 is the last, so a further advance changes nothing.
    editor.AdvanceTrimStage();
    EXPECT_EQ(editor.GetTrimStage(), 2);
    EXPECT_FALSE(Lines()[0].trim_selected);
    EXPECT_TRUE(Lines()[1].trim_selected);
}

// One end of the selected line moves to the crossing nearest to an end, whether that shortens or
// lengthens the line; the other end stays.
TEST_F(PlotEditorTrimTest, MovesTheEndWithTheNearestCrossing)
{
    struct Case {
        const char* what;
        std::vector<simple_line_struct> contour;
        std::pair<double, double> start;
        std::pair<double, double> end;
    };
    // A contour at N 50 is 50 from the start and 150 from the end, so the start moves. With
    // contours at N 280 and N -30 the gaps are 80 and 30, so again the start moves and the end
    // stays at N 200.
    const std::vector<Case> cases = {
        {"cut back in the first segment", {Contour(-10, 50, 10, 50)}, {0, 50}, {0, 200}},
        {"prolonged beyond the end", {Contour(-10, 260, 10, 260)}, {0, 0}, {0, 260}},
        {"prolonged before the start", {Contour(-10, -30, 10, -30)}, {0, -30}, {0, 200}},
        {"the nearer of two crossings", {Contour(-10, 280, 10, 280), Contour(-10, -30, 10, -30)}, {0, -30}, {0, 200}},
        {"a touching end point counts", {Contour(0, 260, 10, 270)}, {0, 0}, {0, 260}},
        {"no crossing leaves the line", {Contour(20, 0, 20, 300)}, {0, 0}, {0, 200}},
        {"no contour leaves the line", {}, {0, 0}, {0, 200}},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh lines; without the clear, SetUp would add two more behind
        // the ones already trimmed.
        Lines().clear();
        SetUp();
        Trim(c.contour);
        EXPECT_NEAR(Start(Lines()[0]).first, c.start.first, 1e-9) << c.what;
        EXPECT_NEAR(Start(Lines()[0]).second, c.start.second, 1e-9) << c.what;
        EXPECT_NEAR(End(Lines()[0]).first, c.end.first, 1e-9) << c.what;
        EXPECT_NEAR(End(Lines()[0]).second, c.end.second, 1e-9) << c.what;
        EXPECT_EQ(End(Lines()[1]), std::make_pair(100.0, 200.0)) << c.what;  // not selected
        EXPECT_FALSE(Lines()[0].trim_selected) << c.what;
    }
}

TEST_F(PlotEditorTrimTest, TrimRecomputesTheLineAndTotalsAndEndsTheUndo)
{
    editor.ResetPick();
    editor.SetMode(PlotEditMode::MoveNode);
    // The pick lands nearest to the second line's end at (100, 200), and the edit moves that node
    // to N 210, which gives the undo something to hold.
    editor.PickLineNode(101.0, 201.0);
    editor.ApplyLineEdit(100.0, 210.0);
    ASSERT_TRUE(editor.CanUndo());
    // Read after the node move, so that the difference below comes from the trim alone.
    const double totalBefore = model.sailLineTotalGridLength;

    Trim({Contour(-10, 50, 10, 50)});
    // The cut at N 50 halves the first segment from 100 to 50, and the total has to fall by the
    // same 50.
    EXPECT_DOUBLE_EQ(Lines()[0].segments[0].grid_len, 50.0);
    EXPECT_DOUBLE_EQ(model.sailLineTotalGridLength, totalBefore - 50.0);
    EXPECT_TRUE(model.IsEdited());
    EXPECT_FALSE(editor.CanUndo());
}

TEST_F(PlotEditorTrimTest, FinishWithoutApplyChangesNoLine)
{
    // With apply on, this contour moves the start to N 50, so an unchanged start shows that the
    // flag decides. The selection is dropped either way.
    Trim({Contour(-10, 50, 10, 50)}, false);
    EXPECT_EQ(Start(Lines()[0]), std::make_pair(0.0, 0.0));
    EXPECT_FALSE(Lines()[0].trim_selected);
    EXPECT_FALSE(Lines()[1].trim_selected);
    EXPECT_FALSE(model.IsEdited());
}

TEST_F(PlotEditorTrimTest, SnapObjectIsTheNearestLineEndWithItsShotPoint)
{
    Lines()[1].num = 1005;
    // The tiny excess over 101.5 must not show in the description.
    Lines()[1].segments[0].fsp = 101.5000004;
    Lines()[1].segments[1].lsp = 180.25;
    Utils::SeriesStats nearest;
    App::PlotObjectSummary summary;
    editor.FindSnapObject(98.0, 3.0, true, nearest, summary);
    EXPECT_TRUE(summary.valid);
    EXPECT_EQ(summary.description, "Line 1005 SP 101.5");
    // Two lines of two segments with two end points each give 8 distances; a node shared by two
    // segments counts twice.
    EXPECT_EQ(nearest.GetCount(), 8);
    EXPECT_DOUBLE_EQ(nearest.GetMin(), std::hypot(2.0, 3.0));
    double E = 0.0;
    double N = 0.0;
    editor.GetSnapPoint(E, N);
    EXPECT_EQ(std::make_pair(E, N), std::make_pair(100.0, 0.0));

    // An overlay node nearer than every line end stays the winner.
    nearest.Reset();
    // Stands for an overlay node at distance 0.5; the nearest line end, (100, 200), is hypot(2, 1)
    // or about 2.24 away.
    nearest.Add(0.5);
    summary.Set(97.0, 199.0, "Overlay");
    editor.FindSnapObject(98.0, 199.0, true, nearest, summary);
    EXPECT_EQ(summary.description, "Overlay");
    // The seeded distance plus the 8 line ends.
    EXPECT_EQ(nearest.GetCount(), 9);
    editor.FindSnapObject(98.0, 199.0, true, nearest, summary);
    EXPECT_EQ(editor.GetSnapObject().description, "Overlay");

    // The end point of a segment shows its last shot point.
    nearest.Reset();
    summary = App::PlotObjectSummary();
    editor.FindSnapObject(98.0, 199.0, true, nearest, summary);
    EXPECT_EQ(summary.description, "Line 1005 SP 180.25");

    // Without lines the summary passes through, invalid or not.
    nearest.Reset();
    summary = App::PlotObjectSummary();
    editor.FindSnapObject(98.0, 199.0, false, nearest, summary);
    EXPECT_FALSE(editor.GetSnapObject().valid);
    // A marker value: without a valid snap object GetSnapPoint has to leave the caller's
    // coordinate alone.
    E = 1.0;
    editor.GetSnapPoint(E, N);
    EXPECT_EQ(E, 1.0);
}

}  // namespace
