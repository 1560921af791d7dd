/*
 * Checks reading and writing of the coordinate files of a survey: sail lines, polygons, nodes and
 * the source polygon. A CoordsFiles works on a TestModel, taking paths and formats from its
 * project or from the parameters passed in, and puts its results into the model or a given
 * polygon. Tests write a small file into a test folder, run one read or write, then compare the
 * data and the exact errors and warnings. Messages and the outcome of the geodetic check stay with
 * a CoordsFiles object, so many cases start a new one.
 */
#include "domain/project/data/CoordsFiles.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "app/tests/TestSupport.h"
#include "domain/project/data/CoordsFilesModel.h"
#include "domain/project/data/ExternalDataReader.h"
#include "domain/project/model/ExternalData.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/PreplotRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Domain::CoordsFiles;
using Domain::ExdatData;
using Domain::ExdatParms;
using Domain::PreplotLine;
using Domain::PreplotPolygon;
namespace ExdatType = Domain::ExdatType;

// A model whose "projection" scales radians by a million, so that conversions are easy to check.
class TestModel : public Domain::CoordsFilesModel {
public:
    const Domain::KorvatelProject& GetProjectParms() const override { return project; }
    PreplotPolygon& GetSurveyPolygon() override { return surveyPolygon; }
    std::vector<PreplotLine>& GetSailLines() override { return sailLines; }
    NodeVec& GetObnNodes() override { return obnNodes; }
    void SetLineFileHasFSP(bool hasFSP) override { lineFileHasFSP = hasFSP; }
    bool GetLineFileHasFSP() const override { return lineFileHasFSP; }
    // Latitude and longitude come in radians, so 1.5 degrees of latitude gives 1.5 * DegToRad *
    // 1e6, about 26180, as northing. When it refuses, easting and northing are left untouched.
    bool GeographicToGrid(double latitude, double longitude, double& easting, double& northing) const override
    {
        if (!geodeticsComplete)
            return false;
        easting = longitude * 1e6;
        northing = latitude * 1e6;
        return true;
    }
    // Counts its calls, so a test can tell whether the reader asks once or for each file. The
    // message is set only on failure.
    bool CheckGeodetics(std::string& message) override
    {
        ++geodeticChecks;
        if (!geodeticsComplete)
            message = "No projection";
        return geodeticsComplete;
    }

    Domain::KorvatelProject project;
    PreplotPolygon surveyPolygon;
    std::vector<PreplotLine> sailLines;
    NodeVec obnNodes;
    bool lineFileHasFSP = false;
    bool geodeticsComplete = true;
    int geodeticChecks = 0;
};

class CoordsFilesTest : public TestSupport::FolderTest {
protected:
    // Sets up a comma-delimited file and writes bytes to it. Tests of fixed-width formats switch
    // delimited off afterwards, and a name used twice in one test overwrites the earlier file.
    ExdatParms Parms(int type, const std::string& format, const std::string& name, const std::string& bytes)
    {
        ExdatParms parms;
        parms.Type = type;
        parms.format = format;
        parms.delimited = true;
        parms.delimiter = ",";
        parms.data_file_path = Write(name, bytes);
        return parms;
    }

    // Reads the model's line file from the given "name,sp,e,n" lines.
    bool ReadLines(CoordsFiles& files, const std::string& bytes)
    {
        // ReadLineFile takes no arguments: it finds its file through the project, so the
        // parameters have to be stored there first. They stay there, and tests read the path back
        // to build the expected message.
        model.project.geometry.linefile_parms = Parms(ExdatType::Lines, "npxy", "lines.csv", bytes);
        return files.ReadLineFile();
    }

    TestModel model;
};

// Waypoints of one line leaving (0, 0) along the given headings (degrees), each leg of the given length.
std::string LineAlongHeadings(const std::string& name, const std::vector<double>& headings, double length)
{
    // Headings run clockwise from north, so the sine moves the easting and the cosine the
    // northing: heading 90 with length 100 leads from (0, 0) to (100, 0). The start counts as a
    // waypoint, so two headings give three. The second field stays empty because the lines have no
    // shot point numbers.
    double e = 0.0, n = 0.0;
    std::string bytes = name + ",,0,0\n";
    for (const double heading : headings) {
        e += length * std::sin(heading * App::DegToRad);
        n += length * std::cos(heading * App::DegToRad);
        bytes += name + ",," + std::to_string(e) + "," + std::to_string(n) + "\n";
    }
    return bytes;
}

