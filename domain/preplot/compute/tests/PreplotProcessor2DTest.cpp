/*
 * Runs the 2D preplot processor on small line files and checks the legs, shot point numbers, names
 * and lengths it leaves in the processing data. A test changes the project settings, writes its
 * line file and exclusions with SetInputs, and then calls Run, or Prepare when it has to reach the
 * processor or the lines before the run. Settings and inputs must be in place before Prepare,
 * because that is where the project is read. Results are read back through Lines(), which looks
 * into the data of the latest Prepare. Coordinates are given relative to one origin, so the
 * expected numbers can be worked out by hand.
 */
#include "app/AppTypes.h"
#include "app/Logger.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor.h"
#include "domain/preplot/compute/PreplotProcessor2D.h"
#include "domain/preplot/compute/tests/ProcessingFixture.h"
#include "domain/project/data/tests/ProjectFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Domain::PreplotLine;
using Domain::PreplotLineSegment;

// 500000 is the false easting of a UTM central meridian, so a line running due north from here
// keeps the scale factor 0.9996 along its whole length.
constexpr double E0 = 500000.0;
constexpr double N0 = 5600000.0;

// One waypoint of a line file, as "name,sp,E,N" relative to (E0, N0).
std::string Waypoint(const std::string& name, double dE, double dN)
{
    std::ostringstream text;
    // The default of 6 digits would write 5601015 as 5.60102e+06. The snapping test needs even
    // 5601000.0000005 to survive, which takes 14 digits.
    text.precision(16);
    // The shot point field between the two commas stays empty, so the line has no number of its
    // own and starts at the project's first number.
    text << name << ",," << E0 + dE << "," << N0 + dN << "\n";
    return text.str();
}

// A straight line from (dE, dN) along the heading (degrees) over the length.
std::string StraightLine(const std::string& name, double dE, double dN, double heading, double length)
{
    // Headings count clockwise from north, hence sine for E and cosine for N.
    const double a = heading * App::DegToRad;
    return Waypoint(name, dE, dN) + Waypoint(name, dE + length * std::sin(a), dN + length * std::cos(a));
}

// A 2D project in UTM 31N: shot points every 25 grid units from 1001, numbered by 1.
class Processor2DTest : public ProjectFixture::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MakeWorkingStore();
        if (IsSkipped() || HasFatalFailure())
            return;
        project.general.survey_type = Domain::SurveyType::TwoD;
        project.shot_points.interval = 25.0;
        project.shot_points.first_num = 1001.0;
        project.shot_points.inc = 1.0;
        project.shot_points.ndp = 0;
        project.shot_points.distance_mode = Domain::DistanceMode::Grid;
    }

    // The line file's waypoints and, optionally, exclusion polygons (relative to (E0, N0)).
    void SetInputs(const std::string& lineFile, const std::vector<ProjectFixture::Points>& exclusions = {})
    {
        Domain::ExdatParms parms;
        parms.Type = Domain::ExdatType::Lines;
        parms.format = "npxy";
        parms.delimited = true;
        parms.delimiter = ",";
        parms.data_file_path = Write("lines.csv", lineFile);
        project.geometry.linefile_parms = parms;
        // Tests call SetInputs once per case on the same project, so exclusions from the case
        // before must not stay.
        project.geometry.excl_polyfile_parms.clear();
        for (std::size_t i = 0; i < exclusions.size(); ++i) {
            ProjectFixture::Points points;
            for (const auto& [dE, dN] : exclusions[i])
                points.emplace_back(E0 + dE, N0 + dN);
            project.geometry.excl_polyfile_parms.push_back(
                PolygonFile("exclusion" + std::to_string(i) + ".csv", points));
        }
    }

    // The processing data read as a run reads it, and the factory's processor on it.
    Domain::PreplotProcessor& Prepare()
    {
        // Reads the project afresh and replaces the data of the previous case, so references taken
        // from Lines() before this call are no longer valid.
        data = ProcessingFixture::PrepareData(project, folder.string());
        EXPECT_FALSE(data->HasErrors()) << data->GetErrorText();
        processor = Domain::CreatePreplotProcessor(*data, &logger);
        // The factory chooses the class from the data; this makes sure that a 2D survey gets the
        // 2D processor and that the tests exercise the intended one.
        EXPECT_NE(dynamic_cast<Domain::PreplotProcessor2D*>(processor.get()), nullptr);
        return *processor;
    }
    bool Run()
    {
        // For runs that should succeed: any processor error fails the test here. Tests that expect
        // an error call Prepare and run the processor themselves.
        const bool result = Prepare().Run();
        EXPECT_FALSE(processor->HasErrors()) << processor->GetErrorText();
        return result;
    }
    std::vector<PreplotLine>& Lines() { return data->lines[Domain::SailLines]; }

    std::unique_ptr<Domain::PreplotData> data;
    // Declared after the data it was made from, so it is destroyed first when the test ends.
    std::unique_ptr<Domain::PreplotProcessor> processor;
    Logger logger{false};
};

