// The .prj of a CRS of every supported projection method as GDAL reads it, and
// copies of the 3D example moved into CRSs that are not metre-based, Greenwich,
// easting-first ones, run through the batch command, their files read back as
// GIS and navigation read them: each shapefile through GDAL against PROJ's
// position for the same grid coordinates, every longitude of an NTF (Paris)
// survey against PROJ from Greenwich, the lengths of a survey in US survey feet
// by their labels, and the P1/11 and P6/11 files of northing-first CRSs through
// the program's own reader with every check on.

#include "gui/main/tests/ExampleRun.h"

#include "app/AppTypes.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/static/EPSG_DB_Populator.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/preplot/formats/PreplotShapeFileWriter.h"
#include "domain/preplot/formats/tests/PreplotP111FileWriterReadBack.h"
#include "domain/px11/records/import/P6Importer.h"
#include "graphics/overlays/EPSGGraphicsFileCoordConverter.h"
#include "graphics/shapefiles/ShapeFileReader.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace ExampleRunSupport;

// A survey place: the CRS, the bin grid origin (the polygon's south-west corner,
// the example's 2 km square moved there), and how PROJ takes its grid to WGS 84:
// the geographic CRS of the same datum from Greenwich, then the EPSG operation
// the program uses (0: none, the datum is WGS 84's).
struct Place {
    int code;
    const char* id;
    double easting;
    double northing;
    bool northingFirst;  // PROJ's axis order of the CRS
    int greenwichBase;
    int operation;
    int imported;  // the transformation the first run brings into the geodetic file
};

const Place Places[] = {
    {31466, "GK2", 2535000.0, 5651000.0, true, 4314, 15949, 15949},    // DHDN, the BETA2007 grid
    // Hotine variant B, turned grid; onshore Sabah, where GIS takes the same one
    // (offshore, where 1852 is the most accurate, GDAL reads the .prj as EPSG 29873 and
    // PROJ prefers an onshore transformation, 1228, 1.5 m away).
    {29873, "RSO", 866000.0, 654000.0, false, 4298, 1228, 1228},
    {27572, "LII", 272000.0, 2162000.0, false, 4275, 1193, 8094},      // NTF (Paris), grads
    {2278, "TXSC", 3152000.0, 13529000.0, false, 4269, 1188, 1188},    // US survey feet
    {32631, "UTM31", 490000.0, 5730000.0, false, 4326, 0, 0},          // the example's own
    {2180, "CS92", 480000.0, 748000.0, true, 0, 0, 0},                 // Poland CS92, northing first
};

const Place& PlaceOf(int code)
{
    for (const Place& place : Places)
        if (place.code == code)
            return place;
    throw std::invalid_argument("no place for " + std::to_string(code));
}

using Position = std::pair<double, double>;  // easting, northing or longitude, latitude (degrees)

std::vector<double> Numbers(const std::string& text)
{
    std::vector<double> numbers;
    static const std::regex number(R"([-+]?[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stod(it->str()));
    return numbers;
}

// Every vertex of a shapefile as ogr2ogr gives it, in the file's own CRS or in
// WGS 84 (longitude, latitude).
std::vector<Position> ShapeVertices(const std::string& shapefile, bool toWGS84)
{
    const std::string csv = CommandOutput("ogr2ogr -f CSV /vsistdout/ -dim XY -lco GEOMETRY=AS_WKT " +
                                          std::string(toWGS84 ? "-t_srs EPSG:4326 " : "") + "'" + shapefile +
                                          "' 2>&1");
    std::vector<Position> vertices;
    for (const std::string& line : Lines(csv)) {
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (line.rfind("\"", 0) != 0 || open == std::string::npos || close == std::string::npos)
            continue;
        const std::vector<double> numbers = Numbers(line.substr(open, close - open));
        for (std::size_t k = 0; k + 1 < numbers.size(); k += 2)
            vertices.emplace_back(numbers[k], numbers[k + 1]);
    }
    EXPECT_FALSE(vertices.empty()) << shapefile << (toWGS84 ? " to WGS 84" : "") << ":\n" << csv;
    return vertices;
}

// PROJ's positions (longitude, latitude in degrees) of grid points, from
// Greenwich on the place's datum, or in WGS 84 through the place's operation.
std::vector<Position> ProjPositions(const Place& place, const std::vector<Position>& grid, bool toWGS84,
                                    const fs::path& scratch)
{
    const fs::path input = scratch / "proj_in.txt";
    std::ostringstream points;
    points.precision(15);
    for (const auto& [easting, northing] : grid)
        points << (place.northingFirst ? northing : easting) << ' ' << (place.northingFirst ? easting : northing)
               << '\n';
    TestSupport::WriteFile(input, points.str());
    std::string command = "cs2cs -f %.12f EPSG:" + std::to_string(place.code) + " EPSG:" +
                          std::to_string(place.greenwichBase) + " < '" + input.string() + "'";
    if (toWGS84 && place.operation != 0)
        command += " | awk '{print $1, $2, 0}' | cct -d 12 EPSG:" + std::to_string(place.operation);
    std::vector<Position> positions;
    for (const std::string& line : Lines(CommandOutput(command + " 2>&1"))) {
        const std::vector<double> numbers = Numbers(line);
        if (numbers.size() >= 2)
            positions.emplace_back(numbers[1], numbers[0]);
    }
    EXPECT_EQ(positions.size(), grid.size()) << command;
    return positions;
}

double Metres(const Position& a, const Position& b)
{
    constexpr double MetresPerDegree = 111320.0;
    return std::hypot((a.first - b.first) * MetresPerDegree * std::cos(a.second * App::DegToRad),
                      (a.second - b.second) * MetresPerDegree);
}

// "DDDMMSS.SS" and its hemisphere letter, in degrees.
double PackedDMS(const std::string& text, int degreeDigits)
{
    if (text.size() < static_cast<std::size_t>(degreeDigits) + 4) {
        ADD_FAILURE() << "not a packed angle: " << text;
        return 0.0;
    }
    const double degrees = std::stod(text.substr(0, degreeDigits));
    const double minutes = std::stod(text.substr(degreeDigits, 2));
    const double seconds = std::stod(text.substr(degreeDigits + 2, text.size() - degreeDigits - 3));
    const char hemisphere = text.back();
    const double value = degrees + minutes / 60.0 + seconds / 3600.0;
    return hemisphere == 'W' || hemisphere == 'S' ? -value : value;
}

// "001° 54' 58.278" W" in degrees.
double ReportDMS(const std::string& text)
{
    const std::vector<double> numbers = Numbers(text);
    EXPECT_GE(numbers.size(), 3u) << text;
    if (numbers.size() < 3)
        return 0.0;
    const double value = numbers[0] + numbers[1] / 60.0 + numbers[2] / 3600.0;
    return text.find('W') != std::string::npos || text.find('S') != std::string::npos ? -value : value;
}

bool TextHolds(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// An NTF (Paris) file read with every check on; each message a failure but the two
// the header of that CRS gets whatever its coordinates: the inverse flattening of
// Clarke 1880 (IGN) written to 9 decimals, and no transformation records for the
// store's NTF (Paris) to WGS 84, a concatenated operation through NTF (Greenwich),
// a CRS the header does not list.
CheckedFile ReadParisFile(const std::string& path)
{
    CheckedFile file = ReadWithEveryCheck(path);
    for (const std::string& message : file.messages) {
        const bool known = TextHolds(message, "\"Inverse flattening\"") ||
                           TextHolds(message, "Coordinate Transformation Implicit Identification") ||
                           TextHolds(message, "Transformation from WGS 84 CRS (3) to base geographic CRS (4807) missing");
        if (!known)
            ADD_FAILURE() << path << ": " << message;
    }
    for (const std::string& record : file.reportedRecords)
        ADD_FAILURE() << path << ": " << record;
    return file;
}

class CRSFilesRun : public ExampleRun {
protected:
    // survey3d (or lines2d, its lines and platform) moved to the place with every
    // output on (KML unzipped), run once; more settings when asked.
    void RunAt(const Place& place, const std::function<void(Domain::KorvatelProject&)>& more = {},
               const std::string& example = "survey3d")
    {
        CopyExampleTo(example, place.code, place.id, place.easting, place.northing,
                      [&more](Domain::KorvatelProject& project) {
            project.output.output_kml = true;
            project.output.kml_zip = false;
            project.output.output_report_pdf = true;
            project.output.output_report_txt = true;
            project.output.output_sail_lines_p111 = true;
            project.output.output_sail_lines_p190 = true;
            if (more)
                more(project);
        });
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << place.code << "\n" << out.str() << err.str();
        const std::string log = out.str();
        EXPECT_TRUE(TextHolds(log, "Processing finished.")) << log;
        EXPECT_FALSE(TextHolds(log, "Error")) << log;
        if (place.imported != 0)
            EXPECT_TRUE(TextHolds(log, "Imported EPSG transformation " + std::to_string(place.imported) + " ")) << log;
    }
    std::string OnlyFile(const std::string& ending) const
    {
        const std::vector<std::string> files = OutputFiles(ending);
        EXPECT_EQ(files.size(), 1u) << ending;
        return files.empty() ? std::string() : files.front();
    }
    // The N1,1 records' fields of a P1/11 file.
    std::vector<std::vector<std::string>> SinglePositions(const std::string& path) const
    {
        std::vector<std::vector<std::string>> records;
        for (const std::string& line : Lines(TestSupport::ReadFile(path)))
            if (line.rfind("N1,1,", 0) == 0)
                records.push_back(CommaFields(line));
        EXPECT_FALSE(records.empty()) << path;
        return records;
    }
};

// .prj texts of the reference store's CRSs in a scratch folder, read by GIS.
class PrjReadByGIS : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(ProjectFixture::ReferenceStorePath()))
            GTEST_SKIP() << "no reference store";
        fs::create_directories(scratch);
        reference = Domain::EPSG::EPSG_DB::OpenReference(ProjectFixture::ReferenceStorePath(),
                                                         App::DefaultDatabasesFolder());
        ASSERT_TRUE(reference && !reference->HasError());
    }
    void TearDown() override { fs::remove_all(scratch); }

    const fs::path scratch = fs::temp_directory_path() / ("korvatel_prj_gis_" + std::to_string(::getpid()));
    std::unique_ptr<Domain::EPSG::EPSG_DB> reference;
};

