// The example projects run as a new user runs them, through the batch command,
// on copies (some in other CRSs or with other settings), and their files read
// back by real readers: GDAL's ogrinfo and gdalsrsinfo (skipped without them),
// ezdxf, the program's own .prj reader and its Px11 reader with every check on.

#include "gui/main/tests/ExampleRun.h"

#include "app/Cp1252.h"
#include "app/FileUtils.h"
#include "domain/epsg/entities/CoordOp.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/UOM.h"
#include "domain/epsg/entities/Vocabulary.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/preplot/formats/tests/PreplotP111FileWriterReadBack.h"
#include "graphics/shapefiles/ShapeFileReader.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ExampleRunSupport;

// --- Every example -------------------------------------------------------------------

class EveryExample : public ExampleRun, public ::testing::WithParamInterface<const char*> {};

// One run of each example feeds three independent checks: the stored lengths from the database,
// the DXF files through outside tools, and the P6/11 through the program's own reader.
TEST_P(EveryExample, StoresLineLengthsAndWritesFilesTheirReadersAccept)
{
    if (IsSkipped())
        return;
    Copy(GetParam());
    // The header texts a user fills in before sending the files; blank, the
    // reader reports each mandatory field.
    Edit([](Domain::KorvatelProject& project) { ReadBack::FillHeaderTexts(project.info); });
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();

    // Each line's totals are the sums of its segments' lengths (stored to 2 decimals).
    DB::SQLite database = Database();
    // Grouping by line gives one row per line: its name, its two stored totals, the two sums over
    // its segments, and in column 5 the number of segments.
    auto rows = database.Select("select l.name, l.total_grid_len, l.total_ellip_len, sum(s.grid_len), "
                                "sum(s.ellip_len), count(*) from preplot_line l join preplot_line_segment s on "
                                "s.preplot_line_id = l.id where l.version = 1 group by l.id");
    ASSERT_TRUE(rows);
    int lines = 0;
    // The result already stands on its first row, so the row is read before Next is called; a
    // while loop on Next would pass over the first line.
    do {
        ++lines;
        // Each stored length is off by at most 0.005, and the total is rounded once as well. A
        // line of 3 segments may therefore differ by 0.005 * 4 = 0.02.
        const double rounding = 0.005 * (rows->GetInt(5) + 1);
        EXPECT_GT(rows->GetDouble(1), 0.0) << rows->GetText(0);
        EXPECT_NEAR(rows->GetDouble(1), rows->GetDouble(3), rounding) << rows->GetText(0);
        EXPECT_NEAR(rows->GetDouble(2), rows->GetDouble(4), rounding) << rows->GetText(0);
    } while (rows->Next());
    EXPECT_GT(lines, 0);

    // GDAL reads every DXF with its features, ezdxf audits it without an error.
    for (const std::string& dxf : OutputFiles(".dxf")) {
        if (HasTool("ogrinfo")) {
            // Standard error is joined to the output, so that GDAL's own ERROR lines are found by
            // the search below.
            const std::string info = CommandOutput("ogrinfo -ro -so -al '" + dxf + "' 2>&1");
            EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;
            const std::size_t count = info.find("Feature Count: ");
            ASSERT_NE(count, std::string::npos) << info;
            // 15 is the length of "Feature Count: "; stoi stops at the end of the number, so the
            // rest of the summary does no harm.
            EXPECT_GT(std::stoi(info.substr(count + 15)), 0) << info;
        }
        // The path reaches Python as an argument, not as part of the script. Unlike ogrinfo this
        // is not skipped when ezdxf is missing: the error text then does not start with "errors 0
        // entities " and the check fails.
        const std::string audit = CommandOutput(
            "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); a=d.audit(); "
            "print('errors', len(a.errors), 'entities', len(d.modelspace()))\" '" +
            dxf + "' 2>&1");
        EXPECT_EQ(audit.rfind("errors 0 entities ", 0), 0u) << audit;
    }

    // The P6/11 passes every check of its own header.
    for (const std::string& p611 : OutputFiles(".P611")) {
        const CheckedFile file = ReadWithoutMessages(p611);
        EXPECT_FALSE(file.header.P6Records.P6_SurveyPerimeterPositions.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, EveryExample,
                         ::testing::Values("survey3d", "obn", "corridor", "lines2d", "circle", "base4d"));

// --- Numbers and lengths ---------------------------------------------------------------

TEST_F(ExampleRun, P190LineLengthIsTheLinesGridLength)
{
    if (IsSkipped())
        return;
    Copy("survey3d");
    Edit([](Domain::KorvatelProject& project) { project.output.output_line_length_p190 = true; });
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    std::map<std::string, double> lengths;
    DB::SQLite database = Database();
    // Type 0 selects the sail lines; the CMP lines are stored in the same table as type 1.
    auto rows = database.Select("select name, total_grid_len from preplot_line where version = 1 and type = 0");
    ASSERT_TRUE(rows);
    do
        lengths[rows->GetText(0)] = rows->GetDouble(1);
    while (rows->Next());
    const std::vector<std::string> files = OutputFiles(".P190");
    ASSERT_EQ(files.size(), 1u);
    // The last record of each line carries the length in its last 16 columns.
    std::vector<std::string> records;
    // Header records start with H and the file closes with EOF; what is left are the point
    // records, in file order.
    for (const std::string& line : Lines(TestSupport::ReadFile(files[0])))
        if (!line.empty() && line[0] != 'H' && line.rfind("EOF", 0) != 0)
            records.push_back(line);
    int checked = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const std::string lineName = Utils::Trim(records[k].substr(1, 12));
        // A record is the last of its line when the next one has another name or there is none.
        // This relies on the records of a line standing together; a line split in two would be
        // counted twice and fail the count at the end.
        if (k + 1 < records.size() && Utils::Trim(records[k + 1].substr(1, 12)) == lineName)
            continue;
        // Checked before the map is indexed, because operator[] would add an unknown name with
        // length 0.
        ASSERT_TRUE(lengths.count(lineName)) << records[k];
        ASSERT_GE(records[k].size(), 16u);
        const double written = std::stod(records[k].substr(records[k].size() - 16));
        EXPECT_NEAR(written, lengths[lineName], 0.01) << records[k];
        EXPECT_GT(written, 0.0);
        ++checked;
    }
    // Equal counts show that no sail line of the database is missing from the file.
    EXPECT_EQ(checked, static_cast<int>(lengths.size()));
}

TEST_F(ExampleRun, TwoDLineWithoutItsOwnFirstSPStartsAtTheFirstNumber)
{
    if (IsSkipped())
        return;
    Copy("lines2d");
    // Line 2001 carries SP 500 at its waypoints, the others none.
    const fs::path lineFile = folder / "Input" / "lines.csv";
    std::string text = TestSupport::ReadFile(lineFile);
    // The empty field after the line number is the SP, so "2001,," becomes "2001,500," on each row
    // of that line.
    text = Utils::ReplaceAll(text, "2001,,", "2001,500,");
    TestSupport::WriteFile(lineFile, text);
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    std::map<std::string, double> firstSP;
    DB::SQLite database = Database();
    // Index 0 is the first segment of a line, whose fsp is the number the line starts at.
    auto rows = database.Select("select l.name, s.fsp from preplot_line l join preplot_line_segment s on "
                                "s.preplot_line_id = l.id where l.version = 1 and l.type = 0 and s.idx = 0");
    ASSERT_TRUE(rows);
    do
        firstSP[rows->GetText(0)] = rows->GetDouble(1);
    while (rows->Next());
    // A line missing from the database reads as 0 from the map, so these comparisons fail for it
    // too.
    EXPECT_EQ(firstSP["2001"], 500);
    EXPECT_EQ(firstSP["2002"], 1001);
    EXPECT_EQ(firstSP["2003"], 1001);
    // The piece past the platform continues the numbers of 2002.
    EXPECT_GT(firstSP["2002B"], 1001);
}

TEST_F(ExampleRun, SegmentedLinesStartAtTheFirstNumberAndCMPLinesNumberFromTheProvisionalOnes)
{
    if (IsSkipped())
        return;
    struct Case {
        int mode;
        double scaleAcross;  // the corridor widened: more lines
    };
    namespace Mode = Domain::LineNumberingMode;
    // The numbering modes must all give the same numbers on the corridor. The widened case repeats
    // the first mode with more sail lines.
    const Case cases[] = {{Mode::AutoFromCMP, 1.0}, {Mode::CmpLineLowHigh, 1.0}, {Mode::Manual, 1.0},
                          {Mode::NearestBin, 1.0}, {Mode::AutoFromCMP, 2.0}};
    for (const Case& c : cases) {
        // Each case starts from an empty folder; otherwise the database of the case before would
        // remain, and version 1 would not be the run just made.
        fs::remove_all(folder);
        fs::create_directories(folder);
        Copy("corridor");
        Edit([&c](Domain::KorvatelProject& project) { project.line_name.numbering_mode = c.mode; });
        if (c.scaleAcross != 1.0) {
            // Northings pulled away from the corridor's south edge.
            RewriteCoordinates(folder / "Input" / "survey_polygon.csv", [&c](double E, double N) {
                // The south edge at 5728000 stays in place and distances from it grow: with factor
                // 2 a northing of 5729000 becomes 5730000.
                return std::pair{E, 5728000.0 + (N - 5728000.0) * c.scaleAcross};
            });
        }
        ASSERT_EQ(Run(), Gui::ExitCode::Success) << c.mode << out.str() << err.str();
        DB::SQLite database = Database();
        std::vector<int> sailIds;
        // Ordered by line and then by segment index, so the first row seen of an id is the first
        // segment of that line. The loop below depends on it.
        auto sails = database.Select("select l.id, s.fsp, s.num_sp, s.grid_len from preplot_line l join "
                                     "preplot_line_segment s on s.preplot_line_id = l.id where l.version = 1 and "
                                     "l.type = 0 order by l.id, s.idx");
        ASSERT_TRUE(sails);
        std::map<int, int> segmentsSeen;
        do {
            const int id = sails->GetInt(0);
            // The count is raised on every row but is 0 only on the first of a line, which is
            // where the first number is checked and the id is kept once.
            if (segmentsSeen[id]++ == 0) {
                sailIds.push_back(id);
                EXPECT_EQ(sails->GetDouble(1), 1001) << "mode " << c.mode << " line " << id;
            }
            // Whole intervals of 25 m: the count follows the length.
            EXPECT_EQ(sails->GetInt(2), static_cast<int>(std::floor(sails->GetDouble(3) / 25.0 + 1e-6)) + 1);
        } while (sails->Next());
        std::vector<int> cmpNumbers;
        auto cmps = database.Select("select num from preplot_line where version = 1 and type = 1 order by id");
        ASSERT_TRUE(cmps);
        do
            cmpNumbers.push_back(cmps->GetInt(0));
        while (cmps->Next());
        ASSERT_FALSE(sailIds.empty());
        // Every sail line must have the same number of CMP lines, nD below. The check before this
        // one keeps the division from being by zero.
        ASSERT_EQ(cmpNumbers.size() % sailIds.size(), 0u);
        const int nD = static_cast<int>(cmpNumbers.size() / sailIds.size());
        for (std::size_t k = 0; k < cmpNumbers.size(); ++k) {
            const int q = static_cast<int>(k) / nD, j = static_cast<int>(k) % nD;
            // q is the sail line's place in the order and j the CMP line's place within it. With
            // nD = 4 the first sail line expects -2, -1, 0, 1 and the second 2, 3, 4, 5. With an
            // odd nD the half is cut off toward zero.
            EXPECT_EQ(cmpNumbers[k], static_cast<int>(q * nD + j - nD / 2.0)) << "mode " << c.mode << " CMP " << k;
        }
        if (c.scaleAcross != 1.0) {
            // Shows that the widening took effect, so that the numbering was really tried on more
            // lines.
            EXPECT_GT(sailIds.size(), 10u);
        }
    }
}

// --- Other CRSs ------------------------------------------------------------------------

struct CRSCopy {
    // The EPSG code; it selects the CRS in the project and names the test case.
    int code;
    // The centre is in the CRS's own projected coordinates and must lie where the CRS is valid,
    // with room for 1000 to each side.
    double centreE;
    double centreN;
    // 0 means that no transformation is imported, and it is also what the project then gets as its
    // selected operation.
    int toWGS84 = 0;  // the transformation of a CRS on another datum
};

// Runs the same survey in several CRSs. A test calls MakeCopy first and must look at
// HasFatalFailure afterwards, since a failed ASSERT in a helper leaves only that helper.
class CRSExample : public ExampleRun, public ::testing::WithParamInterface<CRSCopy> {
protected:
    // The survey3d copy moved into the CRS: its 2 km square round the centre.
    void MakeCopy(const CRSCopy& crs)
    {
        Copy("survey3d");
        Import(crs.code);
        if (crs.toWGS84 != 0)
            Import(crs.toWGS84, Domain::EPSG::EntityType::CoordOp);
        // A failed import ends the preparation here, before the input files are overwritten for a
        // CRS the project does not have.
        if (HasFatalFailure())
            return;
        std::ostringstream square;
        // The default of 6 digits would write 5730000 as 5.73e+06 and lose the digits of any finer
        // northing.
        square.precision(12);
        // The corners go round the square from the south-west, so the outline does not cross
        // itself. For centre 491000, 5731000 the first is 490000,5730000.
        for (const auto& [dE, dN] : std::vector<std::pair<double, double>>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            square << crs.centreE + 1000 * dE << "," << crs.centreN + 1000 * dN << "\r\n";
        // Every input file gets the same square, because any file left as it was would hold
        // coordinates of the example's former CRS.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder / "Input"))
            TestSupport::WriteFile(entry.path(), square.str());
        Edit([&crs](Domain::KorvatelProject& project) {
            ReadBack::FillHeaderTexts(project.info);
            project.geodetic.selected_crs_code = crs.code;
            project.geodetic.selected_op_code = crs.toWGS84;
            project.output.output_shapefile_polylineM = true;
            project.output.output_sail_lines_p111 = true;
            // A CRS off WGS 84 has no transformation to it here: no KML.
            project.output.output_kml = false;
        });
    }
};

TEST_P(CRSExample, ShapefileProjectionIsIdentifiedByGISAndByTheProgram)
{
    if (IsSkipped())
        return;
    const CRSCopy crs = GetParam();
    MakeCopy(crs);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const std::vector<std::string> prjs = OutputFiles(".prj");
    ASSERT_FALSE(prjs.empty());

    // The reference CRS's own summary, as the writer makes it.
    using namespace Domain::EPSG;
    // The expected values come from the reference store and not from the project's copy, so that a
    // fault in the import would show as well.
    auto reference = EPSG_DB::OpenReference(ProjectFixture::ReferenceStorePath(), App::DefaultDatabasesFolder());
    CoordRefSys* referenceCRS = reference->GetCoordRefSysDAO()->Get(crs.code);
    ASSERT_NE(referenceCRS, nullptr);
    const Domain::ProjectionSummary expected = App::Shapefiles::ShapeFileWriter::PrjSummary(*referenceCRS, {});

    for (const std::string& prj : prjs) {
        if (HasTool("gdalsrsinfo")) {
            // The tool may print other text around the identification, so the code is cut out from
            // "EPSG:" to the end of that line.
            const std::string identified = CommandOutput("gdalsrsinfo -o epsg '" + prj + "' 2>&1");
            const std::size_t at = identified.find("EPSG:");
            ASSERT_NE(at, std::string::npos) << identified << TestSupport::ReadFile(prj);
            EXPECT_EQ(identified.substr(at, identified.find_first_of("\r\n", at) - at),
                      "EPSG:" + std::to_string(crs.code))
                << identified << TestSupport::ReadFile(prj);
        }
        // The reader is given the name of the .shp beside the .prj and fills its prj member from
        // the projection file.
        App::Shapefiles::ShapeFileReader reader(Utils::ChangeExtension(prj, "shp"), extent_struct{});
        EXPECT_FALSE(reader.HasWarnings()) << reader.GetWarningText();
        EXPECT_EQ(reader.prj.method.code, expected.method.code) << TestSupport::ReadFile(prj);
        ASSERT_EQ(reader.prj.parameters.size(), expected.parameters.size()) << TestSupport::ReadFile(prj);
        for (std::size_t k = 0; k < expected.parameters.size(); ++k) {
            EXPECT_EQ(reader.prj.parameters[k].parameter.code, expected.parameters[k].parameter.code) << k;
            // Compared exactly: the text in the .prj must carry enough digits to give back the
            // same double.
            EXPECT_EQ(reader.prj.parameters[k].value, expected.parameters[k].value) << k;
        }
    }

    // The P1/11's projection parameters read back in their own units give the
    // reference values, and the file's checks find nothing.
    const std::vector<std::string> p111 = OutputFiles(".P111");
    ASSERT_EQ(p111.size(), 1u);
    const CheckedFile file = ReadWithoutMessages(p111[0]);
    // The header can identify more than one CRS, so it is enough that one of the records carries
    // the code.
    bool identified = false;
    for (const auto& identification : file.header.HCRecords.HC_CoordinateReferenceSystemImplicitIdentification)
        identified = identified || identification.EPSGCRSCode == crs.code;
    EXPECT_TRUE(identified);
    const CoordOp* projection = referenceCRS->GetProjection();
    ASSERT_NE(projection, nullptr);
    int compared = 0;
    for (const auto& parameter : file.header.HCRecords.HC_ProjectionParameterDetails) {
        // Matched by the parameter's EPSG code, so the order of the records in the file does not
        // matter.
        const CoordOpParmVal* stored = projection->FindParameterValue(parameter.EPSGCoordinateOperationParameterCode);
        ASSERT_NE(stored, nullptr) << parameter.EPSGCoordinateOperationParameterCode;
        ASSERT_NE(stored->GetUOM(), nullptr);
        const UOM& unit = *stored->GetUOM();
        // The number in the file is taken to be in the unit the reference stores it in; a value
        // written in another unit would fail. Converting both to the base unit gives the tolerance
        // one meaning for, say, degrees and grads.
        EXPECT_NEAR(unit.ToBase(parameter.ParameterValue.GetValue()), unit.ToBase(stored->parameter_value), 1e-12)
            << parameter.ParameterValue.GetText();
        ++compared;
    }
    // The loop saw only the parameters that are in the file; the count shows that none of the
    // projection's own is missing.
    EXPECT_EQ(compared, static_cast<int>(projection->GetParameterValues().size()));
}

// The cases with a third number are on another datum and bring their transformation with them;
// 32631 and 3031 are on WGS 84 and need none.
INSTANTIATE_TEST_SUITE_P(CRSs, CRSExample,
                         ::testing::Values(CRSCopy{32631, 491000, 5731000}, CRSCopy{2154, 700000, 6600000, 1671},
                                           CRSCopy{31370, 150000, 170000, 1609},
                                           CRSCopy{27700, 450000, 60000, 1314}, CRSCopy{3031, 0, 1500000}),
                         [](const ::testing::TestParamInfo<CRSCopy>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence EPSG32631 without a colon.
                             return "EPSG" + std::to_string(info.param.code);
                         });

// --- Dithering -------------------------------------------------------------------------

TEST_F(ExampleRun, DitheredKMLPlacemarksLieOnTheP111PositionsOfTheirShotPoints)
{
    if (IsSkipped())
        return;
    Copy("lines2d");
    Edit([](Domain::KorvatelProject& project) {
        // Dithering shifts the shot points, so the two files agree only if both writers use the
        // same shifted positions.
        project.shot_points.dithering = true;
        project.shot_points.dither_range = 5.0;
        // Each shot point goes into the P1/11 while the KML takes only some of them, so every
        // placemark should find its position there.
        project.shot_points.output_interval = 1;
        project.shot_points.record_type = Domain::OutputRecordType::Source;
        project.output.file_type = Domain::OutputFileType::P1;
        project.output.output_sail_lines_p111 = true;
        project.output.output_kml = true;
        // Left unzipped, so that the file can be read as text below.
        project.output.kml_zip = false;
        project.output.kml_point_interval = 3;
    });
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const std::vector<std::string> p111 = OutputFiles(".P111");
    const std::vector<std::string> kml = OutputFiles(".kml");
    ASSERT_EQ(p111.size(), 1u);
    ASSERT_EQ(kml.size(), 1u);
    // "line|sp" to latitude and longitude of the P1/11 point records (N1,1: line
    // number, SP, E, N, blank, latitude, longitude); N1,0 names the line numbers.
    std::map<std::string, std::string> lineNames;
    std::map<std::string, std::pair<double, double>> positions;
    const std::vector<std::string> lines = Lines(TestSupport::ReadFile(p111[0]));
    // A pass of its own, because the point records carry only the line number and need the
    // complete table of names in the second pass.
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = Utils::Split(line, ',', true);
        if (line.rfind("N1,0,", 0) == 0 && fields.size() > 4)
            lineNames[fields[3]] = fields[4];
    }
    // The SP is rounded to a whole number so that different spellings in the two files meet:
    // "1004" and "1004.0" both give "2001|1004".
    auto key = [](const std::string& name, double sp) { return name + "|" + std::to_string(std::llround(sp)); };
    for (const std::string& line : lines) {
        if (line.rfind("N1,1,", 0) != 0)
            continue;
        const std::vector<std::string> fields = Utils::Split(line, ',', true);
        // The highest field read below is number 9, the longitude.
        ASSERT_GE(fields.size(), 10u) << line;
        positions[key(lineNames[fields[2]], std::stod(fields[4]))] = {std::stod(fields[8]), std::stod(fields[9])};
    }
    ASSERT_FALSE(positions.empty()) << TestSupport::ReadFile(p111[0]).substr(0, 20000);
    const std::vector<Placemark> placemarks = ReadPlacemarks(TestSupport::ReadFile(kml[0]));
    // Keeps the comparison from passing on a KML with hardly any points.
    ASSERT_GT(placemarks.size(), 20u);
    int compared = 0;
    for (const Placemark& placemark : placemarks) {
        // "Line = 2001, SP = 1004"
        const std::size_t sp = placemark.description.find(", SP = ");
        ASSERT_NE(sp, std::string::npos) << placemark.description;
        // Both "Line = " and ", SP = " are 7 characters long. In the example above sp is 11, so
        // the name is the 4 characters from 7, "2001", and the number starts at 18.
        const std::string point = key(Utils::Trim(placemark.description.substr(7, sp - 7)),
                                      std::stod(placemark.description.substr(sp + 7)));
        const auto found = positions.find(point);
        ASSERT_NE(found, positions.end()) << point;
        // Both files round to 8 decimals of a degree; 1 mm beyond it.
        constexpr double MetresPerDegree = 111320.0;
        // 1 mm is about 0.9e-8 of a degree, which with the rounding allows 1.4e-8. Longitude gets
        // 2 mm at the equator's scale, since a degree of longitude shortens with the cosine of the
        // latitude, to half at 60 degrees.
        EXPECT_NEAR(placemark.lat, found->second.first, 0.5e-8 + 0.001 / MetresPerDegree) << point;
        EXPECT_NEAR(placemark.lon, found->second.second, 0.5e-8 + 0.002 / MetresPerDegree) << point;
        ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(placemarks.size()));
}

// --- Bad project files -------------------------------------------------------------------

TEST_F(ExampleRun, FileWithoutAProjectIsRefused)
{
    if (IsSkipped())
        return;
    // One file has no content at all, the other is well formed but has nothing of a project in it.
    for (const char* text : {"", "[Desktop Entry]\nName=Korvatel\n"}) {
        const std::string path = Write("empty.kvprj", text);
        Gui::CommandLineOptions options;
        options.run = true;
        options.projectPath = path;
        // The controller is called directly because there is no copied example here to run.
        Gui::BatchRunController controller(out, err, false);
        err.str("");
        EXPECT_EQ(controller.Run(options), Gui::ExitCode::RunFailed);
        EXPECT_EQ(err.str(), "korvatel: Not a Korvatel project file: " + path + "\n");
        // The refusal must leave no trace: no database beside the file, and the file itself
        // unchanged.
        EXPECT_FALSE(fs::exists(PathOf("empty.db")));
        EXPECT_EQ(TestSupport::ReadFile(path), text);
    }
}

TEST_F(ExampleRun, BlankOutputRootFileNameFailsTheCheck)
{
    if (IsSkipped())
        return;
    Copy("survey3d");
    // A single space rather than an empty name: a name of blanks alone counts as blank too.
    Edit([](Domain::KorvatelProject& project) { project.output.root_file_name = " "; });
    EXPECT_EQ(Run(), Gui::ExitCode::RunFailed);
    EXPECT_NE(out.str().find(" Output: Output root file name is blank"), std::string::npos) << out.str();
    // The check comes before anything is written, so not even the output folder exists.
    EXPECT_FALSE(fs::exists(folder / "Output"));
}

}  // namespace

