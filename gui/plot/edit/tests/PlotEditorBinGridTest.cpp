// Snapping and grid adjustment on a real bin grid: a 3D project in UTM zone 31N
// whose model sets up its bin grid transformations from the reference store.

#include "app/MathUtils.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/data/tests/ProjectFixture.h"
#include "gui/plot/edit/PlotEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Domain::ModuleData;
using Domain::PlotEditor;
using Domain::PreplotPolygon;

// SetUp fills in the project but opens nothing, so a test can still set increments, origin and
// alignment. Open then builds the model from the project and an editor on that model. Changes to
// the project made after Open do not go through SetProject again, so they have to come first.
class PlotEditorBinGridTest : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MakeWorkingStore();
        // A skip or a fatal failure inside the helpers returns from the helper alone. Without this
        // check SetUp would carry on and fill in a project that has no working store behind it.
        if (IsSkipped() || HasFatalFailure())
            return;
        project.geometry.polyfile_parms = PolygonFile("survey.csv", SurveySquare());
        project.bin_grid.bin_wid = 25.0;
        project.bin_grid.bin_len = 12.5;
        project.bin_grid.bin_wid_calc_mode = Domain::BinWidCalcMode::Manual;
        project.bin_grid.i_0 = 1.0;
        project.bin_grid.j_0 = 1.0;
        project.bin_grid.i_offset = 2;
        project.bin_grid.j_offset = 3;
    }

    // A failed ASSERT in here returns from Open and not from the calling test, which is why
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE. A second call in the same test replaces
    // both model and editor.
    void Open()
    {
        model = std::make_unique<ModuleData>(folder.string());
        model->SetProject(project);
        ASSERT_FALSE(model->HasErrors()) << model->GetErrorText();
        double I = 0.0;
        double J = 0.0;
        // Converts one trial position, so that a bin grid that could not be set up fails here and
        // not later as a puzzling snap result.
        ASSERT_TRUE(model->ProjectedToBinGrid(505000.0, 5605000.0, I, J));
        editor = std::make_unique<PlotEditor>(*model);
    }

    // Returns a value, so it has to use EXPECT: the fatal ASSERT macros compile only in functions
    // returning void. A failed conversion is therefore recorded and the test goes on with whatever
    // E and N hold.
    std::pair<double, double> ToProjected(double I, double J) const
    {
        double E = 0.0;
        double N = 0.0;
        EXPECT_TRUE(model->BinGridToProjected(I, J, E, N));
        return {E, N};
    }
    std::pair<double, double> ToBinGrid(double E, double N) const
    {
        double I = 0.0;
        double J = 0.0;
        EXPECT_TRUE(model->ProjectedToBinGrid(E, N, I, J));
        return {I, J};
    }
    // A polygon whose nodes lie at the given bin grid positions.
    PreplotPolygon PolygonAt(const std::vector<std::pair<double, double>>& binNodes) const
    {
        PreplotPolygon polygon;
        for (const auto& [I, J] : binNodes) {
            const auto [E, N] = ToProjected(I, J);
            polygon.nodes.push_back(poly_node_struct::Make(E, N));
        }
        return polygon;
    }
    // How far a value is from the nearest multiple of the step.
    static double OffLattice(double value, double step) { return std::fabs(value - std::round(value / step) * step); }

    std::unique_ptr<ModuleData> model;
    // Declared after the model it works on, so it is destroyed first, as members go in reverse
    // order.
    std::unique_ptr<PlotEditor> editor;
};

TEST_F(PlotEditorBinGridTest, SnapsToTheNearestHalfIncrementAndLowOnAHalfway)
{
    project.bin_grid.i_inc = 1.0;
    project.bin_grid.j_inc = 2.0;
    ASSERT_NO_FATAL_FAILURE(Open());
    const double Iref = model->iOffset;
    const double Jref = model->jOffset;
    ASSERT_EQ(Iref, 2.0);
    ASSERT_EQ(Jref, 3.0);
    struct Case {
        double I, J;
        double snappedI, snappedJ;
    };
    // With Iref 2 and Jref 3 the first case is the point 42.2, 33.7, which goes to 42.0, 34.0. The
    // last case lies just below halfway on both axes, 40.25 and 31.5, and must still go down.
    const std::vector<Case> cases = {
        {Iref + 40.2, Jref + 30.7, Iref + 40.0, Jref + 31.0},
        {Iref + 40.3, Jref + 31.6, Iref + 40.5, Jref + 32.0},
        {Iref + 40.2499, Jref + 31.4999, Iref + 40.0, Jref + 31.0},
    };
    for (const Case& c : cases) {
        auto [E, N] = ToProjected(c.I, c.J);
        editor->SnapToGrid(E, N);
        const auto [I, J] = ToBinGrid(E, N);
        EXPECT_NEAR(I, c.snappedI, 1e-6) << c.I;
        EXPECT_NEAR(J, c.snappedJ, 1e-6) << c.J;
    }
    // Exactly halfway goes to the lower value, as far as the grid conversion
    // keeps the halfway exact.
    auto [E, N] = ToProjected(Iref + 40.25, Jref + 31.5);
    // SnapToGrid overwrites E and N, so the position that survived the conversion is read back
    // beforehand. The two axes are then judged separately, since a rounding error of the
    // projection may push one of them past halfway and leave the other exact.
    const auto [I, J] = ToBinGrid(E, N);
    editor->SnapToGrid(E, N);
    const auto [snappedI, snappedJ] = ToBinGrid(E, N);
    if (I == Iref + 40.25) {
        EXPECT_NEAR(snappedI, Iref + 40.0, 1e-6);
    }
    if (J == Jref + 31.5) {
        EXPECT_NEAR(snappedJ, Jref + 31.0, 1e-6);
    }
}

