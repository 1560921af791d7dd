/*
 * Checks the bytes the DXF file writer produces. Most tests open a file with a fixed drawing area,
 * write through a callback, close it, split the bytes into code and value pairs and compare whole
 * entities as flat strings, so the order of the groups counts as well as their values. Layers are
 * added before the file is opened, because they belong to the tables that precede the entities.
 * The current layer is state inside the writer: it supplies layer, colour and text style to later
 * records that leave them out. Further tests cover the viewport rewritten in place, stopping a
 * long polyline, bounded and converted texts, locale and write failures.
 */
#include "graphics/dxf/DXFFileWriter.h"

#include "app/tests/TestSupport.h"
#include "graphics/GraphicsObjects.h"
#include "graphics/dxf/tests/DxfTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

using DxfTest::Entity;
using DxfTest::Flatten;
using DxfTest::SplitPairs;
using DxfTest::ValueIn;

constexpr App::DXF_vertex_struct Origin{0.0, 0.0, 0.0};
constexpr App::DXF_vertex_struct Corner{100.0, 50.0, 0.0};

App::DXF_layer_struct Layer(const char* name, int colour)
{
    // The name is copied unbounded, so it has to fit the 256-byte field with its NUL.
    App::DXF_layer_struct layer;
    std::strcpy(layer.name, name);
    layer.colour = colour;
    return layer;
}

App::DXF_text_struct Text(const char* text)
{
    App::DXF_text_struct record;
    std::strcpy(record.text, text);
    // Colour -1 asks for the writer's current colour; the record's default of 0 would be written
    // as colour 0.
    record.colour = -1;
    return record;
}

class DXFFileWriterTest : public TestSupport::FolderTest {
protected:
    // Opens, lets the test write, closes, and gives the file's pairs.
    template <typename Body>
    std::vector<DxfTest::Pair> Written(App::DXFFileWriter& writer, Body body)
    {
        const std::string path = PathOf("drawing.dxf");
        // The opening and closing checks do not end the test, because this function returns a
        // value and a fatal assertion needs a void one.
        EXPECT_TRUE(writer.Open(path, Origin, Corner));
        body(writer);
        EXPECT_TRUE(writer.Close());
        // The raw bytes are kept beside the pairs for checks that splitting would hide, such as
        // line ends.
        bytes = TestSupport::ReadFile(path);
        return SplitPairs(bytes);
    }

    std::string bytes;
};

TEST_F(DXFFileWriterTest, WritesTheFixedLayoutWithCrLfLineEnds)
{
    App::DXFFileWriter writer;
    const auto pairs = Written(writer, [](App::DXFFileWriter&) {});
    // A search from the end limited to position 0 can match only at the start, so this tests a
    // prefix without scanning the file.
    EXPECT_EQ(bytes.rfind(" 0\r\nSECTION\r\n 2\r\nHEADER\r\n 9\r\n$TEXTSTYLE\r\n 7\r\nINFO\r\n", 0), 0u);
    std::size_t lineFeeds = 0;
    for (char c : bytes)
        lineFeeds += c == '\n';
    // Each pair takes two lines, one for the code and one for the value. A stray or missing line
    // end breaks this equality.
    EXPECT_EQ(lineFeeds, pairs.size() * 2);
    EXPECT_EQ(Flatten(Entity(pairs, "STYLE", 0)),
              "0:STYLE 5:4 2:STANDARD 70:0 40:0.0 41:1.0 50:0.0 71:0 42:10 3:txt 4:");
    EXPECT_EQ(Flatten(Entity(pairs, "STYLE", 1)),
              "0:STYLE 5:5 2:INFO 70:0 40:0.0 41:1.0 50:0.0 71:0 42:10 3:ARIAL.TTF 4:");
    // Without this guard, stepping back seven pairs from the end would be undefined on a shorter
    // file.
    ASSERT_GE(pairs.size(), 7u);
    EXPECT_EQ(Flatten({pairs.end() - 7, pairs.end()}),
              "0:SECTION 2:BLOCKS 0:ENDSEC 0:SECTION 2:ENTITIES 0:ENDSEC 0:EOF");
    EXPECT_TRUE(Entity(pairs, "SECTION", 4).empty());  // HEADER, TABLES, BLOCKS, ENTITIES: no OBJECTS in R12
    EXPECT_EQ(bytes.find("OBJECTS"), std::string::npos);
    EXPECT_EQ(Entity(pairs, "LAYER").size(), 0u);
}