// --- The text report --------------------------------------------------------------

namespace {

// "51° 43' 15.027" N" (the report's own layout) in degrees, south negative.
double DegreesOfDMS(const std::string& text)
{
    const std::size_t degreeSign = text.find("\u00B0");
    const std::size_t minuteMark = text.find('\'');
    const std::size_t secondMark = text.find('"');
    // -999 is no possible angle, so a missing or misshapen value fails the comparisons of the
    // caller instead of throwing from stod.
    if (degreeSign == std::string::npos || minuteMark == std::string::npos || secondMark == std::string::npos)
        return -999.0;
    // The degree sign takes two bytes in UTF-8, hence + 2, while the minute mark takes one. The
    // example gives 51 + 43 / 60 + 15.027 / 3600 = 51.72084.
    const double degrees = std::stod(text.substr(0, degreeSign)) + std::stod(text.substr(degreeSign + 2)) / 60.0 +
                           std::stod(text.substr(minuteMark + 1)) / 3600.0;
    return text.find('S', secondMark) != std::string::npos ? -degrees : degrees;
}

}  // namespace

// The 3D example's text report is UTF-8 (in Windows-1252 a Linux viewer showed its
// degree signs as replacement characters) and its angles read back: the bin grid
// origin's latitude and longitude in degrees, minutes and seconds are the corner row's
// degrees and decimal minutes.
TEST_F(ExampleRun, TextReportIsUtf8AndItsDegreesReadBack)
{
    if (IsSkipped())
        return;
    Copy("survey3d");
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    std::vector<std::string> reports;
    // Other text files are written beside the report; its name starts with the project's and does
    // not contain "seisintel".
    for (const std::string& file : OutputFiles(".txt"))
        if (fs::path(file).stem().string().rfind("survey3d_", 0) == 0 && file.find("seisintel") == std::string::npos)
            reports.push_back(file);
    ASSERT_EQ(reports.size(), 1u);
    const std::string bytes = TestSupport::ReadFile(reports[0]);
    EXPECT_TRUE(Utils::IsValidUtf8(bytes));
    const std::vector<std::string> lines = Lines(bytes);
    // Gives the rest of the first line that starts with the label, or an empty text when there is
    // none, which DegreesOfDMS turns into -999.
    const auto valueOf = [&lines](const std::string& label) {
        for (const std::string& line : lines)
            if (line.rfind(label, 0) == 0)
                return Utils::Trim(line.substr(label.size()));
        return std::string();
    };
    const double latitude = DegreesOfDMS(valueOf("Bin grid origin latitude:"));
    const double longitude = DegreesOfDMS(valueOf("Bin grid origin longitude:"));
    const std::string corner = valueOf("Corner");
    ASSERT_FALSE(corner.empty());
    // "490000.000  5730000.000  51 43.2505 N    002 51.3140 E ..."
    std::istringstream row(corner);
    double easting = 0.0, northing = 0.0, latitudeDegrees = 0.0, latitudeMinutes = 0.0, longitudeDegrees = 0.0,
           longitudeMinutes = 0.0;
    std::string north, east;
    // Read in the order of the columns above. A missing or unreadable column puts the stream into
    // failure, which the next check reports with the whole row.
    row >> easting >> northing >> latitudeDegrees >> latitudeMinutes >> north >> longitudeDegrees >> longitudeMinutes >>
        east;
    ASSERT_TRUE(row) << corner;
    EXPECT_EQ(north + east, "NE");
    // Minutes to 4 decimals are off by at most 0.00005 / 60, under 1e-6 of a degree, and seconds
    // to 3 decimals by less, so 1e-5 leaves room for the rounding of both.
    EXPECT_NEAR(latitude, latitudeDegrees + latitudeMinutes / 60.0, 1e-5) << valueOf("Bin grid origin latitude:");
    EXPECT_NEAR(longitude, longitudeDegrees + longitudeMinutes / 60.0, 1e-5) << valueOf("Bin grid origin longitude:");
    // The comparison above only shows that the two texts agree; this range also ties them to the
    // place where the survey lies.
    EXPECT_GT(latitude, 51.0);
    EXPECT_LT(latitude, 52.0);
}

