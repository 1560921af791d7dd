// The DXF preplot map: skip rules, extent, framing and text sizes, the line,
// bin grid, OBN, polygon and overlay layers, read back with ezdxf and with the
// program's own DXF overlay reader.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Logger.h"
#include "domain/preplot/formats/PreplotDXFFileWriter.h"
#include "domain/preplot/formats/tests/UkooaWriterTestSupport.h"
#include "graphics/dxf/CoastlineParms.h"
#include "graphics/dxf/DXFFileWriter.h"
#include "graphics/dxf/DxfMapParms.h"
#include "graphics/dxf/tests/DxfTestSupport.h"
#include "graphics/overlays/GraphicsFileReaderDXF.h"

namespace {

using Domain::MapParms;
using Domain::PreplotDXFFileWriter;
using OutputFixture::Line;

constexpr double Pi = 3.141592653589793;

// What ezdxf reads from the file: the layer table and every model space entity.
struct DxfEntity {
    std::string kind;  // "polyline", "text", "circle"
    std::string layer;
    // A circle or text has exactly one point here, so the tests read points[0] for its position.
    std::vector<std::pair<double, double>> points;  // polyline vertices; insertion point or centre
    bool closed = false;
    std::string text;
    double height = 0.0;
    double rotation = 0.0;
    // As in DXF itself: halign 0 is left and 2 is right, valign 0 is the baseline and 2 the
    // middle.
    int halign = 0;
    int valign = 0;
    double radius = 0.0;
};

// Layers and entities keep the order in which the script printed them, and several tests rely on
// it when they take the first name or label of a line.
struct DxfContents {
    std::vector<std::pair<std::string, int>> layers;
    std::vector<DxfEntity> entities;
    std::pair<double, double> viewCentre;
    double viewHeight = 0.0;
    // Stays -1 until the audit line of the file is read. That line is the last one printed for a
    // file, so -1 also means that the reading broke off.
    int auditErrors = -1;
    std::string failure;  // ezdxf's own output when it could not read the file

    // Returns copies in file order, empty when nothing matches; the layer name must match exactly,
    // including its case.
    std::vector<DxfEntity> On(const std::string& layer, const std::string& kind) const
    {
        std::vector<DxfEntity> found;
        for (const DxfEntity& entity : entities)
            if (entity.layer == layer && entity.kind == kind)
                found.push_back(entity);
        return found;
    }
    // Leaves colour as it was when the layer is not in the table, so a caller should give it a
    // value first.
    bool HasLayerEntry(const std::string& name, int& colour) const
    {
        for (const auto& [layer, c] : layers)
            if (layer == name) {
                colour = c;
                return true;
            }
        return false;
    }
};

// One "file" line, then the contents, for every file named.
constexpr const char* SummaryScript = R"(import sys
import ezdxf
for name in sys.argv[1:]:
  print("file")
  doc = ezdxf.readfile(name)
  for layer in doc.layers:
      print("layer|%s|%d" % (layer.dxf.name, layer.dxf.color))
  for e in doc.modelspace():
      t = e.dxftype()
      if t == "POLYLINE":
          pts = ";".join("%.6f,%.6f" % (v.dxf.location[0], v.dxf.location[1]) for v in e.vertices)
          print("polyline|%s|%d|%s" % (e.dxf.layer, int(e.is_closed), pts))
      elif t == "TEXT":
          print("text|%s|%s|%.6f|%.6f|%d|%d|%.6f,%.6f" % (e.dxf.layer, e.dxf.text, e.dxf.height, e.dxf.rotation,
                e.dxf.halign, e.dxf.valign, e.dxf.insert[0], e.dxf.insert[1]))
      elif t == "CIRCLE":
          print("circle|%s|%.6f|%.6f,%.6f" % (e.dxf.layer, e.dxf.radius, e.dxf.center[0], e.dxf.center[1]))
  view = doc.viewports.get("*Active")
  view = view[0] if isinstance(view, list) else view
  print("view|%.6f,%.6f|%.6f" % (view.dxf.center[0], view.dxf.center[1], view.dxf.height))
  print("audit|%d" % len(doc.audit().errors))
)";

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    // getline gives no last part after a closing separator: "a|b|" would yield two parts instead
    // of three. The added empty part keeps the field count right, and ReadWithEzdxf recognises its
    // lines by that count.
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

// Reads "0,0;10,5" as two points. A part that is not a pair is left out, while a pair that is not
// numeric makes std::stod throw.
std::vector<std::pair<double, double>> Points(const std::string& text)
{
    std::vector<std::pair<double, double>> points;
    for (const std::string& point : Split(text, ';')) {
        const auto xy = Split(point, ',');
        if (xy.size() == 2)
            points.emplace_back(std::stod(xy[0]), std::stod(xy[1]));
    }
    return points;
}

// One Python start for all the files.
std::vector<DxfContents> ReadWithEzdxf(const std::vector<std::string>& files)
{
    // The script goes into the folder of the first file, so the list must not be empty.
    const std::filesystem::path script = std::filesystem::path(files.front()).parent_path() / "summary.py";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before Python starts.
    std::ofstream(script) << SummaryScript;
    std::string command = "/usr/bin/python3 '" + script.string() + "'";
    for (const std::string& file : files)
        command += " '" + file + "'";
    // Error output joins the normal output, so that a Python traceback ends up in the failure text
    // of the file that could not be read.
    command += " 2>&1";
    const std::string output = DxfTest::CommandOutput(command);
    std::vector<DxfContents> read(1);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto f = Split(line, '|');
        DxfContents& contents = read.back();
        if (line == "file") {
            // The list starts with one empty entry, which the first "file" line uses. A later
            // "file" line opens a new entry only when the current one has its audit count: for two
            // files the second line finds 0 or more there and adds the second entry.
            if (contents.auditErrors >= 0)
                read.emplace_back();
        } else if (f.size() == 3 && f[0] == "layer") {
            contents.layers.emplace_back(f[1], std::stoi(f[2]));
        } else if (f.size() == 4 && f[0] == "polyline") {
            DxfEntity polyline;
            polyline.kind = "polyline";
            polyline.layer = f[1];
            polyline.points = Points(f[3]);
            polyline.closed = f[2] == "1";
            contents.entities.push_back(polyline);
        } else if (f.size() == 8 && f[0] == "text") {
            // A text holding the | separator would split into more than eight fields and be passed
            // over, so texts used in these tests must do without it.
            DxfEntity text;
            text.kind = "text";
            text.layer = f[1];
            text.points = Points(f[7]);
            text.text = f[2];
            text.height = std::stod(f[3]);
            text.rotation = std::stod(f[4]);
            text.halign = std::stoi(f[5]);
            text.valign = std::stoi(f[6]);
            contents.entities.push_back(text);
        } else if (f.size() == 4 && f[0] == "circle") {
            DxfEntity circle;
            circle.kind = "circle";
            circle.layer = f[1];
            circle.points = Points(f[3]);
            circle.radius = std::stod(f[2]);
            contents.entities.push_back(circle);
        } else if (f.size() == 3 && f[0] == "view") {
            const auto centre = Points(f[1]);
            // A centre that could not be parsed leaves viewCentre at 0, 0.
            if (!centre.empty())
                contents.viewCentre = centre[0];
            contents.viewHeight = std::stod(f[2]);
        } else if (f.size() == 2 && f[0] == "audit") {
            contents.auditErrors = std::stoi(f[1]);
        }
    }
    // Runs after all lines are read, since only then is it known which entry never got its audit
    // line. The whole output is kept, with the lines of the files that were read.
    for (DxfContents& contents : read)
        if (contents.auditErrors < 0)
            contents.failure = output;
    return read;
}

