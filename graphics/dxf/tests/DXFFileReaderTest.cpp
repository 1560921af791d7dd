/*
 * Feeds small DXF bodies to the reader and checks the lists of lines, points, arcs, circles and
 * texts it fills. Most bodies are built from code and value pairs, written to a file in the test
 * folder and read by a fresh reader. The cases cover how pairs are matched, how polylines break up
 * into line segments, which values carry over between entities, and what broken numbers, long
 * lines and missing end marks lead to. The last test sends graphics objects through the file
 * writer and reads them back, so it also fails when the two sides disagree on units or encoding.
 */
#include "graphics/dxf/DXFFileReader.h"

#include "app/tests/TestSupport.h"
#include "graphics/GraphicsObjects.h"
#include "graphics/dxf/DXFFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;

// Group pairs as a file body; the line end is LF unless given.
std::string Dxf(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& lineEnd = "\n")
{
    // No header or SECTION is put around the pairs, so the tests also depend on entities being
    // accepted outside a section.
    std::string text;
    for (const auto& [code, value] : pairs)
        text += code + lineEnd + value + lineEnd;
    return text;
}

class DXFFileReaderTest : public TestSupport::FolderTest {
protected:
    App::DXFFileReader ReadText(const std::string& body)
    {
        // A new reader for each body matters because Read appends to its lists. The check is
        // EXPECT_TRUE since a fatal ASSERT is allowed only in functions that return void.
        App::DXFFileReader reader;
        EXPECT_TRUE(reader.Read(Write("overlay.dxf", body)));
        return reader;
    }
};

TEST_F(DXFFileReaderTest, KeywordsMatchAfterStrippingAndUpperCasing)
{
    // Blanks around codes and keywords, mixed case and CR LF line ends must all be tolerated. The
    // second entity gives group 20 before group 10, so coordinates have to be taken by code and
    // not by position.
    const auto reader = ReadText(Dxf({{"  0 ", "  Line  "}, {"10", "1"}, {"20", "2"}, {"30", "0"}, {"11", "3"},
                                      {"21", "4"}, {"0", "point"}, {"20", "6"}, {"10", "5"}, {"0", "EOF"}},
                                     "\r\n"));
    ASSERT_EQ(reader.lines.size(), 1u);
    EXPECT_EQ(reader.lines[0].x1, 1);
    EXPECT_EQ(reader.lines[0].y1, 2);
    EXPECT_EQ(reader.lines[0].x2, 3);
    EXPECT_EQ(reader.lines[0].y2, 4);
    ASSERT_EQ(reader.points.size(), 1u);
    EXPECT_EQ(reader.points[0].x, 5);
    EXPECT_EQ(reader.points[0].y, 6);
}

TEST_F(DXFFileReaderTest, LwPolylineGivesItsSegmentsWhateverItsWidthsAndBulges)
{
    // Four corners of a square give three segments when open and a fourth back to (0,0) when
    // closed. Width groups 40 and 41 and bulge group 42 stand between the coordinates of some
    // vertices; the bulge of 0.5 still yields a straight segment from (10,0) to (10,10).
    for (const bool closed : {true, false}) {
        const auto reader = ReadText(Dxf({{"0", "LWPOLYLINE"}, {"100", "AcDbEntity"}, {"8", "0"},
                                          {"100", "AcDbPolyline"}, {"90", "4"}, {"70", closed ? "1" : "0"},
                                          {"43", "0.0"}, {"10", "0"}, {"20", "0"}, {"40", "1.5"}, {"41", "2"},
                                          {"10", "10"}, {"20", "0"}, {"42", "0.5"}, {"10", "10"}, {"20", "10"},
                                          {"40", "1"}, {"41", "1"}, {"42", "0"}, {"10", "0"}, {"20", "10"},
                                          {"0", "EOF"}}));
        ASSERT_EQ(reader.lines.size(), closed ? 4u : 3u);
        EXPECT_EQ(reader.lines[1].x1, 10);
        EXPECT_EQ(reader.lines[1].y1, 0);
        EXPECT_EQ(reader.lines[1].x2, 10);
        EXPECT_EQ(reader.lines[1].y2, 10);
        EXPECT_EQ(reader.lines[2].x2, 0);
        EXPECT_EQ(reader.lines[2].y2, 10);
        if (closed) {
            EXPECT_EQ(reader.lines[3].x2, 0);
            EXPECT_EQ(reader.lines[3].y2, 0);
        }
    }
}

