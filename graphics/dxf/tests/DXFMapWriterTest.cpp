// The DXF map sheet: frame, projected grid, geographic graticule and info panel, read
// back from the written file entity by entity.
#include "graphics/dxf/DXFMapWriter.h"

#include "app/DateTime.h"
#include "app/VersionInfo.h"
#include "app/tests/TestSupport.h"
#include "domain/epsg/operations/Projection.h"
#include "graphics/dxf/DXFFileWriter.h"
#include "graphics/dxf/tests/DxfTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using App::DXFMapWriter;
using Edge = App::DXFMapWriter::GraticuleEdge;

// Radians in one degree. Angles are typed in degrees and multiplied by this before they reach the
// projection or the map writer; dividing by it turns a result back into degrees.
constexpr double Deg = 0.017453292519943295;
// Metres in one foot, so a length in metres is divided by it to give feet: 60,000 m / 0.3048006 =
// 196,850 ft.
constexpr double USSurveyFoot = 0.304800609601219;

// --- Reading the entities back -------------------------------------------------------------

struct Text {
    std::string layer;
    int colour = 0;
    std::string text;
    // Filled with stoi, which stops at a decimal point: a height written as 77.0 or as 77 both
    // read as 77, and a fraction would be lost.
    int height = 0;
    // Group 72 of the DXF format: 0 is left, 1 centred, 2 right. The graticule test relies on it
    // to tell a meridian's label, which is centred, from a parallel's.
    int horizontal = 0;
    // Group 73: 1 puts the bottom of the text on its point, 2 the middle, 3 the top. A text with 3
    // therefore hangs below its y, one with 1 stands on it.
    int vertical = 0;
    // Taken from groups 10 and 20. A second alignment point under groups 11 and 21 has no case in
    // the reader and would be passed over.
    double x = 0.0;
    double y = 0.0;
    std::string style;
};

// One POLYLINE with the VERTEX records that follow it. Grid lines, ticks, frames and scale bar
// fills are all checked through this type; the closed flag and the widths tell them apart.
struct Polyline {
    std::string layer;
    int colour = 0;
    int closed = 0;
    // Groups 40 and 41. Group 40 is the width here but the height in a TEXT, so each entity type
    // needs its own switch in the reader. Zero means a thin outline; the filled parts of the scale
    // bars have a width.
    double startWidth = 0.0;
    double endWidth = 0.0;
    std::vector<App::DXF_vertex_struct> vertices;
    // Runs parallel to vertices, one entry per vertex. A vertex without a group 62 gets 0, so a
    // test that expects 252 also notices a missing colour.
    std::vector<int> vertexColours;
};

// The entities in the order they stand in the file. Many tests address a label or line by its
// index, so they depend on the order in which the map writer emits them, and the filters below
// keep that order.
struct Drawing {
    std::vector<Text> texts;
    std::vector<Polyline> polylines;
    // Counts entity types the reader does not interpret, so that IsEmpty cannot report an empty
    // drawing when something other than a text or polyline was written.
    int otherEntities = 0;

    // Returns copies in file order. The layer name must match exactly, and an unknown layer gives
    // an empty vector, which the tests use to show that an element was left out.
    std::vector<Text> TextsOn(const std::string& layer) const
    {
        std::vector<Text> result;
        for (const Text& text : texts)
            if (text.layer == layer)
                result.push_back(text);
        return result;
    }
    std::vector<Polyline> PolylinesOn(const std::string& layer) const
    {
        std::vector<Polyline> result;
        for (const Polyline& polyline : polylines)
            if (polyline.layer == layer)
                result.push_back(polyline);
        return result;
    }
    // Matches the whole content, not a part of it, and returns the first hit when a text occurs
    // more than once. The pointer refers into texts, so it holds as long as the Drawing lives and
    // the vector is not changed. A missing text gives null; most callers assert on that before
    // they read a position.
    const Text* Find(const std::string& content) const
    {
        for (const Text& text : texts)
            if (text.text == content)
                return &text;
        return nullptr;
    }
    bool IsEmpty() const { return texts.empty() && polylines.empty() && otherEntities == 0; }
};

// Turns the bytes of a DXF file into a Drawing in one forward pass. The index i stands on the pair
// that starts an entity, j runs ahead through its groups, and i then jumps to j. A file without an
// ENTITIES section gives an empty Drawing, because the search runs off the end and the main loop
// is not entered.
Drawing ReadEntities(const std::string& bytes)
{
    // Codes are compared as text and keep their padding, so group 0 is " 0" and group 2 is " 2".
    // The conversion with stoi further down skips the leading blank.
    const std::vector<DxfTest::Pair> pairs = DxfTest::SplitPairs(bytes);
    Drawing drawing;
    std::size_t i = 0;
    while (i < pairs.size() && !(pairs[i].code == " 2" && pairs[i].value == "ENTITIES"))
        ++i;
    // The increment steps from the section name to the first entity. The loop header has no step
    // of its own, since an entity covers a varying number of pairs and the body sets i itself.
    for (++i; i < pairs.size() && !(pairs[i].code == " 0" && pairs[i].value == "ENDSEC");) {
        const std::string entity = pairs[i].value;
        std::size_t j = i + 1;
        // Hands the groups of the current record to take and stops on the next group 0, which
        // begins the following record. It captures j by reference, so the position carries over
        // between calls; that is how one POLYLINE can be followed through its header and then
        // vertex by vertex.
        const auto each = [&](auto&& take) {
            for (; j < pairs.size() && pairs[j].code != " 0"; ++j)
                take(std::stoi(pairs[j].code), pairs[j].value);
        };
        if (entity == "TEXT") {
            Text text;
            each([&](int code, const std::string& value) {
                switch (code) {
                case 8: text.layer = value; break;
                case 62: text.colour = std::stoi(value); break;
                case 1: text.text = value; break;
                case 40: text.height = std::stoi(value); break;
                case 72: text.horizontal = std::stoi(value); break;
                case 73: text.vertical = std::stoi(value); break;
                case 10: text.x = std::stod(value); break;
                case 20: text.y = std::stod(value); break;
                case 7: text.style = value; break;
                }
            });
            drawing.texts.push_back(text);
        } else if (entity == "POLYLINE") {
            Polyline polyline;
            // This call ends at the first VERTEX, so the groups collected here are those of the
            // polyline's header and cannot be mixed with a vertex's own colour.
            each([&](int code, const std::string& value) {
                switch (code) {
                case 8: polyline.layer = value; break;
                case 62: polyline.colour = std::stoi(value); break;
                case 70: polyline.closed = std::stoi(value); break;
                case 40: polyline.startWidth = std::stod(value); break;
                case 41: polyline.endWidth = std::stod(value); break;
                }
            });
            // After each returns, j is at the end or on a group 0, so testing the value alone is
            // enough to recognise another vertex.
            while (j < pairs.size() && pairs[j].value == "VERTEX") {
                App::DXF_vertex_struct vertex;
                int colour = 0;
                // Steps over the VERTEX pair itself. Without it the next call of each would stop
                // at once on the same group 0, and the loop would not advance.
                ++j;
                each([&](int code, const std::string& value) {
                    if (code == 10)
                        vertex.x = std::stod(value);
                    else if (code == 20)
                        vertex.y = std::stod(value);
                    else if (code == 62)
                        colour = std::stoi(value);
                });
                polyline.vertices.push_back(vertex);
                polyline.vertexColours.push_back(colour);
            }
            // The record that closes the vertex list is stepped over here; left in place, it would
            // be taken for an entity of its own and raise otherEntities.
            if (j < pairs.size() && pairs[j].value == "SEQEND")
                ++j;
            drawing.polylines.push_back(polyline);
        } else {
            // An unknown entity is counted and its groups are skipped, which leaves j on the start
            // of the next one.
            ++drawing.otherEntities;
            each([](int, const std::string&) {});
        }
        // j is at least i + 1 here, so the outer loop moves on even for an entity without groups.
        i = j;
    }
    return drawing;
}

// --- Fixtures --------------------------------------------------------------------------------

App::DxfMapParms NothingDrawn()
{
    // A default DxfMapParms draws every element, so the four flags are cleared one by one. They
    // steer WriteMap; tests that call WriteFooter, WriteProjectedGraticule or another single
    // operation still get its output with the flags off.
    App::DxfMapParms parms;
    parms.drawOuterFrame = false;
    parms.drawGeographicGraticule = false;
    parms.drawProjectedGraticule = false;
    parms.drawInfoBlock = false;
    return parms;
}

// Sets just the name and the value. Tests that need a unit or an angle in text form add them to
// the returned object.
Domain::ParmSummary Parm(const char* name, const char* value)
{
    Domain::ParmSummary parm;
    parm.parameter.name = name;
    parm.value = value;
    return parm;
}

// A WGS 84 / UTM zone 31N map with one transformation step of three parameters.
App::DxfMapParms InfoOnly()
{
    // The number of rows set up here fixes the positions the panel tests expect. Under the
    // geodetic heading come four datum rows and five rows for the step (its name, its method,
    // three parameters), so the last parameter is nine rows down. The projection block has six
    // rows below its heading, and its last one is the scale factor.
    App::DxfMapParms parms = NothingDrawn();
    parms.drawInfoBlock = true;
    parms.title = "PREPLOT MAP";
    parms.versionNumber = "3";
    parms.versionText = "Second pass";
    parms.generalInfo = {{"Client", "North Sea Energy"}, {"Vessel", "Polar Duke"}};
    Domain::ProjectionSummary& summary = parms.projectionSummary;
    summary.crs = {32631, "WGS 84 / UTM zone 31N"};
    summary.datum = {6326, "World Geodetic System 1984"};
    summary.ellipsoid.ellipsoid = {7030, "WGS 84"};
    summary.ellipsoid.semiMajorAxis = 6378137.0;
    summary.ellipsoid.inverseFlattening = 298.257223563;
    summary.method = {9807, "Transverse Mercator"};
    summary.parameters = {Parm("Latitude of natural origin", "0"), Parm("Longitude of natural origin", "3"),
                          Parm("Scale factor at natural origin", "0.9996")};
    Domain::TransformationSummary step;
    step.transformation = {1311, "ED50 to WGS 84 (18)"};
    step.method = {9606, "Position Vector transformation (geog2D domain)"};
    step.parameters = {Parm("X-axis translation", "-89.5"), Parm("Y-axis translation", "-93.8"),
                       Parm("Z-axis translation", "-123.1")};
    parms.transformations = {step};
    return parms;
}