// A segment from (E1, N1) to (E2, N2) with its grid azimuth.
Domain::PreplotLineSegment Segment(double fsp, double lsp, double E1, double N1, double E2, double N2)
{
    Domain::PreplotLineSegment segment = OutputFixture::Segment(fsp, lsp, E1, N1, E2, N2);
    segment.grid_az = std::atan2(E2 - E1, N2 - N1);
    // atan2 with the easting first measures clockwise from north but returns -pi to pi. Due west
    // gives -pi/2, which becomes 3/2 pi, so the azimuth lies between 0 and 2 pi.
    if (segment.grid_az < 0.0)
        segment.grid_az += 2.0 * Pi;
    return segment;
}

// Clear and ReplaceLastLine do nothing, so the list only grows and a test can count the messages
// so far. It holds a reference, so the vector must outlive the logger that uses this stream.
class LogCapture : public LogStream {
public:
    explicit LogCapture(std::vector<std::string>& lines) : lines(lines) {}
    void WriteLine(const std::string& line) override { lines.push_back(line); }
    void Clear() override {}
    void ReplaceLastLine(const std::string&, int, int, bool) override {}

private:
    std::vector<std::string>& lines;
};

// The tests first change project and then build the data from it with Bundle(), so a setting
// belongs before that call. Several of them call steps of the writer one by one and read its
// members directly, without writing a file.
class DXFMapTest : public UkooaWriterTest::WriterFixture {
protected:
    void SetUp() override
    {
        WriterFixture::SetUp();
        // I is the easting and J the northing: I east, J north.
        MakeBinGrid(0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0);
        // All layers go off and only the sail lines come back on, so whatever else appears in a
        // file comes from a layer the test itself switched on.
        project.map.layer.fill(false);
        project.map.layer[MapParms::SailLines] = true;
        project.map.paper_size = static_cast<int>(App::PaperSize::A4);
        project.shot_points.distance_mode = Domain::DistanceMode::Grid;
        // One number per 1000 m matches EastLine: 1001 to 1011 are ten steps over its 10 km.
        project.shot_points.inc = 1.0;
        project.shot_points.interval = 1000.0;
    }

    // One line due east (or west) over 10 km, shot points 1001 to 1011 every 1000 m.
    static Domain::PreplotLine EastLine(const std::string& name, double fsp = 1001.0, double lsp = 1011.0,
                                        bool west = false)
    {
        // Going west swaps the ends but keeps the numbers, so 1001 then lies at easting 10000 and
        // 1011 at 0.
        return west ? Line(name, {Segment(fsp, lsp, 10000.0, 0.0, 0.0, 0.0)})
                    : Line(name, {Segment(fsp, lsp, 0.0, 0.0, 10000.0, 0.0)});
    }

    // Data 1000 x 1000, framed to 1100 x 1100 without margins.
    std::unique_ptr<Domain::PreplotFileWriterData> SquareBundle()
    {
        // The frame adds 50 on each side, 5 % of the 1000 by 1000 extent, which gives the 1100
        // that the size tests calculate with.
        auto data = Bundle();
        data->sailLines = {Line("L1", {Segment(1, 2, 0.0, 0.0, 1000.0, 1000.0)})};
        return data;
    }

    // Writes "<name>.dxf"; the writer stays for its lists and sizes.
    std::string WriteFile(const Domain::PreplotFileWriterData& data, const std::string& name)
    {
        // Each call replaces the writer, so after several files its sizes and warnings are those
        // of the last one. The data must stay alive as long as a test still looks at the writer.
        writer = std::make_unique<PreplotDXFFileWriter>(data, &logger);
        writer->Write(PathOf(name));
        EXPECT_FALSE(writer->HasErrors()) << writer->GetErrorText();
        return PathOf(name) + ".dxf";
    }

    static std::vector<DxfContents> ReadAll(const std::vector<std::string>& files)
    {
        std::vector<DxfContents> contents = ReadWithEzdxf(files);
        EXPECT_EQ(contents.size(), files.size());
        // Brings the list to one entry per file, so that a test can index it even when Python
        // stopped early. The entries added here still have an audit count of -1 and fail the check
        // below.
        contents.resize(files.size());
        for (const DxfContents& file : contents)
            EXPECT_EQ(file.auditErrors, 0) << file.failure;
        return contents;
    }

    DxfContents WriteMap(const Domain::PreplotFileWriterData& data) { return ReadAll({WriteFile(data, "out")})[0]; }

    std::vector<std::string> Labels(const DxfContents& contents, const std::string& layer) const
    {
        std::vector<std::string> labels;
        // Picks shot point labels by their three zero decimals and closing blank, as in " 1001.000
        // ", which a name like " L1 " lacks. The length test comes first because size() - 5 would
        // wrap around for a shorter text.
        for (const DxfEntity& text : contents.On(layer, "text"))
            if (text.text.size() > 5 && text.text.substr(text.text.size() - 5) == ".000 ")
                labels.push_back(text.text);
        return labels;
    }

    // Declared before logger and therefore destroyed after it, since the stream inside the logger
    // refers to this vector.
    std::vector<std::string> logLines;
    Logger logger{false};
    std::unique_ptr<PreplotDXFFileWriter> writer;