// The fourth record repeats the first and only closes the ring, so three nodes are kept.
TEST_F(CoordsFilesTest, StoresAClosedPolygonRingOpen)
{
    CoordsFiles files(model);
    PreplotPolygon polygon;
    ASSERT_TRUE(files.ReadPolygonFile(
        Parms(ExdatType::Coords, "xy", "poly.csv", "0,0\n100,0\n100,100\n0,0\n"), polygon));
    ASSERT_EQ(polygon.GetNodeCount(), 3);
    EXPECT_EQ(polygon.nodes[2].E, 100.0);
    EXPECT_EQ(polygon.nodes[2].N, 100.0);
    EXPECT_EQ(polygon.GetSecondNodeCount(), 3);
    EXPECT_FALSE(files.HasMessages());

    // Without its closing node this ring has just two nodes. The refusal also has to empty the
    // polygon, which still holds the three nodes of the first read.
    const ExdatParms two = Parms(ExdatType::Coords, "xy", "two.csv", "0,0\n100,0\n0,0\n");
    EXPECT_FALSE(files.ReadPolygonFile(two, polygon));
    EXPECT_EQ(files.GetErrors(), App::StringList{"File: " + two.data_file_path + "\nPolygon has less than 3 nodes"});
    EXPECT_TRUE(polygon.IsEmpty());
}

// Two different nodes occur twice, yet one warning is given and the read succeeds. The last node
// differs from the first, so nothing is dropped as a closing node.
TEST_F(CoordsFilesTest, WarnsOnceAboutDuplicatePolygonNodes)
{
    CoordsFiles files(model);
    PreplotPolygon polygon;
    ASSERT_TRUE(files.ReadPolygonFile(
        Parms(ExdatType::Coords, "xy", "poly.csv", "0,0\n100,0\n0,0\n100,0\n50,50\n"), polygon));
    EXPECT_EQ(files.GetWarnings(), App::StringList{"Polygon contains duplicate nodes."});
}

// The format is fixed-width: seven columns of latitude in degrees, a blank, seven columns of
// longitude. While the geodetic settings are incomplete the file is refused as a whole.
TEST_F(CoordsFilesTest, ConvertsGeographicPolygonsAfterOneGeodeticCheck)
{
    ExdatParms parms =
        Parms(ExdatType::Coords, "DDDDDDD ddddddd", "geo.txt", "1.00000 2.00000\n1.50000 2.00000\n1.50000 2.50000\n");
    parms.delimited = false;
    model.geodeticsComplete = false;
    CoordsFiles refused(model);
    PreplotPolygon polygon;
    EXPECT_FALSE(refused.ReadPolygonFile(parms, polygon));
    EXPECT_EQ(refused.GetErrors(),
              App::StringList{"Unable to read file: " + parms.data_file_path + "\n\nError in geodetic parms"});

    // The first reader used up one check, so the count starts again at 0. Two reads through one
    // CoordsFiles must then make one check, which shows that the result is remembered per object.
    model.geodeticsComplete = true;
    model.geodeticChecks = 0;
    CoordsFiles files(model);
    ASSERT_TRUE(files.ReadPolygonFile(parms, polygon));
    ASSERT_TRUE(files.ReadPolygonFile(parms, polygon));
    EXPECT_EQ(model.geodeticChecks, 1);
    ASSERT_EQ(polygon.GetNodeCount(), 3);
    EXPECT_NEAR(polygon.nodes[1].N, 1.5 * App::DegToRad * 1e6, 1e-6);
    EXPECT_NEAR(polygon.nodes[1].E, 2.0 * App::DegToRad * 1e6, 1e-6);
}

// A change of name starts a new line. The second run of A is therefore a third line rather than
// more waypoints of the first, and file order is kept.
TEST_F(CoordsFilesTest, ReadsOneLinePerRunOfNames)
{
    CoordsFiles files(model);
    ASSERT_TRUE(ReadLines(files, "A,,0,0\nA,,0,100\nB,,100,0\nB,,100,100\nA,,200,0\nA,,200,100\n"));
    ASSERT_EQ(model.sailLines.size(), 3u);
    EXPECT_EQ(model.sailLines[0].name, "A");
    EXPECT_EQ(model.sailLines[1].name, "B");
    EXPECT_EQ(model.sailLines[2].name, "A");
    const Domain::PreplotLineSegment& segment = model.sailLines[2].segments.at(0);
    EXPECT_EQ(segment.E1, 200.0);
    EXPECT_EQ(segment.N2, 100.0);
    // The line runs due north, from (200, 0) to (200, 100), so its azimuth is 0.
    EXPECT_DOUBLE_EQ(segment.grid_az, 0.0);
    EXPECT_FALSE(model.lineFileHasFSP);
    EXPECT_FALSE(files.HasMessages());
}

