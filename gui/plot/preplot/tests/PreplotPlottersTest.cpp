// The preplot layers on the recording surface: a 1000 x 1000 page over E, N 0..900,
// where (E, N) lands on pixel (50 + E, 950 - N), and a model filled by the test with
// a bin grid transformation built from plain entity records.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/SeriesStats.h"
#include "domain/epsg/operations/tests/TransformationTestSupport.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/ProjectEnums.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/RecordingPlotterCanvas.h"
#include "gui/plot/preplot/KorvatelPlotter.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/preplot/PlotImageFormObserver.h"
#include "gui/plot/preplot/PlotLayerNames.h"

namespace {

using Calls = std::vector<std::string>;
namespace Name = Gui::PlotLayerName;
using Domain::EPSG::KindEngineering;
using Domain::EPSG::KindProjected;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Pi = 3.141592653589793;

// As the recording surface writes an angle.
std::string FormatAngle(double angle)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", angle);
    return text;
}

std::string Colour(const char* call, Gui::PlotColour colour)
{
    return std::string(call) + "(" + std::to_string(colour) + ")";
}

struct GridLayout {
    int method = 9666;  // I = J + 90; 1049 is I = J - 90
    double originE = 100.0;
    double originN = 100.0;
    double bearing = 0.0;  // degrees
    double binWidthI = 100.0;
    double binWidthJ = 100.0;
    double incrementI = 1.0;
    double incrementJ = 1.0;
    double largestI = 7.0;
    double largestJ = 7.0;
};

Domain::PreplotPolygon Square(double low, double high)
{
    Domain::PreplotPolygon polygon;
    for (const auto& [E, N] : {std::pair{low, low}, {high, low}, {high, high}, {low, high}})
        polygon.nodes.push_back(poly_node_struct::Make(E, N));
    return polygon;
}

Domain::PreplotLine Line(const std::string& name, const std::vector<std::pair<double, double>>& points)
{
    Domain::PreplotLine line;
    line.name = name;
    for (std::size_t k = 1; k < points.size(); ++k) {
        Domain::PreplotLineSegment segment;
        segment.E1 = points[k - 1].first;
        segment.N1 = points[k - 1].second;
        segment.E2 = points[k].first;
        segment.N2 = points[k].second;
        segment.grid_az = std::atan2(segment.E2 - segment.E1, segment.N2 - segment.N1);
        line.segments.push_back(segment);
    }
    return line;
}

class PreplotPlottersTest : public ::testing::Test {
protected:
    PreplotPlottersTest() : page(1000, 1000)
    {
        page.SetExtent(0, 900, 0, 900);
        canvas.SetTargetBounds({0, 0, 1000, 1000});
    }

    // The bin grid transformation stored from the bin grid to the projected CRS, as a
    // project's working store holds it.
    Domain::EPSG::CoordOp* MakeOperation(const GridLayout& layout)
    {
        using TransformationTest::ParameterSpec;
        Domain::EPSG::Datum* datum = entities.Make<Domain::EPSG::Datum>();
        datum->datum_type = 2;
        auto* binGrid = entities.CRS("bin grid", KindEngineering, datum, entities.bin);
        auto* projected = entities.CRS("projected", KindProjected, nullptr, entities.metre);
        const std::vector<ParameterSpec> parameters = {
            {8733, 1.0, entities.bin, false},
            {8734, 1.0, entities.bin, false},
            {8735, layout.originE, entities.metre, false},
            {8736, layout.originN, entities.metre, false},
            {8737, 1.0, entities.unity, false},
            {8738, layout.binWidthI, entities.metre, false},
            {8739, layout.binWidthJ, entities.metre, false},
            {8740, layout.bearing, entities.degree, false},
            {8741, layout.incrementI, entities.unity, false},
            {8742, layout.incrementJ, entities.unity, false}};
        return entities.Operation("bin grid transformation", layout.method, "P6 seismic bin grid", binGrid, projected,
                                  parameters);
    }

    void SetBinGrid(const GridLayout& layout)
    {
        Domain::EPSG::CoordOp* operation = MakeOperation(layout);
        model.binGridTransformation = operation;
        std::string error;
        model.binGridToProjected = Domain::EPSG::CoordinateTransformation::Create(operation, false, error, "");
        ASSERT_NE(model.binGridToProjected, nullptr) << error;
        model.binGridExtent.i_max = layout.largestI;
        model.binGridExtent.j_max = layout.largestJ;
    }

    // The definition the layer reads, whatever the transformation in use says.
    void SetDefinitionOnly(const GridLayout& layout) { model.binGridTransformation = MakeOperation(layout); }

    void FillSurvey()
    {
        model.surveyPolygon = Square(100, 800);
        model.surveyPolygon.file_nodes = Square(90, 810).nodes;
        model.lines[Domain::SailLines].push_back(Line("A", {{200, 100}, {200, 800}}));
        Domain::PreplotLine trimmed = Line("B", {{400, 100}, {400, 450}, {450, 800}});
        trimmed.trim_selected = true;
        model.lines[Domain::SailLines].push_back(trimmed);
    }

