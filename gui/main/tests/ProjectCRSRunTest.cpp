// Copies of the examples run through the batch command in other CRSs: the
// secondary-CRS pass's files in the next UTM zone (of a 3D and of a segmented
// survey), an OBN survey on NAD83 whose store holds no transformation to WGS 84,
// and a polygon file in geographic coordinates on the project's first run.

#include "gui/main/tests/ExampleRun.h"

#include "app/FileUtils.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/preplot/formats/tests/PreplotP111FileWriterReadBack.h"
#include "graphics/shapefiles/ShapeFileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ExampleRunSupport;

using LonLat = std::pair<double, double>;

// Metres from a point to a polyline of longitudes and latitudes in degrees; on a
// plane tangent at the point, which over a survey's few kilometres is exact enough.
double DistanceToLine(const LonLat& point, const std::vector<LonLat>& line)
{
    constexpr double MetresPerDegree = 111320.0;
    const double metresPerDegreeEast = MetresPerDegree * std::cos(point.second * App::DegToRad);
    auto local = [&](const LonLat& p) {
        return LonLat{(p.first - point.first) * metresPerDegreeEast, (p.second - point.second) * MetresPerDegree};
    };
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 1 < line.size(); ++k) {
        const LonLat a = local(line[k]);
        const LonLat b = local(line[k + 1]);
        const double dx = b.first - a.first, dy = b.second - a.second;
        const double length2 = dx * dx + dy * dy;
        const double t = length2 > 0.0 ? std::clamp(-(a.first * dx + a.second * dy) / length2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(a.first + t * dx, a.second + t * dy));
    }
    return nearest;
}

bool Contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

class ProjectCRSRun : public ExampleRun {
protected:
    // Sail line names of the stored version.
    std::set<std::string> StoredSailLines() const
    {
        std::set<std::string> names;
        DB::SQLite database = Database();
        auto rows = database.Select("select name from preplot_line where version = 1 and type = 0");
        if (rows) {
            do
                names.insert(rows->GetText(0));
            while (rows->Next());
        }
        return names;
    }
    // A copy of the example with header texts, the secondary CRS WGS 84 / UTM
    // zone 32N (id "UTM32", the same datum: no transformation), the P1/11 and an
    // unzipped KML; its bin width.
    double CopyWithSecondaryCRSInZone32(const std::string& example)
    {
        Copy(example);
        double binWidth = 0.0;
        Edit([&binWidth](Domain::KorvatelProject& project) {
            ReadBack::FillHeaderTexts(project.info);
            project.geodetic.second_crs_active = true;
            project.geodetic.selected_crs_code_2 = 32632;
            project.geodetic.selected_op_code = 0;
            project.geodetic.crs_id_2 = "UTM32";
            project.output.output_sail_lines_p111 = true;
            project.output.output_kml = true;
            project.output.kml_zip = false;
            binWidth = project.bin_grid.bin_wid;
        });
        return binWidth;
    }
    // The secondary pass's KML lines (file names with "_UTM32_") lie within the
    // distance of the survey pass's lines ("_UTM31_") of the same names. Every
    // survey line is there too; with sameLines, no other.
    void ExpectSecondaryLinesOnSurveyLines(double distance, bool sameLines, const std::string& surveyId = "UTM31",
                                           const std::string& secondaryId = "UTM32")
    {
        const std::vector<std::string> surveyKML = OutputFiles("_" + surveyId + "_V1.kml");
        const std::vector<std::string> secondaryKML = OutputFiles("_" + secondaryId + "_V1.kml");
        ASSERT_EQ(surveyKML.size(), 1u);
        ASSERT_EQ(secondaryKML.size(), 1u);
        std::map<std::string, std::vector<LonLat>> surveyLines;
        for (const Placemark& line : ReadPlacemarks(TestSupport::ReadFile(surveyKML[0]), "<LineString>"))
            surveyLines[line.name] = line.points;
        std::set<std::string> secondaryNames;
        for (const Placemark& line : ReadPlacemarks(TestSupport::ReadFile(secondaryKML[0]), "<LineString>")) {
            secondaryNames.insert(line.name);
            const auto survey = surveyLines.find(line.name);
            if (survey == surveyLines.end()) {
                EXPECT_FALSE(sameLines) << line.name;
                continue;
            }
            double farthest = 0.0;
            for (const LonLat& point : line.points)
                farthest = std::max(farthest, DistanceToLine(point, survey->second));
            EXPECT_LT(farthest, distance) << line.name;
        }
        ASSERT_FALSE(surveyLines.empty());
        for (const auto& survey : surveyLines)
            EXPECT_EQ(secondaryNames.count(survey.first), 1u) << survey.first;
    }
};