// Line A is complete, but the one waypoint of B makes no segment and refuses the whole file. The
// four lines put into the model before show that a failed read also clears what was there.
TEST_F(CoordsFilesTest, RefusesALineWithOneWaypoint)
{
    CoordsFiles files(model);
    model.sailLines.resize(4);
    EXPECT_FALSE(ReadLines(files, "A,,0,0\nA,,0,100\nB,,100,0\n"));
    EXPECT_EQ(files.GetErrors(), App::StringList{"Line B has only one waypoint defined"});
    EXPECT_TRUE(model.sailLines.empty());
}

TEST_F(CoordsFilesTest, WaypointsTooFarOutForAnyGridAreMeasuredLikeTheOthers)
{
    // Beyond what a cell number holds, in either order: refused, naming the waypoint.
    for (const std::string& bytes :
         {std::string("A,,0,0\nA,,0,100\nB,,1e39,0\nB,,0,200\n"),
          std::string("A,,1e300,-1e300\nA,,0,100\nB,,0,0\nB,,0,200\n")}) {
        SCOPED_TRACE(bytes);
        CoordsFiles files(model);
        EXPECT_FALSE(ReadLines(files, bytes));
        ASSERT_EQ(files.GetErrors().size(), 1u);
        EXPECT_NE(files.GetErrors()[0].find("from the nearest other waypoint, more than 1000 km"), std::string::npos)
            << files.GetErrors()[0];
        EXPECT_TRUE(model.sailLines.empty());
    }
    // Two such waypoints 100 m apart are each near the other.
    CoordsFiles files(model);
    // The result of this read is left open: the waypoints may be refused for another reason, but
    // not for lying far from the others.
    ReadLines(files, "A,,0,0\nA,,0,100\nB,,1e39,0\nB,,1e39,100\n");
    for (const std::string& error : files.GetErrors())
        EXPECT_EQ(error.find("nearest other waypoint"), std::string::npos) << error;
}

TEST_F(CoordsFilesTest, TakesFirstShotPointsFromEachLinesOwnWaypoints)
{
    CoordsFiles files(model);
    ASSERT_TRUE(ReadLines(files, "1000,,0,0\n1000,,0,100\n"
                                 "1001,200,100,0\n1001,,100,100\n1001,,100,200\n"
                                 "1002,,200,0\n1002,,200,100\n"));
    ASSERT_EQ(model.sailLines.size(), 3u);
    EXPECT_TRUE(model.lineFileHasFSP);
    EXPECT_EQ(model.sailLines[0].segments[0].fsp, 0.0);
    EXPECT_EQ(model.sailLines[1].segments[0].fsp, 200.0);
    // The line number is taken from the name.
    EXPECT_EQ(model.sailLines[1].num, 1001);
    // Without SP numbers of its own a line has none, not the line before's.
    EXPECT_EQ(model.sailLines[2].segments[0].fsp, 0.0);
}

TEST_F(CoordsFilesTest, RefusesShotPointNumbersNoSurveyHasNamingTheRecord)
{
    // Beyond 1e9 the stepping of shot points stands still (1e17 + 1 is 1e17).
    struct Case {
        std::string number;
        std::string error;
    };
    // The faulty number stands in the third record, so the message has to say 3. For
    // 1000000000.0000001 the nearest double lies about 1.2e-7 above the bound, so the comparison
    // refuses it; printed with fewer digits it would read as 1000000000, the bound itself.
    const Case cases[] = {{"1e17", "shot point 1e+17 is outside -1000000000 to 1000000000"},
                          {"-1e308", "shot point -1e+308 is outside -1000000000 to 1000000000"},
                          {"1000000001", "shot point 1000000001 is outside -1000000000 to 1000000000"},
                          // As written, not rounded onto the bound it passes.
                          {"1000000000.0000001",
                           "shot point 1000000000.0000001 is outside -1000000000 to 1000000000"},
                          {"-1000000000.0000001",
                           "shot point -1000000000.0000001 is outside -1000000000 to 1000000000"}};
    for (const Case& c : cases) {
        CoordsFiles files(model);
        EXPECT_FALSE(ReadLines(files, "1000,,0,0\n1000,,0,100\n1001," + c.number + ",100,0\n1001,,100,100\n"));
        const std::string path = model.project.geometry.linefile_parms.data_file_path;
        EXPECT_EQ(files.GetErrors(), App::StringList{"Record 3 of " + path + ": " + c.error}) << c.number;
    }
    // The limits themselves are numbers a survey may have.
    CoordsFiles files(model);
    // Both bounds are accepted, and a number may be written with an exponent.
    EXPECT_TRUE(ReadLines(files, "1000,-1e9,0,0\n1000,,0,100\n1001,1000000000,100,0\n1001,,100,100\n"))
        << files.GetErrorText();
}