    // What the layer's passes drew, between BeginDraw and EndDraw.
    Calls Plot(Gui::Plotter& layer, Gui::PlotImageSetup* transform = nullptr)
    {
        layer.SetTransform(transform ? transform : &page);
        canvas.ClearCalls();
        layer.Plot(&canvas);
        const Calls& all = canvas.GetCalls();
        auto begin = std::find(all.begin(), all.end(), "BeginDraw()");
        auto end = std::find(all.begin(), all.end(), "EndDraw()");
        if (begin == all.end() || end == all.end())
            return {};
        return Calls(begin + 1, end);
    }

    static Calls Only(const Calls& calls, const std::string& operation)
    {
        Calls out;
        for (const std::string& call : calls)
            if (call.rfind(operation + "(", 0) == 0)
                out.push_back(call);
        return out;
    }

    // The pen colour in force at each call of the operation.
    static std::vector<std::string> PenAt(const Calls& calls, const std::string& operation)
    {
        std::vector<std::string> out;
        std::string pen;
        for (const std::string& call : calls) {
            if (call.rfind("SetPenColor(", 0) == 0)
                pen = call;
            else if (call.rfind(operation + "(", 0) == 0)
                out.push_back(pen);
        }
        return out;
    }

    TransformationTest::Fixture entities;  // outlives the model that borrows its records
    Domain::ModuleData model{"no-databases"};
    Gui::PlotData data{&model, nullptr};
    Gui::PlotImageSetup page;
    Gui::RecordingPlotterCanvas canvas;
};

TEST_F(PreplotPlottersTest, PlotDataStartsWithDefaultsAndNoEditState)
{
    EXPECT_EQ(data.Model, &model);
    EXPECT_EQ(data.Observer, nullptr);
    EXPECT_EQ(data.Options, PlotOptions{});
    EXPECT_FALSE(data.SnapToGrid);
    EXPECT_FALSE(data.SnapToObject);
    EXPECT_FALSE(data.Editor.IsEditing());
    EXPECT_FALSE(data.Editor.CanUndo());
    EXPECT_TRUE(data.SegmentDirections.IsEmpty());
    EXPECT_TRUE(data.SegmentDirections.GetPolygon().IsEmpty());
}

TEST_F(PreplotPlottersTest, LayerNamesAreTheTwentySixOfTheLayersTree)
{
    const std::vector<std::string> expected = {"Preplot",
                                               "Polygon",
                                               "Import",
                                               "Bin Grid",
                                               "Coastlines",
                                               "Sail Lines",
                                               "Sail Lines (forward)",
                                               "Sail Lines (reverse)",
                                               "CMP Lines",
                                               "CMP Lines (forward)",
                                               "CMP Lines (reverse)",
                                               "Labels",
                                               "Outline",
                                               "Grid Lines",
                                               "Survey Polygon",
                                               "Survey Polygon (adjusted)",
                                               "Exclusion Polygon",
                                               "Exclusion Polygon (adjusted)",
                                               "FF Polygon",
                                               "FF Exclusion Polygon",
                                               "Receiver Polygon",
                                               "Source Polygon",
                                               "OBN Nodes",
                                               "Defining Segment Direction Nodes",
                                               "Defining Line Direction",
                                               "Editing"};
    EXPECT_EQ(std::vector<std::string>(Name::All.begin(), Name::All.end()), expected);
}

TEST_F(PreplotPlottersTest, DrawsTheSurveyPolygonsLinesAndGridOutlineExactly)
{
    FillSurvey();
    ASSERT_NO_FATAL_FAILURE(SetBinGrid(GridLayout{}));

    Gui::PolygonPlotter polygons(&model, &data);
    polygons.SetLayerVisible(Name::SurveyPolygon, true);
    polygons.SetLayerVisible(Name::SurveyPolygonAdjusted, true);
    // The adjusted outline first and two pixels wide, the outline as read over it.
    const Calls polygonCalls = {
        "SetBrushStyle(1)",      Colour("SetPenColor", 0x00FF0000), Colour("SetFontColor", 0x00FF0000),
        "SetPenWidth(2)",        "MoveTo(150,850)",                 "LineTo(150,150)",
        "LineTo(850,150)",       "LineTo(850,850)",                 "LineTo(150,850)",
        "SetPenWidth(1)",        Colour("SetPenColor", 0x00FFFF00), Colour("SetFontColor", 0x00FFFF00),
        "MoveTo(140,860)",       "LineTo(140,140)",                 "LineTo(860,140)",
        "LineTo(860,860)",       "LineTo(140,860)"};
    EXPECT_EQ(Plot(polygons), polygonCalls);

    Gui::LinePlotter lines(&model, &data);
    lines.SetLayerVisible(Name::SailLines, true);
    const Calls lineCalls = {"SetBrushStyle(1)", Colour("SetPenColor", 0x0000FF00), Colour("SetFontColor", 0x0000FF00),
                             "MoveTo(250,850)",  "LineTo(250,150)",                 "SetPenWidth(3)",
                             "MoveTo(450,850)",  "LineTo(450,500)",                 "MoveTo(450,500)",
                             "LineTo(500,150)",  "SetPenWidth(1)"};
    EXPECT_EQ(Plot(lines), lineCalls);

    // The letters stand upright, centred on their points: "I" 7 x 13 pixels at
    // (896.67, 850), "J" at (150, 103.33).
    Gui::BinGridPlotter grid(&model, &data);
    grid.SetLayerVisible(Name::Outline, true);
    const Calls outlineCalls = {"SetBrushStyle(1)", "SetPenWidth(2)",  "MoveTo(150,850)",
                                "LineTo(885,850)",  "MoveTo(885,850)", "LineTo(875,845)",
                                "MoveTo(885,850)",  "LineTo(875,855)", "TextOut(892,843,\"I\")",
                                "MoveTo(150,850)",  "LineTo(150,115)", "MoveTo(150,115)",
                                "LineTo(145,125)",  "MoveTo(150,115)", "LineTo(155,125)",
                                "TextOut(146,96,\"J\")",               "MoveTo(150,150)",
                                "LineTo(850,150)",  "LineTo(850,850)", "SetPenWidth(1)"};
    EXPECT_EQ(Plot(grid), outlineCalls);
}