TEST_F(DXFFileReaderTest, PolylineClosedFlagIsTheLastGroup70AndVertexWidthsDoNotShiftVertices)
{
    const auto vertex = [](const char* x, const char* y, const char* flag) {
        // The width groups stand before, between and after the coordinates, so a reader that
        // counted groups instead of matching codes would pick up wrong numbers.
        return std::vector<std::pair<std::string, std::string>>{
            {"0", "VERTEX"}, {"8", "0"}, {"40", "3"}, {"10", x}, {"41", "4"}, {"20", y}, {"42", "0.2"}, {"70", flag}};
    };
    std::vector<std::pair<std::string, std::string>> pairs{{"0", "POLYLINE"}, {"8", "0"}, {"66", "1"},
                                                           {"70", "1"},       {"10", "0"}, {"20", "0"}};
    for (const auto& part : {vertex("0", "0", "0"), vertex("5", "0", "0"), vertex("5", "5", "0")})
        pairs.insert(pairs.end(), part.begin(), part.end());
    pairs.push_back({"0", "SEQEND"});
    // The header says closed with 70 = 1, but each vertex follows with 70 = 0. The last value
    // counts, so three vertices give two segments and no closing one.
    auto open = ReadText(Dxf(pairs));
    ASSERT_EQ(open.lines.size(), 2u);
    EXPECT_EQ(open.lines[1].x1, 5);
    EXPECT_EQ(open.lines[1].y1, 0);
    EXPECT_EQ(open.lines[1].x2, 5);
    EXPECT_EQ(open.lines[1].y2, 5);

    // Inserted just before SEQEND, this becomes the last group 70 and closes the same polyline:
    // the third segment runs from (5,5) back to (0,0).
    pairs.insert(pairs.end() - 1, {"70", "1"});
    auto closed = ReadText(Dxf(pairs));
    ASSERT_EQ(closed.lines.size(), 3u);
    EXPECT_EQ(closed.lines[2].x2, 0);
    EXPECT_EQ(closed.lines[2].y2, 0);
}

TEST_F(DXFFileReaderTest, ClosedPolylineWithoutVerticesYieldsNothing)
{
    // The closed flag with no vertex to return to must not produce a segment. The LINE before it
    // has to stay as it was, and the INSERT after it, an entity with coordinates of its own, must
    // not add anything to the lines.
    const auto reader = ReadText(Dxf({{"0", "LINE"}, {"10", "1"}, {"20", "1"}, {"11", "2"}, {"21", "2"},
                                      {"0", "POLYLINE"}, {"70", "1"}, {"10", "0"}, {"20", "0"}, {"0", "SEQEND"},
                                      {"0", "INSERT"}, {"10", "7"}, {"20", "7"}, {"0", "EOF"}}));
    ASSERT_EQ(reader.lines.size(), 1u);
    EXPECT_EQ(reader.lines[0].x2, 2);
}

TEST_F(DXFFileReaderTest, TextAlignmentPointDefaultsToTheInsertionPoint)
{
    // The first TEXT has no groups 11 and 21, so its second point falls back to (1,2). Its
    // alignment 2.9 is cut to 2, not rounded to 3. The second TEXT is ended by ENDSEC, which must
    // store it just as a following entity would.
    const auto reader = ReadText(Dxf({{"0", "TEXT"}, {"10", "1"}, {"20", "2"}, {"40", "3.5"}, {"1", "  Hello  "},
                                      {"50", "45"}, {"72", "2.9"}, {"73", "3"}, {"0", "TEXT"}, {"10", "5"},
                                      {"20", "6"}, {"11", "7"}, {"21", "8"}, {"1", "Caf\xE9"}, {"0", "ENDSEC"}}));
    ASSERT_EQ(reader.texts.size(), 2u);
    const App::dxftext_struct& first = reader.texts[0];
    EXPECT_EQ(first.text, "Hello");
    EXPECT_EQ(first.x2, 1);
    EXPECT_EQ(first.y2, 2);
    EXPECT_EQ(first.height, 3.5);
    EXPECT_EQ(first.rotation, 45);
    EXPECT_EQ(first.horizontalAlignment, 2);
    EXPECT_EQ(first.verticalAlignment, 3);
    const App::dxftext_struct& second = reader.texts[1];
    EXPECT_EQ(second.text, "Caf\xC3\xA9");  // Windows-1252 in the file, UTF-8 in memory
    EXPECT_EQ(second.x2, 7);
    EXPECT_EQ(second.y2, 8);
    EXPECT_EQ(second.rotation, 45);  // groups a TEXT lacks keep the previous TEXT's values
}