TEST_F(PlotEditorBinGridTest, NodesLandOnTheLatticeOfTheAlignment)
{
    for (const bool sameAlignment : {true, false}) {
        project.bin_grid.i_inc = 1.0;
        project.bin_grid.j_inc = 1.0;
        project.bin_grid.origin_location = Domain::BinGridOriginLocation::BinCorner;
        project.bin_grid.polygon_alignment =
            sameAlignment ? Domain::PolygonAlignment::BinEdge : Domain::PolygonAlignment::BinCentre;
        // The alignment reaches the editor through the model, so both are built anew on each pass.
        ASSERT_NO_FATAL_FAILURE(Open());
        const double Iref = model->iOffset;
        const double Jref = model->jOffset;
        // The lattice starts at i_0 plus the offset, here 1 + 2 = 3 in I. With the bin corner as
        // origin, nodes on bin edges get whole numbers, and nodes on bin centres lie half a bin
        // further, such as 30.5.
        const double shift = sameAlignment ? 0.0 : 0.5;
        PreplotPolygon polygon = PolygonAt({{30.2, 40.6}, {80.4, 41.3}, {81.7, 90.2}, {29.6, 88.9}});
        editor->AdjustPolygonToGrid(polygon);
        for (const poly_node_struct& node : polygon.nodes) {
            const auto [I, J] = ToBinGrid(node.E, node.N);
            EXPECT_LT(OffLattice(I - 1.0 - Iref - shift, 1.0), 1e-6) << I << " same " << sameAlignment;
            EXPECT_LT(OffLattice(J - 1.0 - Jref - shift, 1.0), 1e-6) << J << " same " << sameAlignment;
        }
    }
}

TEST_F(PlotEditorBinGridTest, ANodeWithinOneUnitOfThePreviousKeepsItsGridLine)
{
    project.bin_grid.i_inc = 1.0;
    project.bin_grid.j_inc = 1.0;
    ASSERT_NO_FATAL_FAILURE(Open());
    const double Iref = model->iOffset;
    const double Jref = model->jOffset;
    // u = I - i_0: node 0 at u 10.3 goes to 10; node 1 at u 10.9 would go to 11
    // but lies within 1.0 of 10. Node 2 is far in I and J from node 1.
    PreplotPolygon polygon = PolygonAt({{Iref + 11.3, Jref + 21.2}, {Iref + 11.9, Jref + 31.7}, {Iref + 31.8, Jref + 31.6}});
    editor->AdjustPolygonToGrid(polygon);
    const auto [I0, J0] = ToBinGrid(polygon.nodes[0].E, polygon.nodes[0].N);
    const auto [I1, J1] = ToBinGrid(polygon.nodes[1].E, polygon.nodes[1].N);
    const auto [I2, J2] = ToBinGrid(polygon.nodes[2].E, polygon.nodes[2].N);
    EXPECT_NEAR(I0, Iref + 11.0, 1e-6);
    EXPECT_NEAR(J0, Jref + 21.0, 1e-6);
    EXPECT_NEAR(I1, Iref + 11.0, 1e-6);
    EXPECT_NEAR(J1, Jref + 32.0, 1e-6);
    EXPECT_NEAR(I2, Iref + 32.0, 1e-6);
    EXPECT_NEAR(J2, Jref + 32.0, 1e-6);
}

TEST_F(PlotEditorBinGridTest, AdjustThenUndoRestoresEveryPolygonExactly)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    model->exclusionPolygons.push_back(PolygonAt({{50.3, 50.3}, {60.6, 50.1}, {60.2, 60.9}}));
    model->exclusionPolygons.push_back(PolygonAt({{20.3, 70.3}, {30.6, 70.1}, {30.2, 80.9}}));
    const PreplotPolygon survey = model->surveyPolygon;
    const std::vector<PreplotPolygon> exclusions = model->exclusionPolygons;

    // Picks a node of the second exclusion polygon. The adjustment and its undo must reach the
    // survey polygon and the first exclusion polygon as well, whatever is picked.
    editor->FindNearestPolygonNode(model->exclusionPolygons[1].nodes[2].E, model->exclusionPolygons[1].nodes[2].N, true);
    ASSERT_FALSE(editor->onSurveyPolygon);
    editor->AdjustPolygonsToGrid();
    EXPECT_TRUE(editor->CanUndo());
    // Shows that the adjustment moved something. Otherwise the comparisons after the undo would
    // pass even if neither call did anything.
    EXPECT_NE(model->exclusionPolygons[0].nodes[0].E, exclusions[0].nodes[0].E);

    editor->UndoPolygonEdit();
    EXPECT_FALSE(editor->CanUndo());
    // Compares without a tolerance, so undo has to put back the stored coordinates. Converting the
    // adjusted nodes back through the grid would not pass.
    auto same = [](const PreplotPolygon& a, const PreplotPolygon& b) {
        if (a.nodes.size() != b.nodes.size())
            return false;
        for (size_t k = 0; k < a.nodes.size(); ++k)
            if (a.nodes[k].E != b.nodes[k].E || a.nodes[k].N != b.nodes[k].N)
                return false;
        return true;
    };
    EXPECT_TRUE(same(model->surveyPolygon, survey));
    ASSERT_EQ(model->exclusionPolygons.size(), 2u);
    EXPECT_TRUE(same(model->exclusionPolygons[0], exclusions[0]));
    EXPECT_TRUE(same(model->exclusionPolygons[1], exclusions[1]));
}

}  // namespace
