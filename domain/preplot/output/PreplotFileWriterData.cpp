/*
 * Fills a preplot bundle with everything the output writers would otherwise each work out again,
 * and converts its values for display. Prepare runs first, once the lines and polygons are in
 * place: it derives the CMP lengths and polygon areas, draws the dither offsets, and makes the
 * report texts last. The offsets are keyed by the address of each segment, so the line lists must
 * not be changed or moved between Prepare and the last writer's lookup. Lengths and areas are
 * stored undivided; ComputeOutputStats applies the unit divisors, which have to match the unit
 * names given here.
 */
#include "domain/preplot/output/PreplotFileWriterData.h"

#include "app/AngleUtils.h"
#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/PeriodicStop.h"
#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "domain/epsg/entities/EPSGUtils.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/epsg/operations/CustomConcatenatedOperation.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/output/PreplotFileWriter.h"
#include "domain/preplot/output/ReportColumns.h"
#include "app/DomainRecords.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Domain {

namespace {

// Starts at index from, so that a list whose first element is the outer polygon can total its
// exclusions with from = 1. A list of one element then gives 0.
double Sum(const std::vector<double>& values, std::size_t from)
{
    double sum = 0.0;
    for (std::size_t k = from; k < values.size(); ++k)
        sum += values[k];
    return sum;
}

}  // namespace

PreplotFileWriterData::PreplotFileWriterData(const KorvatelProject& project, const std::string& databasesDir)
    : project(project), databasesDir(databasesDir)
{
}

PreplotFileWriterData::~PreplotFileWriterData() = default;

std::string PreplotFileWriterData::GetOutputBaseName() const
{
    // With a writing folder set, only the file name of the project's base name is kept and put in
    // that folder; GetShownPath turns such a path back into the one the user knows.
    const std::string baseName = project.GetOutputBaseName();
    if (writingFolder.empty())
        return baseName;
    return Utils::CombinePath(writingFolder, Utils::GetFileName(baseName));
}

std::string PreplotFileWriterData::GetShownPath(const std::string& path) const
{
    // The slash belongs to the prefix so that folder "a/out" does not match "a/out2/x.p190". An
    // empty writing folder would make the prefix a bare "/" and match every absolute path, hence
    // the test for it below.
    const std::string prefix = writingFolder + "/";
    if (writingFolder.empty() || path.compare(0, prefix.size(), prefix) != 0)
        return path;
    // Whatever follows the folder is kept, subfolders included: "a/out/maps/x.kml" becomes
    // "maps/x.kml" under the version's output directory.
    return Utils::CombinePath(project.GetVersionOutputDir(), path.substr(prefix.size()));
}

std::string PreplotFileWriterData::ShowPathsIn(const std::string& text) const
{
    // Without this return the text searched for would be "/" alone, and every slash in the message
    // would be replaced.
    if (writingFolder.empty())
        return text;
    return Utils::ReplaceAll(text, writingFolder + "/", project.GetVersionOutputDir() + "/");
}

bool PreplotFileWriterData::PreparingStopped(std::size_t step) const
{
    // The tests run from cheap to costly: the caller's query is reached only at multiples of
    // StepsPerStopQuery. Outside Prepare the function is empty and the answer is false.
    return preparingStopped && step % App::StepsPerStopQuery == 0 && preparingStopped();
}

