// The KML/KMZ preplot writer: placemarks per written shot point and a line
// string through every shot point, names and descriptions, WGS 84 positions,
// the set-up failures; every document read back with libxml2 (a .kmz after
// extracting its entry).

#include "domain/preplot/formats/PreplotKMLFileWriter.h"

#include "app/Zip.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/preplot/formats/tests/GraphicsOutputTestSupport.h"
#include "domain/preplot/output/tests/OutputFixture.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <sstream>

namespace {

using GraphicsOutputTest::WriterFixture;

// One Placemark element as the tests compare it, with text already decoded by the parser. A
// placemark without either geometry keeps isPoint false and has an empty latLon.
struct Placemark {
    std::string name;
    std::string description;
    bool isPoint = false;
    // Held in the reverse of KML order, which puts longitude first. A point has one entry, a line
    // string one per vertex in document order.
    std::vector<std::pair<double, double>> latLon;  // latitude, longitude in degrees
};

// Looks at direct children only and returns the text of the first match. A missing element and an
// empty one both give an empty string, so a test can't tell them apart here.
std::string ChildText(xmlNode* node, const char* tag)
{
    for (xmlNode* child = node->children; child; child = child->next) {
        // libxml2 keeps the namespace prefix out of the node name, so plain tag names match
        // whatever namespace the document declares.
        if (child->type != XML_ELEMENT_NODE || xmlStrcmp(child->name, BAD_CAST tag) != 0)
            continue;
        // The content comes back with entities resolved, so "A&amp;B" in the file compares as
        // "A&B". It is an allocated copy that the caller owns, hence the xmlFree once the string
        // has been built.
        xmlChar* content = xmlNodeGetContent(child);
        std::string text = content ? reinterpret_cast<const char*>(content) : "";
        xmlFree(content);
        return text;
    }
    return {};
}

xmlNode* Child(xmlNode* node, const char* tag)
{
    for (xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, BAD_CAST tag) == 0)
            return child;
    return nullptr;
}

// Walks a sibling list and descends into any element that isn't a Placemark, so placemarks are
// found at whatever depth they are nested. They are appended in document order, which the tests
// that index the result depend on. A null node, as from a childless element, adds nothing.
void Collect(xmlNode* node, std::vector<Placemark>& placemarks)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrcmp(node->name, BAD_CAST "Placemark") == 0) {
            Placemark placemark;
            placemark.name = ChildText(node, "name");
            placemark.description = ChildText(node, "description");
            // Point is tried first and LineString only if there is none, so a placemark holding
            // both would count as a point.
            xmlNode* geometry = Child(node, "Point");
            placemark.isPoint = geometry != nullptr;
            if (!geometry)
                geometry = Child(node, "LineString");
            std::istringstream tuples(geometry ? ChildText(geometry, "coordinates") : "");
            std::string tuple;
            // Whitespace, including line breaks, separates the tuples, so the layout of a long
            // coordinate list doesn't matter.
            while (tuples >> tuple) {
                double lon = 0.0, lat = 0.0, alt = 0.0;
                char comma = 0;
                std::istringstream parts(tuple);
                // For "3.5,51.4,0" this reads 3.5, a comma, 51.4, a comma and 0, and stores (51.4,
                // 3.5). The altitude is dropped and never checked. A tuple that doesn't parse
                // still adds a position, with zero for what couldn't be read, so vertex counts
                // include it.
                parts >> lon >> comma >> lat >> comma >> alt;
                placemark.latLon.emplace_back(lat, lon);
            }
            placemarks.push_back(std::move(placemark));
            continue;
        }
        Collect(node->children, placemarks);
    }
}

// The placemarks of a well-formed document; a parse failure fails the test.
std::vector<Placemark> ReadKML(const std::string& path)
{
    std::vector<Placemark> placemarks;
    // XML_PARSE_NONET keeps the parser from fetching anything over the network.
    xmlDoc* document = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
    // ASSERT_NE can't be used in a function that returns a value, so the failure is recorded here
    // and an empty list goes back. Tests that expect no placemarks still fail on a broken document
    // because of this line.
    EXPECT_NE(document, nullptr) << "not well-formed: " << path;
    if (!document)
        return placemarks;
    Collect(xmlDocGetRootElement(document), placemarks);
    xmlFreeDoc(document);
    return placemarks;
}