// A dogleg is the turn between two legs, taken the short way round: 10 to 120 is 110 degrees and
// warns, while 350 to 70 differs by 280 as plain numbers but turns by 80. These are warnings, so
// the read succeeds in each case.
TEST_F(CoordsFilesTest, WarnsAboutDoglegsAndShortLegs)
{
    struct Case {
        std::vector<double> headings;
        double length;
        App::StringList warnings;
    };
    const Case cases[] = {
        {{10.0, 120.0}, 100.0, {"Warning: Line 7 waypoint 2 dogleg angle > 90\u00B0"}},
        {{179.0, 181.0}, 100.0, {}},
        {{350.0, 70.0}, 100.0, {}},  // a turn of 80 degrees across north
        {{350.0, 250.0}, 100.0, {"Warning: Line 7 waypoint 2 dogleg angle > 90\u00B0"}},
        {{0.0, 0.0}, 5.0, {"Warning: Line 7 leg 2 < 10 grid units long"}},
        {{0.0}, 5.0, {}},  // a short first leg is not measured
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headings.back());
        CoordsFiles files(model);
        // The name L7 shows up as 7 in the warnings: they give the line's number, not its name.
        ASSERT_TRUE(ReadLines(files, LineAlongHeadings("L7", c.headings, c.length)));
        EXPECT_EQ(files.GetWarnings(), c.warnings);
    }
}

TEST_F(CoordsFilesTest, ReportsAMissingLineFileOrNoLines)
{
    // Nothing has set linefile_parms yet, so there is no path to open.
    CoordsFiles files(model);
    EXPECT_FALSE(files.ReadLineFile());
    EXPECT_EQ(files.GetErrors(), App::StringList{"Line file not set, line data will not be read"});

    // Lines of blanks hold no record.
    CoordsFiles empty(model);
    EXPECT_FALSE(ReadLines(empty, "\n   \n"));
    EXPECT_EQ(empty.GetErrors(), App::StringList{"No line data"});
    EXPECT_TRUE(empty.GetWarnings().empty());

    // A line that holds no waypoint is no record to leave out: the file is refused.
    CoordsFiles header(model);
    // The npxy format has four fields and this text fills only the first. Easting, the first
    // coordinate that is missing, is the field named.
    EXPECT_FALSE(ReadLines(header, "header only\n"));
    const std::string& path = model.project.geometry.linefile_parms.data_file_path;
    EXPECT_EQ(header.GetErrors(), App::StringList{"Record 1 of " + path +
                                                  ": easting is missing: the record gives 1 of the format's 4 fields"});
}

TEST_F(CoordsFilesTest, WritesLinesAndPolygonsReadBackByTheReader)
{
    CoordsFiles files(model);
    ASSERT_TRUE(ReadLines(files, "A,,0,0\nA,,0,100.5\nA,,50,200\nB,,100,0\nB,,100,100\n"));
    // The nxy format leaves out the shot point. Parms creates an empty out.csv, which
    // WriteLineFile then overwrites.
    ExdatParms out = Parms(ExdatType::Lines, "nxy", "out.csv", "");
    ASSERT_TRUE(files.WriteLineFile(out));
    // Coordinates are written with six decimals and records end in CR LF. The first record takes
    // 21 characters and the next 12 reach the start of 100.5, which makes 33.
    EXPECT_EQ(TestSupport::ReadFile(out.data_file_path).substr(0, 33), "A,0.000000,0.000000\r\nA,0.000000,1");
    CoordsFiles again(model);
    // The reader goes by the project's parameters, so it has to be pointed at the written file;
    // otherwise it would read lines.csv again.
    model.project.geometry.linefile_parms = out;
    ASSERT_TRUE(again.ReadLineFile());
    ASSERT_EQ(model.sailLines.size(), 2u);
    EXPECT_EQ(model.sailLines[0].segments.size(), 2u);
    EXPECT_EQ(model.sailLines[0].segments[1].E2, 50.0);

    PreplotPolygon polygon;
    polygon.nodes = {poly_node_struct::Make(0, 0), poly_node_struct::Make(100, 0), poly_node_struct::Make(100, 100)};
    // An offset of 10 on bearing 90 moves the nodes east by 10. The file has to hold the nodes
    // without it, or reading the file and applying the offset again would shift them by 20.
    // Writing therefore takes the offset off and puts it back.
    polygon.offset_range = 10.0;
    polygon.offset_bearing = 90.0;
    polygon.ApplyOffset();
    // A fixed-width format with ten columns for each coordinate, so delimited has to be off.
    ExdatParms polygonFile = Parms(ExdatType::Coords, "xxxxxxxxxx yyyyyyyyyy", "poly.txt", "");
    polygonFile.delimited = false;
    ASSERT_TRUE(files.WritePolygonFile(polygonFile, polygon));
    EXPECT_NEAR(polygon.nodes[0].E, 10.0, 1e-9);  // the offset is back on
    EXPECT_TRUE(polygon.offset_applied);
    PreplotPolygon read;
    ASSERT_TRUE(files.ReadPolygonFile(polygonFile, read));
    ASSERT_EQ(read.GetNodeCount(), 3);
    EXPECT_NEAR(read.nodes[0].E, 0.0, 1e-9);  // written without the offset
    EXPECT_NEAR(read.nodes[2].N, 100.0, 1e-9);
}