// A stop is not reported back: it cuts the drawing of offsets short while the later steps are
// still called, so the caller has to ask its own flag before using the bundle.
void PreplotFileWriterData::Prepare(const std::function<bool()>& stopped)
{
    preparingStopped = stopped;
    iAxisInline = project.bin_grid.iaxis_inline;
    const double cmpCount = static_cast<double>(cmpPositions.size());
    // Each CMP position is taken to run the full length of the sail lines: 4 positions over 1,200
    // km of sail line give 4,800 km of CMP line.
    cmpLineGridLength = cmpCount * sailLineGridLength;
    cmpLineEllipsoidalLength = cmpCount * sailLineEllipsoidalLength;

    // The order matters: the outer polygon comes first and its exclusions after it, which is how
    // ComputeOutputStats finds what to subtract. Clearing keeps a second Prepare from appending to
    // the first one's areas.
    surveyAreas.clear();
    surveyAreas.push_back(Utils::PolygonArea(surveyPolygon.nodes));
    for (const PreplotPolygon& polygon : exclusionPolygons)
        surveyAreas.push_back(Utils::PolygonArea(polygon.nodes));
    fullFoldAreas.clear();
    fullFoldAreas.push_back(Utils::PolygonArea(fullFoldPolygon.nodes));
    for (const PreplotPolygon& polygon : fullFoldExclusionPolygons)
        fullFoldAreas.push_back(Utils::PolygonArea(polygon.nodes));

    // Cleared even when dithering is off, since the old keys are addresses of segments that may be
    // gone, and since the drawing appends to whatever an entry already holds.
    ditherOffsets.clear();
    if (project.IsDitheringApplied()) {
        DrawDitherOffsets(sailLines);
        DrawDitherOffsets(forwardSailLines);
        DrawDitherOffsets(reversedSailLines);
    }

    MakeReportStrings();
    // Drops the caller's function, which may refer to objects that do not outlive this call.
    preparingStopped = nullptr;
}

// Gives each segment one offset per stepped shot point, in stepping order and without its two
// ends. With first shot point 100, last 105 and increment 1, the offsets are those of 101, 102,
// 103 and 104, so index 0 belongs to 101.
void PreplotFileWriterData::DrawDitherOffsets(const std::vector<PreplotLine>& lines)
{
    const ShotPointParms& shotPoints = project.shot_points;
    // With an increment that cannot step, no segment gets an entry and FindDitherOffsets answers
    // null for all of them.
    if (shotPoints.inc == 0.0 || !std::isfinite(shotPoints.inc))
        return;
    // A new generator for each list, so the offsets of one list do not depend on how many points
    // another had.
    DitherRandom random;
    std::size_t drawn = 0;
    for (const PreplotLine& line : lines) {
        // In a 4D base survey a reversed line counts its shot points down: from 200 with increment
        // 2 the next is 198. The sign also tells IsPastSegmentEnd which way the end lies.
        const double inc = project.Is4DBaseSurvey() && line.reversed ? -shotPoints.inc : shotPoints.inc;
        for (const PreplotLineSegment& segment : line.segments) {
            // Makes the entry before anything is drawn, so a segment with no points between its
            // ends has an empty list rather than none.
            std::vector<double>& offsets = ditherOffsets[&segment];
            // The writers' own stepping, bounded by the segment's count and by
            // what the writers step at most; a number the increment does not
            // move ends it (the writers report that).
            double sp = segment.fsp;
            // The negative count is raised to 0 before the cast; cast as it is, it would become a
            // huge unsigned number and only the general maximum would bound the loop.
            const std::size_t limit =
                std::min(static_cast<std::size_t>(std::max(segment.num_sp, 0)), MaxShotPointsPerSegment);
            // Runs limit + 1 times, so even a count of 0 tries one step; normally the end test
            // below leaves the loop first.
            for (std::size_t k = 0; k <= limit; ++k) {
                // The count runs on across segments and lines, so a survey of many short segments
                // reaches the stop query too. Returning here leaves this segment's list partial
                // and the later segments of the list without an entry.
                if (PreparingStopped(++drawn))
                    return;
                const double next = sp + inc;
                // Tested before the draw, so the last shot point never gets an offset here.
                if (next == sp || IsPastSegmentEnd(segment, next, inc))
                    break;
                sp = next;
                offsets.push_back(DrawDitherOffset(random, sp, shotPoints.dither_range));
            }
        }
    }
}

const std::vector<double>* PreplotFileWriterData::FindDitherOffsets(const PreplotLineSegment& segment) const
{
    // The lookup is by address: a copy of a segment finds nothing, even with equal values. Null
    // means no entry was made; an empty list means the segment has no points between its ends. The
    // pointer holds until the next Prepare clears the offsets.
    const auto found = ditherOffsets.find(&segment);
    return found == ditherOffsets.end() ? nullptr : &found->second;
}

std::string PreplotFileWriterData::LengthUnitName() const
{
    // Has to agree with the two divisors below: "km" goes with 1000, and the CRS's own unit with
    // undivided grid lengths.
    if (isMetricGrid)
        return "km";
    const EPSG::CoordRefSys* crs = epsg ? epsg->GetProjectCRS() : nullptr;
    return crs ? crs->GetLinearUnitName() : std::string("metre");
}