// Passing true keeps the Point placemarks and false keeps all the others, in their original order.
std::vector<Placemark> Points(const std::vector<Placemark>& placemarks, bool points)
{
    std::vector<Placemark> found;
    for (const Placemark& placemark : placemarks)
        if (placemark.isPoint == points)
            found.push_back(placemark);
    return found;
}

class KMLWriterTest : public WriterFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that the settings below override whatever it leaves in
        // data. With a point interval of 0 only segment starts and the line end get point
        // placemarks.
        WriterFixture::SetUp();
        data->project.output.kml_zip = false;
        data->project.output.kml_point_interval = 0;
    }

    // Segments 1001-1051, 1051-1101 and 1101-1200.
    Domain::PreplotLine ThreeSegmentLine(const std::string& name)
    {
        // Shot points are 12.5 m apart: the legs of 625 m, 625 m (375 east, 500 north) and 1237.5
        // m make 50, 50 and 99 intervals, so 1001 runs to 1200, which is 200 shot points.
        return MakeLine(name, 1001.0,
                        {{450000.0, 5700000.0}, {450000.0, 5700625.0}, {450375.0, 5701125.0}, {450375.0, 5702362.5}});
    }

    // Runs the writer in one call and parses the result. It reads the .kml name, so kml_zip must
    // be off. The writer is still alive during the read, so Write itself has to have finished the
    // file.
    std::vector<Placemark> WriteAndRead()
    {
        Domain::PreplotKMLFileWriter writer(*data, &logger);
        writer.Write(PathOf("survey"));
        errors = writer.GetErrors();
        return ReadKML(PathOf("survey.kml"));
    }

    // Errors of the latest WriteAndRead call, copied out because the writer is local to it.
    App::StringList errors;
};

TEST_F(KMLWriterTest, WritesSegmentStartsLineEndAndLineStringThroughEveryShotPoint)
{
    if (!OpenGeodetics(23031))
        GTEST_SKIP() << skipReason;
    data->sailLines = {ThreeSegmentLine("1001")};
    const std::vector<Placemark> placemarks = WriteAndRead();
    // The streamed message is evaluated only if the expectation fails, so front() isn't called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    const std::vector<Placemark> points = Points(placemarks, true);
    // Shot points 1001, 1051, 1101 and 1200: a vertex shared by two segments appears once, as the
    // start of the later one. An ASSERT is needed because the lines below index the result.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].name, "1001");
    EXPECT_EQ(points[0].description, "Line = 1001, SP = 1001");
    EXPECT_EQ(points[3].name, "1200");
    const std::vector<Placemark> lines = Points(placemarks, false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "Line = 1001");
    EXPECT_EQ(lines[0].description, "FSP=1001, LSP=1200");
    EXPECT_EQ(lines[0].latLon.size(), 200u);  // every shot point from 1001 to 1200

    // ED50 positions carried to WGS 84: about a hundred metres north-west of the
    // projection's own latitude and longitude, never equal to them.
    const auto& segment = data->sailLines[0].segments[0];
    // lat1 is in radians and the factor is degrees per radian. The tolerance of 0.002 degrees is
    // roughly 220 m of latitude, and the lower bound of 1e-5 degrees roughly 1 m, so an unshifted
    // position fails the second check.
    EXPECT_NEAR(points[0].latLon[0].first, segment.lat1 * 57.29577951308232, 0.002);
    EXPECT_GT(std::fabs(points[0].latLon[0].first - segment.lat1 * 57.29577951308232), 1e-5);
}