TEST_F(PreplotPlottersTest, ThinsGridLinesToThreePixels)
{
    // 25-unit bins: at 10 units a pixel every second line (30 / 25 = 1.2, up to 2), at 5
    // every line.
    EXPECT_EQ(Gui::BinGridPlotter::ThinningStep(25, 3, 10), 2.0);
    EXPECT_EQ(Gui::BinGridPlotter::ThinningStep(25, 3, 5), 1.0);
    EXPECT_EQ(Gui::BinGridPlotter::ThinningStep(0, 3, 10), 1.0);
    EXPECT_EQ(Gui::BinGridPlotter::ThinningStep(1e-300, 3, 1e300), Gui::BinGridPlotter::MaxThinningStep);

    GridLayout layout;
    layout.originE = 1000;
    layout.originN = 1000;
    layout.binWidthI = layout.binWidthJ = 25;
    layout.largestI = layout.largestJ = 40;  // I and J 1 to 41: 1000 units
    ASSERT_NO_FATAL_FAILURE(SetBinGrid(layout));
    Gui::BinGridPlotter grid(&model, &data);
    grid.SetLayerVisible(Name::GridLines, true);
    struct Case {
        double extent;  // E, N 0 to this on 900 pixels
        std::size_t lines;
    };
    for (const Case c : {Case{9000, 21 + 21}, Case{4500, 41 + 41}}) {
        Gui::PlotImageSetup view(1000, 1000);
        ASSERT_TRUE(view.SetExtent(0, c.extent, 0, c.extent));
        EXPECT_EQ(Only(Plot(grid, &view), "LineTo").size(), c.lines) << c.extent;
        EXPECT_EQ(grid.GetFigures().limitI, 41.0);
    }
}

TEST_F(PreplotPlottersTest, BinCentreMovesTheGridHalfAnIncrement)
{
    ASSERT_NO_FATAL_FAILURE(SetBinGrid(GridLayout{}));
    Gui::BinGridPlotter grid(&model, &data);
    grid.SetLayerVisible(Name::Outline, true);
    grid.SetLayerVisible(Name::GridLines, true);
    const Calls corner = Plot(grid);
    EXPECT_EQ(corner[2], "MoveTo(150,850)");
    EXPECT_NE(std::find(corner.begin(), corner.end(), "LineTo(850,150)"), corner.end());

    model.project.bin_grid.origin_location = Domain::BinGridOriginLocation::BinCentre;
    const Calls centre = Plot(grid);
    EXPECT_EQ(grid.GetFigures().minimumI, 0.5);
    EXPECT_EQ(grid.GetFigures().limitJ, 7.5);
    EXPECT_EQ(centre[2], "MoveTo(100,900)");
    for (const char* call : {"MoveTo(100,200)", "LineTo(800,200)", "LineTo(800,900)"})
        EXPECT_NE(std::find(centre.begin(), centre.end(), call), centre.end()) << call;
    // The first grid lines of constant I and J run through the moved origin.
    EXPECT_NE(std::find(centre.begin(), centre.end(), "LineTo(100,200)"), centre.end());
    EXPECT_NE(std::find(centre.begin(), centre.end(), "LineTo(800,900)"), centre.end());
}