TEST_F(CoordsFilesTest, ReadsNodeFiles)
{
    CoordsFiles files(model);
    // The last node repeats the first, but a node file is a list and no ring: all three nodes are
    // kept and the repetition only gives a warning.
    model.project.obn.nodefile_parms = Parms(ExdatType::Coords, "xy", "nodes.csv", "1,2\n3,4\n1,2\n");
    ASSERT_TRUE(files.ReadNodeFile());
    EXPECT_EQ(model.obnNodes.size(), 3u);
    EXPECT_EQ(files.GetWarnings(), App::StringList{"Polygon contains duplicate nodes."});

    CoordsFiles none(model);
    // Overwrites the same file with blank lines, which hold no node.
    model.project.obn.nodefile_parms = Parms(ExdatType::Coords, "xy", "nodes.csv", "  \n\n");
    EXPECT_FALSE(none.ReadNodeFile());
    EXPECT_EQ(none.GetErrors(), App::StringList{"No nodes defined"});
}

// Runs three readers against the same two rules: at least 3 nodes, and none more than 1000 km from
// its nearest neighbour. Record numbers count blank lines too, so a single node after an empty
// first line is record 2.
TEST_F(CoordsFilesTest, SurveyInputTooShortOrFarFromTheOthersIsRefusedNamingTheFileRecordAndCount)
{
    enum class Input { Polygon, Nodes, SourcePolygon };
    struct Case {
        Input input;
        std::string text;
        std::string message;  // "{path}" stands for the file's path
    };
    const std::string far = " lies far from the others";
    // For node 492000 0 the nearest other node is about 5731000 away, hence 5731 km. In the
    // polygon whose first record is the far one, the closing record repeats it at distance 0; that
    // copy must not count as a near neighbour.
    const Case cases[] = {
        {Input::Nodes, "491000,5731000\n491000,5731300\n",
         "File: {path}\n2 nodes (records 1 and 2), fewer than the 3 a node boundary is drawn through"},
        {Input::Nodes, "\n491000,5731000\n",
         "File: {path}\n1 node (record 2), fewer than the 3 a node boundary is drawn through"},
        {Input::SourcePolygon, "500000,6000000\n500100,6000000\n",
         "File: {path}\n2 nodes (records 1 and 2), fewer than the 3 a source polygon needs"},
        // A ring closed by its first node repeated: two nodes.
        {Input::SourcePolygon, "500000,6000000\n500100,6000000\n500000,6000000\n",
         "File: {path}\n2 nodes (records 1 and 2), fewer than the 3 a source polygon needs"},
        {Input::SourcePolygon, "500000,6000000\n",
         "File: {path}\n1 node (record 1), fewer than the 3 a source polygon needs"},
        // A northing of 0 among northings of 5730000: a survey thousands of kilometres long.
        {Input::Nodes, "491000,5731000\n491000,5731300\n492000,0\n491300,5731300\n",
         "Record 3 of {path}: node 492000 0 lies 5731 km from the nearest other node, more than 1000 km: a node" +
             far},
        {Input::Polygon, "490000,5730000\n492000,5730000\n492000,0\n490000,5732000\n",
         "Record 3 of {path}: node 492000 0 lies 5730 km from the nearest other node, more than 1000 km: a node" +
             far},
        {Input::Polygon, "492000,0\n490000,5730000\n492000,5730000\n490000,5732000\n492000,0\n",
         "Record 1 of {path}: node 492000 0 lies 5730 km from the nearest other node, more than 1000 km: a node" +
             far},
        {Input::SourcePolygon, "500000,6000000\n\n500100,0\n500100,6000100\n",
         "Record 3 of {path}: node 500100 0 lies 6000 km from the nearest other node, more than 1000 km: a node" +
             far},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CoordsFiles files(model);
        std::string path;
        // Starts as true, so the check below fails unless a reader was run and refused the file.
        bool read = true;
        PreplotPolygon polygon;
        switch (c.input) {
        case Input::Polygon: {
            const ExdatParms parms = Parms(ExdatType::Coords, "xy", "polygon.csv", c.text);
            path = parms.data_file_path;
            read = files.ReadPolygonFile(parms, polygon);
            EXPECT_TRUE(polygon.IsEmpty());
            break;
        }
        case Input::Nodes:
            model.project.obn.nodefile_parms = Parms(ExdatType::Coords, "xy", "nodes.csv", c.text);
            path = model.project.obn.nodefile_parms.data_file_path;
            model.obnNodes = {poly_node_struct::Make(1, 1)};
            read = files.ReadNodeFile();
            break;
        case Input::SourcePolygon:
            // The source polygon reader takes its path from the project and fills the model's
            // surveyPolygon, unlike ReadPolygonFile, which gets both as arguments.
            path = model.project.obn.poly_file = Write("source.txt", c.text);
            read = files.ReadSourcePolygonFile();
            EXPECT_TRUE(model.surveyPolygon.IsEmpty());
            break;
        }
        EXPECT_FALSE(read);
        // The path is known only once the file is written, so it is put into the expected message
        // here.
        EXPECT_EQ(files.GetErrors(), App::StringList{Utils::ReplaceAll(c.message, "{path}", path)});
    }
}

