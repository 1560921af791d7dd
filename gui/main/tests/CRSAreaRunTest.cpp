// Copies of the examples run through the batch command where a surveyor plans
// them: a secondary CRS of another area and datum (its files at PROJ's
// positions of the survey's), surveys across a zone edge and far from the
// central meridian (run, with a warning naming the distance), a node thousands
// of kilometres away (refused naming the record), a secondary CRS the survey
// CRS cannot reach (refused before anything is written) and a survey across
// the antimeridian (its DXF graticule on both sides).

#include "gui/main/tests/ExampleRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ExampleRunSupport;

using XY = std::pair<double, double>;

bool Contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The vertices of a shapefile's shapes as GDAL reads them (ogrinfo's WKT).
std::vector<XY> ShapefileVertices(const std::string& path)
{
    const std::string wkt = CommandOutput("ogrinfo -q -al '" + path + "' 2>&1 | grep -E 'POLYGON|LINESTRING|POINT'");
    std::vector<XY> vertices;
    const std::size_t open = wkt.find_last_of('(', wkt.find(')'));
    if (open == std::string::npos)
        return vertices;
    std::string inner = wkt.substr(open + 1, wkt.find(')') - open - 1);
    std::replace(inner.begin(), inner.end(), ',', '\n');
    std::istringstream points(inner);
    for (double x = 0.0, y = 0.0; points >> x >> y;)
        vertices.emplace_back(x, y);
    return vertices;
}

// The points converted by PROJ's cs2cs from one PROJ string to the other, through the file.
std::vector<XY> Cs2cs(const std::string& from, const std::string& to, const std::vector<XY>& points,
                      const fs::path& file, const std::string& format = "%.6f")
{
    std::string input;
    for (const XY& point : points) {
        std::ostringstream line;
        line.precision(15);
        line << point.first << " " << point.second << "\n";
        input += line.str();
    }
    TestSupport::WriteFile(file, input);
    const std::string output =
        CommandOutput("cs2cs -f " + format + " " + from + " +to " + to + " < '" + file.string() + "'");
    std::vector<XY> converted;
    std::istringstream lines(output);
    for (double x = 0.0, y = 0.0, z = 0.0; lines >> x >> y >> z;)
        converted.emplace_back(x, y);
    return converted;
}

// The comma-separated file with the field (0-based) of each record increased by the shift.
void ShiftEastings(const fs::path& file, std::size_t field, double shift)
{
    std::string text;
    for (const std::string& line : Lines(TestSupport::ReadFile(file))) {
        std::vector<std::string> fields = Utils::Split(line, ',', false);
        if (fields.size() > field) {
            std::ostringstream easting;
            easting.precision(12);
            easting << std::stod(fields[field]) + shift;
            fields[field] = easting.str();
        }
        text += Utils::Join(fields, ",") + "\r\n";
    }
    TestSupport::WriteFile(file, text);
}

class CRSAreaRun : public ExampleRun {
protected:
    // The polygon file's "E,N" lines moved and scaled about 490000, 5730000.
    void MovePolygon(const std::string& file, double east, double north, double scale)
    {
        RewriteCoordinates(folder / "Input" / file, [&](double E, double N) {
            return std::pair{east + (E - 490000.0) * scale, north + (N - 5730000.0) * scale};
        });
    }
    // Few lines and shot points over a survey of a hundred kilometres.
    void Sparse()
    {
        Edit([](Domain::KorvatelProject& project) {
            project.geometry.sail_line_separation_mode = Domain::SailLineSeparationMode::Manual;
            project.geometry.sail_line_separation = 2000.0;
            project.shot_points.interval = 1000.0;
        });
    }
    std::string Log() const { return out.str() + err.str(); }
};