// One CRS of each projection method GIS readers know (Polar Stereographic variant C
// has no PROJ form at all), at a point of its area of use: GDAL's reading of the .prj
// inverts PROJ's projection of the point back to the point, to the millimetre.
TEST_F(PrjReadByGIS, EveryProjectionMethodReadsBackToPROJsProjection)
{
    if (!HasTool("gdalsrsinfo") || !HasTool("projinfo") || !HasTool("proj"))
        GTEST_SKIP() << "GDAL's gdalsrsinfo and PROJ's projinfo and proj are needed";
    struct Case {
        int code;
        double latitude;
        double longitude;
    };
    const Case cases[] = {
        {27572, 46.4, -1.9},  {2278, 28.9, -95.3},  {3002, -5.0, 119.5}, {3994, -41.0, 150.0}, {3068, 52.5, 13.4},
        {31466, 51.0, 6.5},   {2046, -28.6, 16.0},  {28992, 52.1, 5.3},  {5041, 85.0, 30.0},   {27200, -41.0, 174.0},
        {3078, 44.0, -85.0},  {29873, 5.5, 115.5},  {2056, 46.9, 7.4},   {5880, -15.0, -50.0}, {3035, 52.0, 10.0},
        {5070, 40.0, -96.0},  {3031, -75.0, 10.0},  {3413, 75.0, -45.0}, {2180, 54.6, 18.7},
    };
    for (const Case& c : cases) {
        const Domain::EPSG::CoordRefSys* crs = reference->GetCoordRefSysDAO()->Get(c.code);
        ASSERT_NE(crs, nullptr) << c.code;
        const std::string prjPath = (scratch / (std::to_string(c.code) + ".prj")).string();
        const std::string text =
            App::Shapefiles::ShapeFileWriter::PrjText(App::Shapefiles::ShapeFileWriter::PrjSummary(*crs, {}), false);
        TestSupport::WriteFile(prjPath, text);
        std::string gis = Utils::Trim(CommandOutput("gdalsrsinfo -o proj4 '" + prjPath + "' 2>&1"));
        std::string epsg = Utils::Trim(CommandOutput("projinfo -o PROJ -q EPSG:" + std::to_string(c.code) + " 2>&1"));
        ASSERT_TRUE(gis.rfind("+proj=", 0) == 0) << c.code << ": " << gis << "\n" << text;
        // The projection alone: both strings without their datum shift.
        for (std::string* definition : {&gis, &epsg})
            *definition = std::regex_replace(*definition, std::regex(R"( \+towgs84=\S+| \+nadgrids=\S+| \+type=crs)"), "");
        std::ostringstream point;
        point.precision(12);
        point << c.longitude << ' ' << c.latitude;
        const std::string grid = CommandOutput("echo '" + point.str() + "' | proj -f %.6f " + epsg + " 2>&1");
        const std::string back = CommandOutput("echo '" + grid + "' | proj -I -f %.10f " + gis + " 2>&1");
        const std::vector<double> numbers = Numbers(back);
        ASSERT_GE(numbers.size(), 2u) << c.code << ": " << grid << " -> " << back;
        EXPECT_LT(Metres({numbers[0], numbers[1]}, {c.longitude, c.latitude}), 0.001)
            << c.code << "\n" << text << "\nGDAL: " << gis << "\nEPSG: " << epsg << "\n" << grid << " -> " << back;
    }
}

// PROJ's positions (longitude, latitude) in WGS 84 of grid positions (easting,
// northing) through the text of a .prj alone, as cs2cs reads it; with the datum
// renamed so that PROJ knows it by no name, the shift comes from TOWGS84 alone.
std::vector<Position> ThroughPrj(const std::string& prj, const std::vector<Position>& grid, bool renameDatum,
                                 const fs::path& scratch)
{
    const fs::path text = scratch / "prj_text.wkt";
    const fs::path input = scratch / "prj_in.txt";
    TestSupport::WriteFile(text, renameDatum ? std::regex_replace(prj, std::regex(R"(DATUM\["[^"]*")"),
                                                                  "DATUM[\"Datum unknown to PROJ\"")
                                             : prj);
    std::ostringstream points;
    points.precision(15);
    for (const auto& [easting, northing] : grid)
        points << easting << ' ' << northing << '\n';
    TestSupport::WriteFile(input, points.str());
    const std::string command = "cs2cs -f %.12f \"$(cat '" + text.string() + "')\" EPSG:4326 < '" +
                                input.string() + "' 2>&1";
    std::vector<Position> converted;
    for (const std::string& line : Lines(CommandOutput(command))) {
        const std::vector<double> numbers = Numbers(line);
        if (numbers.size() >= 2)
            converted.emplace_back(numbers[1], numbers[0]);
    }
    EXPECT_EQ(converted.size(), grid.size()) << command << "\n" << prj;
    return converted;
}

// The position (longitude, latitude) in WGS 84 of a grid position as the
// program's own overlays take a shapefile's .prj: its reader, then the
// overlay converter.
Position ThroughOwnPrjReader(const std::string& prj, const Position& grid, const fs::path& scratch,
                             Domain::ProjectionSummary* read = nullptr)
{
    TestSupport::WriteFile(scratch / "own.prj", prj);
    App::Shapefiles::ShapeFileReader reader((scratch / "own.shp").string(), extent_struct{});
    EXPECT_FALSE(reader.HasWarnings()) << reader.GetWarningText() << "\n" << prj;
    if (read)
        *read = reader.prj;
    auto converter = App::CreateEPSGGraphicsFileCoordConverter(nullptr, nullptr, std::string());
    converter->sourceSummary = reader.prj;
    converter->unitFactor = reader.angularUnitFactor;
    converter->Initialise();
    double x = grid.first;
    double y = grid.second;
    EXPECT_TRUE(converter->ready && converter->Convert(x, y)) << prj;
    return {x, y};
}

// The non-metre ellipsoids of the store (Clarke's feet, the international foot,
// Indian feet, German legal metres), a packed sexagesimal parameter, a
// Molodensky-Badekas and a Coordinate Frame shift: the .prj the run writes (the
// CRS's summary with the shift the module data gives for the transformation)
// places a point of the CRS's area, read by PROJ with its datum named and
// renamed and by the program's own .prj reader, where PROJ puts it through that
// transformation (cct), to the millimetre. The two datums without a
// transformation in the store carry a made-up shift, which PROJ applies on the
// ellipsoid as PROJ defines it.
TEST_F(PrjReadByGIS, EveryEllipsoidUnitAndShiftFormPlacesThePointWherePROJDoes)
{
    if (!HasTool("cs2cs") || !HasTool("cct") || !HasTool("projinfo"))
        GTEST_SKIP() << "PROJ's cs2cs, cct and projinfo are needed";
    struct Case {
        int code;
        int base;
        int operation;  // 0: none in the store, the made-up shift
        double latitude;
        double longitude;
        bool northingFirst;
        double semiMajorAxis;   // metres
        const char* inPrj;      // a number the .prj gives in the unit WKT takes
    };
    const Case cases[] = {
        // Clarke 1858, 20926348 Clarke's feet; the latitude of origin packed 10.263 (10°26'30").
        {2314, 4302, 1296, 10.9, -60.5, false, 6378293.645, "PARAMETER[\"Latitude_Of_Origin\",10.441666666667]"},
        // Clarke 1880, 20926202 Clarke's feet, on a grid in Clarke's feet.
        {24100, 4241, 0, 18.0, -77.0, false, 6378249.145, "UNIT[\"Clarke's foot\",0.3047972654]"},
        // Clarke 1880 (international foot), on a Cassini grid in links, northing first.
        {3140, 4752, 15897, -17.8, 178.0, true, 6378306.370, "PROJECTION[\"Cassini\"]"},
        // Everest (1830 Definition), 20922931.8 Indian feet, on a grid in Indian yards.
        {24371, 4243, 0, 30.0, 70.0, false, 6377299.366, "PARAMETER[\"Scale_Factor\",0.99878641]"},
        // Bessel Namibia (GLM), 6377397.155 German legal metres, on a south-orientated grid in them.
        {29373, 4293, 1226, -19.0, 13.0, false, 6377483.865, "UNIT[\"German legal metre\",1.0000135965]"},
        // Molodensky-Badekas (EPSG 9636) about its evaluation point.
        {24820, 4248, 1095, 10.8, -63.5, false, 6378388.0, "TOWGS84["},
        // Coordinate Frame (EPSG 9607), northing first.
        {31467, 4314, 1673, 51.0, 9.0, true, 6377397.155, "TOWGS84["},
    };
    // The made-up shift: translations in metres, rotations in arc-seconds, scale in ppm.
    const double madeUp[7] = {120.0, -40.0, 300.0, 1.5, -0.8, 2.1, 2.5};
    const std::string folder = App::DefaultDatabasesFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The project's geodetic store as a run leaves it: the CRS and the transformation.
        auto working = Domain::EPSG::EPSG_DB::CreateInMemory(folder);
        ASSERT_TRUE(working && !working->HasError());
        Domain::EPSG::EPSG_DB_Populator(*working).Run();
        Domain::EPSG::Importer importer(reference.get(), working.get());
        ASSERT_EQ(importer.Import(c.code, Domain::EPSG::EntityType::CoordRefSys), c.code);
        if (c.operation != 0)
            ASSERT_EQ(importer.Import(c.operation, Domain::EPSG::EntityType::CoordOp), c.operation);
        Domain::EPSG::EPSG_ModuleData geodetics(c.code, folder);
        ASSERT_TRUE(geodetics.SetWorkingDB(working.get()));
        (void)geodetics.InitialiseCRS();
        ASSERT_NE(geodetics.GetProjectCRS(), nullptr);
        Domain::ToWGS84Parms shift;
        if (c.operation != 0) {
            ASSERT_NE(geodetics.FindTransformationToWGS84(), nullptr);
            ASSERT_EQ(geodetics.FindTransformationToWGS84()->GetCode(), c.operation);
            shift = Domain::PreplotShapeFileWriter::StoredDatumShift(&geodetics);
            ASSERT_FALSE(shift.omitted);
        } else {
            shift = {madeUp[0], madeUp[1], madeUp[2], madeUp[3] * App::ArcSecToRad, madeUp[4] * App::ArcSecToRad,
                     madeUp[5] * App::ArcSecToRad, madeUp[6]};
        }
        const std::string prj = App::Shapefiles::ShapeFileWriter::PrjText(
            App::Shapefiles::ShapeFileWriter::PrjSummary(*geodetics.GetProjectCRS(), shift), false);
        EXPECT_TRUE(TextHolds(prj, c.inPrj)) << prj;

        // The point on its own datum, its grid position, and PROJ's place of it in WGS 84.
        std::ostringstream point;
        point.precision(12);
        point << c.latitude << ' ' << c.longitude;
        const std::vector<double> grid = Numbers(CommandOutput(
            "echo '" + point.str() + "' | cs2cs -f %.6f EPSG:" + std::to_string(c.base) + " EPSG:" +
            std::to_string(c.code) + " 2>&1"));
        ASSERT_GE(grid.size(), 2u);
        const Position easting{c.northingFirst ? grid[1] : grid[0], c.northingFirst ? grid[0] : grid[1]};
        std::string command;
        if (c.operation != 0) {
            command = "echo '" + point.str() + " 0' | cct -d 12 EPSG:" + std::to_string(c.operation);
        } else {
            std::string base = Utils::Trim(CommandOutput("projinfo -o PROJ -q EPSG:" + std::to_string(c.base)));
            std::ostringstream towgs84;
            towgs84.precision(12);
            for (int k = 0; k < 7; ++k)
                towgs84 << (k ? "," : " +towgs84=") << madeUp[k];
            command = "echo '" + std::to_string(c.longitude) + " " + std::to_string(c.latitude) + "' | cs2cs -f %.12f " +
                      base + towgs84.str() + " +to +proj=longlat +datum=WGS84";
        }
        const std::vector<double> numbers = Numbers(CommandOutput(command + " 2>&1"));
        ASSERT_GE(numbers.size(), 2u) << command;
        // cct gives latitude first, cs2cs to a PROJ string longitude first.
        const Position expected = c.operation != 0 ? Position{numbers[1], numbers[0]} : Position{numbers[0], numbers[1]};

        for (const bool renamed : {false, true}) {
            const std::vector<Position> proj = ThroughPrj(prj, {easting}, renamed, scratch);
            ASSERT_EQ(proj.size(), 1u);
            EXPECT_LT(Metres(proj.front(), expected), 0.001)
                << (renamed ? "datum renamed\n" : "") << prj << "\n" << command;
        }
        Domain::ProjectionSummary read;
        EXPECT_LT(Metres(ThroughOwnPrjReader(prj, easting, scratch, &read), expected), 0.001) << prj;
        EXPECT_NEAR(read.ellipsoid.semiMajorAxis, c.semiMajorAxis, 0.001) << prj;
    }
}