TEST_F(CoordsFilesTest, ReadsAndWritesTheSourcePolygonFile)
{
    // The blank after the comma is allowed and not part of the number.
    model.project.obn.poly_file = Write("source.txt", "500000.125, 6000000\n500100,6000000\n500100,6000100\n");
    CoordsFiles files(model);
    ASSERT_TRUE(files.ReadSourcePolygonFile());
    ASSERT_EQ(model.surveyPolygon.GetNodeCount(), 3);
    EXPECT_EQ(model.surveyPolygon.nodes[0].E, 500000.125);

    model.project.obn.poly_file = PathOf("written.txt");
    ASSERT_TRUE(files.WriteSurveyPolygonFile());
    // Each coordinate is written with three decimals, padded to 11 characters, and records end in
    // CR LF. The read that follows shows that the reader takes the leading blank and the line
    // ends.
    EXPECT_EQ(TestSupport::ReadFile(model.project.obn.poly_file),
              " 500000.125,6000000.000\r\n 500100.000,6000000.000\r\n 500100.000,6000100.000\r\n");
    ASSERT_TRUE(files.ReadSourcePolygonFile());
    EXPECT_EQ(model.surveyPolygon.GetNodeCount(), 3);

    // Writing does not create a missing folder, and the error carries the system's own reason.
    model.project.obn.poly_file = PathOf("no-folder/written.txt");
    EXPECT_FALSE(files.WriteSurveyPolygonFile());
    EXPECT_EQ(files.GetErrors(), App::StringList{"Cannot write file: " + model.project.obn.poly_file + ": No such file or directory"});
}

// A moved node stays an edit until a file holds it: a write that fails leaves it
// offered for saving, one that succeeds makes the written nodes the unedited ones.
TEST_F(CoordsFilesTest, WrittenNodesBecomeTheUneditedPolygonOnlyOnceTheFileHoldsThem)
{
    // Both writers have to keep the same rule. The polygon is the model's own surveyPolygon,
    // because WriteSurveyPolygonFile takes no polygon, and it is set up anew in each round.
    for (const bool sourcePolygon : {true, false}) {
        SCOPED_TRACE(sourcePolygon ? "source polygon file" : "polygon file");
        PreplotPolygon& polygon = model.surveyPolygon;
        polygon.nodes = {poly_node_struct::Make(0, 0), poly_node_struct::Make(100, 0), poly_node_struct::Make(100, 100)};
        // file_nodes holds the nodes as the file has them. Moving node 1 from 100 to 110 in nodes
        // alone is what makes HasEditedNodes true.
        polygon.file_nodes = polygon.nodes;
        polygon.nodes[1].E += 10.0;
        ASSERT_TRUE(polygon.HasEditedNodes());
        const auto write = [&](const std::string& path) {
            CoordsFiles files(model);
            model.project.obn.poly_file = path;
            // The file written here only serves to fill the parameters; the path under test
            // replaces it on the next line.
            ExdatParms parms = Parms(ExdatType::Coords, "xy", "unused.csv", "");
            parms.data_file_path = path;
            return sourcePolygon ? files.WriteSurveyPolygonFile() : files.WritePolygonFile(parms, polygon);
        };
        // After the failed write file_nodes must still hold 100, so that the move to 110 is not
        // lost as an unsaved edit.
        EXPECT_FALSE(write(PathOf("no-folder/polygon.csv")));
        EXPECT_TRUE(polygon.HasEditedNodes());
        EXPECT_DOUBLE_EQ(polygon.file_nodes[1].E, 100.0);

        ASSERT_TRUE(write(PathOf("polygon.csv")));
        EXPECT_FALSE(polygon.HasEditedNodes());
        EXPECT_DOUBLE_EQ(polygon.file_nodes[1].E, 110.0);
    }
}

