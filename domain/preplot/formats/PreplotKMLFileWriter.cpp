/*
 * Turns sail line points from radians in the base geographic CRS into WGS 84 degrees and puts them
 * in a KML or KMZ document. BeginLines opens the document and a temporary file; WriteLine then
 * sends a line's placemarks to the document and its line string to the temporary file, and
 * EndLines copies the line strings across and closes both. While the shared kml pointer is null,
 * WriteLine and EndLines return at once.
 */
#include "domain/preplot/formats/PreplotKMLFileWriter.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/formats/PreplotWGS84Chain.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "graphics/KMLWriter.h"

#include <cerrno>
#include <cmath>

namespace Domain {
namespace {

constexpr const char* NoTransformationText = "Error: Unable to create transformation to WGS84, KML file will not be written.";

}  // namespace

PreplotKMLFileWriter::PreplotKMLFileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger)
{
}

PreplotKMLFileWriter::~PreplotKMLFileWriter()
{
    // EndLines nulls the pointer after closing the file, so it is still open here only when
    // EndLines did not get that far, for instance when BeginLines could not open the KML file.
    if (lineStrings)
        std::fclose(lineStrings);
}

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
        // toWGS84 stays null when the base CRS is WGS 84 already; ConvertToWGS84 takes null to
        // mean that nothing needs converting.
        toWGS84 = CreateWriterChainToWGS84(*data.epsg, true, NoTransformationText, *this);
    }
    return !HasErrors();
}

void PreplotKMLFileWriter::Write(const std::string& baseName)
{
    if (BeginLines(baseName))
        WriteLinesOnce(data, data.sailLines, {this});
}

bool PreplotKMLFileWriter::BeginLines(const std::string& baseName)
{
    if (!Initialise())
        return false;
    const bool zip = data.project.output.kml_zip;
    outputPath = baseName + (zip ? ".kmz" : ".kml");
    LogWriting("KML file");
    // The KML writer gets the .kml name even for a packed file and learns of the packing from the
    // zip flag; outputPath serves the messages. For baseName "run" with kml_zip the two are
    // run.kml and run.kmz.
    kmlFileName = baseName + ".kml";
    kml = std::make_unique<App::KMLWriter>(false);
    lineStrings = std::tmpfile();
    if (!lineStrings || !kml->Open(kmlFileName, zip)) {
        const int reason = lineStrings ? kml->GetErrorNumber() : errno;
        AddError(Utils::FileFailureText("Unable to create KML file", outputPath, reason));
        kml.reset();
        return false;
    }
    return true;
}

// WriteLine looks up these same two counts with points.Find, the interval for the placemarks and 1
// for the line string, so both places must change together.
std::vector<int> PreplotKMLFileWriter::StepCounts() const { return {data.project.output.kml_point_interval, 1}; }