    DXFMapTest() { logger.AddStream(new LogCapture(logLines)); }
};

// --- Skip rules -------------------------------------------------------------------------

TEST_F(DXFMapTest, WritesNoFileWithoutLayersOrWithoutAnythingToPlot)
{
    // A sail line is present but no layer is on. The skip shows only in the log: HasMessages stays
    // false, so it counts as neither an error nor a warning.
    project.map.layer.fill(false);
    auto data = Bundle();
    data->sailLines = {EastLine("L1")};
    PreplotDXFFileWriter noLayers(*data, &logger);
    noLayers.Write(Base());
    EXPECT_FALSE(std::filesystem::exists(Base() + ".dxf"));
    EXPECT_FALSE(noLayers.HasMessages());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("DXF map file not written: no layers selected"), std::string::npos);

    // Flags set, but a 2D survey has no bin grid and there is no sail line.
    project.general.survey_type = Domain::SurveyType::TwoD;
    project.map.layer[MapParms::BinningGrid] = true;
    project.map.layer[MapParms::Polygon] = true;
    auto empty = Bundle();
    // The polygon has points and its layer is on, yet that alone does not get a map written.
    empty->surveyPolygon = OutputFixture::Polygon({{0, 0}, {10, 0}, {10, 10}});
    PreplotDXFFileWriter nothing(*empty, &logger);
    nothing.Write(Base());
    EXPECT_FALSE(std::filesystem::exists(Base() + ".dxf"));
    EXPECT_FALSE(nothing.HasMessages());
    // The same log serves both writers, so the second message is added to the first and is read at
    // index 1.
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[1].find("DXF map file not written: nothing to plot"), std::string::npos);
}

TEST_F(DXFMapTest, ReportsAFileThatCannotBeCreated)
{
    auto data = Bundle();
    data->sailLines = {EastLine("L1")};
    // The folder does not exist and the writer does not create it. The error carries the full file
    // name and the system's reason, and the null logger shows that a writer works without a log.
    const std::string base = PathOf("missing/folder/map");
    PreplotDXFFileWriter failing(*data, nullptr);
    failing.Write(base);
    ASSERT_EQ(failing.GetErrors().size(), 1u);
    EXPECT_EQ(failing.GetErrors()[0], "Unable to initialise DXF file: " + base + ".dxf: No such file or directory");
    EXPECT_EQ(failing.dxfWriter, nullptr);
}

// --- Extent, framing, panel and text sizes ----------------------------------------------

TEST_F(DXFMapTest, FramesATallExtentAndKeepsTheRatioAtTwo)
{
    auto data = Bundle();
    // Data of 10 by 1000 gets a border of 5 % of the mean side: (10 + 1000) / 2 * 0.05 = 25.25.
    // The width of 10 + 50.5 is far below half the height of 1050.5, so only the eastings are
    // widened further and the northings keep the plain border.
    data->sailLines = {Line("L1", {Segment(1, 2, 0.0, 0.0, 10.0, 1000.0)})};
    PreplotDXFFileWriter map(*data, nullptr);
    ASSERT_TRUE(map.ComputeMapExtent());
    map.FrameExtent();
    // b = 25.25 gives 60.5 x 1050.5; the width becomes 1050.5 / 2 about the middle 5.
    EXPECT_NEAR(map.extent.Emin, 5.0 - 262.625, 1e-9);
    EXPECT_NEAR(map.extent.Emax, 5.0 + 262.625, 1e-9);
    EXPECT_NEAR(map.extent.Nmin, -25.25, 1e-9);
    EXPECT_NEAR(map.extent.Nmax, 1025.25, 1e-9);
    map.ResolveInfoPosition();
    EXPECT_EQ(map.infoPosition, 0);  // taller than wide: side
}

TEST_F(DXFMapTest, MarginsReplaceTheMinimumOnlyWhenLarger)
{
    // Each side takes the larger of its own margin and 50: a right margin of 80 moves Emax to 1080
    // and leaves Emin at -50. The widest result, 1170 by 1100, stays well below a ratio of two, so
    // no widening disturbs the numbers.
    struct Case {
        double left, right;
        double emin, emax;
    };
    // Data 1000 x 1000: b = 50.
    for (const Case& c : {Case{0, 0, -50, 1050}, Case{50, 50, -50, 1050}, Case{0, 80, -50, 1080},
                          Case{120, 0, -120, 1050}}) {
        project.map.l_margin = c.left;
        project.map.r_margin = c.right;
        auto data = SquareBundle();
        PreplotDXFFileWriter map(*data, nullptr);
        ASSERT_TRUE(map.ComputeMapExtent());
        map.FrameExtent();
        EXPECT_DOUBLE_EQ(map.extent.Emin, c.emin) << c.left;
        EXPECT_DOUBLE_EQ(map.extent.Emax, c.emax) << c.right;
        EXPECT_DOUBLE_EQ(map.extent.Nmin, -50.0);
        EXPECT_DOUBLE_EQ(map.extent.Nmax, 1050.0);
    }
}

TEST_F(DXFMapTest, PlacesThePanelAndSizesTheTexts)
{
    struct Case {
        // For this square map 0 and 2 both put the panel at the bottom, position 1, while 1 and
        // the unlisted value 7 put it at the side, position 0.
        int infoPos;
        int paperSize;
        int expectedPosition;
        // The framed width over the paper size in millimetres, cut to a whole number: 1100 / 297
        // gives 3, 1100 / 210 gives 5 and 1100 / 1189 gives 0. Paper sizes 9 and -1 are out of
        // range and are treated as A4, with a warning.
        int h;  // for the square map of 1100
        bool warned;
    };
    // Bottom: A4 297 mm (s = 3.70), A0 1189 mm (s = 0.93); side: A4 210 mm (s = 5.24).
    for (const Case& c : {Case{0, 4, 1, 3, false}, Case{2, 4, 1, 3, false}, Case{1, 4, 0, 5, false},
                          Case{7, 4, 0, 5, false}, Case{0, 0, 1, 0, false}, Case{0, 9, 1, 3, true},
                          Case{0, -1, 1, 3, true}}) {
        project.map.info_pos = c.infoPos;
        project.map.paper_size = c.paperSize;
        auto data = SquareBundle();
        PreplotDXFFileWriter map(*data, nullptr);
        ASSERT_TRUE(map.ComputeMapExtent());
        map.FrameExtent();
        map.ResolveInfoPosition();
        map.ComputeTextSizes();
        EXPECT_EQ(map.infoPosition, c.expectedPosition) << c.infoPos;
        EXPECT_EQ(map.textHeight, c.h) << c.infoPos << " " << c.paperSize;
        EXPECT_EQ(map.axisLabelHeight, 4 * c.h);
        // The product is cut as well: 1.5 * 3 gives 4 and 1.5 * 5 gives 7. The arrow unit below
        // depends on the extent alone and is 4.4 for every paper size.
        EXPECT_EQ(map.nameHeight, static_cast<int>(1.5 * c.h));
        EXPECT_DOUBLE_EQ(map.arrowUnit, 1100.0 / 250.0);
        EXPECT_EQ(map.HasWarnings(), c.warned) << c.paperSize;
    }
}