TEST_F(DXFFileReaderTest, TextPendingAtEndOfFileIsStored)
{
    // With neither a further entity nor EOF to end the TEXT, the end of the input itself has to
    // store it.
    const auto reader = ReadText(Dxf({{"0", "TEXT"}, {"10", "1"}, {"20", "2"}, {"1", "last"}}));
    ASSERT_EQ(reader.texts.size(), 1u);
    EXPECT_EQ(reader.texts[0].text, "last");
}

TEST_F(DXFFileReaderTest, ArcAnglesBecomeRadiansClockwiseFromNorth)
{
    // The file counts degrees counter-clockwise from east, so the stored angle is 90 minus the
    // file's angle, in radians: 90 becomes 0 (north) and 0 becomes Pi / 2 (east). Start and end
    // keep their roles although the direction of counting turns round.
    const auto reader = ReadText(Dxf({{"0", "ARC"}, {"10", "1"}, {"20", "2"}, {"40", "3"}, {"50", "90"},
                                      {"51", "0"}, {"0", "CIRCLE"}, {"10", "4"}, {"20", "5"}, {"40", "6"}}));
    ASSERT_EQ(reader.arcs.size(), 1u);
    EXPECT_NEAR(reader.arcs[0].startAngle, 0.0, 1e-15);
    EXPECT_NEAR(reader.arcs[0].endAngle, Pi / 2, 1e-15);
    EXPECT_EQ(reader.arcs[0].radius, 3);
    ASSERT_EQ(reader.circles.size(), 1u);
    EXPECT_EQ(reader.circles[0].radius, 6);
}

TEST_F(DXFFileReaderTest, LongLinesAreReadWholeAndStoredTextsCutTo255)
{
    // A line split at some buffer size would shift the pairing of codes and values for the rest of
    // the file. The second POINT after the 5000-character comment shows that the pairing held.
    const auto reader = ReadText(Dxf({{"0", "TEXT"}, {"10", "1"}, {"20", "2"}, {"1", std::string(300, 'x')},
                                      {"0", "POINT"}, {"10", "3"}, {"20", "4"}, {"999", std::string(5000, 'c')},
                                      {"0", "POINT"}, {"10", "5"}, {"20", "6"}, {"0", "EOF"}}));
    ASSERT_EQ(reader.texts.size(), 1u);
    EXPECT_EQ(reader.texts[0].text, std::string(255, 'x'));
    ASSERT_EQ(reader.points.size(), 2u);
    EXPECT_EQ(reader.points[1].x, 5);
    EXPECT_EQ(reader.points[1].y, 6);
}

TEST_F(DXFFileReaderTest, MalformedAndNonFiniteNumbersReadAsZero)
{
    // Text without a number, an overflowing exponent, nan and inf all read as 0. A valid start is
    // enough otherwise: "+2.5xyz" gives 2.5, and the exponent in "-3e2" is honoured.
    const auto reader =
        ReadText(Dxf({{"0", "POINT"}, {"10", "abc"}, {"20", "1e999"}, {"0", "POINT"}, {"10", "nan"}, {"20", "inf"},
                      {"0", "POINT"}, {"10", "+2.5xyz"}, {"20", "-3e2"}, {"0", "EOF"}}));
    ASSERT_EQ(reader.points.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(reader.points[i].x, 0.0);
        EXPECT_EQ(reader.points[i].y, 0.0);
    }
    EXPECT_EQ(reader.points[2].x, 2.5);
    EXPECT_EQ(reader.points[2].y, -300);
}