TEST_F(Processor2DTest, SnapsEachLegToAWholeNumberOfIntervals)
{
    if (IsSkipped())
        return;
    struct Case {
        double length;
        double snapped;
        int numSP;
        double lsp;
    };
    const Case cases[] = {
        {1000.0, 1000.0, 41, 1041},         // exactly 40 intervals: kept
        {1000.0000005, 1000.0000005, 41, 1041},  // within the tolerance: kept
        {1010.0, 1000.0, 41, 1041},         // shortened
        {1012.5, 1000.0, 41, 1041},         // exactly half an interval shortens
        {1012.6, 1025.0, 42, 1042},         // more than half lengthens
        {1015.0, 1025.0, 42, 1042},
    };
    // The length is divided by 25 and rounded, with a half going down: 1010 is 40.4 intervals and
    // becomes 40, 1012.5 is 40.5 and also becomes 40, 1012.6 is 40.504 and becomes 41, so 1025
    // long with 42 shot points ending at 1042.
    for (const Case& c : cases) {
        SetInputs(StraightLine("1001", 0, 0, 0, c.length));
        ASSERT_TRUE(Run()) << c.length;
        ASSERT_EQ(Lines().size(), 1u);
        const PreplotLineSegment& segment = Lines()[0].segments[0];
        EXPECT_EQ(segment.fsp, 1001) << c.length;
        EXPECT_EQ(segment.num_sp, c.numSP) << c.length;
        EXPECT_EQ(segment.lsp, c.lsp) << c.length;
        // The tolerance is tighter than the 5e-7 by which the second case exceeds 1000, so a leg
        // that was snapped when it should be kept would fail.
        EXPECT_NEAR(segment.grid_len, c.snapped, 1e-7) << c.length;
        EXPECT_NEAR(segment.N2, N0 + c.snapped, 1e-7) << c.length;
        EXPECT_NEAR(segment.E2, E0, 1e-7) << c.length;
        EXPECT_EQ(segment.fspE, segment.E1);
        EXPECT_EQ(segment.fspN, segment.N1);
        EXPECT_GT(segment.ellip_len, 0.0);
        EXPECT_NEAR(data->sailLineTotalGridLength, c.snapped, 1e-7);
    }
}

TEST_F(Processor2DTest, NextLegStartsAtTheMovedWaypointWithThePreviousLastSP)
{
    if (IsSkipped())
        return;
    // The first leg of 1015 is 40.6 intervals and grows to 41, which moves the corner from 1015 to
    // 1025 north. The second leg then runs from (0, 1025) to (500, 1015).
    SetInputs(Waypoint("1001", 0, 0) + Waypoint("1001", 0, 1015) + Waypoint("1001", 500, 1015));
    ASSERT_TRUE(Run());
    const std::vector<PreplotLineSegment>& segments = Lines().at(0).segments;
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_NEAR(segments[0].N2, N0 + 1025, 1e-7);
    EXPECT_EQ(segments[0].lsp, 1042);
    EXPECT_EQ(segments[1].E1, segments[0].E2);
    EXPECT_EQ(segments[1].N1, segments[0].N2);
    // The shot point at the corner belongs to both legs: it ends the first and starts the second
    // under the same number, 1042.
    EXPECT_EQ(segments[1].fsp, 1042);
    // 500.1 from the moved waypoint towards the third one: 20 intervals.
    EXPECT_EQ(segments[1].num_sp, 21);
    // 20 intervals on from 1042; the count of 21 above includes the shared corner.
    EXPECT_EQ(segments[1].lsp, 1062);
    EXPECT_NEAR(segments[1].grid_len, 500.0, 1e-7);
    EXPECT_GE(segments[1].grid_az, 0.0);
}

