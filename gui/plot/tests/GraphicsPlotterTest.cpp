/*
 * Checks how overlay objects, overlay files and coastlines reach a canvas, by comparing recorded
 * drawing calls as text. The object tests fill a reader in memory and draw it through ReaderLayer;
 * the file tests use a temporary folder and let the plotter read from it; the coastline test
 * points at folders that do not exist. Plot ties a layer, a page and a canvas together, and Only
 * picks one operation out of the result. Except for the circle test, expected pixels follow from
 * UnitPage, where one world unit is one pixel. Read failures are caught by Reporter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <algorithm>
#include <cctype>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/AppTypes.h"
#include "app/ModuleErrorHandler.h"
#include "app/SeriesStats.h"
#include "graphics/GraphicsFileReader.h"
#include "graphics/dxf/CoastlineParms.h"
#include "gui/plot/CoastlinesPlotter.h"
#include "gui/plot/GraphicsFilePlotter.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/RecordingPlotterCanvas.h"

namespace {

using Calls = std::vector<std::string>;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr Gui::PlotColour Red = 0x0000FF;
constexpr Gui::PlotColour Blue = 0xFF0000;

// A page where a world point (E, N) lands on pixel (E + 50, 950 - N).
Gui::PlotImageSetup UnitPage()
{
    // 900 world units on 1000 pixels leave a margin of 50 on each side: E 0 lands on x 50 and E
    // 900 on x 950, N 0 on y 950 and N 900 on y 50.
    Gui::PlotImageSetup setup(1000, 1000);
    setup.SetExtent(0, 900, 0, 900);
    return setup;
}

// A reader whose objects the test puts in.
class MemoryReader : public App::GraphicsFileReader {
public:
    MemoryReader() : App::GraphicsFileReader("memory") {}
    bool Read() override { return true; }
};

// DrawObjects of one reader as the Draw pass.
class ReaderLayer : public Gui::GraphicsPlotterBase {
public:
    const App::GraphicsFileReader* reader = nullptr;
    bool filled = false;
    void Draw() override { DrawObjects(reader, Red, Blue, filled); }
    // Optional step. Only the culling test calls it; in the others the layer draws without extents
    // prepared here.
    void Cache() { RebuildExtents(*reader); }
    bool FindNearestObject(double, double, Utils::SeriesStats&) override { return false; }
    void SelectFoundObject() override {}
    bool GetObjectSummaryAt(double, double, Utils::SeriesStats&, App::PlotObjectSummary&) override { return false; }
    void ClearSelection() override {}
    void GetSelectedSegments(std::vector<simple_line_struct>&) override {}
    void ClipToPolygon(const App::GR_Polygon&) override {}
};

Calls Plot(Gui::Plotter& layer, Gui::PlotImageSetup& setup, Gui::RecordingPlotterCanvas& canvas)
{
    // The transform and the target bounds must be in place before Plot, which converts and cuts
    // the objects by them. The layer keeps the pointer to setup, so setup has to outlive the
    // layer's last use of it; ZoomToExtents later changes the page through that pointer.
    layer.SetTransform(&setup);
    canvas.SetTargetBounds({0, 0, setup.GetImageWidth(), setup.GetImageHeight()});
    layer.Plot(&canvas);
    return canvas.GetCalls();
}

Calls PlotReader(const MemoryReader& reader, bool filled = false, Gui::PlotImageSetup setup = UnitPage())
{
    // A new layer and canvas for each call, so no colours or extents carry over. setup is a copy,
    // and the caller's page stays unchanged.
    ReaderLayer layer;
    layer.reader = &reader;
    layer.filled = filled;
    Gui::RecordingPlotterCanvas canvas;
    return Plot(layer, setup, canvas);
}

Calls Only(const Calls& calls, const std::string& operation)
{
    Calls result;
    // The bracket is part of the prefix, so "TextOut" does not also pick up "TextOutRotated(...)".
    for (const std::string& call : calls)
        if (call.rfind(operation + "(", 0) == 0)
            result.push_back(call);
    return result;
}

App::GR_Polygon MakePolygon(std::initializer_list<std::pair<double, double>> nodes)
{
    App::GR_Polygon polygon;
    for (const auto& [x, y] : nodes)
        polygon.points.emplace_back(x, y);
    return polygon;
}

App::GR_Line MakeLine(std::initializer_list<std::pair<double, double>> nodes)
{
    App::GR_Line line;
    for (const auto& [x, y] : nodes)
        line.points.emplace_back(x, y);
    return line;
}

class Reporter : public Gui::PlotReadFailureReporter {
public:
    std::vector<std::string> texts;
    void ReportReadFailure(const std::string& text) override { texts.push_back(text); }
};

class TempFolder {
public:
    TempFolder()
    {
        // The counter separates folders made within one process, and the process id separates test
        // programs running at the same time.
        static int made = 0;
        m_Path = std::filesystem::temp_directory_path() /
                 ("korvatel-overlay-plot-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        std::filesystem::create_directories(m_Path);
    }
    ~TempFolder()
    {
        // The overload with an error code does not throw for file system errors; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = (m_Path / name).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a reader opens it. Binary mode keeps the line ends as given.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Only builds the path; used for files and folders that must be missing.
    std::string File(const std::string& name) const { return (m_Path / name).string(); }

private:
    std::filesystem::path m_Path;
};

// ---- Drawing the objects -------------------------------------------------------------

TEST(GraphicsPlotterTest, FlatPolygonIsSkippedAndOpenTriangleIsClosedPolyline)
{
    MemoryReader reader;
    // All three nodes lie on one diagonal, so the area is 0 and nothing may be drawn for it.
    reader.polygons.push_back(MakePolygon({{0, 0}, {100, 100}, {200, 200}}));
    reader.polygons.push_back(MakePolygon({{0, 0}, {0, 100}, {100, 0}}));
    const Calls calls = PlotReader(reader);
    // The triangle's first node comes back as a fourth point, since a polyline does not close
    // itself.
    EXPECT_EQ(Only(calls, "Polyline"), Calls{"Polyline((50,950),(50,850),(150,950),(50,950))"});
    EXPECT_TRUE(Only(calls, "Polygon").empty());
}

TEST(GraphicsPlotterTest, FilledPolygonsTakeTheirColourByOrientation)
{
    MemoryReader reader;
    reader.polygons.push_back(MakePolygon({{0, 0}, {0, 100}, {100, 0}}));  // clockwise
    reader.polygons.push_back(MakePolygon({{0, 0}, {100, 0}, {0, 100}}));  // counter-clockwise
    const Calls calls = PlotReader(reader, true);
    // The first colour given to DrawObjects goes to the clockwise polygon, the second to the
    // other. Each must be set directly before its own Polygon call.
    const Calls drawn = {"SetBrushColor(" + std::to_string(Red) + ")", "Polygon((50,950),(50,850),(150,950))",
                         "SetBrushColor(" + std::to_string(Blue) + ")", "Polygon((50,950),(150,950),(50,850))"};
    Calls got;
    for (const std::string& call : calls)
        if (call.rfind("SetBrushColor", 0) == 0 || call.rfind("Polygon", 0) == 0)
            got.push_back(call);
    // The colour set-up of each group sets the brush too; the polygons' own come last.
    ASSERT_GE(got.size(), drawn.size());
    // drawn[1] is the first polygon; one step back takes in its brush colour. From there four
    // entries cover both pairs, and any further call of these two kinds in between would break the
    // match.
    const auto polygonStart = std::find(got.begin(), got.end(), drawn[1]) - 1;
    EXPECT_EQ(Calls(polygonStart, polygonStart + 4), drawn);
}

TEST(GraphicsPlotterTest, SelectionWidensLinesButNeverPoints)
{
    MemoryReader reader;
    // Point (10,10) is pixel (60,940), and its ellipse reaches 2 pixels each way. No SetPenWidth
    // may come between the MoveTo and the Ellipse, although the point is selected.
    reader.points.emplace_back(10, 10);
    reader.points.back().selected = true;
    reader.lines.push_back(MakeLine({{0, 0}, {100, 0}}));
    reader.lines.back().selected = true;
    reader.lines.push_back(MakeLine({{0, 50}, {100, 50}}));
    const Calls calls = PlotReader(reader);
    // The width goes back to 1 and the colour back to Red before the unselected line, so the
    // selection does not spill over to the next object.
    const Calls expected = {"MoveTo(60,940)", "Ellipse(58,938,62,942)", "SetPenWidth(3)", "MoveTo(50,950)",
                            "LineTo(150,950)", "SetPenWidth(1)", "SetPenColor(" + std::to_string(Red) + ")",
                            "MoveTo(50,900)", "LineTo(150,900)"};
    // SetPenColor is kept only directly after a kept SetPenWidth(1); elsewhere it is not part of
    // this check.
    Calls got;
    for (const std::string& call : calls)
        if (call.rfind("SetPenWidth", 0) == 0 || call.rfind("MoveTo", 0) == 0 || call.rfind("LineTo", 0) == 0 ||
            call.rfind("Ellipse", 0) == 0 || (call.rfind("SetPenColor", 0) == 0 && !got.empty() &&
                                               got.back() == "SetPenWidth(1)"))
            got.push_back(call);
    // Between the plot's own surface resets.
    got.erase(got.begin(), std::find(got.begin(), got.end(), expected.front()));
    // Cuts off what follows the last object. Too short a list is padded with empty strings and so
    // fails the comparison.
    got.resize(expected.size());
    EXPECT_EQ(got, expected);
}

TEST(GraphicsPlotterTest, SelectedFilledPolygonOutlineContrastsWithTheBrush)
{
    MemoryReader reader;
    reader.polygons.push_back(MakePolygon({{0, 0}, {0, 100}, {100, 0}}));
    reader.polygons.back().selected = true;
    ReaderLayer layer;
    layer.reader = &reader;
    layer.filled = true;
    // White lies above the boundary tested at the end, so the outline must turn black.
    layer.SetBrushColour(0xFFFFFF);
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    const Calls calls = Plot(layer, setup, canvas);
    const auto polygon = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.rfind("Polygon", 0) == 0;
    });
    ASSERT_NE(polygon, calls.end());
    const Calls before(calls.begin(), polygon);
    EXPECT_NE(std::find(before.begin(), before.end(), "SetPenWidth(3)"), before.end());
    // Other pen colours may be set earlier; the last one before the Polygon call is the outline's.
    EXPECT_EQ(Only(before, "SetPenColor").back(), "SetPenColor(0)");
    // The switch lies between these neighbours: 0x7FFFFF gets black, 0x7FFFFE white.
    EXPECT_EQ(Gui::ContrastingColour(0x7FFFFF), Gui::ColourBlack);
    EXPECT_EQ(Gui::ContrastingColour(0x7FFFFE), Gui::ColourWhite);
}

TEST(GraphicsPlotterTest, CircleRadiusScalesWithTheViewLikeArcs)
{
    MemoryReader reader;
    App::GR_Circle circle;
    circle.centre = App::GR_Point(100, 100);
    // A fraction, so that rounding before scaling would show: 900 pixels for 450 units are 2
    // pixels a unit, and 10.5 becomes 21, whereas a radius rounded first would give 20 or 22.
    circle.radius = 10.5;
    reader.circles.push_back(circle);
    // Twice the unit page's scale: 450 world units over 900 pixels.
    Gui::PlotImageSetup zoomed(1000, 1000);
    zoomed.SetExtent(0, 450, 0, 450);
    const Calls calls = PlotReader(reader, false, zoomed);
    const Gui::PlotCoord centre = zoomed.WorldToScreen(100, 100);
    const int x = static_cast<int>(centre.x);
    const int y = static_cast<int>(centre.y);
    EXPECT_EQ(Only(calls, "Ellipse"), Calls{"Ellipse(" + std::to_string(x - 21) + "," + std::to_string(y - 21) +
                                            "," + std::to_string(x + 21) + "," + std::to_string(y + 21) + ")"});
}

TEST(GraphicsPlotterTest, LabelledPointsShowTheirValue)
{
    MemoryReader reader;
    reader.points.emplace_back(10, 10);
    reader.points.back().z = 2.5;
    reader.points.back().hasZ = true;
    reader.points.emplace_back(20, 20);
    // Has a value, but hasZ is not set, so no label may appear for it.
    reader.points.back().z = 7;
    const Calls calls = PlotReader(reader);
    EXPECT_EQ(Only(calls, "TextOut"), Calls{"TextOut(60,940,\"2.5\")"});
}

TEST(GraphicsPlotterTest, TextSizesFollowTheViewWithinLimits)
{
    struct Case {
        double height;
        const char* expectedSize;  // null: not drawn
    };
    // One unit is one pixel here, so 10.2 is rounded up to 11 and 0.01 to 1. 4096 is the upper
    // limit, and a height that is not finite drops the text altogether.
    const Case cases[] = {
        {10.2, "SetFontSize(11)"},  // rounded up
        {0.01, "SetFontSize(1)"},
        {1.0e9, "SetFontSize(4096)"},
        {NaN, nullptr},
        {std::numeric_limits<double>::infinity(), nullptr},
    };
    for (const Case& c : cases) {
        MemoryReader reader;
        App::GR_Text text;
        text.insertionPoint = App::GR_Point(10, 10);
        text.hJustification = 0;
        text.vJustification = 0;
        text.height = c.height;
        text.text = "Buoy";
        reader.texts.push_back(text);
        const Calls calls = PlotReader(reader);
        const Calls drawn = Only(calls, "TextOutRotated");
        if (!c.expectedSize) {
            EXPECT_TRUE(drawn.empty()) << c.height;
            continue;
        }
        EXPECT_EQ(drawn, Calls{"TextOutRotated(60,940,\"Buoy\",0)"}) << c.height;
        const auto size = std::find(calls.rbegin(), calls.rend(), c.expectedSize);
        EXPECT_NE(size, calls.rend()) << c.height;
    }
}

TEST(GraphicsPlotterTest, TextAnchorsAtTheAlignmentPointWhenJustified)
{
    MemoryReader reader;
    App::GR_Text text;
    text.insertionPoint = App::GR_Point(10, 10);
    // Far from the insertion point, so that using the wrong one would show: (200,200) is pixel
    // (250,750), while (10,10) would be (60,940).
    text.alignmentPoint = App::GR_Point(200, 200);
    text.hJustification = 2;
    text.vJustification = 2;
    text.height = 13;
    text.text = "AB";
    reader.texts.push_back(text);
    // Right and middle: the text ends at the anchor, 14 by 13 pixels by the recording rule.
    EXPECT_EQ(Only(PlotReader(reader), "TextOutRotated"), Calls{"TextOutRotated(236,743,\"AB\",0)"});
}

TEST(GraphicsPlotterTest, ObjectsWithoutFiniteValuesAreNotDrawn)
{
    MemoryReader reader;
    reader.points.emplace_back(NaN, 10);
    reader.lines.push_back(MakeLine({{0, 0}, {NaN, 5}, {100, 0}}));
    reader.polygons.push_back(MakePolygon({{0, 0}, {0, NaN}, {100, 0}}));
    App::GR_Circle circle;
    circle.centre = App::GR_Point(10, 10);
    circle.radius = std::numeric_limits<double>::infinity();
    reader.circles.push_back(circle);
    App::GR_Arc arc;
    arc.centre = App::GR_Point(10, 10);
    arc.radius = NaN;
    reader.arcs.push_back(arc);
    const Calls calls = PlotReader(reader);
    // Points and circles both draw as ellipses, and an unfilled polygon as a polyline, so these
    // checks cover them all.
    EXPECT_TRUE(Only(calls, "Ellipse").empty());
    EXPECT_TRUE(Only(calls, "Arc").empty());
    EXPECT_TRUE(Only(calls, "Polyline").empty());
    // The line breaks at the bad node: neither segment beside it is drawn.
    EXPECT_TRUE(Only(calls, "LineTo").empty());
}

TEST(GraphicsPlotterTest, PolygonFarBeyondTheTargetIsCutBeforeTheSurface)
{
    MemoryReader reader;
    // 1.0e12 is far beyond what a 32-bit int can hold, so a plain conversion of the far nodes to
    // pixels would be undefined. The corner at (100,100) is on the page, so a part must remain.
    reader.polygons.push_back(MakePolygon({{100, 100}, {100, 1.0e12}, {1.0e12, 100}}));
    for (const bool filled : {true, false}) {
        const Calls calls = PlotReader(reader, filled);
        for (const std::string& call : calls)
            for (const char* operation : {"Polygon", "Polyline", "LineTo", "MoveTo"})
                if (call.rfind(operation, 0) == 0) {
                    // Every number handed over stays within the target and its guard band.
                    std::string digits = call.substr(call.find('('));
                    for (char& c : digits)
                        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-'))
                            c = ' ';
                    std::istringstream numbers(digits);
                    long value = 0;
                    while (numbers >> value)
                        EXPECT_LE(std::abs(value), 1100) << call;
                }
        // Keeps the loop from passing because nothing was drawn. The cut outline arrives as
        // separate LineTo calls, not as one closed polyline.
        EXPECT_FALSE(Only(calls, filled ? "Polygon" : "LineTo").empty());
    }
}

TEST(GraphicsPlotterTest, CachedExtentsSkipObjectsOutsideTheView)
{
    MemoryReader reader;
    reader.lines.push_back(MakeLine({{0, 0}, {100, 0}}));
    reader.lines.push_back(MakeLine({{5000, 5000}, {5100, 5000}}));
    reader.polygons.push_back(MakePolygon({{7000, 7000}, {7000, 7100}, {7100, 7000}}));
    ReaderLayer layer;
    layer.reader = &reader;
    layer.Cache();
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    const Calls calls = Plot(layer, setup, canvas);
    EXPECT_EQ(Only(calls, "LineTo"), Calls{"LineTo(150,950)"});
    EXPECT_TRUE(Only(calls, "Polyline").empty());
    // A reader changed behind the layer's back is drawn whole, not culled by stale extents.
    reader.lines.insert(reader.lines.begin(), MakeLine({{0, 100}, {100, 100}}));
    Gui::RecordingPlotterCanvas again;
    // The inserted line shifts the others by one, so extents stored by position would no longer
    // fit. Both near lines appear in their new order; the far one is off the page and still gives
    // no LineTo.
    EXPECT_EQ(Only(Plot(layer, setup, again), "LineTo"), (Calls{"LineTo(150,850)", "LineTo(150,950)"}));
}

// ---- Overlay files -----------------------------------------------------------------

TEST(GraphicsFilePlotterTest, UnknownTypeGetsNoReaderAndNoWarning)
{
    TempFolder folder;
    const std::string text = folder.Write("notes.txt", "1,2\n3,4\n");
    Reporter reporter;
    Gui::GraphicsFilePlotter layer({App::GraphicsFileAttributes(text, true, 0xFF, 0xFFFFFF)}, &reporter);
    EXPECT_EQ(layer.GetReader(text), nullptr);
    EXPECT_TRUE(reporter.texts.empty());
    layer.SetLayerVisible(text, true);
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    EXPECT_TRUE(Only(Plot(layer, setup, canvas), "Polyline").empty());
}

TEST(GraphicsFilePlotterTest, UnreadableFilesGiveOneWarningWithTheFirstText)
{
    TempFolder folder;
    const std::string bad = folder.Write("bad.csv", "100,200\nno comma here\n");
    const std::string missing = folder.File("missing.csv");
    const std::string good = folder.Write("good.csv", "0,0\n0,100\n100,0\n");
    Reporter reporter;
    Gui::GraphicsFilePlotter layer({App::GraphicsFileAttributes(bad, true, 0xFF, 0xFFFFFF),
                                    App::GraphicsFileAttributes(missing, true, 0xFF, 0xFFFFFF),
                                    App::GraphicsFileAttributes(good, true, 0xFF, 0xFFFFFF)},
                                   &reporter);
    // Two files fail but one text arrives, from the first in the list. The good file after them
    // must still be read.
    ASSERT_EQ(reporter.texts.size(), 1u);
    EXPECT_EQ(reporter.texts[0], "Error reading CSV file at line 2.\n\nCheck that coordinates are comma delimited.");
    EXPECT_EQ(layer.GetReader(bad), nullptr);
    EXPECT_NE(layer.GetReader(good), nullptr);
    // What a run logs names each file left out, on one line.
    EXPECT_EQ(layer.GetReadWarnings(),
              (Calls{"Overlay file " + bad + ": Error reading CSV file at line 2. Check that coordinates are comma "
                     "delimited.",
                     "Overlay file " + missing + ": CSV file could not be read."}));
    // Never again in the layer's life, even for a new list.
    layer.SetFiles({App::GraphicsFileAttributes(missing, true, 0xFF, 0xFFFFFF)}, true);
    EXPECT_EQ(reporter.texts.size(), 1u);
}

TEST(GraphicsFilePlotterTest, ReaderWithoutErrorTextGivesTheGeneralWarning)
{
    TempFolder folder;
    Reporter reporter;
    // Missing files of these two types leave no error text, unlike the missing CSV file above.
    const std::string dxf = folder.File("missing.dxf");
    const std::string shp = folder.File("missing.shp");
    Gui::GraphicsFilePlotter layer(
        {App::GraphicsFileAttributes(dxf, true, 0xFF, 0), App::GraphicsFileAttributes(shp, true, 0xFF, 0)}, &reporter);
    EXPECT_EQ(reporter.texts, Calls{"One or more graphics files could not be read."});
    // A run's log names each file all the same.
    EXPECT_EQ(layer.GetReadWarnings(),
              (Calls{"Overlay file " + dxf + ": it could not be read", "Overlay file " + shp + ": it could not be read"}));
}

TEST(GraphicsFilePlotterTest, NearestObjectIsFoundAndSelectedInItsFile)
{
    TempFolder folder;
    const std::string a = folder.Write("a.csv", "0,0\n0,100\n100,0\n");
    const std::string b = folder.Write("b.csv", "1000,1000\n1000,1100\n1100,1000\n");
    Gui::GraphicsFilePlotter layer({App::GraphicsFileAttributes(a, true, 0xFF, 0xFFFFFF),
                                    App::GraphicsFileAttributes(b, true, 0xFF00, 0xFFFFFF)},
                                   nullptr);
    layer.SetFiles(layer.GetFiles(), true);
    Utils::SeriesStats distances;
    // (10,10) lies in the first file's triangle. FindNearestObject only remembers the hit and
    // SelectFoundObject marks it, so the search must come first.
    ASSERT_TRUE(layer.FindNearestObject(10, 10, distances));
    EXPECT_EQ(layer.GetFoundFile(), 0);
    layer.SelectFoundObject();
    EXPECT_TRUE(layer.GetReader(a)->polygons[0].selected);
    EXPECT_FALSE(layer.GetReader(b)->polygons[0].selected);

    // Nearest in the second file: that one is kept, whatever the first file offered.
    Utils::SeriesStats again;
    ASSERT_TRUE(layer.FindNearestObject(1010, 1010, again));
    EXPECT_EQ(layer.GetFoundFile(), 1);

    layer.ClearSelection();
    // The last search found file 1, yet the selection made earlier in file 0 must go too. -1 means
    // no found file.
    EXPECT_EQ(layer.GetFoundFile(), -1);
    EXPECT_FALSE(layer.GetReader(a)->polygons[0].selected);
}

TEST(GraphicsFilePlotterTest, DrawsVisibleFilesOnlyAndZoomsToAllReaders)
{
    TempFolder folder;
    const std::string a = folder.Write("a.csv", "0,0\n0,100\n100,0\n");
    const std::string b = folder.Write("b.csv", "200,200\n200,300\n300,200\n");
    Gui::GraphicsFilePlotter layer({App::GraphicsFileAttributes(a, true, 0xFF, 0xFFFFFF),
                                    App::GraphicsFileAttributes(b, false, 0xFF00, 0xFFFFFF)},
                                   nullptr);
    layer.SetFiles(layer.GetFiles(), true);
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    // The second triangle starts at pixel (250,750), which is on the page, so it is missing only
    // because its file is hidden.
    EXPECT_EQ(Only(Plot(layer, setup, canvas), "Polyline"), Calls{"Polyline((50,950),(50,850),(150,950),(50,950))"});

    // The hidden file counts as well: without it the extent would end at 100, not 300. setup sees
    // the change because Plot gave the layer its address.
    layer.ZoomToExtents();
    const extent_struct extent = setup.GetExtent();
    EXPECT_DOUBLE_EQ(extent.Emin, 0);
    EXPECT_DOUBLE_EQ(extent.Emax, 300);
    EXPECT_DOUBLE_EQ(extent.Nmin, 0);
    EXPECT_DOUBLE_EQ(extent.Nmax, 300);
}

TEST(GraphicsFilePlotterTest, ClippedObjectsLeaveTheDrawing)
{
    TempFolder folder;
    const std::string a = folder.Write("a.csv", "0,0\n0,100\n100,0\n");
    const std::string b = folder.Write("b.csv", "500,500\n500,600\n600,500\n");
    Gui::GraphicsFilePlotter layer({App::GraphicsFileAttributes(a, true, 0xFF, 0xFFFFFF),
                                    App::GraphicsFileAttributes(b, true, 0xFF, 0xFFFFFF)},
                                   nullptr);
    layer.SetFiles(layer.GetFiles(), true);
    // The square from -10 to 200 holds the first triangle whole and leaves out the second, which
    // lies at 500 to 600 and would otherwise be drawn on the page as well.
    layer.ClipToPolygon(MakePolygon({{-10, -10}, {-10, 200}, {200, 200}, {200, -10}}));
    Gui::PlotImageSetup setup = UnitPage();
    Gui::RecordingPlotterCanvas canvas;
    EXPECT_EQ(Only(Plot(layer, setup, canvas), "Polyline").size(), 1u);
}

// ---- Coastlines ------------------------------------------------------------------------

TEST(CoastlinesPlotterTest, MissingCoastlinesAreToldOnceAndRetriedAtEveryDraw)
{
    TempFolder folder;
    App::Coastlines::parms_struct parms;
    // File only names these folders and does not create them, so no coastline can be found there.
    parms.databasesFolder = folder.File("Databases");
    parms.programFolder = folder.File("program");
    parms.landColour = 0x00FF00;
    parms.secondColour = 0x0000FF;
    Reporter reporter;
    Gui::CoastlinesPlotter layer(parms, &reporter);
    Gui::PlotImageSetup setup = UnitPage();
    for (int draw = 0; draw < 3; ++draw) {
        Gui::RecordingPlotterCanvas canvas;
        Plot(layer, setup, canvas);
        EXPECT_FALSE(layer.HasReader());
    }
    const std::string told =
        "Coastlines could not be read.\n\n" + App::Coastlines::CoastlineFileMissingText(parms);
    EXPECT_EQ(reporter.texts, Calls{told});
    EXPECT_EQ(layer.GetColour(), 0x00FF00u);
    EXPECT_EQ(layer.GetBrushColour(), 0x0000FFu);
    Utils::SeriesStats distances;
    EXPECT_FALSE(layer.FindNearestObject(0, 0, distances));

    // Without a user to ask, the failure becomes a warning of the run's collector.
    App::ModuleErrorHandler run;
    Gui::WarningReadFailureReporter warnings(run);
    // A second layer with its own reporter, since the first has already told its failure. The text
    // must be the same.
    Gui::CoastlinesPlotter sketchLayer(parms, &warnings);
    Gui::RecordingPlotterCanvas canvas;
    Plot(sketchLayer, setup, canvas);
    EXPECT_EQ(run.GetWarnings(), Calls{told});
}

}  // namespace