TEST_F(CRSFilesRun, EveryShapefileReadByGISLiesOnPROJsPositionInEveryCRS)
{
    if (IsSkipped())
        return;
    if (!HasTool("ogr2ogr") || !HasTool("cs2cs") || !HasTool("cct"))
        GTEST_SKIP() << "GDAL's ogr2ogr and PROJ's cs2cs and cct are needed";
    for (const int code : {31466, 29873, 27572, 2278, 32631}) {
        const Place& place = PlaceOf(code);
        RunAt(place);
        const std::vector<std::string> shapefiles = OutputFiles(".shp");
        EXPECT_EQ(shapefiles.size(), 4u) << code;
        for (const std::string& shapefile : shapefiles) {
            const std::vector<Position> grid = ShapeVertices(shapefile, false);
            const std::vector<Position> gis = ShapeVertices(shapefile, true);
            ASSERT_EQ(gis.size(), grid.size()) << shapefile;
            const std::vector<Position> proj = ProjPositions(place, grid, true, folder);
            ASSERT_EQ(proj.size(), grid.size()) << shapefile;
            double farthest = 0.0;
            for (std::size_t k = 0; k < grid.size(); ++k)
                farthest = std::max(farthest, Metres(gis[k], proj[k]));
            EXPECT_LT(farthest, 0.1) << code << " " << shapefile << "\n" << TestSupport::ReadFile(
                                                                              Utils::ChangeExtension(shapefile, "prj"));
        }
    }
}