// Every element of the sheet.
App::DxfMapParms WholeSheet(const Domain::EPSG::Projection* projection)
{
    // The parameters hold a plain pointer to the projection and do not own it. Callers keep the
    // unique_ptr from Utm31 in a local variable that outlives the drawing.
    App::DxfMapParms parms = InfoOnly();
    parms.drawOuterFrame = true;
    parms.drawGeographicGraticule = true;
    parms.drawProjectedGraticule = true;
    parms.projection = projection;
    return parms;
}

// Transverse Mercator of UTM zone 31N, its grid in metres or in another unit.
std::unique_ptr<Domain::EPSG::Projection> Utm31(double metresPerAxisUnit = 1.0)
{
    // Builds the projection from EPSG's numbered parameters. The axis unit is the single thing
    // that varies between callers; the parameter values themselves are the same for metres and
    // feet.
    Domain::EPSG::ProjectionDefinition definition;
    definition.methodCode = 9807;
    definition.methodName = Domain::EPSG::Projection::GetMethodName(9807);
    std::string error;
    Domain::EPSG::EllipsoidShape::FromInverseFlattening(6378137.0, 298.257223563, definition.ellipsoid, error);
    // 8801 and 8802 are the latitude and longitude of the natural origin, in radians, hence 3.0 *
    // Deg. 8805 is the scale factor, 8806 and 8807 the false easting and northing.
    definition.parameters = {{8801, 0.0}, {8802, 3.0 * Deg}, {8805, 0.9996}, {8806, 500000.0}, {8807, 0.0}};
    definition.metresPerAxisUnit = metresPerAxisUnit;
    auto projection = Domain::EPSG::Projection::Create(definition, error);
    // A failed creation marks the test as failed and prints the reason, but does not stop it: the
    // empty pointer is still returned to the caller.
    EXPECT_TRUE(projection) << error;
    return projection;
}

// Runs map writer operations on a real file in the test's folder and keeps what they leave behind.
// DrawWith builds on Draw: Draw handles the file and the reading back, DrawWith adds the map
// writer and stores its errors and final frame in the members, which the next call overwrites.
class DXFMapWriterTest : public TestSupport::FolderTest {
protected:
    // Opens a file, lets draw add to it, closes it and reads its entities back.
    Drawing Draw(const std::function<void(App::DXFFileWriter&)>& draw)
    {
        const std::string path = PathOf("map.dxf");
        {
            // The inner block ends the writer's life before the file is read, so the bytes are
            // those of a closed, complete drawing.
            App::DXFFileWriter writer;
            // The extents given here are placeholders; the tests that use this helper look at
            // entities and not at the header's limits.
            EXPECT_TRUE(writer.Open(path, {0, 0, 0}, {1, 1, 0}));
            draw(writer);
            EXPECT_TRUE(writer.Close());
        }
        bytes = TestSupport::ReadFile(path);
        return ReadEntities(bytes);
    }

    // The map writer on the frame, one operation run on it, its errors kept.
    Drawing DrawWith(const App::DxfMapParms& parms, App::DXF_vertex_struct lowerLeft,
                     App::DXF_vertex_struct upperRight, const std::function<void(DXFMapWriter&)>& operation)
    {
        return Draw([&](App::DXFFileWriter& writer) {
            DXFMapWriter map(writer, parms, lowerLeft, upperRight);
            operation(map);
            // Errors and corners are copied while the map still exists. The corners are read after
            // the operation on purpose: an info panel or margins move them, and the panel tests
            // compare the enlarged frame.
            errors = map.GetErrors();
            frameLowerLeft = map.LowerLeft();
            frameUpperRight = map.UpperRight();
        });
    }

    // The raw file of the last drawing, for the test that must see which groups are present and
    // not just their parsed values.
    std::string bytes;
    App::StringList errors;
    // The frame as the last operation left it, which may be larger than the corners passed to
    // DrawWith.
    App::DXF_vertex_struct frameLowerLeft;
    App::DXF_vertex_struct frameUpperRight;
};

// Expects the vertices in the order lower left, upper left, upper right, lower right, and the
// closing edge as a flag instead of a fifth vertex. The size assertion leaves this helper alone
// when it fails; the calling test continues.
void ExpectFrame(const Polyline& polyline, double xmin, double ymin, double xmax, double ymax, double tolerance)
{
    ASSERT_EQ(polyline.vertices.size(), 4u);
    EXPECT_EQ(polyline.closed, 1);
    const double expected[4][2] = {{xmin, ymin}, {xmin, ymax}, {xmax, ymax}, {xmax, ymin}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(polyline.vertices[i].x, expected[i][0], tolerance) << "vertex " << i;
        EXPECT_NEAR(polyline.vertices[i].y, expected[i][1], tolerance) << "vertex " << i;
    }
}