TEST_F(CRSAreaRun, SecondaryCRSOfAnotherAreaAndDatumWritesBothSetsAtPROJsPositions)
{
    if (!HasTool("cs2cs") || !HasTool("ogrinfo"))
        GTEST_SKIP() << "no cs2cs or ogrinfo";
    struct Case {
        int surveyCode;
        int secondaryCode;
        int operation;
        // The survey polygon placed here (grid units; the example's 2 km in them).
        double east, north, scale;
        std::string surveyProj;     // PROJ strings of both CRSs, their datums through the operation
        std::string secondaryProj;
        bool geographic = false;    // the polygon file in latitude and longitude of the survey CRS
    };
    const std::string utm31 = "+proj=utm +zone=31 +datum=WGS84";
    const Case cases[] = {
        // British National Grid, OSGB36 through EPSG 1314 (Position Vector)
        // from WGS 84: reversed as EPSG reverses the method, by changing the
        // signs of the seven parameters (PROJ's exact inverse lies 4.5 mm off).
        {32631, 27700, 1314, 490000.0, 5730000.0, 1.0,
         "+proj=utm +zone=31 +ellps=WGS84 +towgs84=-446.448,125.157,-542.06,-0.15,-0.247,-0.842,20.489",
         "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy "
         "+towgs84=0,0,0 +units=m"},
        // ETRS89 / LCC Europe through EPSG 1149.
        {32631, 3034, 1149, 490000.0, 5730000.0, 1.0, utm31,
         "+proj=lcc +lat_0=52 +lon_0=10 +lat_1=35 +lat_2=65 +x_0=4000000 +y_0=2800000 +ellps=GRS80 "
         "+towgs84=0,0,0 +units=m"},
        // NTF (Paris) / Lambert zone II, off Greenwich, through EPSG 1193.
        {32631, 27572, 1193, 490000.0, 5730000.0, 1.0, utm31,
         "+proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=0 +k_0=0.99987742 +x_0=600000 +y_0=2200000 +ellps=clrk80ign "
         "+pm=paris +towgs84=-168,-60,320 +units=m"},
        // DHDN / Gauss-Kruger zone 2 (northing first) to UTM 32N through EPSG 1776.
        {31466, 32632, 1776, 2510000.0, 5650000.0, 1.0,
         "+proj=tmerc +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 +ellps=bessel "
         "+towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7 +units=m",
         "+proj=utm +zone=32 +datum=WGS84"},
        // NAD83 / Texas South Central in US survey feet to UTM 15N through EPSG 1188.
        {2278, 32615, 1188, 3100000.0, 13800000.0, 3.280833333, 
         "+proj=lcc +lat_0=27.8333333333333 +lon_0=-99 +lat_1=30.2833333333333 +lat_2=28.3833333333333 "
         "+x_0=600000 +y_0=3999999.9998984 +ellps=GRS80 +towgs84=0,0,0 +units=us-ft",
         "+proj=utm +zone=15 +datum=WGS84"},
        // Antarctic Polar Stereographic to UTM zone 21S, one datum: no operation.
        {3031, 32721, 0, -2313474.0, 1502388.0, 1.0,
         "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0 +x_0=0 +y_0=0 +datum=WGS84",
         "+proj=utm +zone=21 +south +datum=WGS84"},
        // British National Grid again, from a polygon file in latitude and longitude.
        {32631, 27700, 1314, 490000.0, 5730000.0, 1.0,
         "+proj=utm +zone=31 +ellps=WGS84 +towgs84=-446.448,125.157,-542.06,-0.15,-0.247,-0.842,20.489",
         "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy "
         "+towgs84=0,0,0 +units=m",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.surveyCode) + " to " + std::to_string(c.secondaryCode));
        Restart();
        Copy("survey3d");
        MovePolygon("survey_polygon.csv", c.east, c.north, c.scale);
        if (c.geographic) {
            const fs::path polygon = folder / "Input" / "survey_polygon.csv";
            std::vector<XY> grid;
            RewriteCoordinates(polygon, [&grid](double E, double N) {
                grid.emplace_back(E, N);
                return std::pair{E, N};
            });
            const std::vector<XY> geographic =
                Cs2cs(utm31, "+proj=longlat +datum=WGS84", grid, folder / "cs2cs.txt", "%.10f");
            ASSERT_EQ(geographic.size(), grid.size());
            std::size_t k = 0;
            RewriteCoordinates(polygon, [&](double, double) {
                const XY& lonLat = geographic[k++];
                return std::pair{lonLat.second, lonLat.first};
            });
        }
        Edit([&c](Domain::KorvatelProject& project) {
            if (c.geographic)
                project.geometry.polyfile_parms.format = "Dd";
            project.geodetic.selected_crs_code = c.surveyCode;
            project.geodetic.crs_id_1 = "S" + std::to_string(c.surveyCode);
            project.geodetic.selected_crs_code_2 = c.secondaryCode;
            project.geodetic.crs_id_2 = "T" + std::to_string(c.secondaryCode);
            project.geodetic.selected_op_code = c.operation;
            project.geodetic.second_crs_active = true;
            project.bin_grid.origin_E = c.east;
            project.bin_grid.origin_N = c.north;
            // The KML is in WGS 84, compared with it by tests of its own.
            project.output.output_kml = false;
        });
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << Log();
        EXPECT_FALSE(Contains(Log(), "Unable to output secondary CRS")) << Log();
        EXPECT_FALSE(Contains(Log(), "cannot be used there")) << Log();

        // Both sets: every file of the survey's has its secondary twin.
        const std::string surveyId = "_S" + std::to_string(c.surveyCode) + "_V1";
        const std::string secondaryId = "_T" + std::to_string(c.secondaryCode) + "_V1";
        const std::vector<std::string> surveyFiles = OutputFiles("");
        int twins = 0;
        for (const std::string& file : surveyFiles) {
            if (!Contains(file, surveyId))
                continue;
            ++twins;
            EXPECT_TRUE(fs::exists(Utils::ReplaceAll(file, surveyId, secondaryId))) << file;
        }
        EXPECT_GT(twins, 5);

        // The secondary polygon's nodes are cs2cs's of the survey polygon's, to a millimetre.
        const std::vector<std::string> surveyPolygon = OutputFiles(surveyId + "_polygon.shp");
        const std::vector<std::string> secondaryPolygon = OutputFiles(secondaryId + "_polygon.shp");
        ASSERT_EQ(surveyPolygon.size(), 1u);
        ASSERT_EQ(secondaryPolygon.size(), 1u);
        const std::vector<XY> nodes = ShapefileVertices(surveyPolygon[0]);
        const std::vector<XY> expected = Cs2cs(c.surveyProj, c.secondaryProj, nodes, folder / "cs2cs.txt");
        const std::vector<XY> written = ShapefileVertices(secondaryPolygon[0]);
        ASSERT_GE(nodes.size(), 4u);
        ASSERT_EQ(expected.size(), nodes.size());
        ASSERT_EQ(written.size(), nodes.size());
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            EXPECT_NEAR(written[k].first, expected[k].first, 0.001) << "node " << k;
            EXPECT_NEAR(written[k].second, expected[k].second, 0.001) << "node " << k;
        }
    }
}