TEST_F(CoordsFilesTest, LeavesNoPartlyReadSourcePolygon)
{
    // A record without its northing, as the survey polygon file's is told: its
    // number and the field; a line of blanks is no record.
    const std::string noNorthing = "northing is missing: the record gives 1 of the format's 2 fields";
    // A semicolon separates nothing, so the first text counts as one field. Missing fields are
    // reported before a field is read as a number. Blanks after the comma do make a field, but no
    // number, and columns count from 1: the tab follows the 11 characters of 500100,6000.
    const std::pair<std::string, std::string> records[] = {
        {"500100;6000000", noNorthing},
        {"500100,", noNorthing},
        {"500100", noNorthing},
        {" 500100.000,", noNorthing},
        {"500100,   ", "northing \"   \" is not a number"},
        {"500100,6000\t000", "northing holds a tab at column 12"},
    };
    for (const auto& [record, message] : records) {
        SCOPED_TRACE(record);
        model.project.obn.poly_file = Write("source.txt", "500000,6000000\n" + record + "\n500100,6000100\n");
        // A node from before the read. After the refusal neither this one nor the good first
        // record may be left in the polygon.
        model.surveyPolygon.nodes = {poly_node_struct::Make(1, 1)};
        CoordsFiles files(model);
        EXPECT_FALSE(files.ReadSourcePolygonFile());
        EXPECT_EQ(files.GetErrors(), App::StringList{"Record 2 of " + model.project.obn.poly_file + ": " + message});
        EXPECT_TRUE(model.surveyPolygon.IsEmpty());
    }
    // An empty line, blanks, or blanks with a tab are skipped, so the node after them takes index
    // 1.
    for (const std::string blank : {"", "   ", " \t "}) {
        SCOPED_TRACE("a line \"" + blank + "\"");
        model.project.obn.poly_file =
            Write("source.txt", "500000,6000000\n" + blank + "\n500100,6000000\n500100,6000100\n");
        CoordsFiles files(model);
        ASSERT_TRUE(files.ReadSourcePolygonFile()) << files.GetErrorText();
        ASSERT_EQ(model.surveyPolygon.GetNodeCount(), 3);
        EXPECT_EQ(model.surveyPolygon.nodes[1].E, 500100.0);
    }

    // A number read whole or refused, never read as 0 or as its leading digits.
    for (const std::string text : {"abc", "492000m", "nan", "inf", "1e400"}) {
        SCOPED_TRACE(text);
        model.project.obn.poly_file = Write("source.txt", "500000,6000000\n500100," + text + "\n500100,6000100\n");
        model.surveyPolygon.nodes = {poly_node_struct::Make(1, 1)};
        CoordsFiles numbers(model);
        EXPECT_FALSE(numbers.ReadSourcePolygonFile());
        // Text after the digits, names of non-finite values and a number too large for a double
        // are all refused, and the message quotes the text as written.
        EXPECT_EQ(numbers.GetErrors(), App::StringList{"Record 2 of " + model.project.obn.poly_file + ": northing \"" +
                                                       text + "\" is not a number"});
        EXPECT_TRUE(model.surveyPolygon.IsEmpty());
    }
    // A byte-order mark is skipped; a device is never read.
    model.project.obn.poly_file = Write("source.txt", "\xEF\xBB\xBF" "500000,6000000\n500100,6000000\n500100,6000100\n");
    // The literal above is split after the mark because a hex escape takes in the hex digits that
    // follow it, so the 5 of 500000 would become part of the last escape.
    CoordsFiles marked(model);
    ASSERT_TRUE(marked.ReadSourcePolygonFile()) << marked.GetErrorText();
    EXPECT_EQ(model.surveyPolygon.nodes[0].E, 500000.0);
    // This device delivers zero bytes without end, so reading it to its end would never finish. It
    // has to be refused by its kind before a read.
    model.project.obn.poly_file = "/dev/zero";
    CoordsFiles device(model);
    EXPECT_FALSE(device.ReadSourcePolygonFile());
    EXPECT_EQ(device.GetErrors(), App::StringList{"/dev/zero: not a regular file"});

    model.project.obn.poly_file = PathOf("missing.txt");
    CoordsFiles missing(model);
    EXPECT_FALSE(missing.ReadSourcePolygonFile());
    EXPECT_EQ(missing.GetErrors(), App::StringList{"Unable to read file: " + model.project.obn.poly_file});
}