TEST_F(ProjectCRSRun, SecondaryPassInTheNextZoneWritesItsFilesInThatZoneOnTheSurveyPassLines)
{
    if (IsSkipped())
        return;
    const double binWidth = CopyWithSecondaryCRSInZone32("survey3d");
    ASSERT_GT(binWidth, 0.0);
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_TRUE(Contains(out.str(), "Imported EPSG CRS 32632 into the project's geodetic database\n")) << out.str();
    EXPECT_FALSE(Contains(out.str(), "Unable to output secondary CRS")) << out.str();

    // The text report names the zone of its pass.
    for (const auto& [ending, crs] : {std::pair{"_UTM31_V1.txt", "32631 WGS 84 / UTM zone 31N"},
                                      std::pair{"_UTM32_V1.txt", "32632 WGS 84 / UTM zone 32N"}}) {
        const std::vector<std::string> reports = OutputFiles(ending);
        ASSERT_EQ(reports.size(), 1u) << ending;
        std::string named;
        for (const std::string& line : Lines(TestSupport::ReadFile(reports[0])))
            if (line.rfind("CRS:", 0) == 0)
                named = Utils::Trim(line.substr(4));
        EXPECT_EQ(named, crs) << reports[0];
    }

    // The P1/11 header identifies zone 32N, and its positions pass every check
    // of that header: they are zone 32 coordinates.
    const std::vector<std::string> p111 = OutputFiles("_UTM32_V1.P111");
    ASSERT_EQ(p111.size(), 1u);
    const CheckedFile file = ReadWithoutMessages(p111[0]);
    std::map<int, std::string> identified;
    for (const auto& identification : file.header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification)
        identified[identification.EPSGCRSCode] = identification.CRSName;
    EXPECT_EQ(identified[32632], "WGS 84 / UTM zone 32N");
    EXPECT_EQ(identified.count(32631), 0u);
    EXPECT_FALSE(file.header.P1Records.P1_PreplotLineDetails.empty());

    // Each shapefile's .prj names zone 32N to the program's reader and to GIS.
    int prjs = 0;
    for (const std::string& prj : OutputFiles(".prj")) {
        if (!Contains(prj, "_UTM32_"))
            continue;
        ++prjs;
        App::Shapefiles::ShapeFileReader reader(Utils::ChangeExtension(prj, "shp"), extent_struct{});
        EXPECT_FALSE(reader.HasWarnings()) << reader.GetWarningText();
        EXPECT_EQ(reader.prj.crs.name, "WGS 84 / UTM zone 32N") << TestSupport::ReadFile(prj);
        bool centralMeridian = false;
        for (const Domain::ParmSummary& parameter : reader.prj.parameters)
            centralMeridian = centralMeridian || (parameter.parameter.code == 8802 && std::stod(parameter.value) == 9.0);
        EXPECT_TRUE(centralMeridian) << TestSupport::ReadFile(prj);
        if (HasTool("gdalsrsinfo")) {
            const std::string gis = CommandOutput("gdalsrsinfo -o epsg '" + prj + "' 2>&1");
            EXPECT_TRUE(Contains(gis, "EPSG:32632")) << gis;
        }
    }
    EXPECT_GT(prjs, 0);

    // Both passes' KML lines are in WGS 84: the secondary pass's lie on the
    // survey pass's lines of the same names, within a bin width.
    ExpectSecondaryLinesOnSurveyLines(binWidth, true);
}

TEST_F(ProjectCRSRun, SegmentedSurveyInTheNextZoneTracesItsLinesFromTheConvertedPolygon)
{
    if (IsSkipped())
        return;
    const double binWidth = CopyWithSecondaryCRSInZone32("corridor");
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    EXPECT_FALSE(Contains(out.str(), "Unable to output secondary CRS")) << out.str();
    const std::vector<std::string> p111 = OutputFiles("_UTM32_V1.P111");
    ASSERT_EQ(p111.size(), 1u);
    (void)ReadWithoutMessages(p111[0]);
    // Zone 32's grid stretches the ground by 0.2 % here: the corridor takes one
    // more line across in that grid, beside the survey pass's lines.
    ExpectSecondaryLinesOnSurveyLines(binWidth, false);
}