TEST_F(KMLWriterTest, PointIntervalChoosesThePointPlacemarks)
{
    if (!OpenGeodetics(23031))
        GTEST_SKIP() << skipReason;
    // For interval 25 the extra points are 1026 in the first segment, 1076 in the second, and
    // 1126, 1151 and 1176 in the third. Counting starts at the segment start, and 1051 and 1101
    // aren't repeated, giving 4 + 5 = 9.
    struct Case {
        int interval;
        std::size_t points;
    };
    // The three starts and the end, and the points every interval shot points.
    for (const Case& test : {Case{0, 4}, Case{1, 200}, Case{25, 4 + 1 + 1 + 3}}) {
        data->project.output.kml_point_interval = test.interval;
        data->sailLines = {ThreeSegmentLine("L1")};
        const std::vector<Placemark> placemarks = WriteAndRead();
        EXPECT_EQ(Points(placemarks, true).size(), test.points) << "interval " << test.interval;
        ASSERT_EQ(Points(placemarks, false).size(), 1u);
        // The interval thins only the point placemarks; the line string keeps all its vertices.
        EXPECT_EQ(Points(placemarks, false)[0].latLon.size(), 200u);
    }
}

TEST_F(KMLWriterTest, FractionalShotPointNamesAndEscapedLineNames)
{
    if (!OpenGeodetics(23031))
        GTEST_SKIP() << skipReason;
    // 125 m at 12.5 m is 10 intervals, so the half is carried through from 1001.5 to 1011.5. The
    // name holds characters that XML must escape; they compare unescaped below because the parser
    // has decoded them.
    Domain::PreplotLine line = MakeLine("A&B<1>", 1001.5, {{450000.0, 5700000.0}, {450000.0, 5700125.0}});
    data->sailLines = {line, Domain::PreplotLine{}};
    data->sailLines[1].name = "empty";
    data->cmpLines = {MakeLine("CMP7", 1.0, {{450000.0, 5700000.0}, {450000.0, 5700125.0}})};
    const std::vector<Placemark> placemarks = WriteAndRead();
    ASSERT_EQ(placemarks.size(), 3u);  // two points and one line string; no CMP line, nothing for "empty"
    EXPECT_EQ(placemarks[0].name, "1001.5");
    EXPECT_EQ(placemarks[0].description, "Line = A&B<1>, SP = 1001.5");
    EXPECT_EQ(placemarks[2].name, "Line = A&B<1>");
    EXPECT_EQ(placemarks[2].description, "FSP=1001.5, LSP=1011.5");
}

TEST_F(KMLWriterTest, WGS84BaseCRSWritesTheProjectionsLatitudesUnchanged)
{
    if (!OpenGeodetics(32631))
        GTEST_SKIP() << skipReason;
    data->sailLines = {MakeLine("W1", 1001.0, {{450000.0, 5700000.0}, {450000.0, 5700125.0}})};
    const std::vector<Placemark> placemarks = WriteAndRead();
    ASSERT_EQ(placemarks.size(), 3u);
    const auto& segment = data->sailLines[0].segments[0];
    // The projection is already on WGS 84, so no datum shift applies and the match can be tight:
    // 1e-8 degrees is about a millimetre.
    EXPECT_NEAR(placemarks[0].latLon[0].first, segment.lat1 * 57.29577951308232, 1e-8);
    EXPECT_NEAR(placemarks[0].latLon[0].second, segment.lon1 * 57.29577951308232, 1e-8);
}

TEST_F(KMLWriterTest, KmzArchiveHoldsTheDocumentAndIsTheFileLogged)
{
    if (!OpenGeodetics(23031))
        GTEST_SKIP() << skipReason;
    data->project.output.kml_zip = true;
    data->sailLines = {ThreeSegmentLine("Z&1")};
    Domain::PreplotKMLFileWriter writer(*data, &logger);
    writer.Write(PathOf("survey"));
    EXPECT_FALSE(writer.HasErrors()) << writer.GetErrorText();
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("Writing KML file: " + PathOf("survey.kmz")), std::string::npos) << logLines.back();
    // Only the archive may remain; an uncompressed document must not be left beside it.
    EXPECT_FALSE(std::filesystem::exists(PathOf("survey.kml")));

    App::ZLibExtractor extractor;
    ASSERT_TRUE(extractor.Extract(PathOf("survey.kmz"), PathOf("unpacked"))) << extractor.GetErrorText();
    // The entry name is taken from the archive rather than assumed, so the test fixes the number
    // of entries but not what the entry is called.
    ASSERT_EQ(extractor.GetExtractedNames().size(), 1u);
    const std::vector<Placemark> placemarks = ReadKML(PathOf("unpacked/" + extractor.GetExtractedNames().front()));
    EXPECT_EQ(Points(placemarks, true).size(), 4u);
    EXPECT_EQ(Points(placemarks, false).size(), 1u);
}