TEST_F(PreplotPlottersTest, LabelsNeverReadUpsideDownAndTheAxisLettersStandUpright)
{
    struct Case {
        double bearing;
        double iAngle;
        double jAngle;
    };
    for (const Case c : {Case{0, 90, 0}, Case{30, -60, 30}, Case{200, 290, 20}}) {
        SCOPED_TRACE(c.bearing);
        EXPECT_DOUBLE_EQ(Gui::BinGridPlotter::LabelAngle(c.bearing + 180), c.iAngle);
        EXPECT_DOUBLE_EQ(Gui::BinGridPlotter::LabelAngle(c.bearing + 90), c.jAngle);

        model.binGridToProjected.reset();
        GridLayout layout;
        layout.originE = layout.originN = 450;
        layout.bearing = c.bearing;
        layout.largestI = layout.largestJ = 3;
        ASSERT_NO_FATAL_FAILURE(SetBinGrid(layout));
        Gui::BinGridPlotter grid(&model, &data);
        grid.SetLayerVisible(Name::Outline, true);
        grid.SetLayerVisible(Name::Labels, true);
        const Calls drawn = Plot(grid);
        // The letters "I" and "J" upright on any bearing (turned with the I axis an "I"
        // read as a dash).
        const Calls letters = Only(drawn, "TextOut");
        ASSERT_EQ(letters.size(), 2u);
        EXPECT_NE(letters[0].find("\"I\""), std::string::npos) << letters[0];
        EXPECT_NE(letters[1].find("\"J\""), std::string::npos) << letters[1];
        // The I labels 1 to 4 below the grid, then the J labels 1 to 4 beside it.
        const Calls texts = Only(drawn, "TextOutRotated");
        const std::vector<std::pair<std::string, double>> expected = {
            {"1", c.iAngle}, {"2", c.iAngle}, {"3", c.iAngle}, {"4", c.iAngle},
            {"1", c.jAngle}, {"2", c.jAngle}, {"3", c.jAngle}, {"4", c.jAngle}};
        ASSERT_EQ(texts.size(), expected.size());
        for (std::size_t k = 0; k < texts.size(); ++k) {
            const std::string tail = "\"" + expected[k].first + "\"," + FormatAngle(expected[k].second) + ")";
            EXPECT_EQ(texts[k].substr(texts[k].size() - std::min(tail.size(), texts[k].size())), tail) << texts[k];
        }
    }
}

TEST_F(PreplotPlottersTest, GridLabelsUseAPointInACommaLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    EXPECT_EQ(Gui::BinGridPlotter::FormatLabel(2.5), "2.5");
    EXPECT_EQ(Gui::BinGridPlotter::FormatLabel(1234.5678), "1234.57");
    EXPECT_EQ(Gui::BinGridPlotter::FormatLabel(7), "7");
    EXPECT_EQ(Gui::BinGridPlotter::FormatLabel(-0.001), "0");
    EXPECT_EQ(Gui::BinGridPlotter::FormatLabel(-0.5), "-0.5");
    std::setlocale(LC_ALL, saved.c_str());
    if (!comma)
        GTEST_SKIP() << "no comma-decimal locale installed; checked in the C locale only";
}

TEST_F(PreplotPlottersTest, UnusableIncrementsOrWidthsDrawNoGridLinesOrLabels)
{
    // The transformation in use is sound; the definition the layer reads is not (an
    // increment of 0 used to loop for ever).
    ASSERT_NO_FATAL_FAILURE(SetBinGrid(GridLayout{}));
    struct Case {
        const char* name;
        double incrementI;
        double binWidthJ;
    };
    for (const Case c : {Case{"increment 0", 0.0, 100}, Case{"increment -1", -1.0, 100},
                         Case{"increment NaN", NaN, 100}, Case{"width 0", 1.0, 0.0}, Case{"width -5", 1.0, -5.0},
                         Case{"width inf", 1.0, HUGE_VAL}}) {
        SCOPED_TRACE(c.name);
        GridLayout layout;
        layout.incrementI = c.incrementI;
        layout.binWidthJ = c.binWidthJ;
        SetDefinitionOnly(layout);
        Gui::BinGridPlotter grid(&model, &data);
        grid.SetLayerVisible(Name::GridLines, true);
        grid.SetLayerVisible(Name::Labels, true);
        EXPECT_EQ(Plot(grid), Calls{"SetBrushStyle(1)"});
    }
}

TEST_F(PreplotPlottersTest, GridWalksOnlyTheLinesInView)
{
    // A grid of 10^12 by 10^12 bins, seen through a 900-unit window: only the lines
    // that meet the window are walked.
    GridLayout layout;
    // Near E 0, N 0, not at it: a grid still at the default origin is one never set up.
    layout.originE = layout.originN = 10;
    layout.binWidthI = layout.binWidthJ = 10;
    layout.largestI = layout.largestJ = 1e12;
    ASSERT_NO_FATAL_FAILURE(SetBinGrid(layout));
    Gui::BinGridPlotter grid(&model, &data);
    grid.SetLayerVisible(Name::GridLines, true);
    grid.SetLayerVisible(Name::Labels, true);
    Gui::PlotImageSetup view(1000, 1000);
    ASSERT_TRUE(view.SetExtent(5e9, 5e9 + 900, 5e9, 5e9 + 900));
    const Calls calls = Plot(grid, &view);
    // 10-unit bins on 900 pixels: 90 lines each way plus the margins; the labels stand
    // at the origin, far outside the window.
    EXPECT_GT(Only(calls, "LineTo").size(), 150u);
    EXPECT_LT(Only(calls, "LineTo").size(), 250u);
    EXPECT_TRUE(Only(calls, "TextOutRotated").empty());
}