TEST_F(CRSFilesRun, OffGreenwichSurveyGivesGreenwichLongitudesAndItsP111TheHeadersGradsFromParis)
{
    if (IsSkipped())
        return;
    if (!HasTool("cs2cs") || !HasTool("cct"))
        GTEST_SKIP() << "PROJ's cs2cs and cct are needed";
    const Place& place = PlaceOf(27572);
    RunAt(place);
    const auto greenwich = [&](const std::vector<Position>& grid) { return ProjPositions(place, grid, false, folder); };
    constexpr double ArcSecond = 1.0 / 3600.0;

    // P1/90: DDDMMSS.SS from Greenwich, to the file's hundredth of a second.
    {
        std::vector<Position> grid;
        std::vector<double> longitudes;
        for (const std::string& line : Lines(TestSupport::ReadFile(OnlyFile("_LII_V1.P190")))) {
            if (line.size() < 64 || line[0] == 'H' || line.rfind("EOF", 0) == 0)
                continue;
            longitudes.push_back(PackedDMS(line.substr(35, 11), 3));
            grid.emplace_back(std::stod(line.substr(46, 9)), std::stod(line.substr(55, 9)));
        }
        ASSERT_FALSE(grid.empty());
        const std::vector<Position> expected = greenwich(grid);
        ASSERT_EQ(expected.size(), grid.size());
        for (std::size_t k = 0; k < grid.size(); ++k)
            EXPECT_NEAR(longitudes[k], expected[k].first, 0.0051 * ArcSecond + 7e-7) << "P1/90 record " << k;
    }

    // P6/98: the first node (H1400, H1401) and the extent's east and west (H2400, H2502).
    {
        std::map<std::string, std::string> records;
        for (const std::string& line : Lines(TestSupport::ReadFile(OnlyFile("_LII_V1.P698"))))
            if (line.size() > 32)
                records[line.substr(0, 5)] = line.substr(32);
        const std::vector<double> node = Numbers(records["H1400"]);
        const std::vector<double> extent = Numbers(records["H2400"]);
        ASSERT_EQ(node.size(), 4u);
        ASSERT_EQ(extent.size(), 4u);
        const std::vector<Position> expected =
            greenwich({{node[2], node[3]}, {extent[3], extent[1]}, {extent[3], extent[0]}, {extent[2], extent[1]},
                       {extent[2], extent[0]}});
        ASSERT_EQ(expected.size(), 5u);
        std::istringstream first(records["H1401"]);
        std::string latitude, longitude;
        first >> latitude >> longitude;
        EXPECT_NEAR(PackedDMS(longitude, 3), expected[0].first, 0.00051 * ArcSecond) << records["H1401"];
        std::istringstream range(records["H2502"]);
        std::string east, west;
        range >> east >> west;
        double westmost = expected[1].first, eastmost = expected[1].first;
        for (std::size_t k = 2; k < expected.size(); ++k) {
            westmost = std::min(westmost, expected[k].first);
            eastmost = std::max(eastmost, expected[k].first);
        }
        EXPECT_NEAR(PackedDMS(east, 3), eastmost, 0.00051 * ArcSecond) << records["H2502"];
        EXPECT_NEAR(PackedDMS(west, 3), westmost, 0.00051 * ArcSecond) << records["H2502"];
    }

    // The central meridian of both headers: Paris, 2 degrees 20' 14.025" east of Greenwich.
    for (const auto& [ending, record] : {std::pair{"_LII_V1.P698", "H0530"}, std::pair{"_LII_V1.P190", "H2200"}}) {
        std::string text;
        for (const std::string& line : Lines(TestSupport::ReadFile(OnlyFile(ending))))
            if (line.rfind(record, 0) == 0)
                text = line.substr(32);
        // DDDMMSS.SSS and the hemisphere, leading zeros blank: "  22014.025E".
        text = text.substr(0, text.find_last_not_of(' ') + 1);
        ASSERT_EQ(text.size(), 12u) << ending << ": " << text;
        EXPECT_NEAR(PackedDMS(text, 3), 2.33722917, 0.00051 * ArcSecond) << ending << ": " << text;
    }

    // The text and PDF reports: the test point under the survey's geographic CRS.
    for (const std::string& report : {TestSupport::ReadFile(OnlyFile("_LII_V1.txt")),
                                      CommandOutput("pdftotext -layout '" + OnlyFile("_LII_V1.pdf") + "' -")}) {
        const std::vector<std::string> lines = Lines(report);
        std::map<std::string, std::string> testPoint;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (Utils::Trim(lines[k]) != "Test Point")
                continue;
            for (std::size_t m = k + 1; m < lines.size() && m < k + 7; ++m) {
                const std::size_t colon = lines[m].find(':');
                if (colon != std::string::npos)
                    testPoint.emplace(Utils::Trim(lines[m].substr(0, colon)), Utils::Trim(lines[m].substr(colon + 1)));
            }
            break;
        }
        ASSERT_EQ(testPoint.count("Longitude"), 1u) << report;
        const std::vector<Position> expected =
            greenwich({{std::stod(testPoint["Easting"]), std::stod(testPoint["Northing"])}});
        ASSERT_EQ(expected.size(), 1u);
        EXPECT_NEAR(ReportDMS(testPoint["Longitude"]), expected[0].first, 0.00051 * ArcSecond) << testPoint["Longitude"];
        // No Paris longitude (4 degrees west) anywhere: every longitude is 1 degree west.
        EXPECT_FALSE(TextHolds(report, "004\u00B0")) << report;
        EXPECT_TRUE(TextHolds(report, "001\u00B0")) << report;
    }

    // P1/11: the header declares NTF (Paris) in grads from Paris for CRS B, and every
    // N1 record gives its latitude and longitude so, to the 8 decimals written (the
    // grid position being rounded to the centimetre); the extent is from Greenwich.
    {
        const std::string path = OnlyFile("_LII_V1.P111");
        (void)ReadParisFile(path);
        const std::string text = TestSupport::ReadFile(path);
        EXPECT_TRUE(TextHolds(text, ",2,1,58,Geodetic latitude,north,Lat,5,grad")) << text;
        EXPECT_TRUE(TextHolds(text, ",2,2,59,Geodetic longitude,east,Lon,5,grad")) << text;
        EXPECT_TRUE(TextHolds(text, ",2,8903,Paris,2.5969213,5,grad")) << text;
        std::vector<Position> grid, written;
        for (const std::vector<std::string>& record : SinglePositions(path)) {
            ASSERT_GE(record.size(), 10u);
            grid.emplace_back(std::stod(record[5]), std::stod(record[6]));
            written.emplace_back(std::stod(record[9]), std::stod(record[8]));
        }
        const Place paris{27572, "LII", 0.0, 0.0, false, 4807, 0, 0};
        const std::vector<Position> expected = ProjPositions(paris, grid, false, folder);
        ASSERT_EQ(expected.size(), grid.size());
        for (std::size_t k = 0; k < grid.size(); ++k) {
            EXPECT_NEAR(written[k].first, expected[k].first / 0.9, 1e-7) << "N1,1 record " << k;
            EXPECT_NEAR(written[k].second, expected[k].second / 0.9, 1e-7) << "N1,1 record " << k;
        }
        const std::vector<Position> fromGreenwich = greenwich(grid);
        for (const std::string& line : Lines(text)) {
            if (line.rfind("HC,0,3,0,", 0) != 0)
                continue;
            const std::vector<std::string> fields = CommaFields(line);
            ASSERT_GE(fields.size(), 9u);
            EXPECT_NEAR(std::stod(fields[5]), fromGreenwich.front().first, 0.03) << line;  // westernmost
            EXPECT_NEAR(std::stod(fields[6]), fromGreenwich.front().first, 0.03) << line;  // easternmost
        }
    }
    (void)ReadParisFile(OnlyFile("_LII_V1.P611"));

    // KML: each line's ends in WGS 84 through the store's NTF (Paris) to WGS 84 (EPSG 8094).
    {
        std::map<std::string, std::vector<Position>> lineEnds;
        std::map<std::string, std::string> names;
        for (const std::string& line : Lines(TestSupport::ReadFile(OnlyFile("_LII_V1.P111")))) {
            const std::vector<std::string> fields = CommaFields(line);
            if (line.rfind("N1,0,", 0) == 0 && fields.size() > 4)
                names[fields[3]] = fields[4];
            if (line.rfind("N1,1,", 0) == 0 && fields.size() > 6)
                lineEnds[names[fields[2]]].emplace_back(std::stod(fields[5]), std::stod(fields[6]));
        }
        int compared = 0;
        for (const Placemark& line : ReadPlacemarks(TestSupport::ReadFile(OnlyFile("_LII_V1.kml")), "<LineString>")) {
            const std::string name = line.name.substr(line.name.find("= ") + 2);
            ASSERT_EQ(lineEnds.count(name), 1u) << line.name;
            const std::vector<Position> expected = ProjPositions(place, lineEnds[name], true, folder);
            ASSERT_EQ(expected.size(), 2u) << name;
            EXPECT_LT(Metres(line.points.front(), expected.front()), 0.02) << name;
            EXPECT_LT(Metres(line.points.back(), expected.back()), 0.02) << name;
            ++compared;
        }
        EXPECT_GT(compared, 0);
    }

    // The DXF graticule: labelled at round longitudes from Greenwich.
    {
        const std::string dxf = TestSupport::ReadFile(OnlyFile("_LII_V1.dxf"));
        EXPECT_TRUE(TextHolds(dxf, "001\xB0 5")) << "no Greenwich longitude label";
        EXPECT_FALSE(TextHolds(dxf, "004\xB0 ")) << "a Paris longitude label";
    }

    // The .prj places the shapes through NTF's shift from the Paris meridian.
    const std::string prj = TestSupport::ReadFile(OnlyFile("_LII_V1_polygon.prj"));
    EXPECT_TRUE(TextHolds(prj, "TOWGS84[-168,-60,320,0,0,0,0]],PRIMEM[\"Paris\",2.33722917]")) << prj;

    // SPS output instead: its header's central meridian and origin from Greenwich, the
    // origin's grid position the false easting and northing.
    SetProjectKeys(ProjectPath(), {{"file_type", "3"}, {"instrument_code_src", "A"}});
    fs::remove_all(folder / "Output");
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    std::map<std::string, std::string> sps;
    for (const std::string& line : Lines(TestSupport::ReadFile(OnlyFile("_LII_V1.S"))))
        if (line.size() > 32 && line[0] == 'H')
            sps[line.substr(0, 4)] = Utils::Trim(line.substr(32));
    EXPECT_NEAR(PackedDMS(sps["H220"], 3), 2.33722917, 0.00051 * ArcSecond) << sps["H220"];
    EXPECT_EQ(sps["H231"], "0464800.000N0022014.025E");
    EXPECT_EQ(sps["H232"], "600000.00E 2200000.00N");
}

TEST_F(CRSFilesRun, SurveyInUSSurveyFeetLabelsEveryLengthWithItsUnit)
{
    if (IsSkipped())
        return;
    RunAt(PlaceOf(2278));

    // P1/11: lengths in the unit of the header's axes, by its number and name; the
    // ellipsoidal ones beside the grid ones in that unit too (a grid scale apart).
    const std::string p111 = TestSupport::ReadFile(OnlyFile("_TXSC_V1.P111"));
    std::string footNumber;
    for (const std::string& line : Lines(p111))
        if (line.rfind("HC,1,6,1,", 0) == 0 && TextHolds(line, "Easting"))
            footNumber = CommaFields(line).at(11);
    ASSERT_FALSE(footNumber.empty()) << p111;
    std::map<std::string, double> lengths;
    for (const std::string& line : Lines(p111)) {
        if (line.rfind("H1,4,0,1,", 0) != 0 || !TextHolds(line, "Length"))
            continue;
        const std::vector<std::string> fields = CommaFields(line);
        ASSERT_EQ(fields.size(), 10u) << line;
        EXPECT_EQ(fields[8], footNumber) << line;
        EXPECT_EQ(fields[9], "US survey foot") << line;
        lengths[fields[4]] = std::stod(fields[7]);
    }
    ASSERT_GT(lengths.count("Total Sail Line Length Ellipsoidal"), 0u) << p111;
    const double ratio = lengths["Total Sail Line Length Ellipsoidal"] / lengths["Total Sail Line Length Grid"];
    EXPECT_NEAR(ratio, 1.0, 0.001);
    for (const std::string& line : Lines(p111))
        if (line.rfind("H1,4,0,1,", 0) == 0 && TextHolds(line, "Area"))
            EXPECT_TRUE(line.ends_with(",square US survey foot")) << line;
    (void)ReadWithoutMessages(OnlyFile("_TXSC_V1.P111"));

    // P1/90, P6/98 and the reports name the unit; P6/98 gives P1/90's unit code.
    for (const std::string& ending : {"_TXSC_V1.P190", "_TXSC_V1.P698", "_TXSC_V1.txt", "_TXSC_V1.pdf"}) {
        const std::string path = OnlyFile(ending);
        const std::string text = std::string(ending).ends_with(".pdf")
                                     ? CommandOutput("pdftotext -layout '" + path + "' -")
                                     : TestSupport::ReadFile(path);
        EXPECT_FALSE(TextHolds(text, "sq. units")) << ending << "\n" << text;
        int labelled = 0;
        for (const std::string& line : Lines(text)) {
            const bool length = TextHolds(line, "ength grid") || TextHolds(line, "ength Grid") ||
                                TextHolds(line, "ength ellip") || TextHolds(line, "ength Ellip");
            if (!length)
                continue;
            ++labelled;
            EXPECT_TRUE(TextHolds(line, " US survey foot")) << ending << ": " << line;
        }
        if (!std::string(ending).ends_with(".P698"))
            EXPECT_GT(labelled, 0) << ending << "\n" << text;
    }
    EXPECT_TRUE(TextHolds(TestSupport::ReadFile(OnlyFile("_TXSC_V1.P190")), "H2000GRID UNITS                 2Non-Metric"));
    EXPECT_TRUE(TextHolds(TestSupport::ReadFile(OnlyFile("_TXSC_V1.P698")), "H0600 Descr of Linear Units     2 Non-Metric"));
}