TEST_F(KMLWriterTest, SetUpFailuresWriteNoFile)
{
    // OpenGeodetics isn't called here, so this test never skips and needs no geodetic data.
    data->sailLines = {MakeLine("L1", 1001.0, {{450000.0, 5700000.0}, {450000.0, 5700125.0}})};
    {
        // No geodetic set-up at all.
        Domain::PreplotKMLFileWriter writer(*data, &logger);
        writer.Write(PathOf("survey"));
        ASSERT_EQ(writer.GetErrors().size(), 1u);
        EXPECT_EQ(writer.GetErrors()[0], "Unable to write KML file, no geodetic data.");
        EXPECT_FALSE(std::filesystem::exists(PathOf("survey.kml")));
    }

    // A set-up whose CRS was never loaded has no projection.
    Domain::EPSG::EPSG_ModuleData empty(0, folder.string());
    // data only points at the local object, which must outlive the writer using it; being declared
    // before the writer, it is destroyed after it.
    data->epsg = &empty;
    Domain::PreplotKMLFileWriter writer(*data, &logger);
    writer.Write(PathOf("survey"));
    ASSERT_EQ(writer.GetErrors().size(), 1u);
    EXPECT_EQ(writer.GetErrors()[0], "Unable to create projection, KML file will not be written.");
    EXPECT_FALSE(std::filesystem::exists(PathOf("survey.kml")));
}

TEST_F(KMLWriterTest, UncreatableFileIsReported)
{
    if (!OpenGeodetics(23031))
        GTEST_SKIP() << skipReason;
    data->sailLines = {ThreeSegmentLine("L1")};
    for (const bool zip : {false, true}) {
        data->project.output.kml_zip = zip;
        Domain::PreplotKMLFileWriter writer(*data, &logger);
        // The parent folder doesn't exist, so creation fails in both modes, and the message must
        // name the full path with the extension of the mode in use.
        writer.Write(PathOf("missing/survey"));
        ASSERT_EQ(writer.GetErrors().size(), 1u);
        EXPECT_EQ(writer.GetErrors()[0], "Unable to create KML file: " + PathOf("missing/survey") +
                                             (zip ? ".kmz" : ".kml") + ": No such file or directory");
    }
}

TEST_F(KMLWriterTest, FailedWriteIsReportedWithThePath)
{
    if (!OpenGeodetics(32631))
        GTEST_SKIP() << skipReason;
    data->sailLines = {ThreeSegmentLine("L1")};
    for (const bool zip : {false, true}) {
        data->project.output.kml_zip = zip;
        const std::string path = PathOf(zip ? "full.kmz" : "full.kml");
        // /dev/full is a Linux device that opens normally but fails writes with "No space left on
        // device". The link puts it where the writer will open its output, so the failure comes
        // after a successful open. Each round needs its own name, as create_symlink throws if the
        // path exists.
        std::filesystem::create_symlink("/dev/full", path);
        Domain::PreplotKMLFileWriter writer(*data, &logger);
        writer.Write(PathOf("full"));
        ASSERT_EQ(writer.GetErrors().size(), 1u) << writer.GetErrorText();
        EXPECT_EQ(writer.GetErrors()[0], "Cannot write file: " + path + ": No space left on device");
    }
}