// The nautical-mile bar hangs from its reference corner: down, across, up.
void ExpectMileBar(const Polyline& polyline, double x3, double y3, double x4, double t)
{
    // y3 is the top edge and t the thickness measured downwards, so a bar given y3 = -2t covers
    // the strip from -2t to -3t. x4 is the right edge itself, not a width.
    ASSERT_EQ(polyline.vertices.size(), 4u);
    EXPECT_EQ(polyline.closed, 1);
    const double expected[4][2] = {{x3, y3}, {x3, y3 - t}, {x4, y3 - t}, {x4, y3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(polyline.vertices[i].x, expected[i][0], 1e-6) << "vertex " << i;
        EXPECT_NEAR(polyline.vertices[i].y, expected[i][1], 1e-6) << "vertex " << i;
    }
}

// --- Frame, outer frame and footer -------------------------------------------------------------

TEST_F(DXFMapWriterTest, TallDrawingGetsMarginsWidthAndOuterMargin)
{
    // Margins and aspect ratio change the corners and write no entities, so these checks need no
    // open file.
    App::DXFFileWriter unopened;
    DXFMapWriter map(unopened, NothingDrawn(), {0, 0, 0}, {1000, 4000, 0});
    map.AddMargins();
    // The automatic margin is (1000 + 4000) / 40 = 125 and is added on all four sides, making the
    // frame 1250 by 4250.
    EXPECT_NEAR(map.LowerLeft().x, -125.0, 1e-6);
    EXPECT_NEAR(map.LowerLeft().y, -125.0, 1e-6);
    EXPECT_NEAR(map.UpperRight().x, 1125.0, 1e-6);
    EXPECT_NEAR(map.UpperRight().y, 4125.0, 1e-6);
    map.LimitAspectRatio();
    // 4250 / 1250 = 3.4 exceeds 1.5, so the width grows to 4250 / 1.5 = 2833.33. Half of that,
    // 4250 / 3, lies on either side of the centre x = 500, while the height stays as it was.
    EXPECT_NEAR(map.LowerLeft().x, 500.0 - 4250.0 / 3.0, 1e-6);
    EXPECT_NEAR(map.UpperRight().x, 500.0 + 4250.0 / 3.0, 1e-6);
    EXPECT_NEAR(map.LowerLeft().y, -125.0, 1e-6);

    // The outer frame lies trunc(0.1 x 2833.33) = 283 further out.
    App::DxfMapParms parms = NothingDrawn();
    parms.drawOuterFrame = true;
    const Drawing drawing = DrawWith(parms, {0, 0, 0}, {1000, 4000, 0}, [](DXFMapWriter& m) { m.WriteMap(); });
    // With the outer frame as the sole element, the one rectangle is found on the Info layer and
    // Border stays empty; the whole-sheet test finds a rectangle on Border. In y the 283 units
    // take -125 to -408 and 4125 to 4408.
    const std::vector<Polyline> frames = drawing.PolylinesOn("Info");
    ASSERT_EQ(frames.size(), 1u);
    ExpectFrame(frames[0], 500.0 - 4250.0 / 3.0 - 283, -408, 500.0 + 4250.0 / 3.0 + 283, 4408, 1e-6);
    EXPECT_TRUE(drawing.PolylinesOn("Border").empty());
}

TEST_F(DXFMapWriterTest, MarginsBelowTheAutomaticOneAreRaisedToIt)
{
    App::DxfMapParms parms = NothingDrawn();
    parms.leftMargin = 500.0;    // above (W + H) / 40 = 125: kept
    parms.rightMargin = 50.0;    // below: 125
    // Half a unit above the automatic 125 is already enough to be kept, giving a top edge of
    // 4125.5. The negative bottom margin is raised to 125 and so cannot cut into the drawing.
    parms.topMargin = 125.5;
    parms.bottomMargin = -300.0;
    App::DXFFileWriter unopened;
    DXFMapWriter map(unopened, parms, {0, 0, 0}, {1000, 4000, 0});
    map.AddMargins();
    EXPECT_NEAR(map.LowerLeft().x, -500.0, 1e-6);
    EXPECT_NEAR(map.UpperRight().x, 1125.0, 1e-6);
    EXPECT_NEAR(map.UpperRight().y, 4125.5, 1e-6);
    EXPECT_NEAR(map.LowerLeft().y, -125.0, 1e-6);
}

TEST_F(DXFMapWriterTest, AspectRatioIsLimitedToOneAndAHalf)
{
    // The lower left corner is the origin in every case, so the upper right corner also gives the
    // width and height.
    struct Case {
        App::DXF_vertex_struct upperRight;
        App::DXF_vertex_struct expectedLowerLeft;
        App::DXF_vertex_struct expectedUpperRight;
    };
    const Case cases[] = {
        {{1500, 1000, 0}, {0, 0, 0}, {1500, 1000, 0}},          // exactly 1.5: unchanged
        {{1000, 1500, 0}, {0, 0, 0}, {1000, 1500, 0}},
        {{3000, 1000, 0}, {0, -500, 0}, {3000, 1500, 0}},       // wide: height 2000 about y = 500
        {{1000, 3000, 0}, {-500, 0, 0}, {1500, 3000, 0}},       // tall: width 2000 about x = 500
        {{0, 1000, 0}, {0, 0, 0}, {0, 1000, 0}},                // no width: nothing to scale
    };
    App::DXFFileWriter unopened;
    for (const Case& c : cases) {
        // A new writer per case, because LimitAspectRatio changes the corners in place and a
        // second call would start from the adjusted frame.
        DXFMapWriter map(unopened, NothingDrawn(), {0, 0, 0}, c.upperRight);
        map.LimitAspectRatio();
        EXPECT_NEAR(map.LowerLeft().x, c.expectedLowerLeft.x, 1e-6) << c.upperRight.x << " x " << c.upperRight.y;
        EXPECT_NEAR(map.LowerLeft().y, c.expectedLowerLeft.y, 1e-6) << c.upperRight.x << " x " << c.upperRight.y;
        EXPECT_NEAR(map.UpperRight().x, c.expectedUpperRight.x, 1e-6) << c.upperRight.x << " x " << c.upperRight.y;
        EXPECT_NEAR(map.UpperRight().y, c.expectedUpperRight.y, 1e-6) << c.upperRight.x << " x " << c.upperRight.y;
    }
}

TEST_F(DXFMapWriterTest, FooterHangsHalfItsHeightBelowTheSheet)
{
    const Drawing drawing =
        DrawWith(NothingDrawn(), {100, 1000, 0}, {12100, 10000, 0}, [](DXFMapWriter& m) { m.WriteFooter(); });
    ASSERT_EQ(drawing.texts.size(), 1u);
    const Text& footer = drawing.texts[0];
    EXPECT_EQ(footer.text, "Vorn Limited - " + Utils::GetProductTitle());
    // The frame is 9000 high and 9000 / 180 = 50. Half of that below the lower edge is 1000 - 25 =
    // 975, and since the text is aligned by its top (vertical 3), it leaves a gap of 25 units
    // under the frame.
    EXPECT_EQ(footer.height, 50);
    EXPECT_NEAR(footer.x, 100.0, 1e-6);
    EXPECT_NEAR(footer.y, 975.0, 1e-6);
    EXPECT_EQ(footer.horizontal, 0);
    EXPECT_EQ(footer.vertical, 3);
}

TEST_F(DXFMapWriterTest, ConstructionMakesTheEmptyLayerCurrentInColour250)
{
    Draw([](App::DXFFileWriter& writer) {
        DXFMapWriter map(writer, App::DxfMapParms{}, {0, 0, 0}, {10, 10, 0});
        App::DXF_text_struct text;
        // Colour -1 leaves the choice to the writer's current colour. The 250 read back was
        // therefore set by the map writer's constructor, as no operation has been called on it.
        text.colour = -1;
        writer.WriteText(text);
    });
    const std::vector<DxfTest::Pair> text = DxfTest::Entity(DxfTest::SplitPairs(bytes), "TEXT");
    EXPECT_EQ(DxfTest::ValueIn(text, "TEXT", " 8"), "");
    EXPECT_EQ(DxfTest::ValueIn(text, "TEXT", " 62"), "250");
    // The helper's answer for an absent group: without a style in the text, group 7 is left out
    // altogether.
    EXPECT_EQ(DxfTest::ValueIn(text, "TEXT", " 7"), "<no group  7>");
}

TEST_F(DXFMapWriterTest, EveryFlagOffWritesNothing)
{
    const Drawing drawing =
        DrawWith(NothingDrawn(), {0, 0, 0}, {1000, 4000, 0}, [](DXFMapWriter& m) { m.WriteMap(); });
    // IsEmpty also covers entity types the reader does not know. No projection is set either, yet
    // no error is recorded, because the graticule that would need one is switched off.
    EXPECT_TRUE(drawing.IsEmpty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(DXFMapWriterTest, InfoPanelWithoutOuterFrameDrawsItsOwnFrameAndNoFooter)
{
    App::DxfMapParms parms = InfoOnly();
    const Drawing drawing = DrawWith(parms, {0, 0, 0}, {30000, 14000, 0}, [](DXFMapWriter& m) { m.WriteMap(); });
    EXPECT_TRUE(drawing.PolylinesOn("Border").empty());
    // Zero width and the closed flag pick out the outlines. The filled pieces of the scale bars
    // are open polylines with a width and drop out of the count.
    int frames = 0;
    for (const Polyline& polyline : drawing.PolylinesOn("Info"))
        frames += polyline.closed == 1 && polyline.startWidth == 0.0 ? 1 : 0;
    EXPECT_EQ(frames, 3);  // the panel's frame and the outlines of both scale bars
    for (const Text& text : drawing.texts)
        EXPECT_EQ(text.text.find("Vorn Limited"), std::string::npos);
    EXPECT_TRUE(errors.empty());
}

// --- Projected grid -----------------------------------------------------------------------------

TEST_F(DXFMapWriterTest, ProjectedGridOnATwelveByNineThousandFrame)
{
    const Drawing drawing = DrawWith(NothingDrawn(), {0, 0, 0}, {12000, 9000, 0},
                                     [](DXFMapWriter& m) { m.WriteProjectedGraticule(); });
    const std::vector<Polyline> lines = drawing.PolylinesOn("Projected Graticule");
    ASSERT_EQ(lines.size(), 12u + 9u);  // x = 0 ... 11,000 (none at xmax), y = 0 ... 8,000
    // Vertical lines come first, then the horizontal ones from index 12, both in rising order.
    // Each runs from one edge of the frame to the opposite one.
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(lines[i].vertices[0].x, 1000.0 * i, 1e-6);
        EXPECT_NEAR(lines[i].vertices[0].y, 0.0, 1e-6);
        EXPECT_NEAR(lines[i].vertices[1].y, 9000.0, 1e-6);
        EXPECT_EQ(lines[i].closed, 0);
    }
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(lines[12 + i].vertices[0].y, 1000.0 * i, 1e-6);
        EXPECT_NEAR(lines[12 + i].vertices[0].x, 0.0, 1e-6);
        EXPECT_NEAR(lines[12 + i].vertices[1].x, 12000.0, 1e-6);
    }
    const std::vector<Text> labels = drawing.TextsOn("Projected Graticule");
    // Two labels per line, written as a pair. Vertical line i has its lower label at index 2i and
    // its upper one at 2i + 1; the left and right labels of the horizontal lines start at 2 x 12 =
    // 24.
    ASSERT_EQ(labels.size(), 2u * 21u);
    for (const Text& label : labels)
        EXPECT_EQ(label.height, 36);
    // Below, above, left and right of the frame, 18 units out.
    const Text& below = labels[2];
    EXPECT_EQ(below.text, "1000");
    EXPECT_NEAR(below.y, -18.0, 1e-6);
    // Top-aligned below the frame and bottom-aligned above it, so both texts grow away from the
    // map. The gap of 18 is half the label height of 36.
    EXPECT_EQ(below.vertical, 3);
    EXPECT_EQ(below.horizontal, 1);
    EXPECT_NEAR(labels[3].y, 9018.0, 1e-6);
    EXPECT_EQ(labels[3].vertical, 1);
    const Text& left = labels[24 + 2];
    EXPECT_EQ(left.text, "1000");
    EXPECT_NEAR(left.x, -18.0, 1e-6);
    // Right-aligned on the left side and left-aligned on the right side for the same reason;
    // vertically both are centred on their line.
    EXPECT_EQ(left.horizontal, 2);
    EXPECT_EQ(left.vertical, 2);
    EXPECT_NEAR(labels[24 + 3].x, 12018.0, 1e-6);
    EXPECT_EQ(labels[24 + 3].horizontal, 0);
}

TEST_F(DXFMapWriterTest, GridSpacingIsUsedOnlyAboveOneThousand)
{
    // A 30,000-unit square: a fifth is 6,000, so the automatic interval is 5,000.
    EXPECT_NEAR(DXFMapWriter::ProjectedGridInterval(0.0, 30000, 30000), 5000.0, 1e-6);
    // A spacing of exactly 1000 still counts as not given, and the automatic interval applies.
    EXPECT_NEAR(DXFMapWriter::ProjectedGridInterval(1000.0, 30000, 30000), 5000.0, 1e-6);
    EXPECT_NEAR(DXFMapWriter::ProjectedGridInterval(1500.0, 30000, 30000), 1500.0, 1e-6);
    // An explicit spacing is not checked against the size of the frame: 1500 is returned even for
    // a frame of 10 by 10 units.
    EXPECT_NEAR(DXFMapWriter::ProjectedGridInterval(1500.0, 10, 10), 1500.0, 1e-6);
    // The automatic interval ends at one million, although a fifth of this frame would be 200
    // million. A frame without width gets the same largest value.
    EXPECT_NEAR(DXFMapWriter::ProjectedGridInterval(0.0, 1.0e9, 1.0e9), 1000000.0, 1e-6);
    EXPECT_NEAR(DXFMapWriter::ProjectedGridInterval(0.0, 1200, 900), 100.0, 1e-6);
    EXPECT_NEAR(DXFMapWriter::ProjectedGridInterval(0.0, 0, 900), 1000000.0, 1e-6);

    App::DxfMapParms parms = NothingDrawn();
    parms.gridSpacing = 1500.0;
    const Drawing drawing =
        DrawWith(parms, {0, 0, 0}, {12000, 9000, 0}, [](DXFMapWriter& m) { m.WriteProjectedGraticule(); });
    const std::vector<Polyline> lines = drawing.PolylinesOn("Projected Graticule");
    // The upper edge is left out: x = 0 to 10,500 gives eight lines and y = 0 to 7,500 gives six.
    ASSERT_EQ(lines.size(), 8u + 6u);
    EXPECT_NEAR(lines[1].vertices[0].x, 1500.0, 1e-6);
}

TEST_F(DXFMapWriterTest, GridStartsAtTheFirstMultipleAndNeverLabelsMinusZero)
{
    const Drawing drawing = DrawWith(NothingDrawn(), {-500, -2200.5, 0}, {11500, 6799.5, 0},
                                     [](DXFMapWriter& m) { m.WriteProjectedGraticule(); });
    const std::vector<Polyline> lines = drawing.PolylinesOn("Projected Graticule");
    ASSERT_EQ(lines.size(), 12u + 9u);
    // The frame starts at -500 and the first multiple of 1000 inside it is 0; the last one below
    // 11,500 is 11,000. In y, -2200.5 leads to -2000 and 6799.5 to 6000.
    EXPECT_NEAR(lines[0].vertices[0].x, 0.0, 1e-6);
    EXPECT_NEAR(lines[11].vertices[0].x, 11000.0, 1e-6);
    EXPECT_NEAR(lines[12].vertices[0].y, -2000.0, 1e-6);
    EXPECT_NEAR(lines[20].vertices[0].y, 6000.0, 1e-6);
    const std::vector<Text> labels = drawing.TextsOn("Projected Graticule");
    // Rounding -500 / 1000 = -0.5 up gives a negative zero in floating point, which would print
    // with a minus sign. This frame is chosen to produce exactly that value.
    EXPECT_EQ(labels[0].text, "0");
    EXPECT_EQ(labels[24].text, "-2000");
    for (const Text& label : labels)
        EXPECT_NE(label.text, "-0");
}

TEST_F(DXFMapWriterTest, GridOfAnUnusableFrameIsNotDrawnAndEnds)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const App::DXF_vertex_struct corners[][2] = {
        {{nan, 0, 0}, {1000, 1000, 0}},
        {{0, 0, 0}, {inf, 1000, 0}},
        {{-1e300, -1e300, 0}, {1e300, 1e300, 0}},   // a million-unit interval over 2e300 units
    };
    for (const auto& corner : corners) {
        const Drawing drawing =
            DrawWith(NothingDrawn(), corner[0], corner[1], [](DXFMapWriter& m) { m.WriteProjectedGraticule(); });
        // An upper bound rather than an exact count: what matters is that the loop over the grid
        // lines ends. With NaN or infinity a plain comparison against the edge may not stop it,
        // and the third frame would ask for about 2e294 lines.
        EXPECT_LE(drawing.PolylinesOn("Projected Graticule").size(), 22u) << corner[0].x;
    }
    // The frame far from the origin still gets its grid: 1e8 wide, an interval of 1e6 ... hardly
    // representable steps of 16,384 units, yet every value is reached from its index.
    const Drawing far = DrawWith(NothingDrawn(), {1e20, 0, 0}, {1e20 + 1e8, 1e8, 0},
                                 [](DXFMapWriter& m) { m.WriteProjectedGraticule(); });
    // 1e8 / 1e6 = 100 lines in each direction, the far edge left out. Adding the interval again
    // and again would fail here: near 1e20 a step of 1,000,000 rounds to 61 x 16,384 = 999,424,
    // and after 100 such steps one more line would fit before the edge.
    EXPECT_EQ(far.PolylinesOn("Projected Graticule").size(), 200u);
}