TEST_F(DXFFileWriterTest, FirstEntityHandleFollowsTheTables)
{
    // Handles run on through the tables. Without layers the styles take 4 and 5, so the first
    // entity gets 6. Three layers add their own table entry, 3, and take 4 to 6; the style table
    // and its two styles follow with 7 to 9, which leaves 10.
    for (const int layerCount : {0, 3}) {
        App::DXFFileWriter writer;
        // The colours become -1, 0 and 1, so a negative colour, which marks a layer as switched
        // off, is covered too.
        for (int i = 0; i < layerCount; ++i)
            writer.AddLayer(Layer(("L" + std::to_string(i)).c_str(), i - 1));
        const auto pairs = Written(writer, [](App::DXFFileWriter& w) {
            w.WritePolyline(App::DXF_polyline_struct{});  // no vertices: no handle taken
            w.WriteText(Text("first"));
        });
        EXPECT_EQ(ValueIn(pairs, "TEXT", " 5"), layerCount == 0 ? "6" : "10") << layerCount;
        EXPECT_EQ(Entity(pairs, "POLYLINE").size(), 0u);
        if (layerCount == 3) {
            // The layer table comes second only when there are layers; without them that place
            // belongs to the style table.
            EXPECT_EQ(Flatten(Entity(pairs, "TABLE", 1)), "0:TABLE 2:LAYER 5:3 70:3");
            EXPECT_EQ(Flatten(Entity(pairs, "LAYER", 0)), "0:LAYER 5:4 2:L0 70:0 62:-1 6:Continuous");
            EXPECT_EQ(Flatten(Entity(pairs, "LAYER", 2)), "0:LAYER 5:6 2:L2 70:0 62:1 6:Continuous");
        }
    }
}

TEST_F(DXFFileWriterTest, ViewportValuesAreFixedWidth)
{
    // Every value fills 13 characters with three decimals, padded with zeros after the sign. The
    // first area has its centre at (50,25), height 50 and aspect 100 / 50 = 2. The second has no
    // height, and its aspect must come out as 0 instead of a division by zero.
    const struct {
        App::DXF_vertex_struct lowerLeft, upperRight;
        const char *centreX, *centreY, *height, *aspect;
    } cases[] = {
        {{0, 0, 0}, {100, 50, 0}, "000000050.000", "000000025.000", "000000050.000", "000000002.000"},
        {{-25, 10, 0}, {0, 10, 0}, "-00000012.500", "000000010.000", "000000000.000", "000000000.000"},
    };
    for (const auto& c : cases) {
        App::DXFFileWriter writer;
        const std::string path = PathOf("viewport.dxf");
        ASSERT_TRUE(writer.Open(path, c.lowerLeft, c.upperRight));
        ASSERT_TRUE(writer.Close());
        const auto pairs = SplitPairs(TestSupport::ReadFile(path));
        EXPECT_EQ(ValueIn(pairs, "VPORT", " 12"), c.centreX);
        EXPECT_EQ(ValueIn(pairs, "VPORT", " 22"), c.centreY);
        EXPECT_EQ(ValueIn(pairs, "VPORT", " 40"), c.height);
        EXPECT_EQ(ValueIn(pairs, "VPORT", " 41"), c.aspect);
        EXPECT_EQ(ValueIn(pairs, "VPORT", " 5"), "2");
    }
}