TEST_F(KMLWriterTest, PointsThatCannotBeConvertedAreLeftOutAndCountedOnce)
{
    if (!OpenGeodetics(32631))
        GTEST_SKIP() << skipReason;
    data->sailLines = {MakeLine("L1", 1001.0, {{450000.0, 5700000.0}, {450000.0, 5700125.0}})};
    // Only the start of the line becomes unconvertible. It is lost twice, as a point placemark and
    // as a line string vertex, which makes the count 2 in a single message. Of the 11 shot points
    // from 1001 to 1011, 10 vertices remain.
    data->sailLines[0].segments[0].lat1 = std::nan("");
    const std::vector<Placemark> placemarks = WriteAndRead();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "2 points could not be converted to WGS 84 and were left out: " + PathOf("survey.kml"));
    ASSERT_EQ(placemarks.size(), 2u);  // the end point and the line string
    EXPECT_EQ(placemarks[0].name, "1011");
    EXPECT_EQ(placemarks[1].latLon.size(), 10u);
}

TEST_F(KMLWriterTest, AbortAfterTheLinesLeavesTheKeptLineStringsOutAndClosesTheDocument)
{
    if (!OpenGeodetics(23031))
        GTEST_SKIP() << skipReason;
    data->sailLines = {ThreeSegmentLine("L1")};
    Domain::PreplotKMLFileWriter writer(*data, &logger);
    OutputFixture::AbortAfterLines aborter(*data);
    ASSERT_TRUE(writer.BeginLines(PathOf("survey")));
    // Point placemarks reach the file as the line is written, whereas line strings are held until
    // the end, so an abort in between leaves 4 points and no line string. The test makes no
    // EndLines call and relies on this one to finish the document.
    Domain::WriteLinesOnce(*data, data->sailLines, {&writer, &aborter});
    EXPECT_TRUE(writer.GetErrors().empty()) << writer.GetErrorText();
    const std::vector<Placemark> placemarks = ReadKML(PathOf("survey.kml"));
    EXPECT_EQ(Points(placemarks, true).size(), 4u);
    EXPECT_TRUE(Points(placemarks, false).empty());
}

TEST_F(KMLWriterTest, AbortEndsALineOfManySegmentsPartWay)
{
    if (!OpenGeodetics(23031))
        GTEST_SKIP() << skipReason;
    // A curved survey's line: a chord of one shot point interval per segment.
    std::vector<std::pair<double, double>> vertices;
    // The inclusive bound gives one vertex more than segments, so an unaborted line would have
    // three times StepsPerAbortTest segment starts plus its end as points.
    for (int k = 0; k <= 3 * static_cast<int>(Domain::StepsPerAbortTest); ++k)
        vertices.emplace_back(450000.0, 5700000.0 + 25.0 * k);
    const Domain::PreplotLine line = MakeLine("S1", 1001.0, vertices);
    Domain::PreplotKMLFileWriter writer(*data, &logger);
    ASSERT_TRUE(writer.BeginLines(PathOf("survey")));
    // Raised only after BeginLines has succeeded, and lowered again before EndLines, so that a
    // short count can come only from WriteLine stopping within the line.
    data->abortRequested = true;
    Domain::LinePointsByCount points;
    writer.WriteLine(0, line, points);
    data->abortRequested = false;
    writer.EndLines();
    const std::vector<Placemark> placemarks = ReadKML(PathOf("survey.kml"));
    // The bound is strict but not exact: the abort must take effect before StepsPerAbortTest
    // points are written, without fixing at which segment.
    EXPECT_LT(Points(placemarks, true).size(), Domain::StepsPerAbortTest);
}

TEST_F(KMLWriterTest, AbortBeforeTheFirstLineStillClosesTheDocument)
{
    if (!OpenGeodetics(23031))
        GTEST_SKIP() << skipReason;
    data->sailLines = {ThreeSegmentLine("L1")};
    // Set before Write, so no line is written at all. An abort isn't an error: the file must
    // exist, parse and hold no placemarks, and the error list stays empty.
    data->abortRequested = true;
    EXPECT_TRUE(WriteAndRead().empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(std::filesystem::exists(PathOf("survey.kml")));
}

}  // namespace