// --- Geographic graticule ------------------------------------------------------------------------

TEST_F(DXFMapWriterTest, FirstGraticuleValueIsTheNextMultipleAbove)
{
    struct Case {
        double v;
        double interval;
        double expected;
    };
    // The result is (floor(v / interval) + 1) * interval. For 3.2° and 10' that is 19.2, so 20
    // steps or 3° 20'; for -3.2° and 2.5° it is -1.28, down to -2 and up to -1, so -2.5°. A start
    // that lies on a multiple is itself skipped.
    const Case cases[] = {
        {3.2 * Deg, 2.5 * Deg, 5.0 * Deg},
        {3.2 * Deg, Deg / 6.0, (3.0 + 1.0 / 3.0) * Deg},
        {-3.2 * Deg, 2.5 * Deg, -2.5 * Deg},
        {1.0, 0.5, 1.5},     // on a multiple: the next one
        {-1.0, 0.5, -0.5},
        {0.0, 0.25, 0.25},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DXFMapWriter::FirstGraticuleValue(c.v, c.interval), c.expected, 1e-12) << c.v << " " << c.interval;
    // Unusable input comes back as NaN instead of a number. The four cases are a NaN start, a zero
    // interval, an infinite interval and an infinite start.
    EXPECT_TRUE(std::isnan(DXFMapWriter::FirstGraticuleValue(std::nan(""), 0.1)));
    EXPECT_TRUE(std::isnan(DXFMapWriter::FirstGraticuleValue(0.1, 0.0)));
    EXPECT_TRUE(std::isnan(DXFMapWriter::FirstGraticuleValue(0.1, HUGE_VAL)));
    EXPECT_TRUE(std::isnan(DXFMapWriter::FirstGraticuleValue(HUGE_VAL, 0.1)));
}

TEST_F(DXFMapWriterTest, GraticuleIntervalIsTheFirstOfTheSeriesNotAboveAFifthOfTheRange)
{
    struct Case {
        double latitudeRange;
        double longitudeRange;
        double expectedDegrees;
    };
    // L is a fifth of the larger of the two ranges: 1.2° / 5 = 0.24° = 14.4', and the largest
    // series value not above that is 10'. The series starts at 10°, which is also the answer when
    // both ranges are zero.
    const Case cases[] = {
        {0.8, 1.2, 10.0 / 60.0},  // L = 0.24°
        {80.0, 10.0, 10.0},
        {0.0, 0.0, 10.0},
        {12.0, 0.0, 1.0},          // 2.5° is above 2.4°
        {0.05, 0.0, 30.0 / 3600},  // L = 36"
        {0.0, 0.25, 2.5 / 60.0},   // L = 3'
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DXFMapWriter::GeographicGridInterval(c.latitudeRange * Deg, c.longitudeRange * Deg),
                    c.expectedDegrees * Deg, 1e-15)
            << c.latitudeRange << " " << c.longitudeRange;
}

TEST_F(DXFMapWriterTest, EdgeLabelsPrintDegreesMinutesAndSeconds)
{
    const auto projection = Utm31();
    App::DxfMapParms parms = NothingDrawn();
    parms.projection = projection.get();
    struct Case {
        double valueDegrees;
        Edge edge;
        const char* expected;
    };
    // The edge decides what the value is: left and right take a latitude with two degree digits
    // and N or S, top and bottom a longitude with three digits and E or W. The blank after \xB0
    // matters, since a hex escape would otherwise swallow the digits that follow it.
    const Case cases[] = {
        {-33.5, Edge::Left, "33\xB0 30' 00\" S"},
        {-33.5, Edge::Right, "33\xB0 30' 00\" S"},
        {-2.5, Edge::Bottom, "002\xB0 30' 00\" W"},
        {2.5, Edge::Top, "002\xB0 30' 00\" E"},
        {10.0 + 29.0 / 60 + 59.7 / 3600, Edge::Left, "10\xB0 30' 00\" N"},   // 59.7" is carried
        {3.0 + 59.0 / 60 + 59.6 / 3600, Edge::Top, "004\xB0 00' 00\" E"},    // and on into the degree
        {270.0, Edge::Top, "090\xB0 00' 00\" W"},                            // beyond 180° counts west
    };
    for (const Case& c : cases) {
        const Drawing drawing = DrawWith(parms, {0, 0, 0}, {1000000, 7000000, 0}, [&](DXFMapWriter& m) {
            // The value is passed in radians. The position is an arbitrary point inside the frame,
            // as the test looks at the text alone.
            m.WriteGraticuleEdgeLabel(400000, 6000000, c.valueDegrees * Deg, c.edge);
        });
        const std::vector<Text> texts = drawing.texts;
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.expected) << c.valueDegrees;
    }
}

// Degrees of a label "DD° MM' SS\" H" (three degree digits for a longitude).
double LabelDegrees(const std::string& label)
{
    int degrees = 0;
    int minutes = 0;
    int seconds = 0;
    char hemisphere = ' ';
    // All four fields must be found, otherwise the label is reported as NaN and the caller's
    // assertion fails. %d reads decimal even with leading zeros, so 002° 30' 00" W gives 2 + 0.5
    // and, for the western hemisphere, -2.5.
    if (std::sscanf(label.c_str(), "%d\xB0 %d' %d\" %c", &degrees, &minutes, &seconds, &hemisphere) != 4)
        return std::nan("");
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    return hemisphere == 'S' || hemisphere == 'W' ? -value : value;
}

// Runs the same checks for several grid units. The parameter is the number of metres per unit and
// goes to Utm31 unchanged.
class GraticuleUnits : public DXFMapWriterTest, public ::testing::WithParamInterface<double> {};