TEST_F(DXFMapTest, ViewsTheFramedExtentWidenedByFourTextHeights)
{
    // The square map of 1100 about (500, 500): h is 3 on A4 and 0 on A0.
    std::vector<std::string> files;
    for (const int paperSize : {4, 0}) {
        project.map.paper_size = paperSize;
        auto data = SquareBundle();
        files.push_back(WriteFile(*data, "paper" + std::to_string(paperSize)));
    }
    const std::vector<DxfContents> written = ReadAll(files);
    EXPECT_NEAR(written[0].viewCentre.first, 500.0, 1e-3);
    EXPECT_NEAR(written[0].viewCentre.second, 500.0, 1e-3);
    // Four text heights above and four below: 1100 + 8 * 3 = 1124 on A4. On A0 the height is 0, so
    // the view equals the frame.
    EXPECT_NEAR(written[0].viewHeight, 1100.0 + 8 * 3, 1e-3);
    EXPECT_NEAR(written[1].viewHeight, 1100.0, 1e-3);
}

TEST_F(DXFMapTest, CountsOnlyTheFirstSegmentOfCMPLinesAndAlwaysTheSailLines)
{
    project.map.layer[MapParms::SailLines] = false;
    project.map.layer[MapParms::CMPLines] = true;
    auto data = Bundle();
    data->sailLines = {Line("S", {Segment(1, 2, 0.0, 0.0, 100.0, 0.0)})};
    data->cmpLines = {Line("C", {Segment(1, 2, 0.0, 50.0, 100.0, 50.0), Segment(2, 3, 100.0, 50.0, 5000.0, 900.0)}),
                      Line("Empty", {})};
    PreplotDXFFileWriter map(*data, nullptr);
    ASSERT_TRUE(map.ComputeMapExtent());
    // The sail line layer is off, yet its line at northing 0 sets Nmin. The second CMP segment
    // would push Emax to 5000 and Nmax to 900 if it counted, and the line without segments must
    // not disturb the extent.
    EXPECT_DOUBLE_EQ(map.extent.Emin, 0.0);
    EXPECT_DOUBLE_EQ(map.extent.Emax, 100.0);
    EXPECT_DOUBLE_EQ(map.extent.Nmin, 0.0);
    EXPECT_DOUBLE_EQ(map.extent.Nmax, 50.0);
}

// --- Line layers -------------------------------------------------------------------------

TEST_F(DXFMapTest, JoinsSailLinesAndSplitsCMPLinesIntoSegments)
{
    project.map.layer[MapParms::CMPLines] = true;
    const auto threeSegments = [](const std::string& name) {
        return Line(name, {Segment(1, 11, 0, 0, 1000, 0), Segment(11, 21, 1000, 0, 2000, 500),
                           Segment(21, 31, 2000, 500, 3000, 500)});
    };
    auto data = Bundle();
    data->sailLines = {threeSegments("S1"), Line("NoSegments", {})};
    data->cmpLines = {threeSegments("C1")};
    const DxfContents dxf = WriteMap(*data);

    const auto sail = dxf.On("Sail Lines", "polyline");
    // A single polyline shows two things at once: the three segments were joined, and the line
    // without segments drew nothing.
    ASSERT_EQ(sail.size(), 1u);
    EXPECT_EQ(sail[0].points.size(), 4u);
    EXPECT_FALSE(sail[0].closed);
    // The joint of the second and third segment. Each joint appears once, so three segments give
    // four points.
    EXPECT_DOUBLE_EQ(sail[0].points[2].first, 2000.0);
    EXPECT_DOUBLE_EQ(sail[0].points[2].second, 500.0);
    const auto cmp = dxf.On("CMP Lines", "polyline");
    // The same three segments stay apart here, so each joint is the end of one polyline and the
    // start of the next.
    ASSERT_EQ(cmp.size(), 3u);
    for (const DxfEntity& segment : cmp)
        EXPECT_EQ(segment.points.size(), 2u);
    // A line without segments leaves no name behind.
    for (const DxfEntity& text : dxf.On("Sail Lines", "text"))
        EXPECT_EQ(text.text.find("NoSegments"), std::string::npos);
}

TEST_F(DXFMapTest, TurnsNamesAndLabelsSoThatTheyNeverReadUpsideDown)
{
    project.map.sp = true;
    project.map.sp_interval = 5.0;
    for (const bool west : {false, true}) {
        auto data = Bundle();
        data->sailLines = {EastLine("L1", 1001.0, 1011.0, west)};
        const DxfContents dxf = WriteMap(*data);
        const int h = writer->textHeight;
        // With a height of 0 the offsets h and -h checked below would be equal, and the test could
        // not tell one side of the line from the other.
        ASSERT_GT(h, 0);

        std::vector<DxfEntity> names, labels;
        // The name text has a blank on both sides, and whatever differs from it on this layer is
        // taken as a shot point label.
        for (const DxfEntity& text : dxf.On("Sail Lines", "text"))
            (text.text == " L1 " ? names : labels).push_back(text);
        ASSERT_EQ(names.size(), 2u);
        EXPECT_DOUBLE_EQ(names[0].rotation, 0.0);
        // Names keep rotation 0 and stand clear of the line. Going east the start is the left end,
        // so its name is right-aligned and ends there; going west the start is the right end, so
        // its name is left-aligned and begins there.
        EXPECT_EQ(names[0].halign, west ? 0 : 2) << "start name";
        EXPECT_EQ(names[1].halign, west ? 2 : 0) << "end name";
        EXPECT_EQ(names[0].height, writer->nameHeight);

        ASSERT_EQ(labels.size(), 3u);
        // Eastings of 1001, 1006 and 1011 in the order of travel, so going west they fall from
        // 10000 to 0.
        const double along[3] = {west ? 10000.0 : 0.0, west ? 5000.0 : 5000.0, west ? 0.0 : 10000.0};
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(labels[k].rotation, west ? 90.0 : -90.0);
            EXPECT_EQ(labels[k].halign, 0);
            EXPECT_EQ(labels[k].valign, 2);
            EXPECT_EQ(labels[k].height, h);
            EXPECT_NEAR(labels[k].points[0].first, along[k], 1e-6);
            // The right side of travel: south going east, north going west.
            EXPECT_NEAR(labels[k].points[0].second, west ? h : -h, 1e-6);
        }
    }
}

