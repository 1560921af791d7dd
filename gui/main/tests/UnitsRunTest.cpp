// Copies of the 3D example moved onto the ellipsoids EPSG gives in a unit other than
// the metre, onto a grid with a packed sexagesimal origin, and onto datums reaching
// WGS 84 by a Molodensky-Badekas and by a Coordinate Frame shift, run through the
// batch command: the text report as written, the PDF report through pdftotext and
// the DXF map's info panel through ezdxf give every length and every angle the
// store holds with its unit's name, and P1/11 gives the vessel's offsets in the
// metres its HC,2,0,0 declares. NTF (Paris), off Greenwich, gets the shift of its
// one Helmert step in every file.

#include "gui/main/tests/ExampleRun.h"

#include "domain/epsg/crs/CRSManager.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/preplot/formats/tests/PreplotP111FileWriterReadBack.h"
#include "graphics/shapefiles/ShapeFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Named, so that the file's helpers meet no others in a unity build.
namespace UnitsRunTest {

using namespace ExampleRunSupport;

bool TextHolds(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// A text that is a number and nothing else ("10.26300000", "-7.620").
bool IsBareNumber(const std::string& text)
{
    static const std::regex number(R"(\s*[-+]?[0-9]+(\.[0-9]*)?\s*)");
    return std::regex_match(text, number);
}

// Blanks run together and trimmed, so that a line laid out by pdftotext compares
// with the same line of the text report.
std::string Squeezed(const std::string& text)
{
    std::string squeezed;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!squeezed.empty() && squeezed.back() != ' ')
                squeezed += ' ';
        } else {
            squeezed += c;
        }
    }
    while (!squeezed.empty() && squeezed.back() == ' ')
        squeezed.pop_back();
    return squeezed;
}

// The text report's geodetic lines "label: value" from "CRS:" to the grid units,
// then the projection parameters, as label and value (the test point left out).
std::vector<std::pair<std::string, std::string>> GeodeticLines(const std::string& report)
{
    std::vector<std::pair<std::string, std::string>> lines;
    bool inside = false;
    for (const std::string& line : Lines(report)) {
        if (line.rfind("CRS:", 0) == 0)
            inside = true;
        if (!inside)
            continue;
        if (line.empty() || line == "Test Point")
            break;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.size() <= 35)
            continue;
        lines.emplace_back(line.substr(0, colon + 1), Utils::Trim(line.substr(35)));
    }
    return lines;
}

// The info panel's texts as ezdxf reads them: each label ("Semi-major axis:") with
// the text to its right on the same baseline; every text of the panel alone too.
struct InfoPanel {
    std::vector<std::string> texts;
    std::map<std::string, std::string> values;
};

InfoPanel ReadInfoPanel(const std::string& dxf)
{
    const std::string printed = CommandOutput(
        "/usr/bin/python3 -c \"import ezdxf,sys\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "for e in doc.modelspace().query('TEXT[layer==\\\"Info\\\"]'):\n"
        "    print('%.3f|%.3f|%s' % (e.dxf.insert[0], e.dxf.insert[1], e.dxf.text))\" '" +
        dxf + "' 2>&1");
    struct Placed {
        double x, y;
        std::string text;
    };
    std::vector<Placed> placed;
    for (const std::string& line : Lines(printed)) {
        const std::size_t first = line.find('|');
        const std::size_t second = first == std::string::npos ? first : line.find('|', first + 1);
        if (second == std::string::npos) {
            ADD_FAILURE() << dxf << ": " << printed;
            break;
        }
        placed.push_back({std::stod(line.substr(0, first)), std::stod(line.substr(first + 1, second - first - 1)),
                          line.substr(second + 1)});
    }
    InfoPanel panel;
    for (const Placed& label : placed) {
        panel.texts.push_back(label.text);
        if (label.text.empty() || label.text.back() != ':')
            continue;
        const Placed* value = nullptr;
        for (const Placed& other : placed)
            if (std::fabs(other.y - label.y) < 1e-6 && other.x > label.x && (!value || other.x < value->x))
                value = &other;
        if (value)
            panel.values[label.text] = value->text;
    }
    EXPECT_FALSE(panel.values.empty()) << dxf << "\n" << printed;
    return panel;
}