TEST_F(Processor2DTest, EllipsoidModeSnapsTheEllipsoidalLength)
{
    if (IsSkipped())
        return;
    project.shot_points.distance_mode = Domain::DistanceMode::Ellipsoid;
    // At the central meridian a grid unit is 1/0.9996 m on the ellipsoid.
    SetInputs(StraightLine("1001", 0, 0, 0, 1010.0));
    // 1010 grid units are about 1010.4 m on the ellipsoid, or 40.4 intervals, so the leg is cut to
    // 1000 m, which is 999.6 grid units.
    ASSERT_TRUE(Run());
    const PreplotLineSegment& segment = Lines().at(0).segments.at(0);
    EXPECT_NEAR(segment.ellip_len, 1000.0, 1e-6);
    EXPECT_EQ(segment.num_sp, 41);
    EXPECT_NEAR(segment.grid_len, 1000.0 * 0.9996, 0.01);
    EXPECT_NEAR(segment.E2, E0, 0.01);
}

TEST_F(Processor2DTest, LineWithoutNumberGetsItsPositionPlusOne)
{
    if (IsSkipped())
        return;
    // "North" holds no number and is second in the file, so it gets 2, whatever number the line
    // before it has.
    SetInputs(StraightLine("1007", 0, 0, 0, 500) + StraightLine("North", 100, 0, 0, 500));
    ASSERT_TRUE(Run());
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].num, 1007);
    EXPECT_EQ(Lines()[1].num, 2);
    EXPECT_EQ(Lines()[1].name, "North");
}

TEST_F(Processor2DTest, LineWithoutAFirstSPOfItsOwnStartsAtTheFirstNumberAmongLinesWithTheirs)
{
    if (IsSkipped())
        return;
    // Line 2001 carries SP 500 at both waypoints; 2002 carries none and crosses
    // the box, so its second piece continues from its first.
    const ProjectFixture::Points box = {{350, 490}, {450, 490}, {450, 610}, {350, 610}};
    std::ostringstream lineFile;
    lineFile.precision(16);
    lineFile << "2001,500," << E0 << "," << N0 << "\n2001,500," << E0 << "," << N0 + 1000 << "\n";
    SetInputs(lineFile.str() + StraightLine("2002", 400, 0, 0, 1000), {box});
    ASSERT_TRUE(Run());
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[0].name, "2001");
    EXPECT_EQ(Lines()[0].GetFirstSP(), 500);
    EXPECT_EQ(Lines()[1].name, "2002");
    EXPECT_EQ(Lines()[1].GetFirstSP(), 1001);
    EXPECT_EQ(Lines()[2].name, "2002B");
    // The box spans 490 to 610 north. The first shot point past it is 25 intervals along, at 625,
    // so the second piece starts at 1001 + 25 and not at 1001 again.
    EXPECT_EQ(Lines()[2].GetFirstSP(), 1026);
}