TEST_F(DXFMapTest, LabelsShotPointsAtTheMapInterval)
{
    struct Case {
        double fsp, lsp, inc, spInterval;
        bool modulus;
        std::vector<std::string> labels;
    };
    // Without the modulus option the labels count from the first number: 1001, 1006, 1011. With it
    // they fall on multiples of the interval, 1005 and 1010, and the two ends are added. An
    // increment of -1 counts down in the same way.
    const std::vector<Case> cases = {
        {1001, 1011, 1, 5, false, {" 1001.000 ", " 1006.000 ", " 1011.000 "}},
        {1001, 1011, 1, 5, true, {" 1001.000 ", " 1005.000 ", " 1010.000 ", " 1011.000 "}},
        {2000, 1990, -1, 5, false, {" 2000.000 ", " 1995.000 ", " 1990.000 "}},
        // No usable increment or interval: the segment ends only.
        {1001, 1011, 0, 5, false, {" 1001.000 ", " 1011.000 "}},
        {1001, 1011, 1, 0, false, {" 1001.000 ", " 1011.000 "}},
        {1001, 1011, 1, -5, true, {" 1001.000 ", " 1011.000 "}},
    };
    project.map.sp = true;
    std::vector<std::string> files;
    for (const Case& c : cases) {
        project.shot_points.inc = c.inc;
        project.map.sp_interval = c.spInterval;
        project.map.sp_modulus_interval = c.modulus;
        auto data = Bundle();
        data->sailLines = {EastLine("L1", c.fsp, c.lsp)};
        // The list size is read before the new entry is added, so the files are case0, case1 and
        // so on, at the same index as their case.
        files.push_back(WriteFile(*data, "case" + std::to_string(files.size())));
    }
    const std::vector<DxfContents> written = ReadAll(files);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        EXPECT_EQ(Labels(written[k], "Sail Lines"), c.labels) << c.fsp << " inc " << c.inc << " every " << c.spInterval;
    }
}

TEST_F(DXFMapTest, TicksWithoutLabelsAndNothingWhenBothAreOff)
{
    project.map.tick = true;
    project.map.tick_interval = 5;
    auto data = Bundle();
    // Two segments that share 1011 make one sail line of three vertices. That number must get one
    // tick, although it ends the first segment and starts the second.
    data->sailLines = {Line("L1", {Segment(1001, 1011, 0, 0, 10000, 0), Segment(1011, 1021, 10000, 0, 20000, 0)})};
    DxfContents dxf = WriteMap(*data);
    const int h = writer->textHeight;
    // 1001, 1006 and 1011 as the second segment's start, 1016, 1021 at the line end.
    std::vector<double> tickEastings;
    // A tick has two vertices and the sail line three, so the vertex count tells them apart on the
    // same layer.
    for (const DxfEntity& polyline : dxf.On("Sail Lines", "polyline"))
        if (polyline.points.size() == 2) {
            tickEastings.push_back(polyline.points[0].first);
            // The tick runs one text height to the south, which is the right side of travel going
            // east, the side the labels take too.
            EXPECT_NEAR(polyline.points[1].second - polyline.points[0].second, -h, 1e-6);
        }
    EXPECT_EQ(tickEastings, (std::vector<double>{0.0, 5000.0, 10000.0, 15000.0, 20000.0}));
    EXPECT_TRUE(Labels(dxf, "Sail Lines").empty());

    project.map.tick = false;
    auto plain = Bundle();
    // The same lines are written again with ticks off. One polyline and two names are then left,
    // so the extra polylines before were indeed ticks.
    plain->sailLines = data->sailLines;
    dxf = WriteMap(*plain);
    EXPECT_EQ(dxf.On("Sail Lines", "polyline").size(), 1u);
    EXPECT_EQ(dxf.On("Sail Lines", "text").size(), 2u);  // the names
}

TEST_F(DXFMapTest, DithersEachSegmentFromTheSameStart)
{
    project.map.sp = true;
    project.map.sp_interval = 2.0;
    project.shot_points.dithering = true;
    project.shot_points.output_interval = 1;
    project.shot_points.dither_range = 100.0;
    project.output.file_type = Domain::OutputFileType::SPS_S;
    // Dithering depends on several settings together, here the flag, the output interval, the
    // range and the file type. Without this check the test could compare undithered positions and
    // prove little.
    ASSERT_TRUE(project.IsDitheringApplied());
    auto data = Bundle();
    data->sailLines = {EastLine("A"), EastLine("B")};
    const DxfContents dxf = WriteMap(*data);

    std::vector<DxfEntity> labels;
    for (const DxfEntity& text : dxf.On("Sail Lines", "text"))
        if (text.text.find(".000") != std::string::npos)
            labels.push_back(text);
    ASSERT_EQ(labels.size(), 12u);  // 1001, 1003, ..., 1009, 1011 on each line
    bool moved = false;
    for (std::size_t k = 0; k < 6; ++k) {
        // Labels 0 to 5 belong to line A and 6 to 11 to line B, so k and k + 6 are the same number
        // on two equal lines. Equal eastings show that the offsets start afresh for each segment
        // instead of running on.
        EXPECT_EQ(labels[k].text, labels[k + 6].text);
        EXPECT_DOUBLE_EQ(labels[k].points[0].first, labels[k + 6].points[0].first) << labels[k].text;
        // Where the number would lie without dithering: 1003 gives (1003 - 1001) * 1000 = 2000. At
        // least one label must differ from this, otherwise equal positions on both lines would say
        // nothing.
        const double undithered = (std::stod(labels[k].text) - 1001.0) * 1000.0;
        moved = moved || std::fabs(labels[k].points[0].first - undithered) > 1e-6;
    }
    EXPECT_TRUE(moved);
    // The segment ends are never dithered.
    EXPECT_DOUBLE_EQ(labels[0].points[0].first, 0.0);
    EXPECT_DOUBLE_EQ(labels[5].points[0].first, 10000.0);
}