// The Output page's report header heads the title page of both reports, in its
// framed block, and no other page; every page of the PDF report has its own header
// "Preplot Report - " and the project's name.
TEST_F(ExampleRun, ReportHeaderHeadsTheTitlePageOfBothReports)
{
    if (IsSkipped())
        return;
    Copy("survey3d");
    const std::string header = "North Sea 3D";
    Edit([&header](Domain::KorvatelProject& project) {
        project.output.report_header = header;
        project.output.output_report_pdf = true;
        project.output.output_report_txt = true;
    });
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const std::vector<std::string> pdfs = OutputFiles("_V1.pdf");
    ASSERT_EQ(pdfs.size(), 1u);
    // pdftotext writes to standard output because of the "-" and ends each page with a form feed,
    // by which the text is cut up below.
    const std::string text = ExampleRunSupport::CommandOutput("pdftotext -layout '" + pdfs[0] + "' -");
    std::vector<std::string> pages;
    for (std::size_t start = 0; start < text.size();) {
        // Without a further form feed find gives npos, which min brings down to the end of the
        // text. After the last page start reaches the end, so no empty page is added.
        const std::size_t end = std::min(text.find('\f', start), text.size());
        pages.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_GE(pages.size(), 5u);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        // One comparison for both rules: the header must be on the first page and must not be on
        // any other.
        EXPECT_EQ(pages[page].find(header) != std::string::npos, page == 0);
        EXPECT_NE(pages[page].find("Preplot Report - survey3d"), std::string::npos);
    }
    // The text report: once, after its contents and above the report's title.
    std::vector<std::string> reports;
    for (const std::string& file : OutputFiles("_V1.txt"))
        if (fs::path(file).stem().string().rfind("survey3d_", 0) == 0)
            reports.push_back(file);
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = TestSupport::ReadFile(reports[0]);
    const std::size_t at = report.find(header);
    ASSERT_NE(at, std::string::npos);
    // Searching on from one character after the first find shows that the header occurs once.
    EXPECT_EQ(report.find(header, at + 1), std::string::npos);
    // A report without its table of contents fails here too, since npos is greater than any
    // position.
    EXPECT_GT(at, report.find("TABLE OF CONTENTS"));
    // Searched from the header onward, so the title has to come after it.
    EXPECT_NE(report.find("PREPLOT REPORT - survey3d", at), std::string::npos);
}
