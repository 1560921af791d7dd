// The segmented corridor example's shot points in every per-shot-point file: each
// segment stepped from its stored first shot point, so that the files and the
// preplot database agree and shot points stay one interval apart across a bend.

#include "gui/main/tests/ExampleRun.h"

#include "app/StringUtils.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/store/CoordRefSys_EPSG_DAO.h"
#include "domain/preplot/formats/tests/PreplotP111FileWriterReadBack.h"
#include "graphics/shapefiles/ShapeFileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace ExampleRunSupport;

struct StoredSegment {
    double fsp, lsp, E1, N1, E2, N2, fspE, fspN, azimuth;
};
using StoredLines = std::map<std::string, std::vector<StoredSegment>>;

// A millimetre, and what rounding both coordinates to the step a file writes
// them with can add.
double Rounded(double step) { return 0.001 + std::hypot(step / 2, step / 2); }

// One shot point as a file gives it.
struct FilePoint {
    std::string line;
    double sp = 0.0;
    double E = 0.0;
    double N = 0.0;
};

class SegmentedShotPoints : public ExampleRun {
protected:
    // The corridor with every shot point in each file: P1 files with P1/90 and
    // P1/11 (positions on the lines, not the sources), or SPS shot and CMP files.
    void CopyCorridor(bool sps)
    {
        Copy("corridor");
        Edit([sps](Domain::KorvatelProject& project) {
            ReadBack::FillHeaderTexts(project.info);
            project.shot_points.output_interval = 1;
            project.output.output_sail_lines_p190 = true;
            project.output.output_sail_lines_p111 = true;
            project.output.output_kml = true;
            project.output.output_shapefile_pointM = true;
            project.output.kml_point_interval = 1;
            project.output.kml_zip = false;
            project.output.shapefile_output_sp_interval = 1;
            if (sps) {
                project.output.file_type = Domain::OutputFileType::SPS_S;
                project.output.output_sail_lines_sps = true;
                project.output.output_cmp_lines_sps = true;
                project.shot_points.instrument_code_src = 'A';
            }
        });
        Domain::KorvatelProjectManager manager;
        ASSERT_TRUE(manager.ReadProject(ProjectPath(), project)) << manager.GetErrorText();
    }

    // Lines of the type (0 sail, 1 CMP) with their segments in order.
    StoredLines Stored(int type) const
    {
        StoredLines lines;
        DB::SQLite database = Database();
        auto rows = database.Select("select l.name, s.fsp, s.lsp, s.E1, s.N1, s.E2, s.N2, s.fspE, s.fspN "
                                    "from preplot_line l join preplot_line_segment s on s.preplot_line_id = l.id "
                                    "where l.version = 1 and l.type = " +
                                    std::to_string(type) + " order by l.id, s.idx");
        if (!rows)
            return lines;
        do {
            StoredSegment segment{rows->GetDouble(1), rows->GetDouble(2), rows->GetDouble(3), rows->GetDouble(4),
                                  rows->GetDouble(5), rows->GetDouble(6), rows->GetDouble(7), rows->GetDouble(8),
                                  0.0};
            // The stored azimuth has three decimals, the coordinates a millimetre.
            segment.azimuth = std::atan2(segment.E2 - segment.E1, segment.N2 - segment.N1);
            lines[rows->GetText(0)].push_back(segment);
        } while (rows->Next());
        return lines;
    }

    // The segment of the line holding the shot point; null when none does.
    static const StoredSegment* SegmentOf(const std::vector<StoredSegment>& segments, double sp)
    {
        for (const StoredSegment& segment : segments)
            if (sp >= segment.fsp - 1e-9 && sp <= segment.lsp + 1e-9)
                return &segment;
        return nullptr;
    }

    // Where the database puts the shot point: whole intervals on from its
    // segment's stored first shot point, along the segment. A CMP line's segment
    // keeps its sail line's first shot point, across from it by the CMP offset.
    std::pair<double, double> Stepped(const StoredSegment& segment, double sp) const
    {
        const double sinA = std::sin(segment.azimuth), cosA = std::cos(segment.azimuth);
        const double first = (segment.fspE - segment.E1) * sinA + (segment.fspN - segment.N1) * cosA;
        const double along = first + (sp - segment.fsp) / project.shot_points.inc * project.shot_points.interval;
        return {segment.E1 + along * sinA, segment.N1 + along * cosA};
    }