TEST_F(DXFFileWriterTest, UpdateViewportRewritesInPlaceOnlyWhenTheEntryKeepsItsLength)
{
    App::DXFFileWriter writer;
    const std::string path = PathOf("update.dxf");
    ASSERT_TRUE(writer.Open(path, Origin, Corner));
    writer.WriteText(Text("label"));
    // The new area spans 4000 by 4000 about (1000,0), which gives the centre, height and aspect 1
    // expected below. The values have the same width as those written by Open, so the entry can be
    // replaced without moving what follows.
    EXPECT_TRUE(writer.UpdateViewport({-1000, -2000, 0}, {3000, 2000, 0}));
    // Once the viewport is rewritten the drawing is finished: this text must not reach the file,
    // or it would land in the middle of it.
    writer.WriteText(Text("ignored after the rewind"));
    ASSERT_TRUE(writer.Close());
    auto pairs = SplitPairs(TestSupport::ReadFile(path));
    EXPECT_EQ(ValueIn(pairs, "VPORT", " 12"), "000001000.000");
    EXPECT_EQ(ValueIn(pairs, "VPORT", " 22"), "000000000.000");
    EXPECT_EQ(ValueIn(pairs, "VPORT", " 40"), "000004000.000");
    EXPECT_EQ(ValueIn(pairs, "VPORT", " 41"), "000000001.000");
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 1"), "label");
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 1", 1), "<no TEXT>");

    // 1e9 needs 14 characters: the entry would overwrite the tables after it.
    for (const App::DXF_vertex_struct upperRight : {App::DXF_vertex_struct{2e9, 50, 0}, {100, 2.2e9, 0}}) {
        // The first corner pushes the centre's x to 1e9; the second pushes the centre's y to 1.1e9
        // and the height to 2.2e9. One value that is too wide is enough to refuse the update.
        App::DXFFileWriter wide;
        ASSERT_TRUE(wide.Open(path, Origin, Corner));
        const auto before = std::filesystem::file_size(path);
        EXPECT_FALSE(wide.UpdateViewport(Origin, upperRight));
        ASSERT_TRUE(wide.Close());
        pairs = SplitPairs(TestSupport::ReadFile(path));
        // A refused update must not stop the writer from finishing the file: it still grows on
        // closing, and the old viewport and the table behind it are intact.
        EXPECT_GT(std::filesystem::file_size(path), before);
        EXPECT_EQ(ValueIn(pairs, "VPORT", " 12"), "000000050.000");
        EXPECT_EQ(Flatten(Entity(pairs, "TABLE", 1)), "0:TABLE 2:STYLE 5:3 70:2");
    }
    App::DXFFileWriter negative;
    ASSERT_TRUE(negative.Open(path, Origin, Corner));
    // The sign uses up one of the 13 characters: 150000000.000 would fit, the same number with a
    // minus does not.
    EXPECT_FALSE(negative.UpdateViewport({-3e8, 0, 0}, {0, 10, 0}));  // -150000000.000 is 14 characters
    EXPECT_TRUE(negative.Close());
}

TEST_F(DXFFileWriterTest, EntityLayoutsResolveLayerAndColour)
{
    App::DXFFileWriter writer;
    const auto pairs = Written(writer, [](App::DXFFileWriter& w) {
        // Written before a current layer is set, so it lands on the layer STANDARD.
        App::DXF_point_struct point;  // zero-filled: current layer, colour 0
        point.x = 1.5;
        point.y = -2.25;
        point.z = 3;
        w.WritePoint(point);

        App::DXF_current_layer_struct current;
        std::strcpy(current.name, "Sail lines");
        current.colour = 3;
        w.SetCurrentLayer(current);

        App::DXF_circle_struct circle;
        circle.colour = -1;
        circle.x = 10;
        circle.y = 20;
        circle.radius = 12.5;
        w.WriteCircle(circle);

        App::DXF_polyline_struct polyline;
        // A record's own layer and colour win over the current ones. The vertices take over the
        // layer "Own", but carry the current colour 3 and not the polyline's 5.
        std::strcpy(polyline.layer, "Own");
        polyline.colour = 5;
        polyline.closed = 1;
        polyline.startWidth = 0.5;
        polyline.endWidth = 1;
        polyline.vertices = {{1, 2, 0}, {3, 4, 0}};
        w.WritePolyline(polyline);

        App::DXF_arc_struct arc;
        // Any negative colour stands for the current one, not just -1.
        arc.colour = -7;
        arc.radius = 2;
        arc.startAngle = 0.0;
        arc.endAngle = 3.141592653589793;
        w.WriteArc(arc);
    });
    EXPECT_EQ(Flatten(Entity(pairs, "POINT")),
              "0:POINT 8:STANDARD 62:0 10:1.500000 20:-2.250000 30:3.000000 39:0.000000");
    EXPECT_EQ(Flatten(Entity(pairs, "CIRCLE")),
              "0:CIRCLE 8:Sail lines 62:3 10:10.000000 20:20.000000 30:0.000000 40:12.500000 39:0.000000");
    // The polyline still gets the first entity handle, 6, because points and circles take none.
    // Its two vertices follow with 7 and 8.
    EXPECT_EQ(Flatten(Entity(pairs, "POLYLINE")),
              "0:POLYLINE 8:Own 6:CONTINUOUS 62:5 70:1 66:1 5:6 10:0.0 20:0.0 30:0.0 40:0.500000 41:1.000000");
    EXPECT_EQ(Flatten(Entity(pairs, "VERTEX", 1)),
              "0:VERTEX 8:Own 62:3 5:8 10:3.000000 20:4.000000 30:0.000000 40:0.500000 41:1.000000");
    EXPECT_EQ(Flatten(Entity(pairs, "SEQEND")), "0:SEQEND");
    // Angles turn from radians clockwise from north into degrees counter-clockwise from east: 0
    // becomes 90 and Pi becomes 90 - 180 = -90, which is not brought up to 270.
    EXPECT_EQ(Flatten(Entity(pairs, "ARC")), "0:ARC 8:Sail lines 62:3 10:0.000000 20:0.000000 30:0.000000 "
                                             "40:2.000000 50:90.000000 51:-90.000000 39:0.000000");
}