// A survey place: the CRS and the polygon's south-west corner there, in the grid's unit.
struct Place {
    int code;
    const char* id;
    double easting;
    double northing;
    bool kml;  // a transformation to WGS 84 is in the store
};

class UnitsRun : public ExampleRun {
protected:
    // survey3d moved to the place with the reports, the DXF map and P1/11 on, run
    // once; more settings when asked, and a step of the test's own before the run.
    void RunAt(const Place& place, const std::function<void(Domain::KorvatelProject&)>& more = {},
               const std::function<void()>& beforeRun = {})
    {
        CopySurvey3dTo(place.code, place.id, place.easting, place.northing,
                       [&place, &more](Domain::KorvatelProject& project) {
            project.output.output_kml = place.kml;
            project.output.kml_zip = false;
            project.output.output_report_pdf = true;
            project.output.output_report_txt = true;
            project.output.output_dxf = true;
            project.output.output_sail_lines_p111 = true;
            project.output.output_sail_lines_p190 = true;
            if (more)
                more(project);
        });
        if (beforeRun)
            beforeRun();
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << place.code << "\n" << out.str() << err.str();
        EXPECT_TRUE(TextHolds(out.str(), "Processing finished.")) << out.str();
        EXPECT_FALSE(TextHolds(out.str(), "Error")) << out.str();
    }
    std::string OnlyFile(const Place& place, const std::string& ending) const
    {
        const std::vector<std::string> files = OutputFiles(std::string("_") + place.id + "_V1" + ending);
        EXPECT_EQ(files.size(), 1u) << ending;
        return files.empty() ? std::string() : files.front();
    }
    // The fields of the first line of the file that starts so.
    static std::vector<std::string> RecordFields(const std::string& path, const std::string& start)
    {
        for (const std::string& line : Lines(TestSupport::ReadFile(path)))
            if (line.rfind(start, 0) == 0)
                return ReadBack::Fields(line);
        ADD_FAILURE() << start << " not in " << path;
        return {};
    }
    // The value columns (from 33) of the first P1/90 header record of that code.
    static std::string P190Value(const std::string& path, const std::string& code)
    {
        for (const std::string& line : Lines(TestSupport::ReadFile(path)))
            if (line.rfind(code, 0) == 0)
                return line.size() > 32 ? Utils::Trim(line.substr(32)) : std::string();
        ADD_FAILURE() << code << " not in " << path;
        return {};
    }
    // P1/11's offsets of Source 1 (across, along) in HC,2,3,0, after checking that
    // HC,2,0,0 declares the metre.
    std::pair<double, double> SourceOneOffsets(const Place& place) const
    {
        const std::string p111 = OnlyFile(place, ".P111");
        const std::vector<std::string> configuration = RecordFields(p111, "HC,2,0,0,");
        EXPECT_GE(configuration.size(), 10u);
        if (configuration.size() >= 10) {
            EXPECT_EQ(configuration[9], "metre") << Utils::Join(configuration, ",");
        }
        const std::vector<std::string> source = RecordFields(p111, "HC,2,3,0,Source 1 ");
        EXPECT_GE(source.size(), 14u) << Utils::Join(source, ",");
        if (source.size() < 14)
            return {0.0, 0.0};
        return {std::stod(source[12]), std::stod(source[13])};
    }
};

// What the report, the PDF report and the DXF panel say of one place.
struct Case {
    Place place;
    const char* semiMajorAxis;  // the report's and the panel's "Semi-major axis:"
    double metresPerGridUnit;
    // A parameter shown as the store holds it, its text (empty: none to test).
    const char* parameterLabel;
    const char* parameterText;
};