TEST_F(CRSFilesRun, NorthingFirstCRSsGiveTheirP111AndP611CoordinatesInTheHeadersAxisOrder)
{
    if (IsSkipped())
        return;
    for (const int code : {31466, 2180}) {
        const Place& place = PlaceOf(code);
        RunAt(place);
        const std::string id = std::string("_") + place.id + "_V1.";
        // The program's reader, every check on: each record's CRS A position converts
        // to its CRS B latitude and longitude as the header's axes order them.
        const CheckedFile p111 = ReadWithoutMessages(OnlyFile(id + "P111"));
        const CheckedFile p611 = ReadWithoutMessages(OnlyFile(id + "P611"));
        for (const CheckedFile* file : {&p111, &p611}) {
            bool declared = false;
            for (const auto& axis : file->header.HCRecords.HC_CoordinateAxisDetails)
                if (axis.CRSNumber == 1 && axis.CoordinateOrder == 1)
                    declared = axis.AxisName == "Northing";
            EXPECT_TRUE(declared) << code;
        }
        // The northings of this survey are 2 km from the origin's, its eastings likewise.
        for (const std::vector<std::string>& record : SinglePositions(OnlyFile(id + "P111"))) {
            ASSERT_GE(record.size(), 7u);
            EXPECT_NEAR(std::stod(record[5]), place.northing + 1000.0, 1001.0) << code;
            EXPECT_NEAR(std::stod(record[6]), place.easting + 1000.0, 1001.0) << code;
        }
        for (const auto& example : p111.header.HCRecords.HC_ExamplePointConversion)
            if (example.CRSNumber == 1)
                EXPECT_NEAR(example.Coordinate1.GetValue(), place.northing + 1000.0, 1001.0) << code;
        // The program's P6/11 import takes the survey polygon back as easting and northing.
        Domain::P6Importer importer(OnlyFile(id + "P611"));
        ASSERT_TRUE(importer.Import()) << code;
        bool polygon = false;
        for (const auto& perimeter : importer.GetSurveyPerimeters()) {
            if (perimeter.name != "Plan Perimeter")
                continue;
            polygon = true;
            ASSERT_FALSE(perimeter.nodes.empty());
            EXPECT_NEAR(perimeter.nodes[0].e, place.easting, 0.01) << code;
            EXPECT_NEAR(perimeter.nodes[0].n, place.northing, 0.01) << code;
        }
        EXPECT_TRUE(polygon) << code;
    }
}

// PROJ's positions (longitude, latitude) in the geographic CRS (WGS 84 unless told)
// of positions of the CRS given in its own axis order (as P1/11 gives them),
// through the transformation cs2cs takes at each.
std::vector<Position> ProjWGS84(int code, const std::vector<Position>& positions, const fs::path& scratch,
                                int geographicCode = 4326, const std::string& bbox = {})
{
    const fs::path input = scratch / "wgs84_in.txt";
    std::ostringstream points;
    points.precision(15);
    for (const auto& [first, second] : positions)
        points << first << ' ' << second << '\n';
    TestSupport::WriteFile(input, points.str());
    const std::string command =
        "cs2cs -f %.12f " + (bbox.empty() ? std::string() : "--bbox " + bbox + " ") + "EPSG:" +
        std::to_string(code) + " EPSG:" + std::to_string(geographicCode) + " < '" +
        input.string() + "' 2>&1";
    std::vector<Position> converted;
    for (const std::string& line : Lines(CommandOutput(command))) {
        const std::vector<double> numbers = Numbers(line);
        if (numbers.size() >= 2)
            converted.emplace_back(numbers[1], numbers[0]);
    }
    EXPECT_EQ(converted.size(), positions.size()) << command;
    return converted;
}

// The farthest any position of a KML file (its placemarks and line strings)
// lies from the nearest of the expected positions (shot points 25 m apart), in metres.
double FarthestKMLPosition(const std::string& kmlPath, const std::vector<Position>& expected, int& positions)
{
    const std::string kml = TestSupport::ReadFile(kmlPath);
    double farthest = 0.0;
    positions = 0;
    for (const char* geometry : {"<Point>", "<LineString>"}) {
        for (const Placemark& placemark : ReadPlacemarks(kml, geometry)) {
            for (const Position& point : placemark.points) {
                double nearest = std::numeric_limits<double>::infinity();
                for (const Position& candidate : expected)
                    nearest = std::min(nearest, Metres(point, candidate));
                farthest = std::max(farthest, nearest);
                ++positions;
            }
        }
    }
    return farthest;
}

// Each shot point of a P1/90 file, "line SP", at its longitude and latitude.
std::map<std::string, Position> P190Places(const std::string& path)
{
    std::map<std::string, Position> places;
    for (const std::string& line : Lines(TestSupport::ReadFile(path))) {
        if (line.size() < 64 || line[0] == 'H' || line.rfind("EOF", 0) == 0)
            continue;
        places[Utils::Trim(line.substr(1, 12)) + " " + std::to_string(std::stoi(line.substr(19, 6)))] = {
            PackedDMS(line.substr(35, 11), 3), PackedDMS(line.substr(25, 10), 2)};
    }
    EXPECT_FALSE(places.empty()) << path;
    return places;
}

// "004 53 49.53W" (degrees, minutes, seconds and the hemisphere) in degrees.
double SpacedDMS(const std::string& text)
{
    const std::vector<double> numbers = Numbers(text);
    EXPECT_EQ(numbers.size(), 3u) << text;
    if (numbers.size() != 3 || text.empty())
        return 0.0;
    const double value = numbers[0] + numbers[1] / 60.0 + numbers[2] / 3600.0;
    return text.back() == 'W' || text.back() == 'S' ? -value : value;
}

class TransformationToWGS84Run : public CRSFilesRun {
protected:
    // Every shot point of the point shapefile as GDAL reads it: "line SP", its
    // grid position (easting, northing) and its latitude and longitude texts.
    struct ShotPoint {
        std::string key;
        Position grid;
        std::string latitude;
        std::string longitude;
    };
    std::vector<ShotPoint> ShotPoints(const std::string& shapefile) const
    {
        const std::vector<std::string> rows = Lines(CommandOutput("ogr2ogr -f CSV /vsistdout/ '" + shapefile + "' 2>&1"));
        std::vector<ShotPoint> points;
        if (rows.empty())
            return points;
        const auto unquoted = [](std::string field) {
            field.erase(std::remove(field.begin(), field.end(), '"'), field.end());
            return field;
        };
        std::vector<std::string> header = CommaFields(rows[0]);
        const auto column = [&header](const std::string& name) {
            return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
        };
        for (std::size_t k = 1; k < rows.size(); ++k) {
            std::vector<std::string> fields = CommaFields(rows[k]);
            if (fields.size() + 1 < header.size())
                continue;
            fields.resize(header.size());  // the empty last column has no field of its own
            for (std::string& field : fields)
                field = unquoted(field);
            points.push_back({fields[column("LineName")] + " " +
                                  std::to_string(static_cast<int>(std::stod(fields[column("SP")]))),
                              {std::stod(fields[column("Easting")]), std::stod(fields[column("Northing")])},
                              fields[column("Latitude")], fields[column("Longitude")]});
        }
        EXPECT_FALSE(points.empty()) << shapefile;
        return points;
    }
    // Every KML position of the set within 0.5 m of PROJ's for its grid position
    // through the place's transformation; how far plain cs2cs, which takes its own
    // at each point, lies is told beside it.
    void ExpectKMLAtPROJsPositions(const Place& place, const std::string& id)
    {
        std::vector<Position> grid;
        for (const ShotPoint& point : ShotPoints(OnlyFile(id + ".pointm.shp")))
            grid.push_back(point.grid);
        std::vector<Position> axes = grid;
        if (place.northingFirst)
            for (Position& position : axes)
                std::swap(position.first, position.second);
        const std::vector<Position> expected = ProjPositions(place, grid, true, folder);
        ASSERT_FALSE(expected.empty());
        int positions = 0;
        const double farthest = FarthestKMLPosition(OnlyFile(id + ".kml"), expected, positions);
        EXPECT_GT(positions, 100) << id;
        EXPECT_LT(farthest, 0.5) << id;
        int plainPositions = 0;
        const double plain = FarthestKMLPosition(OnlyFile(id + ".kml"), ProjWGS84(place.code, axes, folder),
                                                 plainPositions);
        std::cout << "[ measured ] EPSG " << place.code << " " << id << ": " << positions
                  << " KML positions, the farthest " << farthest << " m from PROJ's through EPSG "
                  << place.operation << ", " << plain << " m from plain cs2cs EPSG:" << place.code
                  << " EPSG:4326\n";
    }
    // The line of the file that starts so; empty when none does.
    std::string Record(const std::string& path, const std::string& start) const
    {
        for (const std::string& line : Lines(TestSupport::ReadFile(path)))
            if (line.rfind(start, 0) == 0)
                return line;
        return {};
    }
};