// 60 km by 60 km at 56° N: about 0.54° of latitude and 1° of longitude, so lines every 10'.
// The frame is in the grid's own unit; labels must sit where their meridian or parallel
// truly meets the edge.
TEST_P(GraticuleUnits, LabelsTicksAndCrossesSitOnTrueMeridiansAndParallels)
{
    const double unit = GetParam();
    const auto projection = Utm31(unit);
    App::DxfMapParms parms = NothingDrawn();
    parms.projection = projection.get();
    // Dividing by the unit keeps the same ground area for both runs: 420,000 m becomes 1,377,950
    // ft. Interval and label values are thus equal in metres and feet, and only the drawing's
    // numbers differ.
    const double xmin = 420000 / unit;
    const double ymin = 6200000 / unit;
    const double xmax = 480000 / unit;
    const double ymax = 6260000 / unit;
    const Drawing drawing =
        DrawWith(parms, {xmin, ymin, 0}, {xmax, ymax, 0}, [](DXFMapWriter& m) { m.WriteGeographicGraticule(); });
    EXPECT_TRUE(errors.empty()) << errors.front();

    // The expected label height, cut to a whole number as in the file. In metres it is 1.5 x
    // 60,000 / 250 = 360, in feet 1.5 x 196,850 / 250 = 1181.1, so 1181.
    const int h = static_cast<int>(1.5 * (xmax - xmin) / 250);
    // Length of a tick, twice the label height. It is also the distance of the labels above and
    // below the frame; those at the sides stand twice as far out.
    const double s = 2.0 * h;
    const double interval = 10.0 / 60.0;
    const std::vector<Text> labels = drawing.TextsOn("Geographic Graticule");
    int meridians = 0;
    int parallels = 0;
    for (const Text& label : labels) {
        EXPECT_EQ(label.height, h);
        EXPECT_EQ(label.colour, 252);
        const double value = LabelDegrees(label.text);
        ASSERT_FALSE(std::isnan(value)) << label.text;
        // remainder gives the signed distance to the nearest multiple, so a value just below a
        // multiple is close to zero too. With fmod it would come out close to a full interval.
        EXPECT_NEAR(std::remainder(value, interval), 0.0, 1e-9) << label.text;
        double lat = 0.0;
        double lon = 0.0;
        if (label.horizontal == 1) {  // top or bottom: a meridian
            ++meridians;
            const bool top = label.vertical == 1;
            EXPECT_NEAR(label.y, top ? ymax + s : ymin - s, 0.051);
            // The label stands outside the frame, so its x is combined with the edge's y before
            // the conversion. The longitude found there must be the one printed, which fails if a
            // label is placed by a straight-line estimate instead of the meridian's real crossing.
            ASSERT_TRUE(projection->GridToGeog(label.x, top ? ymax : ymin, lat, lon));
            EXPECT_NEAR(lon / Deg, value, 1e-6) << label.text;
        } else {  // left or right: a parallel
            ++parallels;
            const bool left = label.horizontal == 2;
            EXPECT_NEAR(label.x, (left ? xmin - 2 * s : xmax + 2 * s), 0.051);
            ASSERT_TRUE(projection->GridToGeog(left ? xmin : xmax, label.y, lat, lon));
            EXPECT_NEAR(lat / Deg, value, 1e-6) << label.text;
        }
    }
    EXPECT_GE(meridians, 8);  // about five meridians, each on both edges
    EXPECT_GE(parallels, 4);

    // Ticks start on an edge and reach s into the map; the arms of a cross meet on a
    // graticule intersection.
    int ticks = 0;
    int arms = 0;
    for (const Polyline& line : drawing.PolylinesOn("Geographic Graticule")) {
        ASSERT_EQ(line.vertices.size(), 2u);
        const App::DXF_vertex_struct& a = line.vertices[0];
        const App::DXF_vertex_struct& b = line.vertices[1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // Looks at the first vertex only, because a tick is drawn from the edge inwards. A line
        // that starts elsewhere is taken for an arm of a cross.
        const bool onEdge = std::fabs(a.y - ymax) < 0.2 || std::fabs(a.y - ymin) < 0.2 ||
                            std::fabs(a.x - xmin) < 0.2 || std::fabs(a.x - xmax) < 0.2;
        if (onEdge) {
            ++ticks;
            EXPECT_NEAR(length, s, 0.15);
            EXPECT_TRUE(b.x > xmin && b.x < xmax && b.y > ymin && b.y < ymax);
        } else {
            ++arms;
            // An arm reaches 2h to either side of the intersection, so its midpoint is the
            // crossing of a meridian and a parallel. Both coordinates of that point must be
            // multiples of the interval.
            EXPECT_NEAR(length, 4.0 * h, 0.15);
            double lat = 0.0;
            double lon = 0.0;
            ASSERT_TRUE(projection->GridToGeog((a.x + b.x) / 2, (a.y + b.y) / 2, lat, lon));
            EXPECT_NEAR(std::remainder(lat / Deg, interval), 0.0, 1e-5);
            EXPECT_NEAR(std::remainder(lon / Deg, interval), 0.0, 1e-5);
        }
    }
    // Labels and ticks come in equal number: each crossing of a graticule line with the frame gets
    // one of both. Arms come in pairs, so their count must be even.
    EXPECT_EQ(ticks, meridians + parallels);
    EXPECT_GE(arms, 2 * 4);
    EXPECT_EQ(arms % 2, 0);
}

INSTANTIATE_TEST_SUITE_P(MetresAndFeet, GraticuleUnits, ::testing::Values(1.0, USSurveyFoot));

TEST_F(DXFMapWriterTest, WithoutAProjectionOneErrorAndNoGraticule)
{
    App::DxfMapParms parms;  // every element, no projection
    const Drawing drawing = DrawWith(parms, {0, 0, 0}, {12000, 9000, 0}, [](DXFMapWriter& m) { m.WriteMap(); });
    // The missing projection costs the sheet its geographic graticule alone. The projected grid,
    // the border and the footer are still written, and the error is recorded once.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "No projection found, unable to output geographic graticule");
    EXPECT_TRUE(drawing.TextsOn("Geographic Graticule").empty());
    EXPECT_TRUE(drawing.PolylinesOn("Geographic Graticule").empty());
    EXPECT_FALSE(drawing.PolylinesOn("Projected Graticule").empty());
    EXPECT_FALSE(drawing.PolylinesOn("Border").empty());
    EXPECT_NE(drawing.Find("Vorn Limited - " + Utils::GetProductTitle()), nullptr);
}

TEST_F(DXFMapWriterTest, UnconvertibleFrameRecordsTheConversionErrorOnce)
{
    const auto projection = Utm31();
    App::DxfMapParms parms = NothingDrawn();
    parms.projection = projection.get();
    const double nan = std::nan("");
    // A NaN corner, an infinite corner, and finite corners outside the area the projection can
    // convert. All three must end in the same error.
    const App::DXF_vertex_struct corners[][2] = {
        {{nan, 6200000, 0}, {480000, 6260000, 0}},
        {{420000, 6200000, 0}, {480000, HUGE_VAL, 0}},
        {{-4e7, 3e7, 0}, {4e7, 9e7, 0}},  // every corner beyond the pole
    };
    for (const auto& corner : corners) {
        const Drawing drawing =
            DrawWith(parms, corner[0], corner[1], [](DXFMapWriter& m) { m.WriteGeographicGraticule(); });
        // DrawWith replaces the error list for every frame, so a size of one means a single entry
        // per drawing although several corners fail to convert.
        ASSERT_EQ(errors.size(), 1u) << corner[0].x;
        EXPECT_EQ(errors[0], "Error when performing geodetic conversion, please check parameters.\n DXF file may be "
                             "invalid.");
        EXPECT_TRUE(drawing.IsEmpty()) << corner[0].x;
    }
}

// --- Info panel -----------------------------------------------------------------------------------

TEST_F(DXFMapWriterTest, BottomPanelOfAThirtyByFourteenThousandFrame)
{
    const Drawing drawing =
        DrawWith(InfoOnly(), {0, 0, 0}, {30000, 14000, 0}, [](DXFMapWriter& m) { m.WriteInfoBlock(); });
    // The panel is hung below the map: its height is the frame's height divided by 4.5, and the
    // lower edge drops by it while the width stays the same.
    EXPECT_NEAR(frameLowerLeft.y, -14000 / 4.5, 1e-6);  // 3111.1 added below
    EXPECT_NEAR(frameUpperRight.x, 30000.0, 1e-6);
    const std::vector<Polyline> info = drawing.PolylinesOn("Info");
    ASSERT_FALSE(info.empty());
    // The first polyline on the layer encloses map and panel together, so its upper edge is still
    // the map's 14,000.
    ExpectFrame(info[0], 0, -14000 / 4.5, 30000, 14000, 1e-6);

    for (const Text& text : drawing.texts) {
        EXPECT_EQ(text.layer, "Info");
        EXPECT_EQ(text.colour, 252);
        EXPECT_EQ(text.style, "INFO");
    }
    const Text* title = drawing.Find("PREPLOT MAP");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->height, 200);
    EXPECT_NEAR(title->x, 300.0, 1e-6);
    EXPECT_NEAR(title->y, -400.0, 1e-6);
    EXPECT_EQ(title->horizontal, 0);
    EXPECT_EQ(title->vertical, 1);
    const Text* client = drawing.Find("Client:");
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->height, 100);
    EXPECT_NEAR(client->y, -800.0, 1e-6);
    const Text* clientValue = drawing.Find("North Sea Energy");
    ASSERT_NE(clientValue, nullptr);
    // Values start a third of the way into the 5,400-unit column. The columns begin at 300, 6,000,
    // 12,600, 19,500 and 25,500, separated by gaps of 300, a hundredth of the width.
    EXPECT_NEAR(clientValue->x, 300.0 + 5400.0 / 3, 1e-6);
    EXPECT_NEAR(drawing.Find("Vessel:")->y, -1000.0, 1e-6);

    const Text* version = drawing.Find("Version 3: Second pass");
    ASSERT_NE(version, nullptr);
    EXPECT_NEAR(version->x, 6000.0, 1e-6);
    EXPECT_NEAR(version->y, -800.0, 1e-6);
    const Text* crs = drawing.Find("CRS: 32631 WGS 84 / UTM zone 31N");
    ASSERT_NE(crs, nullptr);
    EXPECT_EQ(crs->height, 150);
    EXPECT_NEAR(crs->x, 12600.0, 1e-6);
    // Column 2 from 8 hA down, 2 hB = 154 apart: heading, four datum lines, the step.
    const Text* heading = drawing.Find("Geodetic Datum");
    ASSERT_NE(heading, nullptr);
    EXPECT_NEAR(heading->y, -800.0, 1e-6);
    EXPECT_EQ(heading->height, 100);
    const Text* datum = drawing.Find("Datum:");
    ASSERT_NE(datum, nullptr);
    EXPECT_NEAR(datum->y, -954.0, 1e-6);
    EXPECT_EQ(datum->height, 77);
    // In this column the values begin at 35 % of its width of 6,600, so at 14,910. The projection
    // column next to it splits at half of its 5,700 units, since its parameter names are longer.
    EXPECT_NEAR(drawing.Find("6326 World Geodetic System 1984")->x, 12600.0 + 0.35 * 6600, 1e-6);
    EXPECT_NE(drawing.Find("6378137.000"), nullptr);
    // Printed with three decimals, so 298.257223563 appears shortened.
    EXPECT_NE(drawing.Find("298.257"), nullptr);
    EXPECT_NEAR(drawing.Find("Transformation:")->y, -800.0 - 5 * 154, 1e-6);
    EXPECT_NE(drawing.Find("1311 ED50 to WGS 84 (18)"), nullptr);
    // The domain marker in brackets is cut off the method name; the blank before it stays, which
    // is why the expected text ends in one.
    EXPECT_NE(drawing.Find("9606 Position Vector transformation "), nullptr);
    EXPECT_NEAR(drawing.Find("Z-axis translation:")->y, -800.0 - 9 * 154, 1e-6);
    // Column 3: the projection block.
    const Text* projection = drawing.Find("Map Projection");
    ASSERT_NE(projection, nullptr);
    EXPECT_NEAR(projection->x, 19500.0, 1e-6);
    EXPECT_NEAR(projection->y, -800.0, 1e-6);
    EXPECT_NEAR(drawing.Find("Metres")->x, 19500.0 + 0.5 * 5700, 1e-6);
    EXPECT_NE(drawing.Find("1.0"), nullptr);
    EXPECT_NEAR(drawing.Find("Scale factor at natural origin:")->y, -800.0 - 6 * 154, 1e-6);

    // Scale bars in column 4: L = 0.9 x 4200 = 3780, so 2,500 and 2,000 x 1.852.
    const double ys = -14000 / 4.5 / 3;
    const double t = 2500.0 / 60.0;
    // The kilometre bar is written first, as one outline and five filled pieces. These take the
    // indices 1 to 6, so the outline of the mile bar is at 7.
    ExpectFrame(info[1], 25500, ys, 25500 + 2500, ys + t, 1e-6);
    // The space of 3,780 units holds 3,780 / 1.852 = 2,041 steps, and the largest count that fits
    // is 1,000, a bar of 1,852 units. It hangs from a line two thicknesses below the kilometre
    // bar's base.
    ExpectMileBar(info[7], 25500, ys - 2 * t, 25500 + 1000 * 1.852, t);
    EXPECT_NEAR(drawing.Find("Kilometres")->y, ys + 8 * t, 1e-6);
    EXPECT_NEAR(drawing.Find("Nautical Miles")->y, ys - 10 * t, 1e-6);
}