// Each in the grid's unit; the source offsets of the example, -25 across and -200
// along, are as many of that unit.
const Case Cases[] = {
    // Clarke 1858 in Clarke's feet; the Cassini origin packed sexagesimal (10°26'30").
    {{2314, "TRC", 582426.0, 379891.0, true}, "20926348.000 Clarke's foot", 0.3047972654,
     "Latitude of natural origin:", "10.26300000 sexagesimal DMS"},
    // The same ellipsoid under a grid in Clarke's links.
    {{30200, "TRL", 882464.0, 575593.0, true}, "20926348.000 Clarke's foot", 0.201166195164,
     "False easting:", "430000.0 Clarke's link"},
    // Clarke 1880 in Clarke's feet; no transformation to WGS 84 in EPSG.
    {{24100, "JAM", 619533.0, 363728.0, false}, "20926202.000 Clarke's foot", 0.3047972654, "", ""},
    // Clarke 1880 (international foot) under a grid in links.
    {{3140, "VIT", 758234.0, 545955.0, true}, "20926202.000 foot", 0.201168, "", ""},
    // Everest (1830 Definition) in Indian feet under a grid in Indian yards.
    {{24371, "KAL", 3210938.0, 699147.0, false}, "20922931.800 Indian foot", 0.914398530744440774, "", ""},
    // Bessel Namibia (GLM) in German legal metres under a metre grid.
    {{29333, "SCH", 397206.0, 7511735.0, true}, "6377397.155 German legal metre", 1.0, "", ""},
    // PSAD56 reaches WGS 84 by a Molodensky-Badekas shift (EPSG 1095) off Venezuela.
    {{24820, "PSAD", 445533.0, 1194269.0, true}, "6378388.000 metre", 1.0, "Ordinate 1 of evaluation point:",
     "2464351.59 metre"},
    // Hong Kong 1980 by a Coordinate Frame shift (EPSG 1825).
    {{2326, "HK", 812359.0, 838652.0, true}, "6378388.000 metre", 1.0, "X-axis rotation:", "-0.068 arc-second"},
};

// The case by its place, in test names and messages.
void PrintTo(const Case& c, std::ostream* out) { *out << c.place.code << " " << c.place.id; }

class UnitsOfEveryValue : public UnitsRun, public ::testing::WithParamInterface<Case> {};

TEST_P(UnitsOfEveryValue, ReportPDFReportAndDXFPanelNameEveryUnitAndP111GivesOffsetsInMetres)
{
    if (IsSkipped())
        return;
    if (!HasTool("pdftotext"))
        GTEST_SKIP() << "pdftotext is needed";
    const Case& c = GetParam();
    RunAt(c.place);

    // The text report as written: the axis in its unit, every parameter with its unit.
    const std::string report = TestSupport::ReadFile(OnlyFile(c.place, ".txt"));
    const auto lines = GeodeticLines(report);
    std::map<std::string, std::string> byLabel;
    bool inParameters = false;
    int parameters = 0;
    for (const auto& [label, value] : lines) {
        byLabel.emplace(label, value);
        if (label == "Method:" || label == "Grid units:") {
            inParameters = true;
            continue;
        }
        if (label == "Transformation:" || label == "Projection:")
            inParameters = false;
        if (!inParameters || label == "Grid to metric conv")
            continue;
        ++parameters;
        EXPECT_FALSE(IsBareNumber(value)) << label << " " << value;
    }
    EXPECT_GE(parameters, 4) << report;
    EXPECT_EQ(byLabel["Semi-major axis:"], c.semiMajorAxis) << report;
    if (*c.parameterLabel) {
        EXPECT_EQ(byLabel[c.parameterLabel], c.parameterText) << report;
    }

    // The PDF report, through pdftotext, gives every one of those lines.
    const std::string pdf = Squeezed(CommandOutput("pdftotext -layout '" + OnlyFile(c.place, ".pdf") + "' -"));
    for (const auto& [label, value] : lines)
        EXPECT_TRUE(TextHolds(pdf, Squeezed(label + " " + value))) << label << " " << value;

    // The DXF panel, through ezdxf: the same axis, no parameter a bare number, and
    // never EPSG's packed form alone.
    const InfoPanel panel = ReadInfoPanel(OnlyFile(c.place, ".dxf"));
    EXPECT_EQ(panel.values.count("Semi-major axis:") ? panel.values.at("Semi-major axis:") : "", c.semiMajorAxis);
    for (const auto& [label, value] : panel.values) {
        if (label == "Inverse flattening:" || label == "Grid to metric conv:")
            continue;
        EXPECT_FALSE(IsBareNumber(value)) << label << " " << value;
    }
    for (const std::string& text : panel.texts)
        EXPECT_NE(text, "10.26300000");
    if (*c.parameterLabel) {
        EXPECT_EQ(panel.values.count(c.parameterLabel) ? panel.values.at(c.parameterLabel) : "", c.parameterText);
    }

    // P1/11: Source 1's offsets in metres, as HC,2,0,0 declares them.
    const auto [across, along] = SourceOneOffsets(c.place);
    EXPECT_NEAR(across, -25.0 * c.metresPerGridUnit, 0.0000015);
    EXPECT_NEAR(along, -200.0 * c.metresPerGridUnit, 0.0000015);
}