TEST_F(Processor2DTest, EveryLineTotalsTheLengthsOfItsSegments)
{
    if (IsSkipped())
        return;
    SetInputs(Waypoint("1001", 0, 0) + Waypoint("1001", 0, 1015) + Waypoint("1001", 500, 1015) +
              StraightLine("1002", 100, 0, 0, 500));
    ASSERT_TRUE(Run());
    ASSERT_EQ(Lines().size(), 2u);
    for (const PreplotLine& line : Lines()) {
        double grid = 0.0;
        double ellipsoidal = 0.0;
        for (const PreplotLineSegment& segment : line.segments) {
            grid += segment.grid_len;
            ellipsoidal += segment.ellip_len;
        }
        // Without this, totals that were never filled in could match segment lengths of zero.
        EXPECT_GT(line.total_grid_len, 0.0) << line.name;
        EXPECT_DOUBLE_EQ(line.total_grid_len, grid) << line.name;
        EXPECT_DOUBLE_EQ(line.total_ellip_len, ellipsoidal) << line.name;
    }
    // The moved corner counts: 1025 for the first leg and 500 for the second, not the 1015 and 500
    // of the line file.
    EXPECT_NEAR(Lines()[0].total_grid_len, 1525.0, 1e-7);
}

TEST_F(Processor2DTest, AlignmentReversesLinesHeadingTheOtherWayAndRenumbersThem)
{
    if (IsSkipped())
        return;
    project.shot_points.align_sps = true;
    // The second line runs south, from 1000 north down to the start of the first.
    SetInputs(StraightLine("1001", 0, 0, 0, 1000) + StraightLine("1002", 100, 1000, 181, 1000));
    ASSERT_TRUE(Run());
    ASSERT_EQ(Lines().size(), 2u);
    const PreplotLineSegment& reversed = Lines()[1].segments.at(0);
    // Heading 181 over 1000 ends 1000 * cos(1 degree) = 999.85 further south, so the reversed line
    // starts about 0.15 north of N0. That is far less than half an interval, so it still starts at
    // 1001.
    EXPECT_NEAR(reversed.N1, N0, 1.0);
    EXPECT_NEAR(reversed.N2, N0 + 1000, 1e-7);
    EXPECT_EQ(reversed.fspE, reversed.E1);
    EXPECT_EQ(reversed.fspN, reversed.N1);
    EXPECT_NEAR(reversed.grid_az * 180 / M_PI, 1.0, 1e-6);
    EXPECT_EQ(reversed.fsp, 1001);
    EXPECT_EQ(reversed.lsp, 1041);
}

TEST_F(Processor2DTest, AlignmentOffsetsParallelLinesByWholeIntervals)
{
    if (IsSkipped())
        return;
    project.shot_points.align_sps = true;
    struct Case {
        const char* what;
        double heading1;
        double heading2;
        double inc;
        double secondFSP;
    };
    // The second line starts 3.4 intervals further along the group direction.
    const Case cases[] = {
        {"parallel", 0.0, 0.0, 1.0, 1004.0},
        {"numbers stepping by 2", 0.0, 0.0, 2.0, 1007.0},
        {"across north: 359 and 1 degrees", 359.0, 1.0, 1.0, 1004.0},
        {"different directions: own groups", 0.0, 20.0, 1.0, 1001.0},
    };
    for (const Case& c : cases) {
        project.shot_points.inc = c.inc;
        // The second line starts 85 north, and 85 / 25 = 3.4 rounds to 3 whole intervals. Its
        // first number is 1001 + 3 * 1 = 1004, or 1001 + 3 * 2 = 1007 when numbers step by 2. At
        // 20 degrees apart the lines are not aligned with each other and both start at 1001.
        SetInputs(StraightLine("1001", 0, 0, c.heading1, 1000) + StraightLine("1002", 200, 85, c.heading2, 1000));
        ASSERT_TRUE(Run()) << c.what;
        ASSERT_EQ(Lines().size(), 2u);
        EXPECT_EQ(Lines()[0].segments.at(0).fsp, 1001.0) << c.what;
        const PreplotLineSegment& second = Lines()[1].segments.at(0);
        EXPECT_EQ(second.fsp, c.secondFSP) << c.what;
        // Both lines stay 40 intervals long; the offset shifts the numbers and leaves the count
        // alone.
        EXPECT_EQ(second.lsp, c.secondFSP + 40 * c.inc) << c.what;
    }
}