// A new project's bin grid before it is computed over the survey (the CRS chosen
// before the polygon) stands at the default origin E 0, N 0: it is not drawn and
// does not stretch the view to the origin.
TEST_F(PreplotPlottersTest, AGridStillAtTheDefaultOriginIsNeitherDrawnNorZoomedTo)
{
    GridLayout layout;
    layout.originE = layout.originN = 0;
    ASSERT_NO_FATAL_FAILURE(SetBinGrid(layout));
    Gui::BinGridPlotter grid(&model, &data);
    grid.SetLayerVisible(Name::Outline, true);
    grid.SetLayerVisible(Name::GridLines, true);
    EXPECT_TRUE(Plot(grid).empty() || Only(Plot(grid), "LineTo").empty());
    Utils::CoordSeriesStats extent;
    grid.AddExtents(extent);
    EXPECT_FALSE(extent.GetExtent().IsValid());

    // Set up at its place, it is drawn.
    layout.originE = layout.originN = 100;
    ASSERT_NO_FATAL_FAILURE(SetBinGrid(layout));
    EXPECT_FALSE(Only(Plot(grid), "LineTo").empty());
    grid.AddExtents(extent);
    EXPECT_TRUE(extent.GetExtent().IsValid());
}

TEST_F(PreplotPlottersTest, IAxisArrowPointsAwayFromTheOriginOnBothGridKinds)
{
    for (const int method : {9666, 1049}) {
        SCOPED_TRACE(method);
        model.binGridToProjected.reset();
        GridLayout layout;
        layout.method = method;
        layout.originE = layout.originN = 450;
        layout.largestI = layout.largestJ = 3;
        ASSERT_NO_FATAL_FAILURE(SetBinGrid(layout));
        Gui::BinGridPlotter grid(&model, &data);
        grid.SetLayerVisible(Name::Outline, true);
        const Calls calls = Plot(grid);
        // The I axis: MoveTo origin, LineTo tip, then the two strokes from the tip.
        ASSERT_GE(calls.size(), 8u);
        int tipX = 0, tipY = 0, endX = 0, endY = 0;
        ASSERT_EQ(std::sscanf(calls[3].c_str(), "LineTo(%d,%d)", &tipX, &tipY), 2);
        ASSERT_EQ(std::sscanf(calls[5].c_str(), "LineTo(%d,%d)", &endX, &endY), 2);
        // The axis runs 315 units east (I = J + 90) or west (I = J - 90) from (500, 500);
        // the strokes lie back towards the origin.
        EXPECT_EQ(tipX, method == 9666 ? 815 : 184);
        EXPECT_EQ(endX, method == 9666 ? 805 : 195);
    }
}

TEST_F(PreplotPlottersTest, NoTransformationDrawsNoGrid)
{
    Gui::BinGridPlotter grid(&model, &data);
    for (const char* name : {Name::Outline, Name::GridLines, Name::Labels})
        grid.SetLayerVisible(name, true);
    EXPECT_EQ(Plot(grid), Calls{"SetBrushStyle(1)"});
}

TEST_F(PreplotPlottersTest, LineLabelsStandOutsideTheLineEnds)
{
    EXPECT_DOUBLE_EQ(Gui::LinePlotter::LabelAngle(270 * Pi / 180), 0.0);
    EXPECT_DOUBLE_EQ(Gui::LinePlotter::LabelAngle(0.0), -90.0);
    EXPECT_DOUBLE_EQ(Gui::LinePlotter::LabelAngle(-30 * Pi / 180), 60.0);

    model.project.line_name.name = "X";
    model.project.line_name.pos = Domain::LineNamePosition::Prefix;
    model.lines[Domain::SailLines].push_back(Line("W", {{500, 400}, {300, 400}}));  // due west
    model.lines[Domain::SailLines].push_back(Line("N", {{200, 100}, {200, 800}}));  // due north
    model.lines[Domain::SailLines].push_back(Domain::PreplotLine{});                 // no segments
    Gui::LinePlotter lines(&model, &data);
    lines.SetLayerVisible(Name::SailLines, true);
    lines.SetLayerVisible(Name::Labels, true);
    const Calls texts = Only(Plot(lines), "TextOutRotated");
    // "  XW  " is 6 x 7 = 42 pixels wide and 13 high; centred across: half a height off
    // the line. West: the start label begins at (550, 550), the end label ends at (350, 550).
    // North: the start label ends at (250, 850) and reads upwards, the end label begins at
    // (250, 150).
    const Calls expected = {"TextOutRotated(550,543,\"  XW  \",0)", "TextOutRotated(308,543,\"  XW  \",0)",
                            "TextOutRotated(243,892,\"  XN  \",-90)", "TextOutRotated(243,150,\"  XN  \",-90)"};
    EXPECT_EQ(texts, expected);
}

TEST_F(PreplotPlottersTest, FourDBaseSurveyDrawsTheDirectionListsCMPFirst)
{
    model.project.general.is_4d_base = true;
    model.lines[Domain::SailLinesForward].push_back(Line("SF", {{100, 100}, {100, 200}}));
    model.lines[Domain::SailLinesReversed].push_back(Line("SR", {{110, 100}, {110, 200}}));
    model.lines[Domain::CMPLinesForward].push_back(Line("CF", {{120, 100}, {120, 200}}));
    model.lines[Domain::CMPLinesReversed].push_back(Line("CR", {{130, 100}, {130, 200}}));
    model.lines[Domain::SailLines].push_back(Line("S", {{140, 100}, {140, 200}}));
    Gui::LinePlotter lines(&model, &data);
    for (const char* name : {Name::SailLines, Name::CMPLines, Name::SailLinesForward, Name::SailLinesReverse,
                             Name::CMPLinesForward, Name::CMPLinesReverse})
        lines.SetLayerVisible(name, true);
    const Calls calls = Plot(lines);
    EXPECT_EQ(Only(calls, "MoveTo"),
              (Calls{"MoveTo(170,850)", "MoveTo(180,850)", "MoveTo(150,850)", "MoveTo(160,850)"}));
    EXPECT_EQ(PenAt(calls, "MoveTo"),
              (Calls{Colour("SetPenColor", 0x8000), Colour("SetPenColor", 0x8000), Colour("SetPenColor", 0xFF00),
                     Colour("SetPenColor", 0xFF00)}));
}