INSTANTIATE_TEST_SUITE_P(NonMetreEllipsoidsPackedAnglesAndShifts, UnitsOfEveryValue, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.place.id);
                         });

// The worked example: in US survey feet (2278) and in Clarke's feet (2314), Source 1's
// -25 across is -7.620 m in P1/11.
TEST_F(UnitsRun, P111SourceOffsetsOfAFootGridAreInMetres)
{
    if (IsSkipped())
        return;
    // -200 along: 60.960 m in US feet, 60.959 m in Clarke's.
    const std::pair<Place, const char*> places[] = {{{2278, "TXSC", 3182928.0, 13567271.0, true}, "-60.960"},
                                                   {Cases[0].place, "-60.959"}};
    for (const auto& [place, alongMetres] : places) {
        SCOPED_TRACE(place.code);
        RunAt(place);
        const auto [across, along] = SourceOneOffsets(place);
        EXPECT_EQ(Utils::FormatFloat(across, 3), "-7.620");
        EXPECT_EQ(Utils::FormatFloat(along, 3), alongMetres);
    }
}

// Roads of a survey and a secondary CRS in different units: a US-foot survey with a
// metre secondary set and a metre survey with US-foot, Clarke's-foot and Clarke's-link
// ones, each with the transformation between the two datums.
struct SecondaryRoad {
    Place primary;
    Place secondary;
    int transformation;  // the selected transformation, from the datum it names first to WGS 84
    // The base geographic CRSs, and which of the two the transformation leaves from.
    int primaryGeog;
    int secondaryGeog;
    bool fromSecondary;
    double primaryMetresPerUnit;
    // Lines the secondary set has beyond the survey set's, at the polygon's edge.
    int extraEdgeLines = 0;
};

const Place Texas{2278, "TXSC", 3182928.0, 13567271.0, true};
const Place Utm15{32615, "U15", 276000.0, 3211000.0, true};
const Place Utm20{32620, "U20", 773282.0, 1206050.0, true};
const SecondaryRoad SecondaryRoads[] = {
    // NAD83 to WGS 84 (1) either way round.
    // The polygon's edges lie on the boundaries of the lines' swaths: turned 0.05 degree
    // against the rounded direction, the converted polygon reaches into the swath of a
    // 21st line (082), which both passes test within the same bin range.
    {Texas, Utm15, 1188, 4269, 4326, false, 0.3048006096012192, 1},
    {Utm15, Texas, 1188, 4326, 4269, true, 1.0},
    // Trinidad 1903 to WGS 84 (2), onto a grid in Clarke's feet and one in Clarke's links.
    {Utm20, {2314, "TRC", 0.0, 0.0, true}, 1296, 4326, 4302, true, 1.0},
    {Utm20, {30200, "TRL", 0.0, 0.0, true}, 1296, 4326, 4302, true, 1.0},
};

// The road's secondary CRS selected, its transformation between the two.
std::function<void(Domain::KorvatelProject&)> WithSecondary(const SecondaryRoad& road)
{
    return [&road](Domain::KorvatelProject& project) {
        project.geodetic.selected_crs_code_2 = road.secondary.code;
        project.geodetic.crs_id_2 = road.secondary.id;
        project.geodetic.selected_op_code = road.transformation;
        project.geodetic.second_crs_active = true;
        project.output.output_shapefile_pointM = true;
    };
}

// The second pass writes the same vessel: Source 1's offsets in metres in both sets'
// P1/11, whatever the unit of either grid.
TEST_F(UnitsRun, P111SourceOffsetsAreInMetresInTheSecondarySetWhateverItsUnit)
{
    if (IsSkipped())
        return;
    for (const SecondaryRoad& road : SecondaryRoads) {
        SCOPED_TRACE(std::to_string(road.primary.code) + " to " + std::to_string(road.secondary.code));
        RunAt(road.primary, WithSecondary(road));
        // -25 across and -200 along in the survey grid's unit.
        const double across = -25.0 * road.primaryMetresPerUnit;
        const double along = -200.0 * road.primaryMetresPerUnit;
        for (const Place& set : {road.primary, road.secondary}) {
            SCOPED_TRACE(set.code);
            const auto [written, writtenAlong] = SourceOneOffsets(set);
            EXPECT_EQ(Utils::FormatFloat(written, 3), Utils::FormatFloat(across, 3));
            EXPECT_EQ(Utils::FormatFloat(writtenAlong, 3), Utils::FormatFloat(along, 3));
        }
        EXPECT_TRUE(TextHolds(out.str(), "The project's lengths (intervals, separations, offsets, bin sizes, radii) "
                                         "are taken into the secondary CRS's unit"))
            << out.str();
    }
}