TEST_F(DXFFileReaderTest, ReadingTwiceDoublesTheListsAndAMissingFileLeavesThemAlone)
{
    // The point after EOF must not be read, so each pass adds one point: two passes give 2, not 4.
    // Nothing is cleared between the passes.
    const std::string path = Write("twice.dxf", Dxf({{"0", "POINT"}, {"10", "1"}, {"20", "2"}, {"0", "EOF"},
                                                     {"0", "POINT"}, {"10", "3"}, {"20", "4"}}));
    App::DXFFileReader reader;
    EXPECT_TRUE(reader.Read(path));
    EXPECT_TRUE(reader.Read(path));
    EXPECT_EQ(reader.points.size(), 2u);  // reading stops at EOF
    EXPECT_FALSE(reader.Read(PathOf("missing.dxf")));
    EXPECT_EQ(reader.points.size(), 2u);
}

TEST_F(DXFFileReaderTest, ReadsBackWhatTheWriterWrote)
{
    const std::string path = PathOf("round.dxf");
    {
        // The inner scope ends the writer's life before the file is read. Close is checked too,
        // since only a closed file is complete.
        App::DXFFileWriter writer;
        ASSERT_TRUE(writer.Open(path, {0, 0, 0}, {100, 100, 0}));
        writer.WritePoints({App::GR_Point(1.25, -2.5)});
        App::GR_Polygon polygon;
        polygon.points = {App::GR_Point(0, 0), App::GR_Point(10, 0), App::GR_Point(10, 10)};
        writer.WritePolygons({polygon});
        App::GR_Line line;
        line.points = {App::GR_Point(20, 20), App::GR_Point(30, 20), App::GR_Point(30, 30)};
        writer.WriteLines({line});
        App::GR_Circle circle;
        circle.centre = App::GR_Point(5, 6);
        circle.radius = 7;
        writer.WriteCircles({circle});
        App::GR_Arc arc;
        arc.centre = App::GR_Point(1, 2);
        arc.radius = 3;
        arc.startAngle = 0.5;
        arc.endAngle = 2.5;
        writer.WriteArcs({arc});
        App::GR_Text text;
        text.insertionPoint = App::GR_Point(40, 50);
        text.height = 3.7;
        text.rotation = 15;
        text.text = "Line 1001 \xC2\xB0";
        writer.WriteTexts({text});
        ASSERT_TRUE(writer.Close());
    }
    App::DXFFileReader reader;
    ASSERT_TRUE(reader.Read(path));
    ASSERT_EQ(reader.points.size(), 1u);
    EXPECT_EQ(reader.points[0].x, 1.25);
    EXPECT_EQ(reader.points[0].y, -2.5);
    // The polygon gives three segments including the closing one, and the open line gives two, in
    // the order they were written. Index 2 is thus the closing segment and index 4 the last of the
    // line.
    ASSERT_EQ(reader.lines.size(), 3u + 2u);
    EXPECT_EQ(reader.lines[2].x1, 10);  // the polygon's closing segment
    EXPECT_EQ(reader.lines[2].y1, 10);
    EXPECT_EQ(reader.lines[2].x2, 0);
    EXPECT_EQ(reader.lines[2].y2, 0);
    EXPECT_EQ(reader.lines[4].x2, 30);
    EXPECT_EQ(reader.lines[4].y2, 30);
    ASSERT_EQ(reader.circles.size(), 1u);
    EXPECT_EQ(reader.circles[0].radius, 7);
    ASSERT_EQ(reader.arcs.size(), 1u);
    // Angles pass through degrees with six decimals, so they come back close but not exact; a
    // rounding of 0.0000005 degrees is about 1e-8 radians, well inside the tolerance.
    EXPECT_NEAR(reader.arcs[0].startAngle, 0.5, 1e-6);
    EXPECT_NEAR(reader.arcs[0].endAngle, 2.5, 1e-6);
    ASSERT_EQ(reader.texts.size(), 1u);
    EXPECT_EQ(reader.texts[0].text, "Line 1001 \xC2\xB0");
    EXPECT_EQ(reader.texts[0].x1, 40);
    EXPECT_EQ(reader.texts[0].x2, 40);
    EXPECT_EQ(reader.texts[0].y2, 50);
    // Text height is an integer in the writer's record, so 3.7 comes back as 3.
    EXPECT_EQ(reader.texts[0].height, 3);
    EXPECT_EQ(reader.texts[0].rotation, 15);
    EXPECT_EQ(reader.texts[0].verticalAlignment, 2);
    EXPECT_EQ(reader.texts[0].horizontalAlignment, 0);
}

}  // namespace