TEST_F(PreplotPlottersTest, PolygonWithoutSecondListIsDrawnFromItsNodesTwice)
{
    model.surveyPolygon = Square(100, 800);
    Gui::PolygonPlotter polygons(&model, &data);
    polygons.SetLayerVisible(Name::SurveyPolygon, true);
    polygons.SetLayerVisible(Name::SurveyPolygonAdjusted, true);
    const Calls moves = Only(Plot(polygons), "MoveTo");
    EXPECT_EQ(moves, (Calls{"MoveTo(150,850)", "MoveTo(150,850)"}));
}

TEST_F(PreplotPlottersTest, OBNNodesTakeTheLastVisiblePolygonColour)
{
    model.project.general.survey_type = Domain::SurveyType::OBN;
    model.obnNodes = {poly_node_struct::Make(300, 300), poly_node_struct::Make(400, 400)};
    model.obnPolygon = Square(200, 500);
    model.surveyPolygon = Square(100, 800);
    Gui::PolygonPlotter polygons(&model, &data);
    polygons.SetColour(0x123456);
    polygons.SetLayerVisible(Name::OBNNodes, true);
    const Calls alone = Plot(polygons);
    EXPECT_EQ(Only(alone, "Ellipse"), (Calls{"Ellipse(347,647,353,653)", "Ellipse(447,547,453,553)"}));
    // No row set a colour: the layer's own, put on the surface before the passes.
    EXPECT_EQ(PenAt(canvas.GetCalls(), "Ellipse"), Calls(2, Colour("SetPenColor", 0x123456)));

    polygons.SetLayerVisible(Name::SourcePolygon, true);
    const Calls withSource = Plot(polygons);
    EXPECT_EQ(PenAt(withSource, "Ellipse"), Calls(2, Colour("SetPenColor", 0x00FFFF00)));
    // The source polygon is the survey polygon; the receiver polygon the OBN polygon.
    EXPECT_EQ(Only(withSource, "MoveTo")[0], "MoveTo(150,850)");
    polygons.SetLayerVisible(Name::SourcePolygon, false);
    polygons.SetLayerVisible(Name::ReceiverPolygon, true);
    EXPECT_EQ(Only(Plot(polygons), "MoveTo")[0], "MoveTo(250,750)");
    // For an OBN survey "Survey Polygon" is the OBN polygon too.
    polygons.SetLayerVisible(Name::ReceiverPolygon, false);
    polygons.SetLayerVisible(Name::SurveyPolygon, true);
    EXPECT_EQ(Only(Plot(polygons), "MoveTo")[0], "MoveTo(250,750)");
    // The source polygon as edited on the plot: its moved first node, not the one it was computed with.
    polygons.SetLayerVisible(Name::SurveyPolygon, false);
    polygons.SetLayerVisible(Name::SourcePolygon, true);
    model.surveyPolygon.file_nodes = model.surveyPolygon.nodes;
    model.surveyPolygon.nodes[0].E += 60.0;
    EXPECT_EQ(Only(Plot(polygons), "MoveTo")[0], "MoveTo(210,850)");
}

TEST_F(PreplotPlottersTest, ColourChangeShowsAtTheNextRedrawOfTheSameLayers)
{
    FillSurvey();
    Gui::PolygonPlotter polygons(&model, &data);
    polygons.SetLayerVisible(Name::SurveyPolygonAdjusted, true);
    Gui::LinePlotter lines(&model, &data);
    lines.SetLayerVisible(Name::SailLines, true);
    EXPECT_EQ(PenAt(Plot(polygons), "LineTo")[0], Colour("SetPenColor", 0x00FF0000));
    EXPECT_EQ(PenAt(Plot(lines), "LineTo")[0], Colour("SetPenColor", 0x0000FF00));
    data.Options.AdjustedPolygonColour = 0x00ABCDEF;
    data.Options.SailLinesColour = 0x00010203;
    EXPECT_EQ(PenAt(Plot(polygons), "LineTo")[0], Colour("SetPenColor", 0x00ABCDEF));
    EXPECT_EQ(PenAt(Plot(lines), "LineTo")[0], Colour("SetPenColor", 0x00010203));
}