TEST_F(DXFMapTest, LeavesOutShotPointsWhoseEllipsoidPositionFails)
{
    project.map.sp = true;
    project.map.sp_interval = 2.0;
    project.shot_points.distance_mode = Domain::DistanceMode::Ellipsoid;
    auto data = Bundle();  // no geodetics: no position on the ellipsoid
    data->sailLines = {EastLine("A"), EastLine("B")};
    const DxfContents dxf = WriteMap(*data);
    // The segment ends carry their own coordinates and need no calculation, so 1001 and 1011
    // remain on both lines.
    EXPECT_EQ(Labels(dxf, "Sail Lines"),
              (std::vector<std::string>{" 1001.000 ", " 1011.000 ", " 1001.000 ", " 1011.000 "}));
    // The failures are gathered into one warning with their number: 1003, 1005, 1007 and 1009 on
    // each of two lines make 8.
    ASSERT_EQ(writer->GetWarnings().size(), 1u);
    EXPECT_NE(writer->GetWarnings()[0].find("8 shot point"), std::string::npos) << writer->GetWarnings()[0];
}

TEST_F(DXFMapTest, StopsTheSailLinesOnAbortButFinishesTheFile)
{
    auto data = Bundle();
    data->sailLines = {EastLine("A"), EastLine("B")};
    // The request is already set when writing starts, so not even the first sail line is drawn,
    // while the file is still closed properly and passes the audit.
    data->abortRequested = true;
    const DxfContents dxf = WriteMap(*data);
    EXPECT_TRUE(dxf.On("Sail Lines", "polyline").empty());
    EXPECT_FALSE(dxf.entities.empty());  // the map frame is still there
}

// --- OBN nodes -----------------------------------------------------------------------------

TEST_F(DXFMapTest, LabelsOBNNodesWithTheirRoundedBinPosition)
{
    project.general.survey_type = Domain::SurveyType::OBN;
    project.map.layer[MapParms::OBNNodes] = true;
    for (const bool inline_ : {true, false}) {
        project.bin_grid.iaxis_inline = inline_;
        auto data = Bundle();
        data->obnNodes = {poly_node_struct::Make(10.04, 20.06), poly_node_struct::Make(500.0, 700.0)};
        const DxfContents dxf = WriteMap(*data);
        const auto circles = dxf.On("OBN polygon", "circle");
        ASSERT_EQ(circles.size(), 2u);
        EXPECT_DOUBLE_EQ(circles[0].radius, 2.0);
        EXPECT_NEAR(circles[0].points[0].first, 10.04, 1e-6);
        const auto labels = dxf.On("OBN Node Labels", "text");
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0].text, inline_ ? "20.10 10.00" : "10.00 20.10");
        EXPECT_EQ(labels[1].text, inline_ ? "700.00 500.00" : "500.00 700.00");
        EXPECT_EQ(labels[0].valign, 0);
        EXPECT_EQ(labels[0].halign, 0);
        EXPECT_EQ(labels[0].height, writer->nameHeight);
    }
}

// --- Bin grid ------------------------------------------------------------------------------

class DXFBinGridTest : public DXFMapTest {
protected:
    DxfContents WriteGrid(double iMin, double iMax, double jMin, double jMax)
    {
        project.map.layer[MapParms::BinningGrid] = true;
        auto data = Bundle();
        data->binGridExtent.i_min = iMin;
        data->binGridExtent.i_max = iMax;
        data->binGridExtent.j_min = jMin;
        data->binGridExtent.j_max = jMax;
        data->sailLines = {Line("S", {Segment(1, 2, iMin, jMin, iMax, jMin)})};
        return WriteMap(*data);
    }

    // Polylines across the whole J range at one I, and across the I range at one J.
    static int CountGridLines(const DxfContents& dxf, bool iLines, double from, double to)
    {
        int count = 0;
        for (const DxfEntity& line : dxf.On("Binning_Grid", "polyline")) {
            // The pair is a temporary, and binding it to a const reference keeps it alive for the
            // rest of the loop body.
            const auto& [a, b] = std::pair(line.points.front(), line.points.back());
            if (iLines ? (a.first == b.first && a.second == from && b.second == to)
                       : (a.second == b.second && a.first == from && b.first == to))
                ++count;
        }
        return count;
    }
};