// A return of false means that the reference was changed, with the message for the user, while
// true means that it can stay as it is. Only the parameters are rewritten: no polygon file is
// created for this test, and the call needs none.
TEST_F(CoordsFilesTest, ConvertsGraphicsPolygonFileReferencesToCSV)
{
    CoordsFiles files(model);
    ExdatParms parms;
    parms.data_file_path = "/data/survey/polygon.shp";
    parms.format = "xy";
    std::string message;
    EXPECT_FALSE(files.ConvertPolygonFileToCSV(parms, message));
    EXPECT_EQ(parms.data_file_path, "/data/survey/polygon.csv");
    // The CSV format has a name field in front of the coordinates, so the format changes along
    // with the path.
    EXPECT_EQ(parms.format, "nxy");
    EXPECT_TRUE(parms.delimited);
    EXPECT_EQ(parms.delimiter, ",");
    EXPECT_EQ(message, "The file:\n\n /data/survey/polygon.shp\n\nwill be changed to CSV format. The original file "
                       "will not be changed");

    // The folder part is kept as given: a relative path stays relative.
    ExdatParms relative;
    relative.data_file_path = "Input/polygon.dxf";
    EXPECT_FALSE(files.ConvertPolygonFileToCSV(relative, message));
    EXPECT_EQ(relative.data_file_path, "Input/polygon.csv");

    for (const char* path : {"/data/survey/polygon.txt", "/data/survey/polygon.csv"}) {
        ExdatParms text;
        text.data_file_path = path;
        text.format = "xy";
        message.clear();
        EXPECT_TRUE(files.ConvertPolygonFileToCSV(text, message));
        EXPECT_EQ(text.data_file_path, path);
        EXPECT_EQ(text.format, "xy");
        EXPECT_TRUE(message.empty());
    }
}

}  // namespace

namespace {

// Relative paths count from the folder of the project file, not from the working directory. The
// path is resolved for the access alone: the parameters and the project keep the relative form.
TEST_F(CoordsFilesTest, RelativePathsAreReadAndWrittenInTheProjectFolder)
{
    std::filesystem::create_directories(folder / "Input");
    // The project file itself is never written here; its path only supplies the folder.
    model.project.path = PathOf("survey.kvprj");
    Write("Input/poly.csv", "0,0\n100,0\n100,100\n");
    ExdatParms parms = Parms(ExdatType::Coords, "xy", "unused.csv", "");
    parms.data_file_path = "Input/poly.csv";
    CoordsFiles files(model);
    PreplotPolygon polygon;
    ASSERT_TRUE(files.ReadPolygonFile(parms, polygon)) << files.GetErrorText();
    EXPECT_EQ(polygon.GetNodeCount(), 3);
    EXPECT_EQ(parms.data_file_path, "Input/poly.csv");

    parms.data_file_path = "Input/copy.csv";
    ASSERT_TRUE(files.WritePolygonFile(parms, polygon)) << files.GetErrorText();
    // Looking inside the test folder proves where the copy went, which the return value alone
    // would not.
    EXPECT_TRUE(std::filesystem::exists(folder / "Input" / "copy.csv"));

    model.project.obn.poly_file = "Input/source.txt";
    // WriteSurveyPolygonFile writes the model's polygon, so the nodes just read are handed over
    // first.
    model.surveyPolygon = polygon;
    ASSERT_TRUE(files.WriteSurveyPolygonFile());
    ASSERT_TRUE(files.ReadSourcePolygonFile());
    EXPECT_TRUE(std::filesystem::exists(folder / "Input" / "source.txt"));
    EXPECT_EQ(model.project.obn.poly_file, "Input/source.txt");
}

}  // namespace