std::string PreplotFileWriterData::AreaUnitName() const { return "sq. " + LengthUnitName(); }

double PreplotFileWriterData::GridLengthDivisor() const { return isMetricGrid ? 1000.0 : 1.0; }

// Ellipsoidal lengths are in metres whatever the grid's unit, so a grid in feet needs its metres
// per unit here: 3,048 m / 0.3048 = 10,000 ft. The grid length, already in feet, is divided by 1
// instead.
double PreplotFileWriterData::EllipsoidalLengthDivisor() const
{
    if (isMetricGrid)
        return 1000.0;
    const double metresPerUnit = epsg ? epsg->GetLinearUnitFactor() : 1.0;
    // A factor of zero, below zero, infinite or not a number gives 1, which keeps the division
    // usable; a NaN fails the first comparison.
    return metresPerUnit > 0.0 && std::isfinite(metresPerUnit) ? metresPerUnit : 1.0;
}

PreplotOutputStats ComputeOutputStats(const PreplotFileWriterData& data)
{
    PreplotOutputStats stats;
    stats.isMetric = data.isMetricGrid;
    stats.unitDivisor = data.GridLengthDivisor();
    stats.lengthUnit = data.LengthUnitName();
    stats.areaUnit = data.AreaUnitName();
    const double divisor = stats.unitDivisor;
    // Areas scale with the square of the length divisor: 2,500,000 square metres / (1000 * 1000) =
    // 2.5 sq. km.
    const double areaDivisor = divisor * divisor;
    const double ellipsoidalDivisor = data.EllipsoidalLengthDivisor();

    stats.sailLineCount = static_cast<int>(data.sailLines.size());
    stats.cmpLineCount = static_cast<int>(data.cmpLines.size());
    stats.sailGridLengthTotal = data.sailLineGridLength / divisor;
    stats.sailEllipsoidalLengthTotal = data.sailLineEllipsoidalLength / ellipsoidalDivisor;
    stats.cmpGridLengthTotal = data.cmpLineGridLength / divisor;
    stats.cmpEllipsoidalLengthTotal = data.cmpLineEllipsoidalLength / ellipsoidalDivisor;
    for (double area : data.surveyAreas)
        stats.surveyAreas.push_back(area / areaDivisor);
    for (double area : data.fullFoldAreas)
        stats.fullFoldAreas.push_back(area / areaDivisor);
    // Outer area less the exclusions: 100, 10 and 5 give 85. Exclusions that overlap each other
    // are subtracted in full each time.
    if (!stats.surveyAreas.empty())
        stats.netSurveyArea = stats.surveyAreas.front() - Sum(stats.surveyAreas, 1);
    if (!stats.fullFoldAreas.empty())
        stats.netFullFoldArea = stats.fullFoldAreas.front() - Sum(stats.fullFoldAreas, 1);

    // Each average is length / count / divisor: the totals above are already
    // divided, so only the count is applied here.
    if (stats.sailLineCount > 0) {
        stats.sailGridLengthAverage = stats.sailGridLengthTotal / stats.sailLineCount;
        stats.sailEllipsoidalLengthAverage = stats.sailEllipsoidalLengthTotal / stats.sailLineCount;
    }
    if (stats.cmpLineCount > 0) {
        stats.cmpGridLengthAverage = stats.cmpGridLengthTotal / stats.cmpLineCount;
        stats.cmpEllipsoidalLengthAverage = stats.cmpEllipsoidalLengthTotal / stats.cmpLineCount;
    }
    return stats;
}