TEST_F(Processor2DTest, LineCrossingAnExclusionBecomesLetteredPiecesAfterTheOtherLines)
{
    if (IsSkipped())
        return;
    // A box across the middle of the north-going lines, from 490 to 610 north.
    const ProjectFixture::Points box = {{-50, 490}, {250, 490}, {250, 610}, {-50, 610}};
    struct Case {
        std::string name;
        std::string secondName;
        int distanceMode;
        double scale;  // grid units per 25 m interval over 25
    };
    const Case cases[] = {{"1001", "1001B", Domain::DistanceMode::Grid, 1.0},
                          {"1001A", "1001B", Domain::DistanceMode::Grid, 1.0},
                          // Shot points 25 m apart on the ellipsoid: 24.99 grid units at the central meridian.
                          {"1001", "1001B", Domain::DistanceMode::Ellipsoid, 0.9996}};
    for (const Case& c : cases) {
        project.shot_points.distance_mode = c.distanceMode;
        SetInputs(StraightLine(c.name, 0, 0, 0, 1000) + StraightLine("1005", 400, 0, 0, 1000), {box});
        Domain::PreplotProcessor& processor = Prepare();
        // A name ending in a letter gives no number: numbered as an edited line would be.
        Lines()[0].num = 1001;
        ASSERT_TRUE(processor.Run()) << c.name << processor.GetErrorText();
        ASSERT_EQ(Lines().size(), 3u) << c.name;
        EXPECT_EQ(Lines()[0].name, "1005");
        EXPECT_EQ(Lines()[1].name, c.name);
        // The second piece takes the letter B after the bare number: "1001" gains it, and "1001A"
        // has its A replaced.
        EXPECT_EQ(Lines()[2].name, c.secondName);
        EXPECT_EQ(Lines()[2].num, 1001);
        // SPs at 475 and 625 north are the last before and the first after the box.
        const PreplotLineSegment& first = Lines()[1].segments.at(0);
        const PreplotLineSegment& second = Lines()[2].segments.at(0);
        // Shot points lie 25 apart from 0, so the one at 475 is number 1001 + 19 = 1020 and the
        // one at 625 is 1001 + 25 = 1026. The five from 500 to 600 fall inside the box and are
        // dropped.
        EXPECT_EQ(first.fsp, 1001);
        EXPECT_EQ(first.lsp, 1020);
        EXPECT_EQ(first.num_sp, 20);
        EXPECT_NEAR(first.N2, N0 + 475 * c.scale, 0.01);
        EXPECT_EQ(second.fsp, 1026);
        EXPECT_NEAR(second.N1, N0 + 625 * c.scale, 0.01);
        EXPECT_EQ(second.fspN, second.N1);
        // The line's last SP belongs to the last piece.
        EXPECT_EQ(second.lsp, 1041);
        EXPECT_NEAR(second.N2, N0 + 1000 * c.scale, 0.01);
        EXPECT_EQ(second.num_sp, 16);
        EXPECT_GT(second.ellip_len, 0.0);
        EXPECT_NEAR(data->sailLineTotalGridLength, (1000 + 475 + 375) * c.scale, 0.01);
    }
}

TEST_F(Processor2DTest, LineInsideAnExclusionWithoutCrossingItStaysWhole)
{
    if (IsSkipped())
        return;
    // The line runs from 100 to 600 north in a box from 0 to 1000, so it meets no side of the box.
    // Cutting depends on crossings, and there are none.
    SetInputs(StraightLine("1001", 0, 100, 0, 500), {{{-50, 0}, {50, 0}, {50, 1000}, {-50, 1000}}});
    ASSERT_TRUE(Run());
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].name, "1001");
    EXPECT_EQ(Lines()[0].segments.at(0).num_sp, 21);
}