TEST_F(DXFMapWriterTest, RightPanelWidensTheFrame)
{
    App::DxfMapParms parms = InfoOnly();
    parms.infoPosition = 1;
    const Drawing drawing =
        DrawWith(parms, {0, 0, 0}, {30000, 14000, 0}, [](DXFMapWriter& m) { m.WriteInfoBlock(); });
    const double pw = 30000 / 2.2;  // 13,636.4
    const double W = 30000 + pw;    // 43,636.4
    EXPECT_NEAR(frameUpperRight.x, 43636.4, 0.05);
    ExpectFrame(drawing.PolylinesOn("Info")[0], 0, 0, W, 14000, 1e-6);
    // The panel begins at the old right edge and its text a twentieth of the new total width
    // further in. All lines are in one column here, unlike in the bottom panel.
    const double cx = 30000 + W / 20;  // 2,181.8 right of the old edge
    const double vx = cx + pw / 3.5;   // 3,896.1 further
    EXPECT_NEAR(W / 20, 2181.8, 0.05);
    EXPECT_NEAR(pw / 3.5, 3896.1, 0.05);

    const double hA = 100;
    const double hB = 77;
    struct Line {
        const char* text;
        double x;
        double y;
    };
    // The blocks follow each other downwards. The second general line is 14 hA below the top and
    // the date 6 hA lower, at 12,000; that puts the CRS at 11,200, the geodetic heading at 10,800
    // and, nine rows of 154 and a gap of 308 later, the projection heading at 9,106.
    const double date = 14000 - 12 * hA - 2 * hA - 6 * hA;
    const double crs = date - 2 * hA - 6 * hA;
    const double firstGeodetic = crs - 4 * hA;
    const double firstProjection = firstGeodetic - 9 * 2 * hB - 4 * hB;
    const Line lines[] = {
        {"PREPLOT MAP", cx, 14000 - 6 * hA},
        {"Client:", cx, 14000 - 12 * hA},
        {"Polar Duke", vx, 14000 - 14 * hA},
        {"Version 3: Second pass", cx, date - 2 * hA},
        {"CRS: 32631 WGS 84 / UTM zone 31N", cx, crs},
        {"Geodetic Datum", cx, firstGeodetic},
        {"Spheroid:", cx, firstGeodetic - 2 * 2 * hB},
        {"Z-axis translation:", cx, firstGeodetic - 9 * 2 * hB},
        {"Map Projection", cx, firstProjection},
        {"Scale factor at natural origin:", cx, firstProjection - 6 * 2 * hB},
    };
    for (const Line& line : lines) {
        const Text* text = drawing.Find(line.text);
        ASSERT_NE(text, nullptr) << line.text;
        EXPECT_NEAR(text->x, line.x, 1e-6) << line.text;
        EXPECT_NEAR(text->y, line.y, 1e-6) << line.text;
    }
    // The bars 8 hB below the last projection line: L = (W - W / 20) - W / 100.
    const double yb = firstProjection - 6 * 2 * hB - 8 * hB;
    // The thickness is a sixtieth of the bar's length but at most hA: 10,000 / 60 = 166.7 is cut
    // to 100. Between cx and W - W / 100 there are 11,018 units, which leaves room for the 10,000.
    const double t = std::min(10000.0 / 60.0, hA);
    ExpectFrame(drawing.PolylinesOn("Info")[1], cx, yb - 8 * t, cx + 10000, yb - 7 * t, 1e-6);
}

TEST_F(DXFMapWriterTest, AutomaticPanelGoesRightOfATallMap)
{
    App::DxfMapParms parms = InfoOnly();
    // Pairs of the infoPosition setting and whether the panel goes to the right. The frame is
    // taller than wide, so 0 decides for the right; 1 asks for it, 2 refuses it, and the unlisted
    // value 7 gives the same result as 0 here.
    const std::pair<int, bool> cases[] = {{0, true}, {1, true}, {2, false}, {7, true}};
    App::DXFFileWriter unopened;
    for (const auto& [position, right] : cases) {
        parms.infoPosition = position;
        EXPECT_EQ(DXFMapWriter(unopened, parms, {0, 0, 0}, {1000, 2000, 0}).UseRightInfoLayout(), right) << position;
    }
    parms.infoPosition = 0;
    // A square is not tall enough for the automatic choice: the height must exceed the width
    // before the panel moves to the right.
    EXPECT_FALSE(DXFMapWriter(unopened, parms, {0, 0, 0}, {2000, 2000, 0}).UseRightInfoLayout());
    EXPECT_FALSE(DXFMapWriter(unopened, parms, {0, 0, 0}, {2000, 1000, 0}).UseRightInfoLayout());
}

TEST_F(DXFMapWriterTest, SmallFrameHasTextHeightsOfOne)
{
    const Drawing drawing = DrawWith(InfoOnly(), {0, 0, 0}, {200, 100, 0}, [](DXFMapWriter& m) { m.WriteInfoBlock(); });
    // On a frame this small the text heights come out below one unit and would be cut to zero,
    // which would make the texts invisible. They are held at 1, and the title, twice as high, gets
    // 2.
    EXPECT_EQ(drawing.Find("PREPLOT MAP")->height, 2);
    EXPECT_EQ(drawing.Find("Client:")->height, 1);
    EXPECT_EQ(drawing.Find("Geodetic Datum")->height, 1);
    EXPECT_EQ(drawing.Find("Datum:")->height, 1);
    EXPECT_EQ(drawing.Find("Nautical Miles")->height, 1);
}