// The extents of the bin grid in its own axes, then on the map. All four corners are converted
// because a rotated grid can have its least easting at one corner and its least northing at
// another.
BinGridDataExtents PreplotFileWriterData::ComputeBinGridExtents() const
{
    BinGridDataExtents extents;
    extents.iMin = binGridExtent.i_min;
    extents.iMax = binGridExtent.i_max;
    extents.jMin = binGridExtent.j_min;
    extents.jMax = binGridExtent.j_max;
    // For an origin at the bin centre the limits move in by half a bin on each side, from the
    // outer edges to the centres of the outermost bins: 99.5 to 110.5 with increment 1 becomes 100
    // to 110.
    if (project.bin_grid.origin_location == BinGridOriginLocation::BinCentre) {
        extents.iMin += project.bin_grid.i_inc / 2.0;
        extents.iMax -= project.bin_grid.i_inc / 2.0;
        extents.jMin += project.bin_grid.j_inc / 2.0;
        extents.jMax -= project.bin_grid.j_inc / 2.0;
    }

    Utils::SeriesStats eastings, northings, latitudes;
    Utils::LongitudeSeriesStats longitudes;
    const EPSG::Projection* projection = epsg ? epsg->GetProjection() : nullptr;
    for (double i : {extents.iMin, extents.iMax}) {
        for (double j : {extents.jMin, extents.jMax}) {
            // Set anew for each corner, so without a projection the latitudes and longitudes are
            // all 0 while the eastings and northings still hold.
            double e = 0.0, n = 0.0, latitude = 0.0, longitude = 0.0;
            EPSG::CoordinateTransformation::TransformPoint(binGridToProjected, i, j, e, n);
            if (projection)
                projection->GridToGeog(e, n, latitude, longitude);
            eastings.Add(e);
            northings.Add(n);
            latitudes.Add(latitude);
            longitudes.Add(longitude);
        }
    }
    extents.eMin = eastings.GetMin();
    extents.eMax = eastings.GetMax();
    extents.nMin = northings.GetMin();
    extents.nMax = northings.GetMax();
    extents.latMin = latitudes.GetMin();
    extents.latMax = latitudes.GetMax();
    extents.lonWest = longitudes.GetWest();
    extents.lonEast = longitudes.GetEast();
    return extents;
}

double PreplotFileWriterData::GetIAxisBearing() const
{
    // Rounded before the wrap, so that 359.99999999 becomes 360 and then 0 rather than being shown
    // as 360. One subtraction is enough for a line direction within one turn.
    const double direction = Utils::RoundTo(lineDirection * App::RadToDeg, 6);
    if (project.bin_grid.iaxis_inline)
        return direction >= 360.0 ? direction - 360.0 : direction;
    const double bearing = direction + 90.0;
    return bearing >= 360.0 ? bearing - 360.0 : bearing;
}

double PreplotFileWriterData::GetJAxisBearing() const
{
    const double direction = Utils::RoundTo(lineDirection * App::RadToDeg, 6);
    if (project.bin_grid.iaxis_inline) {
        const double bearing = direction - 90.0;
        return bearing < 0.0 ? bearing + 360.0 : bearing;
    }
    return direction >= 360.0 ? direction - 360.0 : direction;
}

// --- Report lines --------------------------------------------------------------

void PreplotFileWriterData::AddReportLine(std::vector<std::string>& target, const std::string& label,
                                          const std::string& value)
{
    // A label without a value is not padded, so headings carry no trailing blanks, and two empty
    // texts make a blank line.
    if (value.empty())
        target.push_back(label);
    else
        target.push_back(Utils::PadText(label, ReportLabelWidth, false) + value);
}

void PreplotFileWriterData::AddReportInteger(std::vector<std::string>& target, const std::string& label, int value)
{
    AddReportLine(target, label, Utils::IntToStr(value));
}

void PreplotFileWriterData::AddReportNumber(std::vector<std::string>& target, const std::string& label,
                                            double value, int decimals, const std::string& suffix)
{
    AddReportLine(target, label, Utils::FormatFloat(value, ReportColumns::ClampDecimals(decimals)) + suffix);
}

void PreplotFileWriterData::AddReportEntity(std::vector<std::string>& target, const std::string& label, int code,
                                            const std::string& name)
{
    // The code is put in front only when it is an EPSG one; otherwise the name stands alone.
    AddReportLine(target, label, EPSG::IsEPSGCode(code) ? Utils::IntToStr(code) + " " + name : name);
}

void PreplotFileWriterData::AddReportLatitude(std::vector<std::string>& target, const std::string& label,
                                              double latitude, bool degreeSigns)
{
    AddReportLine(target, label, ReportColumns::FormatAngle(latitude, Utils::LatitudeAxis, degreeSigns));
}