// The shot points of a point shapefile as the program's own reader takes it: by
// line name and shot point number, the grid position.
std::map<std::pair<std::string, int>, std::pair<double, double>> ShotPoints(const std::string& shapefile)
{
    std::map<std::pair<std::string, int>, std::pair<double, double>> shots;
    App::Shapefiles::ShapeFileReader reader(shapefile, extent_struct{});
    EXPECT_TRUE(reader.Read()) << shapefile;
    EXPECT_TRUE(reader.OpenAttributeTable()) << shapefile;
    std::vector<std::string> names;
    reader.GetFieldNames(names);
    const auto field = [&names](const std::string& name) {
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    const int lineField = field("LineName");
    const int spField = field("SP");
    EXPECT_LT(spField, static_cast<int>(names.size())) << Utils::Join(names, ",");
    EXPECT_EQ(static_cast<int>(reader.points.size()), reader.recordCount);
    for (int record = 0; record < static_cast<int>(reader.points.size()); ++record) {
        std::string line;
        double sp = 0.0;
        EXPECT_TRUE(reader.ReadStringAttribute(record, lineField, line) &&
                    reader.ReadDoubleAttribute(record, spField, sp));
        const bool added =
            shots.emplace(std::pair{Utils::Trim(line), static_cast<int>(std::lround(sp))},
                          std::pair{reader.points[record].x, reader.points[record].y})
                .second;
        EXPECT_TRUE(added) << line << " " << sp;
    }
    reader.CloseAttributeTable();
    return shots;
}

// Each shot point of the secondary set: its line and number are the survey set's,
// and PROJ takes it back to the survey CRS (cs2cs to its datum, cct through the
// road's transformation, cs2cs onto the survey grid) beside the survey set's
// shot point of that number. The pass lays the lines out again on the secondary
// grid, from a direction rounded to 0.1 degree and with that grid's own scale, so
// the same shot point lies a little apart (1.7 m at most on these 2 km
// surveys, as on two metre grids); lengths taken in the wrong unit put shot
// points 2 km apart and give 5280 of them in place of 1620.
TEST_F(UnitsRun, SecondarySetHasTheSurveySetsShotPointsAtTheirPlaces)
{
    if (IsSkipped())
        return;
    if (!HasTool("cs2cs") || !HasTool("cct"))
        GTEST_SKIP() << "PROJ's cs2cs and cct are needed";
    for (const SecondaryRoad& road : SecondaryRoads) {
        SCOPED_TRACE(std::to_string(road.primary.code) + " to " + std::to_string(road.secondary.code));
        RunAt(road.primary, WithSecondary(road));
        const auto primary = ShotPoints(OnlyFile(road.primary, ".pointm.shp"));
        const auto secondary = ShotPoints(OnlyFile(road.secondary, ".pointm.shp"));
        ASSERT_EQ(primary.size(), 1620u);
        // 81 shot points a line.
        ASSERT_EQ(secondary.size(), primary.size() + 81u * road.extraEdgeLines);
        std::ostringstream points;
        points.precision(15);
        std::size_t extra = 0;
        for (const auto& [shot, position] : secondary) {
            if (!primary.count(shot)) {
                ++extra;
                EXPECT_EQ(shot.first, "082") << shot.second;
            }
            points << position.first << ' ' << position.second << '\n';
        }
        EXPECT_EQ(extra, 81u * road.extraEdgeLines);
        const fs::path input = folder / "secondary_shots.txt";
        TestSupport::WriteFile(input, points.str());
        const std::string command =
            "cs2cs -f %.12f EPSG:" + std::to_string(road.secondary.code) + " EPSG:" +
            std::to_string(road.secondaryGeog) + " < '" + input.string() + "' | awk '{print $1, $2, 0}' | cct -d 12 " +
            (road.fromSecondary ? "" : "-I ") + "EPSG:" + std::to_string(road.transformation) +
            " | awk '{print $1, $2}' | cs2cs -f %.6f EPSG:" + std::to_string(road.primaryGeog) + " EPSG:" +
            std::to_string(road.primary.code) + " 2>&1";
        const std::vector<std::string> converted = Lines(CommandOutput(command));
        ASSERT_EQ(converted.size(), secondary.size()) << command;
        double farthest = 0.0;
        std::size_t i = 0;
        for (const auto& [shot, position] : secondary) {
            std::istringstream fields(converted[i++]);
            double easting = 0.0, northing = 0.0;
            ASSERT_TRUE(fields >> easting >> northing) << converted[i - 1];
            const auto found = primary.find(shot);
            if (found == primary.end())
                continue;
            farthest = std::max(farthest, std::hypot(easting - found->second.first, northing - found->second.second) *
                                              road.primaryMetresPerUnit);
        }
        EXPECT_LT(farthest, 2.0);
    }
}

// A CRS of the user's on Trinidad 1903, its Cassini origin typed 10 30 00 N and
// 61 30 00 W in degrees, minutes, seconds and hemisphere, its false easting in US
// feet and its false northing in metres: the reports and the DXF panel give the
// origin in that form, not as decimal degrees under the unit's name, and each false
// origin with its own unit.
TEST_F(UnitsRun, UserCRSTypedInDegreesMinutesSecondsAndHemisphereIsShownSo)
{
    if (IsSkipped())
        return;
    using namespace Domain::EPSG;
    // 10.9 N 60.5 W in that grid (PROJ: +proj=cass +lat_0=10.5 +lon_0=-61.5
    // +x_0=304800.6096 +y_0=300000 on Clarke 1858).
    // The survey set up in 2314, then in the CRS made in its geodetic file.
    Place place{2314, "USR", 414127.0, 344423.0, true};
    const auto createCRS = [this, &place]() {
        const std::string databases = App::DefaultDatabasesFolder();
        auto reference = EPSG_DB::OpenReference(ProjectFixture::ReferenceStorePath(), databases);
        auto working = EPSG_DB::OpenWorking(PathOf("survey3d.gpf"), databases, false);
        ASSERT_FALSE(working->HasError()) << working->GetErrorText();
        CRSOptions options;
        options.kind = 6;
        options.name = "Trinidad 1903 / typed grid";
        options.coordinateSystem = EntitySource(4400, reference.get());
        options.baseCRS = EntitySource(4302, reference.get());
        options.extent = EntitySource(1339, reference.get());
        options.scope = "Testing.";
        options.createProjection = true;
        ProjectionOptions& projection = options.projectionOptions;
        projection.name = "Typed Cassini";
        projection.method = EntitySource(9806, reference.get());
        projection.parameters[8801] = ParmOptions("10 30 00 N", 9108);
        projection.parameters[8802] = ParmOptions("61 30 00 W", 9108);
        projection.parameters[8806] = ParmOptions("1000000", 9003);
        projection.parameters[8807] = ParmOptions("300000", 9001);
        CRSManager manager;
        ASSERT_TRUE(manager.CreateCRS(*working, options)) << manager.GetLastError();
        ASSERT_NE(options.createdCRS, nullptr);
        place.code = options.createdCRS->coord_ref_sys_code;
        Edit([&place](Domain::KorvatelProject& project) { project.geodetic.selected_crs_code = place.code; });
    };
    RunAt(place, {}, createCRS);
    EXPECT_NE(place.code, 2314);

    const std::map<std::string, std::string> expected = {
        {"Latitude of natural origin:", "10 30 0.00000 N degree minute second hemisphere"},
        {"Longitude of natural origin:", "061 30 0.00000 W degree minute second hemisphere"},
        {"False easting:", "1000000.0 US survey foot"},
        {"False northing:", "300000.0 metre"},
        {"Semi-major axis:", "20926348.000 Clarke's foot"}};
    std::map<std::string, std::string> report;
    for (const auto& [label, value] : GeodeticLines(TestSupport::ReadFile(OnlyFile(place, ".txt"))))
        report.emplace(label, value);
    const std::string pdf = Squeezed(CommandOutput("pdftotext -layout '" + OnlyFile(place, ".pdf") + "' -"));
    const InfoPanel panel = ReadInfoPanel(OnlyFile(place, ".dxf"));
    for (const auto& [label, text] : expected) {
        EXPECT_EQ(report[label], text);
        EXPECT_TRUE(TextHolds(pdf, Squeezed(label + " " + text))) << label << " " << text;
        EXPECT_EQ(panel.values.count(label) ? panel.values.at(label) : "", text);
    }
}

// NTF (Paris) / Lambert zone II: the run's 8094 is a longitude rotation from Paris and
// NTF's geocentric translations (1193); P1/90 H1401 and H1501 give those translations,
// as the .prj's TOWGS84 does, and H1600 no shift between survey and plot. The second
// pass in RGF93 / Lambert-93 names its own ellipsoid's unit and gives the same offsets.
TEST_F(UnitsRun, ParisSurveyGivesItsShiftInP190AsInThePrjAndItsSecondarySetItsUnits)
{
    if (IsSkipped())
        return;
    const Place paris{27572, "LII", 221960.0, 2140800.0, true};
    RunAt(paris, [](Domain::KorvatelProject& project) {
        project.geodetic.selected_crs_code_2 = 2154;
        project.geodetic.crs_id_2 = "L93";
        project.geodetic.selected_op_code = 7811;
        project.geodetic.second_crs_active = true;
        for (double* easting : {&project.geometry.spiral_E0, &project.geometry.spiral_E1})
            *easting = 222960.0;
        for (double* northing : {&project.geometry.spiral_N0, &project.geometry.spiral_N1})
            *northing = 2141800.0;
    });
    EXPECT_TRUE(TextHolds(out.str(), "Imported EPSG transformation 8094 ")) << out.str();
    const std::string p190 = OnlyFile(paris, ".P190");
    const std::string shift = "-168.0 -60.0 320.0 0.000 0.000 0.000 0.0000000";
    EXPECT_TRUE(TextHolds(P190Value(p190, "H1401"), shift)) << P190Value(p190, "H1401");
    EXPECT_TRUE(TextHolds(P190Value(p190, "H1501"), shift)) << P190Value(p190, "H1501");
    EXPECT_TRUE(TextHolds(P190Value(p190, "H1600"), "0.0   0.0   0.0 0.000 0.000 0.000 0.0000000"))
        << P190Value(p190, "H1600");
    int prjs = 0;
    for (const std::string& prj : OutputFiles(".prj")) {
        if (!TextHolds(prj, "_LII_V1"))
            continue;
        ++prjs;
        EXPECT_TRUE(TextHolds(TestSupport::ReadFile(prj), "TOWGS84[-168,-60,320,0,0,0,0]")) << prj;
    }
    EXPECT_GT(prjs, 0);

    const Place lambert93{2154, "L93", 0.0, 0.0, true};
    for (const Place& place : {paris, lambert93}) {
        SCOPED_TRACE(place.code);
        const char* axis = place.code == 2154 ? "6378137.000 metre" : "6378249.200 metre";
        // NTF's origin in grads from Paris; Lambert-93's, EPSG's packed 46°30', named.
        const std::string origin = place.code == 2154 ? "Latitude of false origin:" : "Latitude of natural origin:";
        const std::string originText = place.code == 2154 ? "46.30000000 sexagesimal DMS" : "52.00000000 grad";
        std::map<std::string, std::string> report;
        for (const auto& [label, value] : GeodeticLines(TestSupport::ReadFile(OnlyFile(place, ".txt"))))
            report.emplace(label, value);
        EXPECT_EQ(report["Semi-major axis:"], axis);
        EXPECT_EQ(report[origin], originText);
        const InfoPanel panel = ReadInfoPanel(OnlyFile(place, ".dxf"));
        EXPECT_EQ(panel.values.count("Semi-major axis:") ? panel.values.at("Semi-major axis:") : "", axis);
        EXPECT_EQ(panel.values.count(origin) ? panel.values.at(origin) : "", originText);
        const auto [across, along] = SourceOneOffsets(place);
        EXPECT_NEAR(across, -25.0, 1e-9);
        EXPECT_NEAR(along, -200.0, 1e-9);
    }
}

}  // namespace UnitsRunTest