TEST_F(Processor2DTest, PieceRunsOnThroughAWaypointWithoutAGap)
{
    if (IsSkipped())
        return;
    // Two legs, north then east; the exclusion cuts the second leg only.
    SetInputs(Waypoint("1001", 0, 0) + Waypoint("1001", 0, 500) + Waypoint("1001", 1000, 500),
              {{{490, 400}, {610, 400}, {610, 600}, {490, 600}}});
    ASSERT_TRUE(Run());
    ASSERT_EQ(Lines().size(), 2u);
    // The first leg has 20 intervals, 1001 to 1021. On the second leg the box starts 490 along, so
    // the first piece ends at 475, number 1021 + 19 = 1040, and the next starts at 625, number
    // 1021 + 25 = 1046.
    const std::vector<PreplotLineSegment>& first = Lines()[0].segments;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].lsp, 1021);
    EXPECT_EQ(first[1].fsp, 1021);
    EXPECT_EQ(first[1].E1, first[0].E2);
    EXPECT_EQ(first[1].N1, first[0].N2);
    EXPECT_EQ(first[1].lsp, 1040);
    EXPECT_EQ(Lines()[1].name, "1001B");
    EXPECT_EQ(Lines()[1].segments.at(0).fsp, 1046);
    EXPECT_EQ(Lines()[1].segments.at(0).lsp, 1061);
}

TEST_F(Processor2DTest, AbortedRunIsNoSuccess)
{
    if (IsSkipped())
        return;
    SetInputs(StraightLine("1001", 0, 0, 0, 1000));
    Domain::PreplotProcessor& processor = Prepare();
    // Called before Run, so the run finds the request already there. It returns false but records
    // no error, which lets a caller tell an abort from a failure.
    processor.Abort();
    EXPECT_FALSE(processor.Run());
    EXPECT_FALSE(processor.HasErrors());
}

TEST_F(Processor2DTest, ShotPointSpacingThatCannotEndALegIsRefused)
{
    if (IsSkipped())
        return;
    struct Case {
        double interval;
        double inc;
        std::string error;
    };
    const Case cases[] = {{0.0, 1.0, "SP Interval must be a positive number"},
                          {-25.0, 1.0, "SP Interval must be a positive number"},
                          {25.0, 0.0, "SP Number Increment must not be 0"}};
    for (const Case& c : cases) {
        project.shot_points.interval = c.interval;
        project.shot_points.inc = c.inc;
        SetInputs(StraightLine("1001", 0, 0, 0, 1000));
        Domain::PreplotProcessor& processor = Prepare();
        EXPECT_FALSE(processor.Run());
        // Compares the whole list, so a second message beside the expected one would fail as well.
        EXPECT_EQ(processor.GetErrors(), App::StringList{c.error});
    }
}

TEST_F(Processor2DTest, SplittingAtAnExclusionEndsWhenTheIncrementCannotMoveTheNumber)
{
    if (IsSkipped())
        return;
    // From 2^53 on adding 1 gives the number itself, and 0.01 kept to one
    // decimal is no step at all: the walk to the exclusion once ran for ever.
    struct Case {
        double firstNumber, inc;
        int decimals;
        std::string named;
    };
    const Case cases[] = {{9007199254740992.0, 1.0, 0, "shot point number 9007199254740992 does not change"},
                          {1e17, 1.0, 0, "shot point number 1e+17 does not change"},
                          {1001.0, 0.01, 1,
                           "shot point number 1001 does not change when the increment 0.01 is added (ndp 1)"}};
    // The box crosses the line, since it is the walk along the shot points to an exclusion that
    // depends on the number changing.
    const ProjectFixture::Points box = {{-50, 490}, {50, 490}, {50, 610}, {-50, 610}};
    for (const Case& c : cases) {
        // At 2^53 doubles are 2 apart, so adding 1 rounds back to the same number; at 1e17 they
        // are 16 apart. In the last case 1001.01 kept to one decimal is 1001 again.
        project.shot_points.first_num = c.firstNumber;
        project.shot_points.inc = c.inc;
        project.shot_points.ndp = c.decimals;
        SetInputs(StraightLine("1001", 0, 0, 0, 1000), {box});
        Domain::PreplotProcessor& processor = Prepare();
        EXPECT_FALSE(processor.Run());
        EXPECT_NE(processor.GetErrorText().find("Line 1001: " + c.named), std::string::npos)
            << processor.GetErrorText();
    }
}

}  // namespace