TEST_F(PreplotPlottersTest, DebugLayerDrawsTheNodesOfItsName)
{
    Gui::DebugPlotter debug(&model, &data);
    struct Case {
        const char* name;
        Calls drawn;
    };
    const std::vector<Case> cases = {
        {"DEBUG_NODES,0,0,100,0,100,100",
         {"SetBrushStyle(1)", "SetPenColor(255)", "MoveTo(50,950)", "LineTo(150,850)", "LineTo(150,950)",
          "LineTo(50,950)"}},
        {"DEBUG_NODES, 0, 0, 100", {"SetBrushStyle(1)", "SetPenColor(255)", "MoveTo(50,950)"}},
        {"DEBUG_NODES,x,0,100,0",
         {"SetBrushStyle(1)", "SetPenColor(255)", "MoveTo(50,950)", "LineTo(150,950)", "LineTo(50,950)"}},
        {"OTHER,0,0,100,0,100,100", {"SetBrushStyle(1)", "SetPenColor(255)"}},
        {"DEBUG_NODES", {"SetBrushStyle(1)", "SetPenColor(255)"}},
        {"", {"SetBrushStyle(1)", "SetPenColor(255)"}},
    };
    for (const Case& c : cases) {
        debug.SetName(c.name);
        EXPECT_EQ(Plot(debug), c.drawn) << c.name;
    }
}

TEST_F(PreplotPlottersTest, SegmentDirectionPathSkipsIndicesOutsideThePolygon)
{
    model.surveyPolygon = Square(100, 800);
    data.SegmentDirections.SetFrom(model.surveyPolygon, {0, -1, 7, 1, 2});
    Gui::InteractivePlotter marks(&model, &data);
    marks.SetBrushColour(0x7FFFFE);
    marks.SetLayerVisible(Name::DefiningSegmentDirectionNodes, true);
    const Calls calls = Plot(marks);
    EXPECT_EQ(Only(calls, "TextOut"), (Calls{"TextOut(150,850,\"   1\")", "TextOut(850,850,\"   2\")",
                                             "TextOut(850,150,\"   3\")", "TextOut(150,150,\"   4\")"}));
    // Node 0, then nodes 1 and 2 joined by a 3-pixel path with a circle at each.
    const Calls path(std::find(calls.begin(), calls.end(), "SetPenWidth(3)"), calls.end());
    EXPECT_EQ(Only(path, "LineTo"), (Calls{"LineTo(850,850)", "LineTo(850,150)"}));
    EXPECT_EQ(Only(path, "Ellipse").size(), 3u);
    EXPECT_EQ(calls.back(), "SetPenWidth(1)");
    // A background of 0x7FFFFE gets white marks, 0x7FFFFF black ones.
    EXPECT_EQ(PenAt(calls, "TextOut")[0], Colour("SetPenColor", 0xFFFFFF));
    marks.SetBrushColour(0x7FFFFF);
    EXPECT_EQ(PenAt(Plot(marks), "TextOut")[0], Colour("SetPenColor", 0x000000));
}

TEST_F(PreplotPlottersTest, EditingMarksFollowTheSurveyType)
{
    model.surveyPolygon = Square(100, 800);
    model.exclusionPolygons.push_back(Square(300, 400));
    model.lines[Domain::SailLines].push_back(Line("A", {{200, 100}, {200, 450}, {200, 800}}));
    model.lines[Domain::SailLines].push_back(Domain::PreplotLine{});  // no segments: no marks
    Gui::InteractivePlotter marks(&model, &data);
    marks.SetLayerVisible(Name::Editing, true);

    // 3D: the survey polygon's and the exclusion polygon's nodes numbered.
    EXPECT_EQ(Only(Plot(marks), "TextOut").size(), 8u);
    // 2D geometry: a circle at the first start and every segment end of each sail line.
    model.project.general.survey_type = Domain::SurveyType::TwoD;
    const Calls twoD = Plot(marks);
    EXPECT_TRUE(Only(twoD, "TextOut").empty());
    EXPECT_EQ(Only(twoD, "Ellipse"),
              (Calls{"Ellipse(245,845,255,855)", "Ellipse(245,495,255,505)", "Ellipse(245,145,255,155)"}));
    // OBN: the survey (source) polygon only.
    model.project.general.survey_type = Domain::SurveyType::OBN;
    EXPECT_EQ(Only(Plot(marks), "TextOut").size(), 4u);
    // Defining a line direction numbers the survey polygon.
    marks.SetLayerVisible(Name::Editing, false);
    marks.SetLayerVisible(Name::DefiningLineDirection, true);
    EXPECT_EQ(Only(Plot(marks), "TextOut").size(), 4u);
}

// Records what it is told; nothing in drawing may tell it anything.
class CountingObserver : public Gui::PlotImageFormObserver {
public:
    void SegmentDirectionNodesChanged(bool) override { ++told; }
    void LineDirectionChanged() override { ++told; }
    void PlotWindowClosed() override { ++told; }
    void PreplotEdited() override { ++told; }
    void LinesTrimmed() override { ++told; }
    void PlotOptionsChanged() override { ++told; }
    int told = 0;
};