void PreplotFileWriterData::AddReportLongitude(std::vector<std::string>& target, const std::string& label,
                                               double longitude, bool degreeSigns)
{
    AddReportLine(target, label, ReportColumns::FormatAngle(longitude, Utils::LongitudeAxis, degreeSigns));
}

void PreplotFileWriterData::MakeReportStrings()
{
    MakeGeophysicalText(reportStrings.geophysicalText);
    MakeGeodeticText(reportStrings.geodeticText);
    MakePreplotParametersText(reportStrings.preplotParametersText, true);
    MakePolygonText(reportStrings.polygonText);
    MakeComputationResultText(reportStrings.computationResultText);
    MakeLineListText(reportStrings.sailLineList, sailLines);
    if (project.output.file_type == OutputFileType::SPS_Pair)
        MakeLineListText(reportStrings.receiverLineList, receiverLines);
}

void PreplotFileWriterData::MakeGeophysicalText(std::vector<std::string>& target) const
{
    const int fileType = project.output.file_type;
    // Source lines are left out for a receiver-only file. A separation is listed only with more
    // than one source, streamer or cable, as it means nothing for one.
    if (fileType != OutputFileType::SPS_R) {
        AddReportInteger(target, "Number of sources:", project.GetNumSources());
        if (project.GetNumSources() > 1)
            AddReportNumber(target, "Source separation:", project.GetSourceSeparation(), 6, "");
    }
    if (fileType == OutputFileType::P1 && project.UsesStreamers()) {
        AddReportInteger(target, "Number of streamers:", project.vessel.GetNumStreamers());
        if (project.vessel.GetNumStreamers() > 1)
            AddReportNumber(target, "Streamer separation:", project.vessel.streamer_sep, 6, "");
    }
    if (project.HasSailLines() && (fileType == OutputFileType::SPS_R || fileType == OutputFileType::SPS_Pair)) {
        // Cables are described by the vessel's streamer count and separation; the project has no
        // separate values for them here.
        AddReportInteger(target, "Number of cables:", project.vessel.GetNumStreamers());
        if (project.vessel.GetNumStreamers() > 1)
            AddReportNumber(target, "Cable separation:", project.vessel.streamer_sep, 6, "");
    }
}