    // Every line of the file has every shot point of its stored line once, each
    // within tolerance of its stepped position moved across by across(sp) metres.
    void ExpectAtSteppedPositions(const std::string& file, const std::vector<FilePoint>& points,
                                  const StoredLines& lines, double tolerance,
                                  const std::function<double(double sp)>& across = {})
    {
        ASSERT_FALSE(points.empty()) << file;
        std::map<std::string, std::multiset<double>> written;
        double farthest = 0.0;
        for (const FilePoint& point : points) {
            written[point.line].insert(point.sp);
            const auto line = lines.find(point.line);
            ASSERT_NE(line, lines.end()) << file << ": line " << point.line;
            const StoredSegment* segment = SegmentOf(line->second, point.sp);
            ASSERT_NE(segment, nullptr) << file << ": " << point.line << " SP " << point.sp;
            auto [E, N] = Stepped(*segment, point.sp);
            if (across) {
                E += across(point.sp) * std::sin(segment->azimuth + M_PI / 2);
                N += across(point.sp) * std::cos(segment->azimuth + M_PI / 2);
            }
            const double distance = std::hypot(point.E - E, point.N - N);
            farthest = std::max(farthest, distance);
            EXPECT_LE(distance, tolerance) << file << ": " << point.line << " SP " << point.sp << " at " << point.E
                                           << ", " << point.N << " instead of " << E << ", " << N;
        }
        for (const auto& [name, segments] : lines) {
            std::multiset<double> all;
            for (double sp = segments.front().fsp; sp <= segments.back().lsp + 1e-9; sp += project.shot_points.inc)
                all.insert(sp);
            EXPECT_EQ(written[name], all) << file << ": line " << name;
        }
        RecordProperty(file, Utils::FormatFloat(farthest, 4));
    }

    Domain::KorvatelProject project;
};

// The records of a P1/90 or SPS file with the record letter: line name, point
// number, easting and northing in the columns the format gives them (1-based,
// first and last).
struct Columns {
    int lineFirst, lineLast, spFirst, spLast, eFirst, eLast, nFirst, nLast;
};