// The "Polygon,<name>,lat,lon,..." lines of a vessel track file by name.
std::map<std::string, std::vector<LonLat>> ReadTrackPolygons(const std::string& path)
{
    std::map<std::string, std::vector<LonLat>> polygons;
    for (const std::string& line : Lines(TestSupport::ReadFile(path))) {
        if (line.rfind("Polygon,", 0) != 0)
            continue;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, ',');)
            fields.push_back(field);
        std::vector<LonLat>& nodes = polygons[fields.at(1)];
        for (std::size_t k = 2; k + 1 < fields.size(); k += 2)
            nodes.emplace_back(std::stod(fields[k + 1]), std::stod(fields[k]));
    }
    return polygons;
}

TEST_F(ProjectCRSRun, SecondaryPassOnED50ReachesWGS84AsTheSurveyPassDoes)
{
    if (IsSkipped())
        return;
    Copy("survey3d");
    fs::remove(folder / "survey3d.gpf");
    double binWidth = 0.0;
    Edit([&binWidth](Domain::KorvatelProject& project) {
        project.geodetic.selected_crs_code = 23031;  // ED50 / UTM zone 31N
        project.geodetic.selected_crs_code_2 = 23032;
        project.geodetic.second_crs_active = true;
        project.geodetic.crs_id_1 = "ED31";
        project.geodetic.crs_id_2 = "ED32";
        project.output.output_kml = true;
        project.output.kml_zip = false;
        project.output.output_seisintel = true;
        binWidth = project.bin_grid.bin_wid;
    });
    // The first run brings the CRSs and the transformation to WGS 84 into the
    // new geodetic file, the second finds them there.
    for (const int run : {1, 2}) {
        fs::remove_all(folder / "Output");
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << "run " << run << "\n" << out.str() << err.str();
        const std::string log = out.str();
        EXPECT_EQ(Contains(log, "Imported EPSG transformation 1311 into the project's geodetic database"), run == 1)
            << log;
        EXPECT_FALSE(Contains(log, "Unable to output secondary CRS")) << log;
        EXPECT_FALSE(Contains(log, "transformation to WGS84")) << log;
        EXPECT_FALSE(Contains(log, "Cannot create WGS84 transformation")) << log;
        for (const std::string& ending : {"_ED31_V1.kml", "_ED32_V1.kml", "_ED31_V1_seisintel.txt",
                                          "_ED32_V1_seisintel.txt"})
            EXPECT_EQ(OutputFiles(ending).size(), 1u) << "run " << run << ": " << ending;
    }

    // Both passes take the survey polygon to WGS 84 alike, the nodes as read and
    // as adjusted: within a millimetre.
    const auto survey = ReadTrackPolygons(OutputFiles("_ED31_V1_seisintel.txt").at(0));
    const auto secondary = ReadTrackPolygons(OutputFiles("_ED32_V1_seisintel.txt").at(0));
    for (const std::string name : {"Original", "Adjusted"}) {
        ASSERT_EQ(survey.count(name), 1u) << name;
        ASSERT_EQ(secondary.count(name), 1u) << name;
        const std::vector<LonLat>& nodes = survey.at(name);
        ASSERT_EQ(nodes.size(), 4u) << name;
        ASSERT_EQ(secondary.at(name).size(), nodes.size()) << name;
        for (std::size_t k = 0; k < nodes.size(); ++k)
            EXPECT_LT(DistanceToLine(secondary.at(name)[k], {nodes[k], nodes[k]}), 0.001) << name << " node " << k;
    }
    // ED50 is about 100 m from WGS 84 here: the files are in WGS 84, not in ED50.
    EXPECT_NEAR(survey.at("Original")[0].second, 51.7189, 0.0001);
    EXPECT_NEAR(survey.at("Original")[0].first, 2.8540, 0.0001);
    // The secondary pass's lines, computed again in zone 32, lie on the survey pass's.
    ExpectSecondaryLinesOnSurveyLines(binWidth, true, "ED31", "ED32");
}