TEST_F(CRSAreaRun, SurveysPlannedAcrossAZoneEdgeRunWithAWarningAndAFarNodeIsRefused)
{
    struct Case {
        const char* what;
        const char* example;
        std::vector<std::string> input;  // the input file's lines
        std::string message;             // in the log
        int exitCode;
    };
    // Grid positions in WGS 84 / UTM zone 31N (0 to 6 degrees east).
    const Case cases[] = {
        // 150 x 40 km at 56 N, 100 km across 6 E.
        {"across 6E", "survey3d",
         {"638645.2,6195756.8", "788645.2,6195756.8", "788645.2,6235756.8", "638645.2,6235756.8"},
         "lie outside the area of use of the survey CRS WGS 84 / UTM zone 31N (32631) (latitude 0 to 84, "
         "longitude 0 to 6), the farthest ",
         Gui::ExitCode::Success},
        // 300 x 30 km at 72 N, centred in the zone.
        {"72N", "survey3d",
         {"350000,7973932.5", "650000,7973932.5", "650000,8003932.5", "350000,8003932.5"},
         "lie outside the area of use of the survey CRS WGS 84 / UTM zone 31N (32631)", Gui::ExitCode::Success},
        // A 500 km east-west 2D line from the central meridian.
        {"2D line", "lines2d", {"2001,,500000.00,5730000.00", "2001,,1000000.00,5730000.00"},
         "1 input position lies outside the area of use of the survey CRS WGS 84 / UTM zone 31N (32631) (latitude "
         "0 to 84, longitude 0 to 6), the farthest 29",
         Gui::ExitCode::Success},
        // A node 3,000 km east of the others.
        {"far node", "survey3d", {"490000.00,5730000.00", "3490000.00,5730000.00", "492000.00,5732000.00",
                                  "490000.00,5732000.00"},
         "Record 2 of ", Gui::ExitCode::RunFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Copy(c.example);
        std::string text;
        for (const std::string& line : c.input)
            text += line + "\r\n";
        const std::string input = std::string(c.example) == "lines2d" ? "Input/lines.csv" : "Input/survey_polygon.csv";
        TestSupport::WriteFile(PathOf(input), text);
        Sparse();
        const int code = Run();
        EXPECT_EQ(code, c.exitCode) << Log();
        EXPECT_TRUE(Contains(Log(), c.message)) << Log();
        if (c.exitCode == Gui::ExitCode::Success) {
            EXPECT_TRUE(Contains(Log(), "Processing finished with warnings")) << Log();
            EXPECT_FALSE(OutputFiles(".P190").empty());
        } else {
            EXPECT_TRUE(Contains(Log(), "Record 2 of " + fs::weakly_canonical(PathOf(input)).string() +
                                            ": position 3490000 5730000 (latitude "))
                << Log();
            EXPECT_TRUE(Contains(Log(), " km outside the area of use of the survey CRS WGS 84 / UTM zone 31N "
                                        "(32631) (latitude 0 to 84, longitude 0 to 6), more than 500 km"))
                << Log();
            EXPECT_TRUE(NothingWritten());
        }
    }
}

TEST_F(CRSAreaRun, CorridorOf300KilometresFromTheCentralMeridianRunsWithAWarning)
{
    Copy("corridor");
    MovePolygon("survey_polygon.csv", 490000.0, 5730000.0, 37.5);
    Sparse();
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << Log();
    EXPECT_TRUE(Contains(Log(), "lie outside the area of use of the survey CRS WGS 84 / UTM zone 31N (32631)"))
        << Log();
    EXPECT_FALSE(OutputFiles(".P190").empty());
}

TEST_F(CRSAreaRun, InputsTheSecondaryCRSCannotHoldFailTheRunNamingTheSecondaryCRS)
{
    // A survey at 40 N, 3 E: in UTM zone 31N, a thousand kilometres south of
    // British National Grid's area of use.
    Copy("survey3d");
    MovePolygon("survey_polygon.csv", 500000.0, 4427757.0, 1.0);
    Edit([](Domain::KorvatelProject& project) {
        project.geodetic.selected_crs_code_2 = 27700;
        project.geodetic.crs_id_2 = "BNG";
        project.geodetic.selected_op_code = 1314;
        project.geodetic.second_crs_active = true;
        project.bin_grid.origin_E = 500000.0;
        project.bin_grid.origin_N = 4427757.0;
    });
    EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << Log();
    EXPECT_TRUE(Contains(Log(), "4 input positions converted into the secondary CRS OSGB36 / British National Grid "
                                "(27700) cannot be used there; the first, Survey polygon node 1: position "))
        << Log();
    EXPECT_TRUE(Contains(Log(), " km outside the area of use of the secondary CRS OSGB36 / British National Grid "
                                "(27700) (latitude 49.75 to 61.01, longitude -9 to 2.01), more than 500 km"))
        << Log();
    // The survey CRS's inputs were read as such: no record of the file is refused.
    EXPECT_FALSE(Contains(Log(), "Record 1 of")) << Log();
    EXPECT_TRUE(NothingWritten());
}

TEST_F(CRSAreaRun, UnreachableSecondaryCRSIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        int surveyCode;
        double east, north;  // the survey polygon's place
        int secondaryCode;   // on another datum, no transformation chosen
    };
    const Case cases[] = {
        {32631, 490000.0, 5730000.0, 25831},  // ETRS89 / UTM zone 31N
        {2180, 500000.0, 459309.0, 32634},    // ETRF2000-PL / CS92 (northing first) to WGS 84 / UTM zone 34N
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.surveyCode) + " to " + std::to_string(c.secondaryCode));
        Restart();
        Copy("survey3d");
        MovePolygon("survey_polygon.csv", c.east, c.north, 1.0);
        Edit([&c](Domain::KorvatelProject& project) {
            project.geodetic.selected_crs_code = c.surveyCode;
            project.geodetic.crs_id_1 = "S";
            project.geodetic.selected_crs_code_2 = c.secondaryCode;
            project.geodetic.crs_id_2 = "T";
            project.geodetic.selected_op_code = 0;
            project.geodetic.second_crs_active = true;
            project.bin_grid.origin_E = c.east;
            project.bin_grid.origin_N = c.north;
        });
        const std::string project = TestSupport::ReadFile(ProjectPath());
        EXPECT_EQ(Run(), Gui::ExitCode::RunFailed) << Log();
        EXPECT_TRUE(Contains(Log(), "Geodetic: Transformation: the secondary CRS " + std::to_string(c.secondaryCode) +
                                        " cannot be reached from the survey CRS " + std::to_string(c.surveyCode) +
                                        ": Please select the transformation."))
            << Log();
        EXPECT_TRUE(Contains(Log(), "the project set-up is incomplete")) << Log();
        EXPECT_FALSE(Contains(Log(), "Launching")) << Log();
        EXPECT_FALSE(fs::exists(folder / "Output"));
        EXPECT_FALSE(fs::exists(folder / "survey3d.db"));
        EXPECT_EQ(TestSupport::ReadFile(ProjectPath()), project);
    }
}