// Surveys in CRSs whose datum has many transformations to WGS 84, the project
// naming none: the run takes PROJ's for the place (not the lowest-coded one,
// 1075 for ED50 (Turkey), 1195 for OSGB36 (21 m)), says so in its log, and every
// file that names or applies it agrees.
TEST_F(TransformationToWGS84Run, RunTakesPROJsTransformationForThePlaceInEveryFile)
{
    if (IsSkipped())
        return;
    if (!HasTool("cs2cs"))
        GTEST_SKIP() << "PROJ's cs2cs is needed";
    struct Case {
        Place place;
        const char* baseName;         // the base geographic CRS as the log names it
        const char* shiftParameters;  // its P1/90 H1401
    };
    // PROJ's choice at each place: projinfo -s EPSG:<base> -t EPSG:4326 --bbox <place>
    // --spatial-test intersects, first. cs2cs (PROJ 9.1) takes it for OSGB36 and DHDN;
    // for ED50 it takes 1275 (France), whose area it tests in UTM coordinates, 0.6 m apart.
    const Case cases[] = {
        // North Sea, 1 m
        {{23031, "ED50", 490000.0, 5730000.0, false, 4230, 1311, 1311}, "ED50 (4230)",
         "WGS84 -89.5 -93.8-123.1 0.000 0.000-0.156 1.2000000"},
        // Norwegian sector, 1 m like the UK sector's 1311: the greater name, (24) before (18)
        {{23032, "ED50N", 162624.0, 6664750.0, false, 4230, 1613, 1613}, "ED50 (4230)",
         "WGS84 -90.4-101.1-123.4 0.333 0.077 0.894 1.9940000"},
        // Gulf of Valencia, 1.5 m like the Balearic Islands' 1631: (28) before (27)
        {{23031, "ED50V", 372139.0, 4440010.0, false, 4230, 1633, 1633}, "ED50 (4230)",
         "WGS84-131.0-100.3-163.4-1.244-0.020-1.144 9.3900000"},
        // Off Egypt, 13 m, far from the North Sea's 1311
        {{23035, "ED50E", 491000.0, 3486000.0, false, 4230, 1137, 1137}, "ED50 (4230)",
         "WGS84-130.0-117.0-151.0 0.000 0.000 0.000 0.0000000"},
        // Off Angola, 5 m: 1324 is superseded by it
        {{22092, "CAM", 452867.0, 9169033.0, false, 4220, 1327, 1327}, "Camacupa 1948 (4220)",
         "WGS84 -50.9-347.6-231.0 0.000 0.000 0.000 0.0000000"},
        // Norfolk, 2 m
        {{27700, "BNG", 600000.0, 300000.0, false, 4277, 1314, 1314}, "OSGB36 (4277)",
         "WGS84 446.4-125.2 542.1 0.150 0.247 0.842-20.4890000"},
        // German Bight, 1 m, the BETA2007 grid
        {{31466, "GK2", 2531060.0, 5950200.0, true, 4314, 15949, 15949}, "DHDN (4314)", "WGS84N/A"},
    };
    for (const Case& c : cases) {
        const Place& place = c.place;
        SCOPED_TRACE(place.code);
        RunAt(place);
        const std::string log = out.str();
        const std::string op = std::to_string(place.operation);
        const std::string named = std::string("Transformation to WGS 84 of ") + c.baseName + ": EPSG " + op + " ";
        EXPECT_TRUE(TextHolds(log, named)) << log;
        EXPECT_TRUE(TextHolds(log, ", picked for the survey CRS: accuracy ")) << log;
        EXPECT_TRUE(TextHolds(log, " whose area of use meets the survey (latitude ")) << log;
        const std::string id = std::string("_") + place.id + "_V1";
        ExpectKMLAtPROJsPositions(place, id);

        // P1/11 and P6/11 name it (HC,1,7,0 and HC,1,8,0).
        for (const char* ending : {".P111", ".P611"}) {
            const std::string implicit = Record(OnlyFile(id + ending), "HC,1,7,0,");
            const std::string named = Record(OnlyFile(id + ending), "HC,1,8,0,");
            EXPECT_TRUE(TextHolds(implicit, "," + op + ",")) << ending << ": " << implicit;
            EXPECT_TRUE(TextHolds(named, "," + op + ",")) << ending << ": " << named;
        }
        // P1/90 gives its seven parameters (none for a grid).
        const std::string shift = Record(OnlyFile(id + ".P190"), "H1401");
        EXPECT_TRUE(TextHolds(shift, c.shiftParameters)) << shift;

        // The geodetic file holds that one alone for the datum: a second run keeps it,
        // brings nothing in, and says again which it uses and why.
        fs::remove_all(folder / "Output");
        out.str("");
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
        EXPECT_TRUE(TextHolds(out.str(), named)) << out.str();
        EXPECT_FALSE(TextHolds(out.str(), "Imported EPSG transformation")) << out.str();
        ExpectKMLAtPROJsPositions(place, id);
    }
}

// survey3d in ED50 / UTM zone 31N run at 51.7 N, then its polygon and origin
// moved to the Gulf of Valencia: the second run picks the transformation to WGS 84
// again (the North Sea's 1311 lies 6 m from PROJ's 1633 there), says so, and
// every file applies the new one.
TEST_F(TransformationToWGS84Run, PickIsMadeAgainWhenTheSurveyMoves)
{
    if (IsSkipped())
        return;
    if (!HasTool("cs2cs"))
        GTEST_SKIP() << "PROJ's cs2cs is needed";
    const Place northSea{23031, "ED50", 490000.0, 5730000.0, false, 4230, 1311, 1311};
    RunAt(northSea);
    ExpectKMLAtPROJsPositions(northSea, "_ED50_V1");

    const Place valencia{23031, "ED50", 372139.0, 4440010.0, false, 4230, 1633, 1633};
    RewriteCoordinates(folder / "Input" / "survey_polygon.csv", [&](double E, double N) {
        return std::pair{E - northSea.easting + valencia.easting, N - northSea.northing + valencia.northing};
    });
    Edit([&valencia](Domain::KorvatelProject& project) {
        project.bin_grid.origin_E = valencia.easting;
        project.bin_grid.origin_N = valencia.northing;
    });
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const std::string log = out.str();
    EXPECT_TRUE(TextHolds(log, "Transformation to WGS 84 of ED50 (4230) picked again for where the survey lies "
                               "now: EPSG 1633 ED50 to WGS 84 (28) in place of EPSG 1311 ED50 to WGS 84 (18)"))
        << log;
    EXPECT_TRUE(TextHolds(log, "Transformation to WGS 84 of ED50 (4230): EPSG 1633 ED50 to WGS 84 (28), picked for "
                               "the survey CRS: accuracy 1.5 m, the first of 4 whose area of use meets the survey "
                               "(latitude 40.10 to 40.12, longitude 1.50 to 1.52), in PROJ's order"))
        << log;
    ExpectKMLAtPROJsPositions(valencia, "_ED50_V1");
    EXPECT_TRUE(TextHolds(Record(OnlyFile("_ED50_V1.P111"), "HC,1,8,0,"), ",1633,"));
    EXPECT_TRUE(TextHolds(Record(OnlyFile("_ED50_V1.P190"), "H1401"),
                          "WGS84-131.0-100.3-163.4-1.244-0.020-1.144 9.3900000"));
}

// A British National Grid set beside an ED50 / UTM zone 31N survey at 56 N 1.5 E,
// "Apply transformation through WGS 84" with ED50 to WGS 84 (18) and OSGB36 to
// WGS 84 (6): the set is ED50 taken to WGS 84 and from there to OSGB36, not
// 1311's shift put on OSGB36's ellipsoid (145 m off), whatever the transformation
// row holds; a route whose transformation is another datum's is refused before
// anything is written.
TEST_F(TransformationToWGS84Run, SecondaryThroughWGS84GoesThroughBothTransformations)
{
    if (IsSkipped())
        return;
    if (!HasTool("cs2cs") || !HasTool("ogr2ogr"))
        GTEST_SKIP() << "PROJ's cs2cs and GDAL's ogr2ogr are needed";
    // The polygon's first node, 56 N 1.5 E less 3 km and 2 km; PROJ (cct) through
    // 1311 and 1314 inverted puts it at 615402.43, 681794.38 on the British National Grid.
    const Place place{23031, "ED50", 403447.677, 6205231.936, false, 4230, 1311, 1311};
    const auto through = [](int transformationRow, int input, int output) {
        return [=](Domain::KorvatelProject& project) {
            project.geodetic.second_crs_active = true;
            project.geodetic.selected_crs_code_2 = 27700;
            project.geodetic.crs_id_2 = "BNG";
            project.geodetic.selected_op_code = transformationRow;
            project.geodetic.apply_wgs84_trans = true;
            project.geodetic.selected_op_wgs84_input_code = input;
            project.geodetic.selected_op_wgs84_output_code = output;
        };
    };
    for (const int transformationRow : {1311, 0}) {
        SCOPED_TRACE(transformationRow);
        RunAt(place, through(transformationRow, 1311, 1314));
        const std::string log = out.str();
        EXPECT_TRUE(TextHolds(log, "Transformation to WGS 84 of ED50 (4230): EPSG 1311 ED50 to WGS 84 (18), chosen "
                                   "for the survey CRS on the Geodetic page (Input CRS <--> WGS84:)"))
            << log;
        EXPECT_TRUE(TextHolds(log, "Transformation to WGS 84 of OSGB36 (4277): EPSG 1314 OSGB36 to WGS 84 (6), chosen "
                                   "for the secondary CRS on the Geodetic page (Output CRS <--> WGS84:)"))
            << log;
        const std::vector<Position> nodes = ShapeVertices(OnlyFile("_BNG_V1_polygon.shp"), false);
        ASSERT_FALSE(nodes.empty());
        EXPECT_NEAR(nodes.front().first, 615402.43, 0.5);
        EXPECT_NEAR(nodes.front().second, 681794.38, 0.5);
        // The P6/11 perimeter of the set says the same.
        std::string perimeter;
        for (const std::string& line : Lines(TestSupport::ReadFile(OnlyFile("_BNG_V1.P611"))))
            if (line.rfind("M6,0,", 0) == 0 && perimeter.empty())
                perimeter = line;
        const std::vector<std::string> fields = CommaFields(perimeter);
        ASSERT_GE(fields.size(), 11u) << perimeter;
        EXPECT_NEAR(std::stod(fields[9]), 615402.43, 0.5) << perimeter;
        EXPECT_NEAR(std::stod(fields[10]), 681794.38, 0.5) << perimeter;
        // Its KML goes from OSGB36 to WGS 84 through 1314.
        ExpectKMLAtPROJsPositions(Place{27700, "BNG", 0.0, 0.0, false, 4277, 1314, 0}, "_BNG_V1");
    }

    // OSGB36's transformation in the ED50 row: refused by the check, nothing written.
    Edit(through(0, 1314, 1314));
    fs::remove_all(folder / "Output");
    EXPECT_EQ(Run(), Gui::ExitCode::RunFailed);
    EXPECT_TRUE(TextHolds(out.str(), "Geodetic: Transformation: the secondary CRS 27700 cannot be reached from the "
                                     "survey CRS 23031: The Input CRS <--> WGS84: transformation 1314 OSGB36 to WGS "
                                     "84 (6) does not link 4230 ED50 with WGS 84"))
        << out.str() << err.str();
    EXPECT_TRUE(NothingWritten());
}