std::vector<FilePoint> ReadFixedColumns(const std::string& path, char letter, const Columns& c)
{
    std::vector<FilePoint> points;
    auto field = [](const std::string& record, int first, int last) {
        return Utils::Trim(record.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
    };
    for (const std::string& record : Lines(TestSupport::ReadFile(path))) {
        if (record.empty() || record[0] != letter || record.rfind("EOF", 0) == 0)
            continue;
        points.push_back({field(record, c.lineFirst, c.lineLast), std::stod(field(record, c.spFirst, c.spLast)),
                          std::stod(field(record, c.eFirst, c.eLast)), std::stod(field(record, c.nFirst, c.nLast))});
    }
    return points;
}

TEST_F(SegmentedShotPoints, ExchangeFilesKMLAndPointShapesPutEveryShotPointWhereTheDatabaseSteppedIt)
{
    if (IsSkipped())
        return;
    CopyCorridor(false);
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    const StoredLines sailLines = Stored(0);
    ASSERT_GE(sailLines.size(), 9u);

    // The corridor's segments are not whole intervals long: after the bend the
    // first shot point lies past the border, and whole intervals on from the last
    // shot point before it (along the line).
    const double interval = project.shot_points.interval;
    int bends = 0;
    for (const auto& [name, segments] : sailLines) {
        ASSERT_EQ(segments.size(), 2u) << name;
        const StoredSegment& before = segments[0];
        const StoredSegment& after = segments[1];
        EXPECT_EQ(after.fsp, before.lsp + project.shot_points.inc) << name;
        const auto [lastE, lastN] = Stepped(before, before.lsp);
        const double toBorder = std::hypot(before.E2 - lastE, before.N2 - lastN);
        const double fromBorder = std::hypot(after.fspE - after.E1, after.fspN - after.N1);
        EXPECT_GT(fromBorder, 0.01) << name;
        EXPECT_LT(toBorder, interval) << name;
        EXPECT_NEAR(toBorder + fromBorder, interval, 0.001) << name;
        // The line ends on its last shot point.
        const auto [endE, endN] = Stepped(after, after.lsp);
        EXPECT_NEAR(std::hypot(after.E2 - endE, after.N2 - endN), 0.0, 0.001) << name;
        ++bends;
    }
    EXPECT_EQ(bends, static_cast<int>(sailLines.size()));

    // P1/90: easting and northing to 0.1 m.
    const std::vector<std::string> p190 = OutputFiles(".P190");
    ASSERT_EQ(p190.size(), 1u);
    ExpectAtSteppedPositions("P1/90", ReadFixedColumns(p190[0], 'C', {2, 13, 20, 25, 47, 55, 56, 64}), sailLines,
                             Rounded(0.1));

    // P1/11, read through its record classes: positions to 0.01 m.
    const std::vector<std::string> p111 = OutputFiles(".P111");
    ASSERT_EQ(p111.size(), 1u);
    const ReadBack::File file = ReadBack::Read(p111[0]);
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    std::map<std::string, std::string> lineNames;
    for (const std::string& record : file.Records("N1,0")) {
        const std::vector<std::string> fields = ReadBack::Fields(record);
        lineNames[fields.at(3)] = fields.at(4);
    }
    std::vector<FilePoint> p111Points;
    for (const std::string& record : file.Records("N1,1")) {
        const std::vector<std::string> fields = ReadBack::Fields(record);
        p111Points.push_back(
            {lineNames[fields.at(2)], std::stod(fields.at(4)), std::stod(fields.at(5)), std::stod(fields.at(6))});
    }
    ExpectAtSteppedPositions("P1/11", p111Points, sailLines, Rounded(0.01));

    // Point shapes: easting and northing in full, read by the program's shapefile reader.
    const std::vector<std::string> pointShapes = OutputFiles(".pointm.shp");
    ASSERT_EQ(pointShapes.size(), 1u);
    App::Shapefiles::ShapeFileReader shapes(pointShapes[0], extent_struct{});
    ASSERT_TRUE(shapes.Read());
    ASSERT_TRUE(shapes.OpenAttributeTable());
    std::vector<std::string> fieldNames;
    shapes.GetFieldNames(fieldNames);
    const auto fieldIndex = [&fieldNames](const std::string& name) {
        return static_cast<int>(std::find(fieldNames.begin(), fieldNames.end(), name) - fieldNames.begin());
    };
    std::vector<FilePoint> shapePoints;
    for (std::size_t row = 0; row < shapes.points.size(); ++row) {
        FilePoint& point = shapePoints.emplace_back();
        ASSERT_TRUE(shapes.ReadStringAttribute(static_cast<int>(row), fieldIndex("LineName"), point.line));
        ASSERT_TRUE(shapes.ReadDoubleAttribute(static_cast<int>(row), fieldIndex("SP"), point.sp));
        point.E = shapes.points[row].x;
        point.N = shapes.points[row].y;
    }
    shapes.CloseAttributeTable();
    ExpectAtSteppedPositions("point shapes", shapePoints, sailLines, 0.001);

    // KML: WGS 84 degrees to 8 decimals, taken back to the grid by the program's own converter.
    const std::vector<std::string> kml = OutputFiles(".kml");
    ASSERT_EQ(kml.size(), 1u);
    using namespace Domain::EPSG;
    auto reference = EPSG_DB::OpenReference(ProjectFixture::ReferenceStorePath(), App::DefaultDatabasesFolder());
    CustomConcatenatedOperation toGrid(std::vector<CoordOp*>{}, reference->GetCoordRefSysDAO()->Get(4326),
                                       reference->GetCoordRefSysDAO()->Get(32631), App::DefaultDatabasesFolder(),
                                       false);
    ASSERT_FALSE(toGrid.HasError()) << toGrid.GetErrorText();
    std::vector<FilePoint> kmlPoints;
    for (const Placemark& placemark : ReadPlacemarks(TestSupport::ReadFile(kml[0]))) {
        // "Line = -01, SP = 1001"
        const std::size_t sp = placemark.description.find(", SP = ");
        ASSERT_NE(sp, std::string::npos) << placemark.description;
        FilePoint& point = kmlPoints.emplace_back();
        point.line = placemark.description.substr(7, sp - 7);
        point.sp = std::stod(placemark.description.substr(sp + 7));
        double latitude = placemark.lat * App::DegToRad, longitude = placemark.lon * App::DegToRad;
        ASSERT_TRUE(toGrid.Convert(latitude, longitude, point.E, point.N)) << placemark.description;
    }
    // Eight decimals of a degree: 1.1 mm of latitude, 0.7 mm of longitude here.
    ExpectAtSteppedPositions("KML", kmlPoints, sailLines, Rounded(0.0011));
}

TEST_F(SegmentedShotPoints, SPSShotAndCMPFilesPutEveryPointWhereTheDatabaseSteppedIt)
{
    if (IsSkipped())
        return;
    CopyCorridor(true);
    ASSERT_EQ(Run(), Gui::ExitCode::Success) << out.str() << err.str();
    // SPS 2.1 point records: line 2-11, point 12-21, easting 47-55, northing 56-65, to 0.1 m.
    const Columns sps{2, 11, 12, 21, 47, 55, 56, 65};
    const std::vector<std::string> shots = OutputFiles(".S");
    ASSERT_EQ(shots.size(), 1u);
    // Each shot at its firing source, across the line by the source's offset in
    // firing order from the first shot point number.
    const std::vector<Domain::SourceDefinition>& sources = project.vessel.sources;
    ASSERT_EQ(sources.size(), 2u);
    const auto sourceOffset = [&](double sp) {
        const auto fired = static_cast<long long>(std::trunc((sp - project.shot_points.first_num) /
                                                             project.shot_points.inc));
        return sources[static_cast<std::size_t>(fired % 2)].X;
    };
    ExpectAtSteppedPositions("SPS S", ReadFixedColumns(shots[0], 'S', sps), Stored(0), Rounded(0.1), sourceOffset);

    const std::vector<std::string> cmp = OutputFiles(".CMP.R");
    ASSERT_EQ(cmp.size(), 1u);
    const StoredLines cmpLines = Stored(1);
    ASSERT_GE(cmpLines.size(), 36u);
    ExpectAtSteppedPositions("SPS CMP R", ReadFixedColumns(cmp[0], 'R', sps), cmpLines, Rounded(0.1));
}

}  // namespace
