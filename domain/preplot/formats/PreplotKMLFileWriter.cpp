#include "domain/preplot/formats/PreplotKMLFileWriter.h"

#include "app/AppTypes.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/formats/PreplotWGS84Chain.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "graphics/KMLWriter.h"

#include <cmath>

namespace Domain {
namespace {

constexpr double HalfPi = 3.141592653589793 / 2.0;
constexpr const char* NoTransformationText = "Error: Unable to create transformation to WGS84, KML file will not be written.";

}  // namespace

PreplotKMLFileWriter::PreplotKMLFileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger)
{
}

PreplotKMLFileWriter::~PreplotKMLFileWriter() = default;

bool PreplotKMLFileWriter::Initialise()
{
    if (!data.epsg) {
        AddError("Unable to write KML file, no geodetic data.");
        return false;
    }
    projection = data.epsg->GetProjection();
    if (!projection) {
        AddError("Unable to create projection, KML file will not be written.");
    } else if (const EPSG::CoordRefSys* base = data.epsg->GetBaseGeographicCRS(); base && !base->IsWGS84()) {
        toWGS84 = CreateWriterChainToWGS84(*data.epsg, true, NoTransformationText, *this);
    }
    return !HasErrors();
}

void PreplotKMLFileWriter::Write(const std::string& baseName)
{
    if (!Initialise())
        return;
    const bool zip = data.project.output.kml_zip;
    outputPath = baseName + (zip ? ".kmz" : ".kml");
    LogWriting("KML file");
    kmlFileName = baseName + ".kml";
    kml = std::make_unique<App::KMLWriter>(false);
    if (!kml->Open(kmlFileName, zip)) {
        AddError("Unable to create KML file");
        kml.reset();
        return;
    }
    WritePoints();
    WriteLines();
    if (!kml->Close())
        AddError("Cannot write file: " + outputPath);
    if (conversionFailures > 0)
        AddError(std::to_string(conversionFailures) +
                 " points could not be converted to WGS 84 and were left out: " + outputPath);
}

std::string PreplotKMLFileWriter::MakeSegmentLabel(const std::string& lineName,
                                                   const PreplotLineSegment& segment) const
{
    return MakeLineName(FormatPointLabel(lineName, segment.I1, segment.J1), true, true);
}

template <typename Visit>
void PreplotKMLFileWriter::VisitLinePoints(const PreplotLine& line, int step, Visit&& visit)
{
    const ShotPointParms& shotPoints = data.project.shot_points;
    const bool sourcePositions =
        shotPoints.output_interval > 0 && shotPoints.record_type == OutputRecordType::Source;
    int sourceId = 0;
    std::string label;
    for (const PreplotLineSegment& segment : line.segments) {
        label = MakeSegmentLabel(line.name, segment);
        const double crossAzimuth = segment.grid_az + HalfPi;
        visit(label, MakePreplotPoint(sourcePositions, crossAzimuth, segment.grid_az, segment.fsp, segment.E1,
                                      segment.N1, segment.lat1, segment.lon1, sourceId));
        if (step < 1)
            continue;
        double sp = segment.fsp, distance = 0.0;
        double e = segment.E1, n = segment.N1, lat = segment.lat1, lon = segment.lon1;
        while (ComputeShotPoint(segment, step, segment.grid_az, line.reversed, sp, distance, e, n, lat, lon))
            visit(label, MakePreplotPoint(sourcePositions, crossAzimuth, segment.grid_az, sp, e, n, lat, lon,
                                          sourceId));
    }
    const PreplotLineSegment& last = line.segments.back();
    visit(label, MakePreplotPoint(sourcePositions, last.grid_az + HalfPi, last.grid_az, last.lsp, last.E2, last.N2,
                                  last.lat2, last.lon2, sourceId));
}

void PreplotKMLFileWriter::WritePoints()
{
    const int interval = data.project.output.kml_point_interval;
    for (const PreplotLine& line : data.sailLines) {
        if (data.abortRequested)
            break;
        if (line.segments.empty())
            continue;
        VisitLinePoints(line, interval, [this](const std::string& label, const PreplotPoint& point) {
            WritePointPlacemark(label, point);
        });
    }
}

void PreplotKMLFileWriter::WritePointPlacemark(const std::string& label, const PreplotPoint& point)
{
    App::KMLPoint converted;
    if (!ConvertToWGS84(point, converted))
        return;
    const std::string number = Utils::FloatToStr(point.sp);
    kml->WritePlacemark(number, "Line = " + label + ", SP = " + number, converted);
}

void PreplotKMLFileWriter::WriteLines()
{
    std::vector<App::KMLPoint> points;
    for (const PreplotLine& line : data.sailLines) {
        if (data.abortRequested)
            break;
        if (line.segments.empty())
            continue;
        std::string label;
        VisitLinePoints(line, 1, [&](const std::string& pointLabel, const PreplotPoint& point) {
            label = pointLabel;
            AddKMLPoint(points, point);
        });
        kml->WriteLineString("Line = " + label,
                             "FSP=" + Utils::FloatToStr(line.GetFirstSP()) +
                                 ", LSP=" + Utils::FloatToStr(line.GetLastSP()),
                             points);
        points.clear();
    }
}

bool PreplotKMLFileWriter::AddKMLPoint(std::vector<App::KMLPoint>& points, const PreplotPoint& point)
{
    App::KMLPoint converted;
    if (!ConvertToWGS84(point, converted))
        return false;
    points.push_back(converted);
    return true;
}

bool PreplotKMLFileWriter::ConvertToWGS84(const PreplotPoint& point, App::KMLPoint& converted)
{
    double lat = point.lat, lon = point.lon;
    const bool converts = !toWGS84 || toWGS84->ConvertGeographic(lat, lon);
    if (!converts || !std::isfinite(lat) || !std::isfinite(lon)) {
        ++conversionFailures;
        return false;
    }
    converted = App::KMLPoint(lat * App::RadToDeg, lon * App::RadToDeg, 0.0);
    return true;
}

}  // namespace Domain