// A secondary CRS on another datum: its set goes to WGS 84 from its own datum
// (RGF93 and ETRS89 coincide with WGS 84 in the store), not back through the
// survey's; and the shapefiles of a Paris-meridian survey give Greenwich
// longitudes, those of its P1/90.
TEST_F(TransformationToWGS84Run, SecondarySetReachesWGS84FromItsOwnDatum)
{
    if (IsSkipped())
        return;
    if (!HasTool("cs2cs") || !HasTool("ogr2ogr"))
        GTEST_SKIP() << "PROJ's cs2cs and GDAL's ogr2ogr are needed";
    struct Case {
        Place place;
        int secondaryCode;
        const char* secondaryId;
        int operation;            // survey CRS to secondary CRS
        int secondaryToWGS84;     // what the secondary datum brings in
    };
    const Case cases[] = {
        {{27572, "LII", 221960.0, 2140800.0, false, 4275, 1193, 8094}, 2154, "L93", 7811, 1671},
        {{23031, "ED50", 490000.0, 5730000.0, false, 4230, 1311, 1311}, 25831, "ETRS", 1588, 1149},
    };
    for (const Case& c : cases) {
        const Place& place = c.place;
        SCOPED_TRACE(place.code);
        RunAt(place, [&c](Domain::KorvatelProject& project) {
            project.geodetic.selected_crs_code_2 = c.secondaryCode;
            project.geodetic.crs_id_2 = c.secondaryId;
            project.geodetic.selected_op_code = c.operation;
            project.geodetic.second_crs_active = true;
            // Inputs a 3D survey never uses, at the survey's centre.
            for (double* easting : {&project.geometry.spiral_E0, &project.geometry.spiral_E1})
                *easting = c.place.easting + 1000.0;
            for (double* northing : {&project.geometry.spiral_N0, &project.geometry.spiral_N1})
                *northing = c.place.northing + 1000.0;
        });
        const std::string log = out.str();
        EXPECT_TRUE(TextHolds(log, "Imported EPSG transformation " + std::to_string(c.secondaryToWGS84) + " "))
            << log;
        ExpectKMLAtPROJsPositions(place, std::string("_") + place.id + "_V1");
        // cs2cs takes RGF93 and ETRS89 to WGS 84 unshifted, as the store does.
        const Place secondary{c.secondaryCode, c.secondaryId, 0.0, 0.0, false, 4326, 0, 0};
        ExpectKMLAtPROJsPositions(secondary, std::string("_") + c.secondaryId + "_V1");
        // The text report names each projection parameter's unit: NTF's grads, UTM's degrees.
        int named = 0;
        for (const std::string& line : Lines(TestSupport::ReadFile(OnlyFile("_" + std::string(place.id) + "_V1.txt")))) {
            const std::string text = Utils::Trim(line);
            if (text.rfind("Latitude of natural origin:", 0) == 0 || text.rfind("Longitude of natural origin:", 0) == 0) {
                EXPECT_TRUE(text.ends_with(place.code == 27572 ? " grad" : " degree")) << text;
                ++named;
            }
            if (text.rfind("False easting:", 0) == 0) {
                EXPECT_TRUE(text.ends_with(" metre")) << text;
                ++named;
            }
            if (text.rfind("Scale factor at natural origin:", 0) == 0) {
                EXPECT_TRUE(text.ends_with(" unity")) << text;
                ++named;
            }
        }
        EXPECT_EQ(named, 4);
        if (place.code != 27572)
            continue;

        // The point shapefile's degree texts are the P1/90's, shot point by shot point.
        std::map<std::string, Position> p190 = P190Places(OnlyFile("_LII_V1.P190"));
        ASSERT_FALSE(p190.empty());
        int compared = 0;
        for (const ShotPoint& point : ShotPoints(OnlyFile("_LII_V1.pointm.shp"))) {
            if (p190.count(point.key) == 0)
                continue;
            constexpr double HundredthOfASecond = 0.01 / 3600.0;
            EXPECT_NEAR(SpacedDMS(point.longitude), p190[point.key].first, 0.51 * HundredthOfASecond)
                << point.key << ": " << point.longitude;
            EXPECT_NEAR(SpacedDMS(point.latitude), p190[point.key].second, 0.51 * HundredthOfASecond)
                << point.key << ": " << point.latitude;
            ++compared;
        }
        EXPECT_EQ(compared, static_cast<int>(p190.size()));
        EXPECT_GT(compared, 10);
    }
}

// The crosses of the DXF map's geographic graticule, in the map's coordinates: each is
// two polylines about one centre, where an edge tick is one alone.
std::vector<Position> GraticuleCrosses(const std::string& dxf)
{
    const std::string centres = CommandOutput(
        "/usr/bin/python3 -c \"import ezdxf,sys\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "for e in doc.modelspace().query('POLYLINE[layer==\\\"Geographic Graticule\\\"]'):\n"
        "    p = [v.dxf.location for v in e.vertices]\n"
        "    print('%.3f %.3f' % ((p[0][0] + p[-1][0]) / 2, (p[0][1] + p[-1][1]) / 2))\" '" +
        dxf + "' 2>&1");
    std::map<std::pair<long long, long long>, int> count;
    std::vector<Position> crosses;
    for (const std::string& line : Lines(centres)) {
        const std::vector<double> numbers = Numbers(line);
        if (numbers.size() != 2)
            continue;
        // The arms' ends are rounded to a tenth: their centres agree within that.
        const std::pair<long long, long long> key{std::llround(numbers[0] * 5.0), std::llround(numbers[1] * 5.0)};
        if (++count[key] == 2)
            crosses.emplace_back(numbers[0], numbers[1]);
    }
    EXPECT_FALSE(crosses.empty()) << dxf << "\n" << centres;
    return crosses;
}

// The DXF map's geographic graticule is drawn in the survey CRS's own datum: its
// crosses lie on whole arc-second steps of latitude and of longitude from Greenwich on
// that datum, for a grid northing first, off Greenwich, in US survey feet or oblique
// alike; on ED50 in the northern North Sea its meridians stand some 90 m west of the
// WGS 84 meridians of the same numbers.
TEST_F(CRSFilesRun, DXFGraticuleIsDrawnInTheSurveyCRSsOwnDatum)
{
    if (IsSkipped())
        return;
    if (!HasTool("cs2cs"))
        GTEST_SKIP() << "PROJ's cs2cs is needed";
    const Place northernNorthSea{23031, "ED50", 500000.0, 6650000.0, false, 4230, 0, 0};
    for (const Place& place : {PlaceOf(31466), PlaceOf(27572), PlaceOf(2278), PlaceOf(29873), northernNorthSea}) {
        SCOPED_TRACE(place.code);
        RunAt(place, [](Domain::KorvatelProject& project) {
            project.output.output_dxf = true;
            project.map.layer[Domain::MapParms::GeographicGraticule] = true;
        });
        const std::vector<Position> crosses = GraticuleCrosses(OnlyFile(std::string("_") + place.id + "_V1.dxf"));
        // The steps of the graticule are whole arc-seconds at this size (2.5", 5", 15" ...),
        // half seconds at least: a cross's centre, rounded to a tenth of the grid's unit,
        // is within a few thousandths of a second of one.
        const auto offStep = [](double degrees) {
            const double halfSeconds = degrees * 7200.0;
            return std::fabs(halfSeconds - std::round(halfSeconds)) / 2.0;
        };
        EXPECT_GE(crosses.size(), 4u);
        const std::vector<Position> own = ProjPositions(place, crosses, false, folder);
        ASSERT_EQ(own.size(), crosses.size());
        for (const Position& position : own) {
            EXPECT_LT(offStep(position.first), 0.01) << position.first << " " << position.second;
            EXPECT_LT(offStep(position.second), 0.01) << position.first << " " << position.second;
        }
        if (place.code == 23031) {
            const std::vector<Position> wgs84 = ProjWGS84(place.code, crosses, folder);
            ASSERT_EQ(wgs84.size(), own.size());
            for (std::size_t k = 0; k < own.size(); ++k) {
                const double east = (own[k].first - wgs84[k].first) * 111320.0 * std::cos(own[k].second * App::DegToRad);
                EXPECT_NEAR(east, 91.0, 5.0) << own[k].first << " " << wgs84[k].first;
            }
        }
    }
}