TEST_F(DXFMapWriterTest, ScaleBarsTakeTheLongestLengthThatFits)
{
    // The arguments are the space available and the length of one unit. 4,000 / 1.852 = 2,160
    // admits 1,000 but not 2,500; a length that fits exactly is accepted. The count stops at one
    // million and does not fall below 1, even for zero or negative space.
    EXPECT_NEAR(DXFMapWriter::ScaleBarCount(4000, 1.0), 2500.0, 1e-6);
    EXPECT_NEAR(DXFMapWriter::ScaleBarCount(4000, 1.852), 1000.0, 1e-6);
    EXPECT_NEAR(DXFMapWriter::ScaleBarCount(2500, 1.0), 2500.0, 1e-6);
    EXPECT_NEAR(DXFMapWriter::ScaleBarCount(5e6, 1.0), 1000000.0, 1e-6);
    EXPECT_NEAR(DXFMapWriter::ScaleBarCount(0, 1.0), 1.0, 1e-6);
    EXPECT_NEAR(DXFMapWriter::ScaleBarCount(-5, 1.852), 1.0, 1e-6);

    const double t = 2500.0 / 60.0;
    const Drawing drawing = DrawWith(InfoOnly(), {0, 0, 0}, {30000, 14000, 0}, [&](DXFMapWriter& m) {
        // The two calls take their corners differently. The kilometre bar fills its rectangle from
        // 0 to t, while the mile bar is drawn below the lower corner it is given, from -2t to -3t.
        m.WriteKilometreScaleBar({0, 0, 0}, {2500, t, 0}, 100, 77);
        m.WriteNauticalMileScaleBar({0, -2 * t, 0}, {1852, -t, 0}, 100, 77);
    });
    // Six polylines per bar: the outline and five filled pieces.
    ASSERT_EQ(drawing.polylines.size(), 12u);
    ExpectFrame(drawing.polylines[0], 0, 0, 2500, t, 1e-6);
    // Fifths 0, 2 and 4 of the first segment, then the third and fifth segments, t wide.
    const double fills[][2] = {{0, 100}, {200, 300}, {400, 500}, {1000, 1500}, {2000, 2500}};
    for (int i = 0; i < 5; ++i) {
        const Polyline& fill = drawing.polylines[1 + i];
        // A fill is an open line along the middle of the bar, at t / 2, whose width t makes it
        // cover the full thickness. Were the width missing, just a thin line would remain.
        EXPECT_EQ(fill.closed, 0);
        EXPECT_NEAR(fill.startWidth, t, 1e-6);
        EXPECT_NEAR(fill.endWidth, t, 1e-6);
        EXPECT_NEAR(fill.vertices[0].x, fills[i][0], 1e-6);
        EXPECT_NEAR(fill.vertices[1].x, fills[i][1], 1e-6);
        EXPECT_NEAR(fill.vertices[0].y, t / 2, 1e-6);
    }
    ExpectMileBar(drawing.polylines[6], 0, -2 * t, 1852, t);
    EXPECT_NEAR(drawing.polylines[7].vertices[0].y, -2.5 * t, 1e-6);

    // Seven texts per bar, a title and six numbers, so the mile bar's title is at index 7 and its
    // numbers start at 8.
    ASSERT_EQ(drawing.texts.size(), 14u);
    EXPECT_EQ(drawing.texts[0].text, "Kilometres");
    EXPECT_NEAR(drawing.texts[0].y, 8 * t, 1e-6);
    EXPECT_EQ(drawing.texts[0].height, 100);
    const char* kilometres[] = {"0.00", "0.50", "1.00", "1.50", "2.00", "2.50"};
    // The numbers count thousands of units: 2,500 units make 2.50 in steps of 0.50, and 1,000
    // steps of 1.852 make one mile in steps of 0.20.
    const char* miles[] = {"0.00", "0.20", "0.40", "0.60", "0.80", "1.00"};
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(drawing.texts[1 + j].text, kilometres[j]);
        EXPECT_NEAR(drawing.texts[1 + j].x, 500.0 * j, 1e-6);
        EXPECT_NEAR(drawing.texts[1 + j].y, 1.5 * t, 1e-6);
        EXPECT_EQ(drawing.texts[1 + j].height, 77);
        EXPECT_EQ(drawing.texts[1 + j].horizontal, 1);
        EXPECT_EQ(drawing.texts[8 + j].text, miles[j]);
        EXPECT_NEAR(drawing.texts[8 + j].y, -3.5 * t, 1e-6);
        EXPECT_EQ(drawing.texts[8 + j].vertical, 3);
    }
    EXPECT_EQ(drawing.texts[7].text, "Nautical Miles");
    EXPECT_NEAR(drawing.texts[7].y, -10 * t, 1e-6);
    EXPECT_EQ(drawing.texts[7].vertical, 3);
}

TEST_F(DXFMapWriterTest, FeetGridScaleBarsCountThousandsOfFeet)
{
    App::DxfMapParms parms = InfoOnly();
    parms.metricGrid = false;
    parms.gridUnitFactor = USSurveyFoot;
    parms.gridUnitName = "US survey foot";
    App::DXFFileWriter unopened;
    // Feet in a thousandth of a nautical mile: 1.852 / 0.3048006 = 6.0761. On a metric grid the
    // same length is 1.852.
    EXPECT_NEAR(DXFMapWriter(unopened, parms, {0, 0, 0}, {1, 1, 0}).NauticalMileLength(), 6.0761, 0.00005);

    const Drawing drawing =
        DrawWith(parms, {0, 0, 0}, {30000, 14000, 0}, [](DXFMapWriter& m) { m.WriteInfoBlock(); });
    EXPECT_NE(drawing.Find("US survey foot x 1000"), nullptr);
    EXPECT_NE(drawing.Find("US survey foot"), nullptr);
    EXPECT_NE(drawing.Find("0.304801"), nullptr);
    // L = 3780: 2,500 feet in segments of half a thousand feet; 500 thousandths of a mile
    // (3,038 feet), a tenth of a mile per segment.
    EXPECT_NE(drawing.Find("2.50"), nullptr);
    const std::vector<Polyline> info = drawing.PolylinesOn("Info");
    ASSERT_GE(info.size(), 8u);
    // Vertices 0 and 2 are opposite corners of the outline, so the difference of their x is the
    // bar's length.
    EXPECT_NEAR(info[7].vertices[2].x - info[7].vertices[0].x, 500 * 1.852 / USSurveyFoot, 1e-6);
    EXPECT_NE(drawing.Find("0.50"), nullptr);
}