// A curved survey's line is one polyline of millions of vertices: the stop is asked every
// few thousand vertices, and once it says so the rest is left out.
TEST_F(DXFFileWriterTest, APolylineStoppedPartWayEndsAtTheStop)
{
    App::DXF_polyline_struct polyline;
    for (int k = 0; k < 3 * 4096; ++k)
        polyline.vertices.push_back({double(k), 0.0, 0.0});
    for (const int stopAtAsk : {0, 2}) {
        SCOPED_TRACE(stopAtAsk);
        App::DXFFileWriter writer;
        int asks = 0;
        bool written = false;
        const auto pairs = Written(writer, [&](App::DXFFileWriter& w) {
            // The count starts at 1 on the first ask, so a stopAtAsk of 0 never matches and stands
            // for a run that is not stopped.
            written = w.WritePolyline(polyline, [&] { return ++asks == stopAtAsk; });
        });
        std::size_t vertices = 0, ends = 0;
        for (const DxfTest::Pair& pair : pairs) {
            vertices += pair.value == "VERTEX";
            ends += pair.value == "SEQEND";
        }
        // The return value is how the caller learns that the polyline was cut short.
        EXPECT_EQ(written, stopAtAsk == 0);
        if (stopAtAsk == 0) {
            EXPECT_EQ(vertices, polyline.vertices.size());
            EXPECT_EQ(ends, 1u);
        } else {
            // The second ask comes just before vertex 8192, so 8191 vertices are in the file. No
            // SEQEND follows them.
            EXPECT_EQ(vertices, 2u * 4096 - 1);
            EXPECT_EQ(ends, 0u);
        }
    }
}

TEST_F(DXFFileWriterTest, TextLayoutAndCurrentTextStyle)
{
    App::DXFFileWriter writer;
    const auto pairs = Written(writer, [](App::DXFFileWriter& w) {
        App::DXF_current_layer_struct current;
        std::strcpy(current.name, "Info");
        current.colour = 2;
        std::strcpy(current.textStyle, "INFO");
        w.SetCurrentLayer(current);
        // The position is written twice, as groups 10 and 20 and again as 11 and 21, so that the
        // alignment point equals the insertion point.
        auto text = Text("PREPLOT MAP");
        text.height = 4;
        text.rotation = 12.5;
        text.verticalAlignment = 2;
        text.horizontalAlignment = 1;
        text.x = 100;
        text.y = 200;
        w.WriteText(text);
        // An empty text still makes an entity with an empty group 1; unlike a polyline without
        // vertices it is not dropped.
        w.WriteText(Text(""));
        // Setting a new current layer replaces the whole state: the text style is gone, so group 7
        // is left out, and colour 0 replaces 2 for the text that asks for the current colour.
        App::DXF_current_layer_struct plain;
        std::strcpy(plain.name, "Info");
        w.SetCurrentLayer(plain);
        w.WriteText(Text("no style"));
    });
    EXPECT_EQ(Flatten(Entity(pairs, "TEXT")), "0:TEXT 8:Info 62:2 73:2 72:1 5:6 10:100.000000 20:200.000000 "
                                              "11:100.000000 21:200.000000 40:4 1:PREPLOT MAP 50:12.500000 7:INFO");
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 1", 1), "");
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 7", 1), "INFO");
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 7", 2), "<no group  7>");
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 62", 2), "0");
}

TEST_F(DXFFileWriterTest, LineBreaksInsideValuesBecomeBlanks)
{
    App::DXFFileWriter writer;
    // A value must stay on one line, or each later code would be read as a value. CR and LF are
    // replaced one by one, so this name gets two blanks.
    writer.AddLayer(Layer("two\r\nlines", 1));
    const auto pairs = Written(writer, [](App::DXFFileWriter& w) {
        App::DXF_current_layer_struct current;
        std::strcpy(current.name, "layer\nname");
        w.SetCurrentLayer(current);
        w.WriteText(Text("first\nsecond\rthird"));
        w.WriteText(Text("after"));
    });
    EXPECT_EQ(ValueIn(pairs, "LAYER", " 2"), "two  lines");
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 1"), "first second third");
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 8"), "layer name");
    // The text after the broken ones is found intact, which shows that the pairs stayed in step.
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 1", 1), "after");
}

