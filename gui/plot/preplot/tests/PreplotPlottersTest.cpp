// The preplot layers on the recording surface: a 1000 x 1000 page over E, N 0..900,
// where (E, N) lands on pixel (50 + E, 950 - N), and a model filled by the test with
// a bin grid transformation built from plain entity records.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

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

std::string Colour(const char* call, Gui::PlotColour colour) { return std::string(call) + "(" + std::to_string(colour) + ")"; }

struct GridSpec {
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
    PreplotPlottersTest() : page(1000, 1000) { page.SetExtent(0, 900, 0, 900); }

    // The bin grid transformation stored from the bin grid to the projected CRS, as a
    // project's working store holds it.
    void SetBinGrid(const GridSpec& spec)
    {
        using TransformationTest::ParameterSpec;
        Domain::EPSG::Datum* datum = entities.Make<Domain::EPSG::Datum>();
        datum->datum_type = 2;
        auto* binGrid = entities.CRS("bin grid", KindEngineering, datum, entities.bin);
        auto* projected = entities.CRS("projected", KindProjected, nullptr, entities.metre);
        const std::vector<ParameterSpec> parameters = {
            {8733, 1.0, entities.bin, false},
            {8734, 1.0, entities.bin, false},
            {8735, spec.originE, entities.metre, false},
            {8736, spec.originN, entities.metre, false},
            {8737, 1.0, entities.unity, false},
            {8738, spec.binWidthI, entities.metre, false},
            {8739, spec.binWidthJ, entities.metre, false},
            {8740, spec.bearing, entities.degree, false},
            {8741, spec.incrementI, entities.unity, false},
            {8742, spec.incrementJ, entities.unity, false}};
        auto* operation = entities.Operation("bin grid transformation", spec.method, "P6 seismic bin grid", binGrid,
                                             projected, parameters);
        model.binGridTransformation = operation;
        std::string error;
        model.binGridToProjected = Domain::EPSG::CoordinateTransformation::Create(operation, false, error, "");
        // A zero increment is refused by the transformation itself; the layer must
        // still cope with what the definition says.
        if (spec.incrementI != 0.0 && spec.incrementJ != 0.0 && std::isfinite(spec.incrementI))
            ASSERT_NE(model.binGridToProjected, nullptr) << error;
        model.binGridExtent.i_max = spec.largestI;
        model.binGridExtent.j_max = spec.largestJ;
    }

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
    ASSERT_NO_FATAL_FAILURE(SetBinGrid(GridSpec{}));

    Gui::PolygonPlotter polygons(&model, &data);
    polygons.SetLayerVisible(Name::SurveyPolygon, true);
    polygons.SetLayerVisible(Name::SurveyPolygonAdjusted, true);
    const Calls polygonCalls = {
        "SetBrushStyle(1)",      Colour("SetPenColor", 0x00FFFF00), Colour("SetFontColor", 0x00FFFF00),
        "MoveTo(140,860)",       "LineTo(140,140)",                 "LineTo(860,140)",
        "LineTo(860,860)",       "LineTo(140,860)",                 Colour("SetPenColor", 0x00FF0000),
        Colour("SetFontColor", 0x00FF0000), "MoveTo(150,850)",      "LineTo(150,150)",
        "LineTo(850,150)",       "LineTo(850,850)",                 "LineTo(150,850)"};
    EXPECT_EQ(Plot(polygons), polygonCalls);

    Gui::LinePlotter lines(&model, &data);
    lines.SetLayerVisible(Name::SailLines, true);
    const Calls lineCalls = {"SetBrushStyle(1)", Colour("SetPenColor", 0x0000FF00), Colour("SetFontColor", 0x0000FF00),
                             "MoveTo(250,850)",  "LineTo(250,150)",                 "SetPenWidth(3)",
                             "MoveTo(450,850)",  "LineTo(450,500)",                 "MoveTo(450,500)",
                             "LineTo(500,150)",  "SetPenWidth(1)"};
    EXPECT_EQ(Plot(lines), lineCalls);

    // The letters are centred on their points: "I" 7 x 13 pixels at (896.67, 850), "J"
    // at (150, 103.33).
    Gui::BinGridPlotter grid(&model, &data);
    grid.SetLayerVisible(Name::Outline, true);
    const Calls outlineCalls = {"SetBrushStyle(1)", "SetPenWidth(2)",  "MoveTo(150,850)",
                                "LineTo(885,850)",  "MoveTo(885,850)", "LineTo(875,845)",
                                "MoveTo(885,850)",  "LineTo(875,855)", "TextOutRotated(903,846,\"I\",90)",
                                "MoveTo(150,850)",  "LineTo(150,115)", "MoveTo(150,115)",
                                "LineTo(145,125)",  "MoveTo(150,115)", "LineTo(155,125)",
                                "TextOutRotated(146,96,\"J\",0)",      "MoveTo(150,150)",
                                "LineTo(850,150)",  "LineTo(850,850)", "SetPenWidth(1)"};
    EXPECT_EQ(Plot(grid), outlineCalls);
}

}  // namespace