TEST_F(CRSAreaRun, DXFGraticuleOfASurveyAcrossTheAntimeridianIsDrawnOnBothSides)
{
    struct Case {
        int code;
        double east;  // of the survey's centre: 180 degrees at 51.7 N
    };
    // 180 degrees at 51.72 N: cs2cs EPSG:4326 to EPSG:32660 and EPSG:32601.
    const Case cases[] = {{32660, 707303.6}, {32601, 292696.4}};
    for (const Case& c : cases) {
        for (const std::string example : {"survey3d", "lines2d", "obn", "circle", "corridor", "base4d"}) {
            SCOPED_TRACE(std::to_string(c.code) + " " + example);
            Restart();
            Copy(example);
            // Every easting of the inputs moved by the same distance.
            const double shift = c.east - 491000.0;
            if (fs::exists(folder / "Input"))
                for (const fs::directory_entry& entry : fs::directory_iterator(folder / "Input"))
                    ShiftEastings(entry.path(), entry.path().filename() == "lines.csv" ? 2 : 0, shift);
            Edit([&c, shift](Domain::KorvatelProject& project) {
                project.geodetic.selected_crs_code = c.code;
                project.geodetic.crs_id_1 = "UTM";
                for (double* easting : {&project.bin_grid.origin_E, &project.geometry.spiral_E0,
                                        &project.geometry.spiral_E1})
                    if (*easting != 0.0)
                        *easting += shift;
                project.output.output_dxf = true;
                project.map.layer[Domain::MapParms::GeographicGraticule] = true;
            });
            ASSERT_EQ(Run(), Gui::ExitCode::Success) << Log();
            EXPECT_FALSE(Contains(Log(), "geodetic conversion")) << Log();
            EXPECT_FALSE(Contains(Log(), "DXF file may be invalid")) << Log();
            const std::vector<std::string> dxf = OutputFiles(".dxf");
            ASSERT_EQ(dxf.size(), 1u);
            // The graticule's longitude labels read east and west of 180.
            const std::string graticule = CommandOutput(
                "/usr/bin/python3 -c \"import ezdxf,sys\n"
                "doc = ezdxf.readfile(sys.argv[1])\n"
                "for e in doc.modelspace().query('*[layer==\\\"Geographic Graticule\\\"]'):\n"
                "    print(e.dxftype(), e.dxf.text if e.dxftype() == 'TEXT' else '')\" '" +
                dxf[0] + "' 2>&1");
            EXPECT_TRUE(Contains(graticule, "LINE")) << graticule;
            EXPECT_TRUE(Contains(graticule, "179\u00b0")) << graticule;
            EXPECT_TRUE(Contains(graticule, "\" E")) << graticule;
            EXPECT_TRUE(Contains(graticule, "\" W")) << graticule;
        }
    }
}

}  // namespace