TEST_F(DXFFileWriterTest, TextsAndNamesAreBoundedWindows1252)
{
    App::DXF_text_struct text;
    // The field holds 512 bytes and one is kept for the NUL, so 511 characters remain. Assigning
    // an empty text next must hide all of them.
    App::DXFFileWriter::AssignText(text.text, std::string(600, 'x'));
    EXPECT_EQ(std::string(text.text), std::string(511, 'x'));
    App::DXFFileWriter::AssignText(text.text, "");
    EXPECT_EQ(std::string(text.text), "");
    // Two UTF-8 bytes shrink to the single byte B0 and three to 80, so lengths in the file differ
    // from those in memory.
    App::DXFFileWriter::AssignText(text.text, "52\xC2\xB0 N \xE2\x82\xAC");  // degree sign, euro sign
    EXPECT_EQ(std::string(text.text), "52\xB0 N \x80");

    App::DXF_layer_struct layer;
    App::DXFFileWriter::AssignName(layer.name, std::string(300, 'n'));
    EXPECT_EQ(std::string(layer.name), std::string(255, 'n'));

    // A name filled to the last byte without its NUL is still written bounded.
    App::DXFFileWriter writer;
    // This also overwrites the NUL. The writer has to stop by field size, since a plain string
    // read would run on into the members behind the name.
    std::memset(layer.name, 'L', sizeof layer.name);
    writer.AddLayer(layer);
    const auto pairs = Written(writer, [](App::DXFFileWriter& w) {
        App::DXF_text_struct full = Text("");
        std::memset(full.text, 't', sizeof full.text);
        w.WriteText(full);
    });
    EXPECT_EQ(ValueIn(pairs, "LAYER", " 2"), std::string(255, 'L'));
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 1"), std::string(511, 't'));
}

TEST_F(DXFFileWriterTest, BatchWritersMakeOneRecordPerObjectOnTheCurrentLayer)
{
    App::DXFFileWriter writer;
    const auto pairs = Written(writer, [](App::DXFFileWriter& w) {
        App::DXF_current_layer_struct current;
        std::strcpy(current.name, "Overlay");
        current.colour = 4;
        w.SetCurrentLayer(current);
        w.WritePoints({App::GR_Point(1, 2)});
        App::GR_Line line;
        line.points = {App::GR_Point(0, 0), App::GR_Point(1, 1)};
        // The first line has no points and must leave no trace, neither an entity nor a used
        // handle.
        w.WriteLines({App::GR_Line(), line});
        App::GR_PolyLine polyLine;
        // Both lines are joined into one polyline with their points one after the other. The
        // shared points are not merged, hence four vertices.
        polyLine.lines = {line, line};
        w.WritePolyLines({polyLine});
        App::GR_Polygon polygon;
        polygon.points = {App::GR_Point(0, 0), App::GR_Point(5, 0), App::GR_Point(0, 5)};
        w.WritePolygons({polygon});
        App::GR_Circle circle;
        circle.centre = App::GR_Point(7, 8);
        circle.radius = 3;
        w.WriteCircles({circle});
        App::GR_Arc arc;
        arc.centre = App::GR_Point(1, 1);
        arc.radius = 2;
        arc.startAngle = 0;
        arc.endAngle = 3.141592653589793 / 2;
        w.WriteArcs({arc});
        App::GR_Text a, b;
        a.height = 2.99;
        a.text = "A";
        b.height = 0.9;
        b.text = "B";
        b.rotation = 30;
        w.WriteTexts({a, b});
    });
    EXPECT_EQ(Flatten(Entity(pairs, "POINT")),
              "0:POINT 8:Overlay 62:4 10:1.000000 20:2.000000 30:0.000000 39:0.000000");
    EXPECT_EQ(ValueIn(pairs, "POLYLINE", " 70", 0), "0");
    EXPECT_EQ(ValueIn(pairs, "POLYLINE", " 70", 1), "0");
    // The polygon is closed by its flag alone: the first corner is not repeated, so it has three
    // vertices.
    EXPECT_EQ(ValueIn(pairs, "POLYLINE", " 70", 2), "1");
    EXPECT_EQ(ValueIn(pairs, "POLYLINE", " 8", 3), "<no POLYLINE>");  // the empty line wrote nothing
    int vertices = 0;
    // Asking past the last entity gives an empty list, which ends the count.
    while (!Entity(pairs, "VERTEX", vertices).empty())
        ++vertices;
    EXPECT_EQ(vertices, 2 + 4 + 3);
    EXPECT_EQ(Flatten(Entity(pairs, "CIRCLE")),
              "0:CIRCLE 8:Overlay 62:4 10:7.000000 20:8.000000 30:0.000000 40:3.000000 39:0.000000");
    EXPECT_EQ(ValueIn(pairs, "ARC", " 51"), "0.000000");
    // The handle confirms the counting: three polylines with 2, 4 and 3 vertices take 3 + 9 = 12
    // handles from 6 to 17, and the first text gets 18. Points, circles and arcs take none.
    EXPECT_EQ(Flatten(Entity(pairs, "TEXT")), "0:TEXT 8:Overlay 62:4 73:2 72:0 5:18 10:0.000000 20:0.000000 "
                                              "11:0.000000 21:0.000000 40:2 1:A 50:0.000000");
    // Heights are cut to whole numbers, not rounded: 2.99 becomes 2 and 0.9 becomes 0.
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 40", 1), "0");
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 50", 1), "30.000000");
}