void PreplotFileWriterData::MakeGeodeticText(std::vector<std::string>& target) const
{
    if (!epsg || !epsg->GetProjectCRS())
        return;
    const ProjectionSummary summary = epsg->GetProjectCRS()->GetProjectionSummary();
    std::vector<TransformationSummary> transformations;
    // Without a chain to WGS 84 the list stays empty and the report goes straight from the
    // spheroid to the projection.
    if (auto chain = epsg->CreateChainFromWGS84(false))
        transformations = chain->GetTransformationSummaries();

    AddReportEntity(target, "CRS:", summary.crs.code, summary.crs.name);
    AddReportEntity(target, "Datum:", summary.datum.code, summary.datum.name);
    AddReportEntity(target, "Spheroid:", summary.ellipsoid.ellipsoid.code, summary.ellipsoid.ellipsoid.name);
    AddReportLine(target, "Semi-major axis:", summary.ellipsoid.SemiMajorAxisText());
    AddReportNumber(target, "Inverse flattening:", summary.ellipsoid.inverseFlattening, 6, "");
    for (const TransformationSummary& step : transformations) {
        AddReportEntity(target, "Transformation:", step.transformation.code, step.transformation.name);
        AddReportEntity(target, "Method:", step.method.code, step.method.name);
        for (const ParmSummary& parameter : step.parameters)
            AddReportLine(target, parameter.parameter.name + ":", parameter.DisplayText());
    }
    AddReportEntity(target, "Projection:", summary.projection.code, summary.projection.name);
    const double unitFactor = epsg->GetLinearUnitFactor();
    if (unitFactor == 1.0) {
        AddReportLine(target, "Grid units:", "Metres");
        AddReportLine(target, "Grid to metric conv", "1.0");
    } else {
        AddReportLine(target, "Grid units:", epsg->GetProjectCRS()->GetLinearUnitName());
        AddReportNumber(target, "Grid to metric conv", unitFactor, 6, "");
    }
    // Each in its own unit, named: NTF's are in grads from Paris.
    for (const ParmSummary& parameter : summary.parameters)
        AddReportLine(target, parameter.parameter.name + ":", parameter.DisplayText());

    // The test point: the mean of the survey polygon's nodes, else of the ends
    // of the sail lines; a line without segments has no ends and does not count.
    Utils::CoordSeriesStats points;
    if (!surveyPolygon.nodes.empty()) {
        for (const poly_node_struct& node : surveyPolygon.nodes)
            points.Add(node.E, node.N);
    } else {
        for (const PreplotLine& line : sailLines) {
            if (line.segments.empty())
                continue;
            points.Add(line.segments.front().E1, line.segments.front().N1);
            points.Add(line.segments.back().E2, line.segments.back().N2);
        }
    }
    // No polygon nodes and no line ends: the text ends without a test point, as there is no mean
    // to take.
    if (!points.HasValues())
        return;
    const double easting = points.Eastings.GetMean();
    const double northing = points.Northings.GetMean();
    double latitude = 0.0, longitude = 0.0;
    GridToGeographic(easting, northing, latitude, longitude);
    // The position is needed twice: with the longitude from Greenwich for display, and with the
    // longitude from the CRS's own prime meridian as the start of the WGS 84 transformation below.
    // For a datum counted from Paris the two differ by about 2.34 degrees.
    double baseLatitude = 0.0, baseLongitude = 0.0;
    GridToBaseGeographic(easting, northing, baseLatitude, baseLongitude);
    AddReportLine(target, "", "");
    AddReportLine(target, "Test Point", "");
    AddReportLine(target, summary.geographicCRS.name, "");
    // The extra space makes up for latitude degrees having one digit fewer than longitude degrees.
    AddReportLine(target, "Latitude:", " " + ReportColumns::FormatAngle(latitude, Utils::LatitudeAxis, true));
    AddReportLine(target, "Longitude:", ReportColumns::FormatAngle(longitude, Utils::LongitudeAxis, true));
    AddReportNumber(target, "Easting:", easting, 3, "");
    AddReportNumber(target, "Northing:", northing, 3, "");
    if (auto toWGS84 = epsg->CreateTransformationToWGS84()) {
        // Restarts from the base position, since the variables still hold the Greenwich longitude
        // printed above and TransformInPlace overwrites its arguments.
        latitude = baseLatitude;
        longitude = baseLongitude;
        toWGS84->TransformInPlace(latitude, longitude);
        AddReportLine(target, "WGS-84", "");
        AddReportLine(target, "Latitude:", " " + ReportColumns::FormatAngle(latitude, Utils::LatitudeAxis, true));
        AddReportLine(target, "Longitude:", ReportColumns::FormatAngle(longitude, Utils::LongitudeAxis, true));
    }
}

void PreplotFileWriterData::GridToGeographic(double easting, double northing, double& latitude,
                                             double& longitude) const
{
    GridToBaseGeographic(easting, northing, latitude, longitude);
    longitude = GreenwichLongitude(longitude);
}

double PreplotFileWriterData::GreenwichLongitude(double longitude) const
{
    return epsg ? epsg->ToGreenwichLongitude(longitude) : longitude;
}

void PreplotFileWriterData::GridToBaseGeographic(double easting, double northing, double& latitude,
                                                 double& longitude) const
{
    latitude = 0.0;
    longitude = 0.0;
    const EPSG::Projection* projection = epsg ? epsg->GetProjection() : nullptr;
    // Zeroed again on failure, in case the conversion wrote part of its result. A caller cannot
    // tell this 0, 0 from a real one.
    if (projection && !projection->GridToGeog(easting, northing, latitude, longitude)) {
        latitude = 0.0;
        longitude = 0.0;
    }
}

void PreplotFileWriterData::ProjectedToBinGrid(double easting, double northing, double& i, double& j) const
{
    i = 0.0;
    j = 0.0;
    // A transformation that fails gives 0, 0 like GridToBaseGeographic, without half-written
    // values and without telling the caller.
    if (!EPSG::CoordinateTransformation::TransformPoint(projectedToBinGrid, easting, northing, i, j)) {
        i = 0.0;
        j = 0.0;
    }
}

}  // namespace Domain