// Gusterberg Grid (Ferro), whose axes point south and west: the P1/11 and P6/11
// coordinates are its southing and westing, as the header declares them, and PROJ
// places each P1/11 record where the P1/90 places the same shot point.
TEST_F(CRSFilesRun, SouthWestOrientatedGridGivesItsP111AndP611CoordinatesInTheAxesDirections)
{
    if (IsSkipped())
        return;
    if (!HasTool("cs2cs"))
        GTEST_SKIP() << "PROJ's cs2cs is needed";
    const Place place{8044, "GUS", 10000.0, 14000.0, false, 0, 0, 0};
    // MGI (Ferro) has no transformation of its own to WGS 84 in the store: no KML.
    RunAt(place, [](Domain::KorvatelProject& project) { project.output.output_kml = false; });
    std::map<std::string, Position> p190 = P190Places(OnlyFile("_GUS_V1.P190"));
    std::map<std::string, std::string> names;
    std::vector<std::string> keys;
    std::vector<Position> axes;
    for (const std::string& line : Lines(TestSupport::ReadFile(OnlyFile("_GUS_V1.P111")))) {
        const std::vector<std::string> fields = CommaFields(line);
        if (line.rfind("N1,0,", 0) == 0 && fields.size() > 4)
            names[fields[3]] = fields[4];
        if (line.rfind("N1,1,", 0) == 0 && fields.size() > 6) {
            keys.push_back(names[fields[2]] + " " + std::to_string(static_cast<int>(std::stod(fields[4]))));
            axes.emplace_back(std::stod(fields[5]), std::stod(fields[6]));
            // Southing and westing of a survey north and east of the grid's origin.
            EXPECT_LT(axes.back().first, -13999.0) << line;
            EXPECT_LT(axes.back().second, -9999.0) << line;
        }
    }
    ASSERT_FALSE(axes.empty());
    // cs2cs takes the CRS's coordinates in its axis order (southing, westing) to MGI from Greenwich.
    const std::vector<Position> converted = ProjWGS84(place.code, axes, folder, 4312);
    ASSERT_EQ(converted.size(), axes.size());
    for (std::size_t k = 0; k < axes.size(); ++k) {
        ASSERT_EQ(p190.count(keys[k]), 1u) << keys[k];
        EXPECT_LT(Metres(converted[k], p190[keys[k]]), 0.5) << keys[k];
    }
    // The P6/11 survey perimeter: its first node, the polygon's south-west corner.
    std::string node;
    for (const std::string& line : Lines(TestSupport::ReadFile(OnlyFile("_GUS_V1.P611"))))
        if (line.rfind("M6,0,", 0) == 0 && node.empty())
            node = line;
    EXPECT_TRUE(TextHolds(node, ",-14000.00,-10000.00,")) << node;
    // Imported back, the perimeter is the survey's again: eastings and northings with
    // their own signs, in that order.
    Domain::P6Importer importer(OnlyFile("_GUS_V1.P611"));
    ASSERT_TRUE(importer.Import()) << importer.GetErrorText();
    const std::vector<Domain::SurveyPerimeter> perimeters = importer.GetSurveyPerimeters();
    ASSERT_FALSE(perimeters.empty());
    for (const Domain::SurveyPerimeter& perimeter : perimeters) {
        ASSERT_EQ(perimeter.nodeCount, 4) << perimeter.name;
        for (const Domain::SurveyPerimeterNode& corner : perimeter.nodes) {
            EXPECT_GE(corner.e, 10000.0) << perimeter.name;
            EXPECT_GE(corner.n, 14000.0) << perimeter.name;
        }
    }
    EXPECT_DOUBLE_EQ(perimeters.front().nodes.front().e, 10000.0);
    EXPECT_DOUBLE_EQ(perimeters.front().nodes.front().n, 14000.0);
}

// survey3d in Trinidad 1903 / Trinidad Grid (ftCla) (Clarke 1858 in Clarke's feet)
// at 10.9 N 60.5 W, lines2d in PSAD56 / UTM zone 20N off Venezuela (a
// Molodensky-Badekas shift, EPSG 1095) and survey3d in ED50 / UTM zone 31N at 53 N
// 3 E, every output on: the point shapefile's first point taken to WGS 84 through
// its .prj alone, the datum named and renamed (the shift from TOWGS84 alone), lies
// within 0.5 m of cs2cs --bbox, and so does the program's own .prj reader's; GDAL
// reading the file says the same. In DHDN / 3-degree Gauss-Kruger zone 2, whose
// transformation is the BETA2007 grid, the .prj has no TOWGS84 and the log says so once.
TEST_F(TransformationToWGS84Run, PrjPlacesTheFirstShotPointWhereCs2csDoesForEveryEllipsoidUnitAndShift)
{
    if (IsSkipped())
        return;
    if (!HasTool("cs2cs") || !HasTool("ogr2ogr"))
        GTEST_SKIP() << "PROJ's cs2cs and GDAL's ogr2ogr are needed";
    struct Case {
        const char* example;
        Place place;
        const char* inPrj;  // what the .prj holds
    };
    const Case cases[] = {
        {"survey3d", {2314, "TTG", 582706.0, 381232.0, false, 4302, 1296, 1296},
         "SPHEROID[\"Clarke 1858\",6378293.64521,294.260676369],TOWGS84[-61.702,284.488,472.052,0,0,0,0]"},
        // EPSG 1095 about its evaluation point, its Coordinate Frame rotations turned.
        {"lines2d", {24820, "PS20", 445339.0, 1193924.0, false, 4248, 1095, 1095},
         "TOWGS84[-197.432792963,139.385202257,-192.801933922,5.266,1.238,-2.381,-5.109]"},
        {"survey3d", {23031, "ED50", 499000.0, 5871400.0, false, 4230, 0, 0},
         // As before: EPSG 1311's Position Vector shift.
         "SPHEROID[\"International 1924\",6378388,297],TOWGS84[-89.5,-93.8,-123.1,0,0,-0.156,1.2]]"},
        {"survey3d", {31466, "GK2", 2535000.0, 5651000.0, true, 4314, 15949, 15949},
         "SPHEROID[\"Bessel 1841\",6377397.155,299.1528128]],PRIMEM"},
    };
    for (const Case& c : cases) {
        const Place& place = c.place;
        SCOPED_TRACE(place.code);
        RunAt(place, {}, c.example);
        const std::string log = out.str();
        const std::string id = std::string("_") + place.id + "_V1";
        const std::string shapefile = OnlyFile(id + ".pointm.shp");
        const std::string prj = TestSupport::ReadFile(Utils::ChangeExtension(shapefile, "prj"));
        EXPECT_TRUE(TextHolds(prj, c.inPrj)) << prj;
        // Every shapefile of the run has the same .prj.
        for (const std::string& other : OutputFiles(".prj"))
            EXPECT_EQ(TestSupport::ReadFile(other), prj) << other;
        const bool grid = place.code == 31466;
        EXPECT_EQ(Occurrences(log, ") give no TOWGS84: "), grid ? 1 : 0) << log;
        if (grid) {
            EXPECT_FALSE(TextHolds(prj, "TOWGS84")) << prj;
            EXPECT_TRUE(TextHolds(log, "The shapefiles' .prj files in DHDN / 3-degree Gauss-Kruger zone 2 (31466) "
                                       "give no TOWGS84: the transformation to WGS 84 of DHDN (4314), EPSG 15949 "
                                       "DHDN to WGS 84 (4), is no seven-parameter shift; a GIS takes its "
                                       "own transformation for the datum"))
                << log;
            continue;
        }

        const std::vector<ShotPoint> points = ShotPoints(shapefile);
        ASSERT_FALSE(points.empty());
        const Position first = points.front().grid;
        // The survey's box, a little more.
        const std::vector<Position> around = ProjWGS84(place.code, {first}, folder);
        ASSERT_EQ(around.size(), 1u);
        std::ostringstream bbox;
        bbox.precision(10);
        bbox << around[0].first - 0.05 << "," << around[0].second - 0.05 << "," << around[0].first + 0.05 << ","
             << around[0].second + 0.05;
        const std::vector<Position> expected = ProjWGS84(place.code, {first}, folder, 4326, bbox.str());
        ASSERT_EQ(expected.size(), 1u);
        for (const bool renamed : {false, true}) {
            const std::vector<Position> through = ThroughPrj(prj, {first}, renamed, folder);
            ASSERT_EQ(through.size(), 1u);
            const double metres = Metres(through.front(), expected.front());
            EXPECT_LT(metres, 0.5) << (renamed ? "datum renamed\n" : "") << prj;
            std::cout << "[ measured ] EPSG " << place.code << " first shot point " << points.front().key << " ("
                      << first.first << ", " << first.second << "): through the .prj"
                      << (renamed ? " with its datum renamed " : " ") << metres << " m from cs2cs --bbox\n";
        }
        // GDAL knows ED50 / UTM zone 31N by its name and takes PROJ's first without the
        // survey's box there (EPSG 1275, France, 0.6 m away), whatever the TOWGS84.
        if (place.code != 23031) {
            const std::vector<Position> gis = ShapeVertices(shapefile, true);
            ASSERT_FALSE(gis.empty());
            EXPECT_LT(Metres(gis.front(), expected.front()), 0.5);
        }
        EXPECT_LT(Metres(ThroughOwnPrjReader(prj, first, folder), expected.front()), 0.5);
    }
}

}  // namespace