TEST_F(DXFBinGridTest, DrawsALineAtEveryIncrementAndTheAxesWithBarbs)
{
    const DxfContents dxf = WriteGrid(1, 100, 1, 50);
    // Both ends of the range get a line: 1 to 100 with an increment of 1 gives 100 lines, not 99.
    EXPECT_EQ(CountGridLines(dxf, true, 1, 50), 100);
    EXPECT_EQ(CountGridLines(dxf, false, 1, 100), 50);

    const auto texts = dxf.On("Binning_Grid", "text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, " I ");
    EXPECT_NEAR(texts[0].rotation, 0.0, 1e-9);
    EXPECT_NEAR(texts[0].points[0].first, 102.0, 1e-6);
    EXPECT_EQ(texts[1].text, " J ");
    EXPECT_NEAR(texts[1].rotation, 90.0, 1e-9);
    EXPECT_NEAR(texts[1].points[0].second, 51.0, 1e-6);
    EXPECT_EQ(texts[0].height, writer->axisLabelHeight);

    // The barbs: two-vertex polylines leaving the axis ends.
    const auto barbAzimuth = [&](double e, double n) {
        // Takes the first two barbs' worth of the search only as far as the first polyline that
        // starts at the axis end, and returns its azimuth in degrees clockwise from north. If none
        // starts there it returns 999, which no azimuth can equal, so the check fails.
        for (const DxfEntity& line : dxf.On("Binning_Grid", "polyline"))
            if (std::fabs(line.points[0].first - e) < 1e-6 && std::fabs(line.points[0].second - n) < 1e-6) {
                const double dE = line.points[1].first - e, dN = line.points[1].second - n;
                EXPECT_NEAR(std::hypot(dE, dN), 2.0 * writer->arrowUnit, 1e-6);
                return std::atan2(dE, dN) * 180.0 / Pi;
            }
        return 999.0;
    };
    // The file holds six decimals.
    EXPECT_NEAR(barbAzimuth(102.0, 1.0), -60.0, 1e-4);
    // A barb points back along its axis, 30 degrees off it, so the first one lies 150 degrees
    // anticlockwise of the axis: 90 - 150 = -60 for I, which runs east, and 0 - 150 = -150 for J,
    // which runs north.
    EXPECT_NEAR(barbAzimuth(1.0, 51.0), -150.0, 1e-4);
}

TEST_F(DXFBinGridTest, RunsTheIAxisToTwoPercentBeyondTheLargestI)
{
    const DxfContents dxf = WriteGrid(1000, 1100, 1, 10);
    bool found = false;
    for (const DxfEntity& line : dxf.On("Binning_Grid", "polyline"))
        found = found || (line.points.size() == 2 && line.points[0] == std::pair(1000.0, 1.0) &&
                          std::fabs(line.points[1].first - 1122.0) < 1e-6 && line.points[1].second == 1.0);
    EXPECT_TRUE(found);
}

TEST_F(DXFBinGridTest, SkipsAFamilyWithoutAPositiveIncrement)
{
    // Zero and a negative increment are tried together, one per family. Each family is left out
    // with its own warning, and the two axes with their letters are still drawn.
    project.bin_grid.i_inc = 0.0;
    project.bin_grid.j_inc = -2.0;
    const DxfContents dxf = WriteGrid(1, 100, 1, 50);
    EXPECT_EQ(CountGridLines(dxf, true, 1, 50), 0);
    EXPECT_EQ(CountGridLines(dxf, false, 1, 100), 0);
    EXPECT_EQ(dxf.On("Binning_Grid", "text").size(), 2u);
    EXPECT_EQ(writer->GetWarnings().size(), 2u);
}

TEST_F(DXFMapTest, DeclaresTheBinGridLayerOnlyWithItsFlag)
{
    for (const bool flag : {false, true}) {
        // The flag alone decides whether the layer is declared, even for a survey that has no bin
        // grid to draw on it.
        project.general.survey_type = Domain::SurveyType::TwoD;  // no bin grid
        project.map.layer[MapParms::BinningGrid] = flag;
        auto data = Bundle();
        data->sailLines = {EastLine("L1")};
        const DxfContents dxf = WriteMap(*data);
        int colour = 0;
        EXPECT_EQ(dxf.HasLayerEntry("Binning_Grid", colour), flag);
        if (flag) {
            // In the DXF layer table a negative colour means that the layer is switched off, so
            // this is colour 7 on a hidden layer.
            EXPECT_EQ(colour, -7);
        }
        EXPECT_TRUE(dxf.On("Binning_Grid", "polyline").empty());
    }
}

// --- Polygons and overlays --------------------------------------------------------------------

TEST_F(DXFMapTest, WritesClosedPolygonsAndSkipsEmptyOnes)
{
    project.map.layer[MapParms::Polygon] = true;
    // The full-fold layer is on but its polygon is left without points, which must give no entity
    // and no error.
    project.map.layer[MapParms::FullFoldPolygon] = true;
    auto data = Bundle();
    data->sailLines = {EastLine("L1")};
    data->surveyPolygon = OutputFixture::Polygon({{0, -500}, {10000, -500}, {10000, 500}, {0, 500}});
    data->exclusionPolygons = {Domain::PreplotPolygon(), OutputFixture::Polygon({{10, 10}, {20, 10}, {20, 20}})};
    const DxfContents dxf = WriteMap(*data);
    const auto polygons = dxf.On("Polygon", "polyline");
    // The survey polygon comes first and the filled exclusion polygon second, on the same layer.
    ASSERT_EQ(polygons.size(), 2u);  // the empty full-fold and exclusion polygons write nothing
    EXPECT_TRUE(polygons[0].closed);
    // The closed flag draws the last side, so the first corner is not repeated and four corners
    // give four vertices.
    EXPECT_EQ(polygons[0].points.size(), 4u);
    EXPECT_EQ(polygons[1].points.size(), 3u);
}

TEST_F(DXFMapTest, DrawsOverlaysMarkedForReportsOnLayersOfTheirFileNames)
{
    // Writes a small overlay file with one line and returns its path. The file is closed before
    // the path is handed out, so the map writer finds it complete.
    const auto overlay = [this](const std::string& name) {
        App::DXFFileWriter file;
        EXPECT_TRUE(file.Open(PathOf(name), {0, 0, 0}, {10, 10, 0}));
        App::DXF_polyline_struct line;
        line.colour = -1;
        line.vertices = {{100, 100, 0}, {200, 200, 0}};
        file.WritePolyline(line);
        EXPECT_TRUE(file.Close());
        return PathOf(name);
    };
    project.map.layer[MapParms::ImportedGraphics] = true;
    // hidden.dxf differs from the first file only in its last argument, and its layer stays empty.
    // missing.dxf and notes.txt are never created; WriteFile checks that they do not turn into
    // errors of the map.
    project.graphics.graphics_files = {
        Domain::GraphicsFileInfo(overlay("wells;a|b.dxf"), 0x0000FF, true, true),
        Domain::GraphicsFileInfo(overlay("hidden.dxf"), 0x0000FF, true, false),
        Domain::GraphicsFileInfo(PathOf("missing.dxf"), 0x0000FF, true, true),
        Domain::GraphicsFileInfo(PathOf("notes.txt"), 0x0000FF, true, true),
    };
    auto data = Bundle();
    data->sailLines = {EastLine("L1")};
    const DxfContents dxf = WriteMap(*data);
    // The layer is named after the file without its extension, with the semicolon and the bar each
    // replaced by an underscore.
    EXPECT_EQ(dxf.On("wells_a_b", "polyline").size(), 1u);
    EXPECT_TRUE(dxf.On("hidden", "polyline").empty());
}

TEST(DXFMapLayerNameTest, TakesTheFileNameOfTheWholePathAndNeutralisesForbiddenCharacters)
{
    // The long folder shows that the path before the last slash has no part in the name, whatever
    // its length.
    const std::string longFolder = "/" + std::string(300, 'd');
    EXPECT_EQ(PreplotDXFFileWriter::MakeOverlayLayerName(longFolder + "/blocks.dxf"), "blocks");
    // Each forbidden character becomes one underscore, so the carriage return and the line feed
    // together leave two between j and k.
    EXPECT_EQ(PreplotDXFFileWriter::MakeOverlayLayerName("/x/a<b>c\"d:e?f*g=h`i,j\r\nk.shp"), "a_b_c_d_e_f_g_h_i_j__k");
}

// --- The whole file -------------------------------------------------------------------------

TEST_F(DXFMapTest, ReadsBackThroughTheOverlayReader)
{
    // Many layers are switched on together, so that the program's own reader meets lines, texts
    // and circles from different parts of the map in one file.
    project.general.survey_type = Domain::SurveyType::OBN;
    project.map.layer[MapParms::OBNNodes] = true;
    project.map.layer[MapParms::Polygon] = true;
    project.map.layer[MapParms::InformationPanel] = true;
    project.map.layer[MapParms::ProjectedGraticule] = true;
    project.map.layer[MapParms::Coastline] = true;  // no coastline files here: an empty layer, told
    project.map.sp = true;
    project.map.sp_interval = 5.0;
    auto data = Bundle();
    data->sailLines = {EastLine("L\r\n1")};  // a line break in a name must not break the pairs
    data->receiverLines = {Line("R1", {Segment(1, 5, 0, 1000, 10000, 1000)})};
    data->obnNodes = {poly_node_struct::Make(100, 200), poly_node_struct::Make(300, 400)};
    data->surveyPolygon = OutputFixture::Polygon({{0, -500}, {10000, -500}, {10000, 500}});
    data->coastlineParms.databasesFolder = PathOf("Databases");
    const DxfContents dxf = WriteMap(*data);

    App::GraphicsFileReaderDXF reader(Base() + ".dxf");
    ASSERT_TRUE(reader.Read());
    EXPECT_FALSE(reader.HasErrors());
    std::size_t segments = 0, texts = 0, circles = 0;
    for (const DxfEntity& entity : dxf.entities) {
        // The overlay reader breaks polylines into single lines. An open one with n points gives n
        // - 1 of them, a closed one n, because of the side back to the first corner.
        if (entity.kind == "polyline")
            segments += entity.points.size() - (entity.closed ? 0 : 1);
        texts += entity.kind == "text";
        circles += entity.kind == "circle";
    }
    EXPECT_EQ(reader.lines.size(), segments);
    EXPECT_EQ(reader.texts.size(), texts);
    EXPECT_EQ(reader.circles.size(), circles);
    EXPECT_EQ(circles, 2u);
    ASSERT_EQ(dxf.On("Receiver Lines", "polyline").size(), 1u);
    // The carriage return and the line feed in the name each become a blank, so two blanks stand
    // between L and 1.
    bool nameFound = false;
    // The overlay reader trims the blanks around a text.
    for (const App::GR_Text& text : reader.texts)
        nameFound = nameFound || text.text == "L  1";
    EXPECT_TRUE(nameFound);
    EXPECT_TRUE(dxf.On("Coastline", "polyline").empty());
    App::Coastlines::parms_struct wanted;
    wanted.databasesFolder = PathOf("Databases");
    // The expected text comes from the same function that words the message, so a change of
    // wording does not break the test. Comparing the whole list also shows that this is the only
    // warning.
    const std::string missing = "DXF map: " + App::Coastlines::CoastlineFileMissingText(wanted);
    EXPECT_EQ(writer->GetWarnings(), std::vector<std::string>{missing});
}

TEST_F(DXFMapTest, TurnsMapFrameProblemsIntoWarnings)
{
    project.map.layer[MapParms::GeographicGraticule] = true;  // needs a projection the bundle lacks
    auto data = Bundle();
    data->sailLines = {EastLine("L1")};
    const DxfContents dxf = WriteMap(*data);
    // WriteMap has already checked that there are no errors, so the missing projection appears as
    // a warning only, and the sail line is still drawn.
    ASSERT_FALSE(writer->GetWarnings().empty());
    EXPECT_NE(writer->GetWarningText().find("No projection found"), std::string::npos);
    EXPECT_EQ(dxf.On("Sail Lines", "polyline").size(), 1u);
}

TEST_F(DXFMapTest, FillsTheMapFrameFromTheProject)
{
    if (!OpenGeodetics())
        GTEST_SKIP() << skipReason;
    project.map.layer[MapParms::GeographicGraticule] = true;
    project.map.info_pos = 2;
    project.map.grid_spacing = 5000.0;
    project.map.l_margin = 7.0;
    project.info.general_info = {{"Client", "North Sea Ltd"}};
    project.general.version_description = "Second pass";
    auto data = Bundle();
    // This writer serves only to fill the parameters. The bundle has no lines yet, so MakeMapParms
    // works from the project and the geodetics alone.
    PreplotDXFFileWriter map(*data, nullptr);
    const App::DxfMapParms parms = map.MakeMapParms();
    EXPECT_EQ(parms.title, "PREPLOT MAP");
    // The panel setting is passed on as the project holds it, whereas ResolveInfoPosition turns
    // the same 2 into position 1 for the writer.
    EXPECT_EQ(parms.infoPosition, 2);
    EXPECT_TRUE(parms.drawGeographicGraticule);
    EXPECT_FALSE(parms.drawProjectedGraticule);
    // Only the sail line and geographic graticule layers are on, so the projected graticule and
    // the information block stay off.
    EXPECT_FALSE(parms.drawInfoBlock);
    EXPECT_DOUBLE_EQ(parms.leftMargin, 7.0);
    EXPECT_DOUBLE_EQ(parms.gridSpacing, 5000.0);
    EXPECT_EQ(parms.versionNumber, "3");
    EXPECT_EQ(parms.versionText, "Second pass");
    ASSERT_EQ(parms.generalInfo.size(), 1u);
    EXPECT_TRUE(parms.metricGrid);
    EXPECT_EQ(parms.gridUnitName, "metre");
    EXPECT_NE(parms.projection, nullptr);
    EXPECT_FALSE(parms.transformations.empty());  // ED50 from WGS 84

    // And the graticule is drawn without complaint.
    data->sailLines = {Line("L1", {Segment(1, 11, 456000, 5836000, 466000, 5836000)})};
    // WriteFile makes a new writer from the same bundle, which now has a line inside the area of
    // the projection.
    WriteMap(*data);
    EXPECT_FALSE(writer->HasWarnings()) << writer->GetWarningText();
}

}  // namespace