// Each segment's start, its points every kml_point_interval shot points (none
// for 0) and the end of the line as placemarks; the line string through every
// shot point kept for EndLines.
void PreplotKMLFileWriter::WriteLine(std::size_t /*index*/, const PreplotLine& line, LinePointsByCount& points)
{
    if (!kml || line.segments.empty())
        return;
    const ShotPointParms& shotPoints = data.project.shot_points;
    const bool sourcePositions = shotPoints.output_interval > 0 && shotPoints.record_type == OutputRecordType::Source;
    std::string label;
    // The label is rebuilt at a segment start and holds for the points that follow; both walks
    // below share it.
    const auto labelOf = [&](std::size_t k, PointPlace place) {
        if (place == SegmentStart)
            label = MakeSegmentLabel(line.name, line.segments[k]);
    };
    int sourceId = 0;
    VisitLinePoints(line, points.Find(data.project.output.kml_point_interval), sourcePositions, false, sourceId,
                    [&](std::size_t k, PointPlace place, const PreplotPoint& point, int) {
                        labelOf(k, place);
                        WritePointPlacemark(label, point);
                    });
    // sourceId is passed by reference, so it goes back to 0 to let the second walk start as the
    // first did.
    sourceId = 0;
    linePoints.clear();
    VisitLinePoints(line, points.Find(1), sourcePositions, false, sourceId,
                    [&](std::size_t k, PointPlace place, const PreplotPoint& point, int) {
                        labelOf(k, place);
                        AddKMLPoint(linePoints, point);
                    });
    const std::string name = "Line = " + label;
    const std::string description =
        "FSP=" + Utils::FloatToStr(line.GetFirstSP()) + ", LSP=" + Utils::FloatToStr(line.GetLastSP());
    // A record is the name's size and bytes, the description's size and bytes, then the point
    // count and the raw points; a 12-character name takes one size_t and 12 bytes.
    // WriteKeptLineStrings reads in this order, and KMLPoint must stay trivially copyable. The
    // stream remembers a failed write until EndLines asks with ferror.
    const auto put = [this](const void* bytes, std::size_t size) { std::fwrite(bytes, 1, size, lineStrings); };
    for (const std::string* text : {&name, &description}) {
        const std::size_t size = text->size();
        put(&size, sizeof size);
        put(text->data(), size);
    }
    const std::size_t count = linePoints.size();
    put(&count, sizeof count);
    put(linePoints.data(), count * sizeof(App::KMLPoint));
}

void PreplotKMLFileWriter::WriteKeptLineStrings()
{
    // The stream has to be repositioned between writing and reading. rewind also clears the error
    // flag, which is why EndLines tests ferror before calling this method.
    std::rewind(lineStrings);
    const auto get = [this](void* bytes, std::size_t size) { return std::fread(bytes, 1, size, lineStrings) == size; };
    std::string name, description;
    // Holds in turn the name length, the description length and the point count. At the end of the
    // file the next name length cannot be read, which ends the loop.
    std::size_t size = 0;
    // Read back a line at a time, so that an abort ends the writing at once:
    // the document is still closed.
    while (!data.abortRequested && get(&size, sizeof size)) {
        name.resize(size);
        if (!get(name.data(), size) || !get(&size, sizeof size))
            break;
        description.resize(size);
        if (!get(description.data(), size) || !get(&size, sizeof size))
            break;
        linePoints.resize(size);
        if (!get(linePoints.data(), size * sizeof(App::KMLPoint)))
            break;
        // A curved survey's line string of millions of points stops part way.
        if (!kml->WriteLineString(name, description, linePoints, AbortQuery()))
            break;
    }
    linePoints = {};
}

void PreplotKMLFileWriter::EndLines()
{
    if (!kml)
        return;
    // The line strings wait in a temporary file of the system's until the placemarks are written.
    if (std::ferror(lineStrings) || std::fflush(lineStrings) != 0)
        AddError(Utils::FileFailureText("Cannot write file", outputPath, errno));
    else
        WriteKeptLineStrings();
    std::fclose(lineStrings);
    lineStrings = nullptr;
    if (!kml->Close())
        AddError(Utils::FileFailureText("Cannot write file", outputPath, kml->GetErrorNumber()));
    kml.reset();
    if (conversionFailures > 0)
        AddError(std::to_string(conversionFailures) +
                 " points could not be converted to WGS 84 and were left out: " + outputPath);
}

std::string PreplotKMLFileWriter::MakeSegmentLabel(const std::string& lineName,
                                                   const PreplotLineSegment& segment) const
{
    return MakeLineName(FormatPointLabel(lineName, segment.I1, segment.J1), true, true);
}

void PreplotKMLFileWriter::WritePointPlacemark(const std::string& label, const PreplotPoint& point)
{
    App::KMLPoint converted;
    if (!ConvertToWGS84(point, converted))
        return;
    const std::string number = Utils::FloatToStr(point.sp);
    kml->WritePlacemark(number, "Line = " + label + ", SP = " + number, converted);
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
    // Copies, because ConvertGeographic changes its arguments in place. The result goes from
    // radians to degrees, so 0.5 becomes about 28.648; on failure converted is left as it was and
    // the point is counted.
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