TEST_F(PreplotPlottersTest, EveryLayerDrawsWithOrWithoutAnObserver)
{
    FillSurvey();
    ASSERT_NO_FATAL_FAILURE(SetBinGrid(GridLayout{}));
    model.exclusionPolygons.push_back(Square(300, 400));
    model.fullFoldPolygon = Square(150, 750);
    model.fullFoldExclusionPolygons.push_back(Square(320, 380));
    model.lines[Domain::CMPLines].push_back(Line("C", {{210, 100}, {210, 800}}));
    model.lines[Domain::SailLines][0].segments[0].E2 = NaN;  // a corrupt point is clipped
    CountingObserver observer;
    Gui::PlotData observed(&model, &observer);
    for (Gui::PlotData* plotData : {&data, &observed}) {
        Gui::BinGridPlotter grid(&model, plotData);
        Gui::LinePlotter lines(&model, plotData);
        Gui::PolygonPlotter polygons(&model, plotData);
        Gui::InteractivePlotter marks(&model, plotData);
        Gui::DebugPlotter debug(&model, plotData);
        debug.SetName("DEBUG_NODES,0,0,10,10,20,0");
        std::vector<Gui::Plotter*> layers = {&grid, &lines, &polygons, &marks, &debug};
        for (Gui::Plotter* layer : layers) {
            for (const char* name : Name::All)
                layer->SetLayerVisible(name, true);
            EXPECT_GT(Plot(*layer).size(), 1u);
        }
    }
    EXPECT_EQ(observer.told, 0);
}

}  // namespace

namespace {

// The colour of each outline in drawing order, with its pen width and style.
std::vector<std::string> Outlines(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    std::string colour;
    std::string width = "SetPenWidth(1)";
    std::string style = "SetPenStyle(0)";
    for (const std::string& call : calls) {
        if (call.rfind("SetPenColor(", 0) == 0)
            colour = call;
        else if (call.rfind("SetPenWidth(", 0) == 0)
            width = call;
        else if (call.rfind("SetPenStyle(", 0) == 0)
            style = call;
        else if (call.rfind("MoveTo(", 0) == 0)
            out.push_back(colour + " " + width + " " + style);
    }
    return out;
}

}  // namespace

// The full-fold outline follows the survey outline closely and used to hide the
// ticked survey and exclusion outlines: it is dashed now, so both show where they
// meet; the adjusted outline is drawn wider, under the outline as read. On OBN the
// receiver outline is dashed and the source outline wide.
TEST_F(PreplotPlottersTest, FullFoldOutlinesAreDashedOverTheSurveyOutlines)
{
    model.project.general.survey_type = Domain::SurveyType::ThreeD;
    model.surveyPolygon = Square(100, 800);
    model.fullFoldPolygon = Square(100, 800);
    model.exclusionPolygons = {Square(300, 400)};
    Gui::PolygonPlotter polygons(&model, &data);
    for (const char* name : {Name::SurveyPolygon, Name::SurveyPolygonAdjusted, Name::ExclusionPolygon,
                             Name::ExclusionPolygonAdjusted, Name::FFPolygon})
        polygons.SetLayerVisible(name, true);
    const std::string fullFold = Colour("SetPenColor", 0x00008CFF);
    const std::string adjusted = Colour("SetPenColor", 0x00FF0000);
    const std::string asRead = Colour("SetPenColor", 0x00FFFF00);
    EXPECT_EQ(Outlines(Plot(polygons)),
              (std::vector<std::string>{adjusted + " SetPenWidth(2) SetPenStyle(0)",
                                        adjusted + " SetPenWidth(2) SetPenStyle(0)",
                                        asRead + " SetPenWidth(1) SetPenStyle(0)",
                                        asRead + " SetPenWidth(1) SetPenStyle(0)",
                                        fullFold + " SetPenWidth(1) SetPenStyle(1)"}));

    model.project.general.survey_type = Domain::SurveyType::OBN;
    model.obnPolygon = Square(200, 500);
    Gui::PolygonPlotter obn(&model, &data);
    obn.SetLayerVisible(Name::ReceiverPolygon, true);
    obn.SetLayerVisible(Name::SourcePolygon, true);
    EXPECT_EQ(Outlines(Plot(obn)), (std::vector<std::string>{asRead + " SetPenWidth(1) SetPenStyle(1)",
                                                             asRead + " SetPenWidth(2) SetPenStyle(0)"}));
}

// Zooming to the survey takes in the bin grid's axis arrows and letters.
TEST_F(PreplotPlottersTest, TheGridsExtentsTakeInItsAxisLetters)
{
    ASSERT_NO_FATAL_FAILURE(SetBinGrid(GridLayout{}));
    Gui::BinGridPlotter grid(&model, &data);
    Utils::CoordSeriesStats extents;
    grid.AddExtents(extents);
    const extent_struct extent = extents.GetExtent();
    // The grid runs from (100, 100) to (800, 800); the letters stand a fifteenth of it
    // beyond (846.7), the extent reaches a tenth beyond to leave them room.
    EXPECT_DOUBLE_EQ(extent.Emin, 100.0);
    EXPECT_DOUBLE_EQ(extent.Nmin, 100.0);
    EXPECT_DOUBLE_EQ(extent.Emax, 870.0);
    EXPECT_DOUBLE_EQ(extent.Nmax, 870.0);

    model.binGridToProjected.reset();
    Utils::CoordSeriesStats none;
    grid.AddExtents(none);
    EXPECT_FALSE(none.HasValues());
}