TEST_F(DXFFileWriterTest, NumbersUseTheDecimalPointInACommaLocale)
{
    // Has to live until the file is written, because both the entity numbers and the viewport
    // entry are formatted while it is in force.
    TestSupport::CommaLocale comma;
    App::DXFFileWriter writer;
    const auto pairs = Written(writer, [](App::DXFFileWriter& w) {
        App::DXF_point_struct point;
        point.x = 1234567.125;
        w.WritePoint(point);
    });
    EXPECT_EQ(ValueIn(pairs, "POINT", " 10"), "1234567.125000");
    EXPECT_EQ(ValueIn(pairs, "VPORT", " 12"), "000000050.000");
}

TEST_F(DXFFileWriterTest, FileNameWithoutExtensionGetsDxf)
{
    // The extension is added only when there is none. An existing one is kept as it stands,
    // whatever its case or kind.
    const struct {
        const char *given, *written;
    } cases[] = {{"map", "map.dxf"}, {"map.DXF", "map.DXF"}, {"map.txt", "map.txt"}};
    for (const auto& c : cases) {
        App::DXFFileWriter writer;
        ASSERT_TRUE(writer.Open(PathOf(c.given), Origin, Corner));
        EXPECT_EQ(writer.FileName(), PathOf(c.written));
        EXPECT_TRUE(writer.Close());
        EXPECT_TRUE(std::filesystem::exists(PathOf(c.written))) << c.written;
    }
}

TEST_F(DXFFileWriterTest, FailuresAreReportedNotHidden)
{
    App::DXFFileWriter missingFolder;
    EXPECT_FALSE(missingFolder.Open(PathOf("no/such/folder/map.dxf"), Origin, Corner));
    // Closing after a failed Open also reports failure, so a caller that checks only the last step
    // still notices.
    EXPECT_FALSE(missingFolder.Close());

    // A device that is always full: every write fails.
    std::error_code linkError;
    std::filesystem::create_symlink("/dev/full", PathOf("full.dxf"), linkError);
    // Where the link cannot be made, this part is skipped instead of failing.
    if (!linkError) {
        App::DXFFileWriter full;
        // Opening still succeeds on the full device. The loss shows up at the latest in Close,
        // which must return false and leave exactly one error however many writes were lost.
        ASSERT_TRUE(full.Open(PathOf("full.dxf"), Origin, Corner));
        full.WriteText(Text("lost"));
        EXPECT_FALSE(full.Close());
        EXPECT_EQ(full.GetErrors(), App::StringList{"Cannot write file: " + PathOf("full.dxf") + ": No space left on device"});
    }

    {
        // Never closed by hand: the end of the scope destroys the writer, which has to finish the
        // file by itself. The text and the final EOF below prove it did.
        App::DXFFileWriter leftOpen;
        ASSERT_TRUE(leftOpen.Open(PathOf("left"), Origin, Corner));
        leftOpen.WriteText(Text("kept"));
    }
    const auto pairs = SplitPairs(TestSupport::ReadFile(PathOf("left.dxf")));
    EXPECT_EQ(ValueIn(pairs, "TEXT", " 1"), "kept");
    ASSERT_FALSE(pairs.empty());
    EXPECT_EQ(pairs.back().value, "EOF");
}

}  // namespace