TEST_F(DXFMapWriterTest, EntityLabelsCarryEPSGCodesAndLoseTheDomainMarker)
{
    struct Case {
        std::int32_t code;
        const char* name;
        const char* expected;
    };
    // Code and name are joined by a blank. The codes 0 and 40001 are left out and the name stands
    // alone. The domain marker is found whatever its capitals, and the blank in front of it
    // remains.
    const Case cases[] = {
        {4326, "WGS 84 (geog2d domain)", "4326 WGS 84 "},
        {4979, "WGS 84 (Geog3D Domain)", "4979 WGS 84 "},
        {40001, "Site grid", "Site grid"},
        {0, "Unnamed", "Unnamed"},
        {32631, "WGS 84 / UTM zone 31N", "32631 WGS 84 / UTM zone 31N"},
        {9606, "Position Vector transformation (geog2D domain)", "9606 Position Vector transformation "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DXFMapWriter::GetEntityLabel({c.code, c.name}), c.expected) << c.code;
}

TEST_F(DXFMapWriterTest, DateTextUsesEnglishMonthNames)
{
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(DXFMapWriter::GetDateText(*App::TryEncodeDate(2026, month, 5)),
                  std::string("05 ") + months[month - 1] + " 2026");
    // The date is a day number, so 0.75 adds a time of day. It must not show in the text or push
    // the date on to the next year.
    EXPECT_EQ(DXFMapWriter::GetDateText(*App::TryEncodeDate(1999, 12, 31) + 0.75), "31 Dec 1999");
}

TEST_F(DXFMapWriterTest, VersionOffKeepsTheCrsLineInPlace)
{
    App::DxfMapParms parms = InfoOnly();
    const Drawing with = DrawWith(parms, {0, 0, 0}, {30000, 14000, 0}, [](DXFMapWriter& m) { m.WriteInfoBlock(); });
    parms.showVersion = false;
    // On this wide frame the automatic position still gives the bottom panel, so both drawings
    // have the same layout and can be compared line by line.
    parms.infoPosition = 0;
    const Drawing without =
        DrawWith(parms, {0, 0, 0}, {30000, 14000, 0}, [](DXFMapWriter& m) { m.WriteInfoBlock(); });
    EXPECT_NE(with.Find("Version 3: Second pass"), nullptr);
    EXPECT_EQ(without.Find("Version 3: Second pass"), nullptr);
    // Exactly one text is gone. Its place stays reserved: the CRS line keeps its position, in the
    // right panel as well, where 14,000 - 1,400 - 600 - 200 - 600 = 11,200 is the same height as
    // with a version line.
    EXPECT_EQ(without.texts.size() + 1, with.texts.size());
    const std::string crs = "CRS: 32631 WGS 84 / UTM zone 31N";
    EXPECT_NEAR(without.Find(crs)->x, with.Find(crs)->x, 1e-6);
    EXPECT_NEAR(without.Find(crs)->y, with.Find(crs)->y, 1e-6);

    parms.infoPosition = 1;
    const Drawing right = DrawWith(parms, {0, 0, 0}, {30000, 14000, 0}, [](DXFMapWriter& m) { m.WriteInfoBlock(); });
    EXPECT_NEAR(right.Find(crs)->y, 14000 - 14 * 100 - 6 * 100 - 2 * 100 - 6 * 100, 1e-6);
}

TEST_F(DXFMapWriterTest, NamelessDatumPutsTheTransformationUnderTheHeading)
{
    App::DxfMapParms parms = InfoOnly();
    // An empty datum name removes the whole group of four rows, the ellipsoid's included. The
    // heading stays, and the step moves up from the fifth row to the first.
    parms.projectionSummary.datum.name.clear();
    const Drawing drawing =
        DrawWith(parms, {0, 0, 0}, {30000, 14000, 0}, [](DXFMapWriter& m) { m.WriteInfoBlock(); });
    EXPECT_EQ(drawing.Find("Datum:"), nullptr);
    EXPECT_EQ(drawing.Find("Spheroid:"), nullptr);
    EXPECT_EQ(drawing.Find("Semi-major axis:"), nullptr);
    EXPECT_EQ(drawing.Find("Inverse flattening:"), nullptr);
    const Text* heading = drawing.Find("Geodetic Datum");
    const Text* step = drawing.Find("Transformation:");
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(step, nullptr);
    EXPECT_NEAR(step->x, heading->x, 1e-6);
    EXPECT_NEAR(step->y, heading->y - 2 * 77, 1e-6);
}

TEST_F(DXFMapWriterTest, PanelOfMoreThanAHundredLinesKeepsEveryLine)
{
    App::DxfMapParms parms = InfoOnly();
    parms.infoPosition = 1;
    // Together with the two lines of InfoOnly this makes 122, so the last one lies 121 line
    // spacings below the first. At y = -114,000 it is far under the frame, which shows that lines
    // are neither dropped nor squeezed when the panel is full.
    for (int i = 0; i < 120; ++i)
        parms.generalInfo.push_back({"Note " + std::to_string(i), "text " + std::to_string(i)});
    parms.transformations.resize(8, parms.transformations.front());
    const Drawing drawing =
        DrawWith(parms, {0, 0, 0}, {30000, 140000, 0}, [](DXFMapWriter& m) { m.WriteInfoBlock(); });
    const double hA = 1000;
    const double hB = 777;
    const Text* last = drawing.Find("Note 119:");
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(last->y, 140000 - 12 * hA - 2 * hA * 121, 1e-6);
    int steps = 0;
    for (const Text& text : drawing.texts)
        steps += text.text == "Transformation:" ? 1 : 0;
    EXPECT_EQ(steps, 8);
    // The last projection parameter is still where the layout put it.
    const double crs = last->y - 6 * hA - 2 * hA - 6 * hA;
    // Counts the rows from the geodetic heading to the last parameter: five for heading and datum,
    // eight steps of five rows, less one because the first row is the starting point. That is 44
    // rows of 2 x 777.
    const double firstProjection = crs - 4 * hA - (5 + 8 * 5 - 1) * 2 * hB - 4 * hB;
    const Text* scale = drawing.Find("Scale factor at natural origin:");
    ASSERT_NE(scale, nullptr);
    EXPECT_NEAR(scale->y, firstProjection - 6 * 2 * hB, 1e-6);
}

TEST_F(DXFMapWriterTest, WholeSheetIsDrawnInColour252OnItsFourLayers)
{
    const auto projection = Utm31();
    const App::DxfMapParms parms = WholeSheet(projection.get());
    const Drawing drawing =
        DrawWith(parms, {420000, 6200000, 0}, {480000, 6250000, 0}, [](DXFMapWriter& m) { m.WriteMap(); });
    EXPECT_TRUE(errors.empty());
    for (const Polyline& polyline : drawing.polylines) {
        EXPECT_EQ(polyline.colour, 252);
        for (int colour : polyline.vertexColours)
            EXPECT_EQ(colour, 252);
        EXPECT_TRUE(polyline.layer == "Border" || polyline.layer == "Projected Graticule" ||
                    polyline.layer == "Geographic Graticule" || polyline.layer == "Info")
            << polyline.layer;
    }
    for (const Text& text : drawing.texts)
        EXPECT_EQ(text.colour, 252);
    // Exactly one rectangle on this layer, even though the sheet also draws a panel frame and
    // scale bar outlines; those go to Info.
    ASSERT_EQ(drawing.PolylinesOn("Border").size(), 1u);
    EXPECT_FALSE(drawing.TextsOn("Projected Graticule").empty());
    EXPECT_FALSE(drawing.TextsOn("Geographic Graticule").empty());
    // The footer is the last text written, so it can rely on the final frame. The corners read
    // after WriteMap therefore give its position and its height, one 180th of the sheet's height.
    const Text& footer = drawing.texts.back();
    EXPECT_EQ(footer.text, "Vorn Limited - " + Utils::GetProductTitle());
    EXPECT_EQ(footer.style, "INFO");
    // An integer division, so for an odd height the footer's offset is rounded down to a whole
    // unit.
    EXPECT_NEAR(footer.y, frameLowerLeft.y - footer.height / 2, 1e-6);
    EXPECT_EQ(footer.height, static_cast<int>((frameUpperRight.y - frameLowerLeft.y) / 180));
}

// A user CRS typed in degrees, minutes, seconds and hemisphere on Clarke 1858, its
// false easting in US feet and false northing in metres, EPSG's packed sexagesimal
// beside it, and a Molodensky-Badekas step: ezdxf reads every value with its unit,
// the angles of a text unit in their own form, and no number alone.
TEST_F(DXFMapWriterTest, InfoPanelGivesEveryValueWithItsUnit)
{
    // Adds a unit to a parameter and, if wanted, its angle as text. With an angle text the panel
    // shows that instead of the number; with an empty one it shows the value as given, followed by
    // the unit.
    const auto named = [](const char* name, const char* value, const char* unit, const char* angle = "") {
        Domain::ParmSummary parm = Parm(name, value);
        parm.unitName = unit;
        parm.angleText = angle;
        return parm;
    };
    App::DxfMapParms parms = InfoOnly();
    Domain::ProjectionSummary& summary = parms.projectionSummary;
    summary.ellipsoid.ellipsoid = {7007, "Clarke 1858"};
    summary.ellipsoid.semiMajorAxis = 20926348.0;
    summary.ellipsoid.unitName = "Clarke's foot";
    summary.parameters = {
        named("Latitude of natural origin", "10.50000000", "degree minute second hemisphere", "10 30 0.00000 N"),
        named("Longitude of natural origin", "-61.50000000", "degree minute second hemisphere", "061 30 0.00000 W"),
        named("Latitude of false origin", "10.26300000", "sexagesimal DMS"),
        named("False easting", "1000000.0", "US survey foot"), named("False northing", "0.0", "metre")};
    parms.transformations.front().method = {9636, "Molodensky-Badekas (CF geog2D domain)"};
    parms.transformations.front().parameters = {named("X-axis translation", "-270.933", "metre"),
                                                named("X-axis rotation", "-5.266", "arc-second"),
                                                named("Scale difference", "-5.109", "parts per million"),
                                                named("Ordinate 1 of evaluation point", "2464351.59", "metre")};
    // The file is written by hand and not through Draw, because it is read by ezdxf from its path.
    const std::string path = PathOf("units.dxf");
    {
        App::DXFFileWriter writer;
        ASSERT_TRUE(writer.Open(path, {0, 0, 0}, {30000, 14000, 0}));
        DXFMapWriter map(writer, parms, {0, 0, 0}, {30000, 14000, 0});
        map.WriteInfoBlock();
        ASSERT_TRUE(writer.Close());
    }
    const std::string summaryText = DxfTest::EzdxfSummary(path);
    // A summary line consists of the word text, the layer, the content and the height. Including
    // the 77.0 and the line end makes the search match the complete content, so a unit that is cut
    // short would be noticed.
    for (const char* text :
         {"20926348.000 Clarke's foot", "10 30 0.00000 N degree minute second hemisphere",
          "061 30 0.00000 W degree minute second hemisphere", "10.26300000 sexagesimal DMS",
          "1000000.0 US survey foot", "0.0 metre", "-270.933 metre", "-5.266 arc-second",
          "-5.109 parts per million", "2464351.59 metre"})
        EXPECT_NE(summaryText.find("text Info " + std::string(text) + " 77.0\n"), std::string::npos)
            << text << "\n" << summaryText;
    // The same pattern with the number directly before the height: it would match just if a value
    // stood without its unit.
    for (const char* bare : {"10.50000000", "10.26300000", "1000000.0", "20926348.000", "-270.933"})
        EXPECT_EQ(summaryText.find("text Info " + std::string(bare) + " 77.0\n"), std::string::npos) << bare;
    EXPECT_NE(summaryText.find("audit errors 0\n"), std::string::npos) << summaryText;
}

TEST_F(DXFMapWriterTest, EzdxfReadsAWholeSheet)
{
    const auto projection = Utm31();
    const App::DxfMapParms parms = WholeSheet(projection.get());
    const std::string path = PathOf("sheet.dxf");
    App::DXFFileWriter writer;
    App::DXF_layer_struct preplot;
    std::strcpy(preplot.name, "Sail lines");
    preplot.colour = 3;
    // A layer of the caller's own, added before Open since the layer table precedes the entities
    // in a DXF file. It shows that the map's layers can share a drawing with others.
    writer.AddLayer(preplot);
    const App::DXF_vertex_struct lowerLeft{420000, 6200000, 0};
    const App::DXF_vertex_struct upperRight{480000, 6250000, 0};
    ASSERT_TRUE(writer.Open(path, lowerLeft, upperRight));
    DXFMapWriter map(writer, parms, lowerLeft, upperRight);
    map.WriteMap();
    EXPECT_FALSE(map.HasErrors());
    // Called after WriteMap, because margins, panel and outer frame have moved the corners by
    // then, and before Close, while the file can still be changed.
    EXPECT_TRUE(writer.UpdateViewport(map.LowerLeft(), map.UpperRight()));
    ASSERT_TRUE(writer.Close());

    const Drawing drawing = ReadEntities(TestSupport::ReadFile(path));
    const std::string summary = DxfTest::EzdxfSummary(path);
    // Compares two independent readers: the number of polylines and texts found by ReadEntities
    // must be the number ezdxf reports. ezdxf would also list other entity types in this line, so
    // their absence is checked as well.
    EXPECT_NE(summary.find("entities POLYLINE=" + std::to_string(drawing.polylines.size()) +
                           ",TEXT=" + std::to_string(drawing.texts.size()) + "\n"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("text Info Vorn Limited - " + Utils::GetProductTitle()), std::string::npos);
    EXPECT_NE(summary.find("text Info CRS: 32631 WGS 84 / UTM zone 31N 712.0\n"), std::string::npos) << summary;
    // The degree sign, one byte in the file, comes back as the character.
    EXPECT_NE(summary.find("text Geographic Graticule 56\u00B0 "), std::string::npos) << summary;
    // The border as ezdxf sees it: four vertices and the closed flag set, the same shape
    // ExpectFrame asks for.
    EXPECT_NE(summary.find("polyline Border 4 1\n"), std::string::npos);
    EXPECT_NE(summary.find("audit errors 0\n"), std::string::npos) << summary;
}

}  // namespace