TEST_F(ProjectCRSRun, OBNSurveyOnNAD83GetsItsTransformationToWGS84AndWritesItsKML)
{
    if (IsSkipped())
        return;
    Copy("obn");
    // The nodes moved into UTM zone 17N, on Lake Ontario.
    const fs::path nodeFile = folder / "Input" / "nodes.csv";
    RewriteCoordinates(nodeFile, [](double E, double N) {
        return std::pair{E - 491000.0 + 600000.0, N - 5731000.0 + 4800000.0};
    });
    ASSERT_FALSE(Lines(TestSupport::ReadFile(nodeFile)).empty());
    Edit([](Domain::KorvatelProject& project) {
        project.geodetic.selected_crs_code = 26917;
        project.geodetic.crs_id_1 = "UTM17";
        project.output.output_kml = true;
        project.output.kml_zip = false;
    });
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const std::string log = out.str();
    EXPECT_TRUE(Contains(log, "Imported EPSG CRS 26917 into the project's geodetic database\n")) << log;
    EXPECT_TRUE(Contains(log, "Imported EPSG transformation ")) << log;
    EXPECT_FALSE(Contains(log, "Cannot create WGS84 transformation")) << log;
    EXPECT_TRUE(Contains(log, "Processing finished.")) << log;

    const std::vector<std::string> kml = OutputFiles("_UTM17_V1.kml");
    ASSERT_EQ(kml.size(), 1u);
    const std::vector<Placemark> nodes = ReadPlacemarks(TestSupport::ReadFile(kml[0]));
    ASSERT_FALSE(nodes.empty());
    // 600 km E, 4800 km N in zone 17N: 43.3 degrees north, 79.8 west.
    for (const Placemark& node : nodes) {
        EXPECT_NEAR(node.lat, 43.35, 0.1) << node.description;
        EXPECT_NEAR(node.lon, -79.77, 0.1) << node.description;
    }
}

TEST_F(ProjectCRSRun, PolygonFileInGeographicCoordinatesReadsOnTheFirstRun)
{
    if (IsSkipped())
        return;
    Copy("survey3d");
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const std::set<std::string> gridLines = StoredSailLines();
    ASSERT_FALSE(gridLines.empty());

    // The same polygon in latitude and longitude, converted by the program's own converter.
    {
        using namespace Domain::EPSG;
        auto reference =
            EPSG_DB::OpenReference(ProjectFixture::ReferenceStorePath(), App::DefaultDatabasesFolder());
        CustomConcatenatedOperation toGeographic(std::vector<CoordOp*>{},
                                                 reference->GetCoordRefSysDAO()->Get(32631),
                                                 reference->GetCoordRefSysDAO()->Get(4326),
                                                 App::DefaultDatabasesFolder(), false);
        ASSERT_FALSE(toGeographic.HasError()) << toGeographic.GetErrorText();
        // 12 digits of a degree: within a tenth of a millimetre.
        RewriteCoordinates(folder / "Input" / "survey_polygon.csv", [&toGeographic](double E, double N) {
            double latitude = 0.0, longitude = 0.0;
            EXPECT_TRUE(toGeographic.Convert(latitude, longitude, E, N)) << E << "," << N;
            return std::pair{latitude * App::RadToDeg, longitude * App::RadToDeg};
        });
    }
    Edit([](Domain::KorvatelProject& project) { project.geometry.polyfile_parms.format = "Dd"; });

    // A first run: no geodetic file, no database, no output.
    for (const std::string& file : {name + ".gpf", name + ".db"})
        fs::remove(folder / file);
    fs::remove_all(folder / "Output");
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const std::string log = out.str();
    EXPECT_TRUE(Contains(log, "Imported EPSG CRS 32631 into the project's geodetic database\n")) << log;
    EXPECT_FALSE(Contains(log, "Unable to read file")) << log;
    EXPECT_FALSE(Contains(log, "Error in geodetic parms")) << log;
    EXPECT_FALSE(Contains(log, "Error:")) << log;
    EXPECT_TRUE(Contains(log, "Processing finished.")) << log;
    EXPECT_EQ(StoredSailLines(), gridLines);
}

}  // namespace
