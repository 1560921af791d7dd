/*
 * Writes shapefiles for preplot lines, shot points and polygons. A file takes the same path
 * whatever its kind: open the shape writer, create the attribute table, write shapes and rows
 * under one shared number, close, write the .prj and take over the messages. Lines and polygons do
 * this inside one call. The point file is spread over BeginPointM, WriteLine and EndLines, which
 * share the writer pointer and the counters held as members. outputPath must be set before
 * closing, because the close error and the row warning name it.
 */
#include "domain/preplot/formats/PreplotShapeFileWriter.h"

#include "app/AngleUtils.h"
#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/GeometryUtils.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "graphics/shapefiles/ShapeFileWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Domain {
namespace {

using App::Shapefiles::ShapeFileWriter;
using App::Shapefiles::shPoint_struct;

constexpr double Pi = 3.141592653589793;
constexpr double HalfPi = Pi / 2.0;
constexpr int PointKind = 1;
constexpr int PolylineKind = 2;
constexpr int PolygonKind = 3;
constexpr int PlainDimension = 0;
// Lines and points are opened with this one, since their vertices carry the shot point number as
// measure; polygons are opened plain.
constexpr int MDimension = 1;
// Shot point numbers beyond this are not tested against the label interval.
constexpr double LargestLabelledShotPoint = 1.0e15;

// The digits of a whole number, in a buffer of the caller's statement.
struct Digits {
    // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion always has
    // room.
    char text[16];
    std::size_t length = 0;
    // The view points into this object, so it holds only as long as the Digits does; a temporary
    // passed as an argument lives until the call's statement ends.
    operator std::string_view() const { return {text, length}; }
};

Digits IntegerDigits(int value)
{
    Digits digits;
    digits.length = static_cast<std::size_t>(std::to_chars(digits.text, digits.text + sizeof digits.text, value).ptr -
                                             digits.text);
    return digits;
}

// The digits at out, widened to width with zeros after the sign as printf's "0" flag
// puts them; the end of what was written. width is at most 5 and the digits short.
char* PutZeroPadded(char* out, std::string_view digits, int width)
{
    // The sign goes out first so that the zeros land between it and the digits: "-5" at width 3
    // becomes "-05".
    const std::size_t signLength = !digits.empty() && digits.front() == '-' ? 1 : 0;
    out = std::copy_n(digits.data(), signLength, out);
    // The width counts the sign too. Digits as long as the width or longer are written whole,
    // never cut.
    if (static_cast<int>(digits.size()) < width)
        out = std::fill_n(out, static_cast<std::size_t>(width) - digits.size(), '0');
    return std::copy(digits.begin() + static_cast<std::ptrdiff_t>(signLength), digits.end(), out);
}

std::string RecordLetter(const PreplotFileWriterData& data)
{
    return std::string(1, data.project.shot_points.GetRecordCodeChar());
}

// The columns both line layouts share: the start of first, the end of last,
// the longitudes from Greenwich as every other file gives them.
void FillLegRecord(const PreplotFileWriterData& data, const std::string& letter, const std::string& lineName, int leg,
                   const PreplotLineSegment& first, const PreplotLineSegment& last,
                   App::Shapefiles::DBRecordPolylineLeg& record)
{
    // Clears what the last row left, the Grd_ columns included, so a caller must set those after
    // this call.
    record = {};
    record.Record = letter;
    record.LineName = lineName;
    record.Leg = leg;
    // Everything up to SOL_N describes the start of first, the rest the end of last; for a single
    // leg the caller passes the same segment as both.
    record.FSP = first.fsp;
    record.SOL_Lat = PreplotShapeFileWriter::FormatDegreeText(first.lat1, false);
    record.SOL_Lon = PreplotShapeFileWriter::FormatDegreeText(data.GreenwichLongitude(first.lon1), true);
    record.SOL_E = first.E1;
    record.SOL_N = first.N1;
    record.LSP = last.lsp;
    record.EOL_Lat = PreplotShapeFileWriter::FormatDegreeText(last.lat2, false);
    record.EOL_Lon = PreplotShapeFileWriter::FormatDegreeText(data.GreenwichLongitude(last.lon2), true);
    record.EOL_E = last.E2;
    record.EOL_N = last.N2;
}

}  // namespace

PreplotShapeFileWriter::PreplotShapeFileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger), pointRecord(std::make_unique<App::Shapefiles::DBRecordP1Point>())
{
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
PreplotShapeFileWriter::~PreplotShapeFileWriter() = default;

// WritePolygonFile uses data.epsg without a further test and relies on this check having passed.
bool PreplotShapeFileWriter::HasGeodetics() const { return data.epsg && data.epsg->GetProjectCRS(); }

std::string PreplotShapeFileWriter::FormatDegreeText(double radians, bool longitude)
{
    std::string text;
    FormatDegreeText(radians, longitude, text);
    return text;
}

// Makes the text in a local buffer and assigns it once, so the capacity of text can be reused from
// point to point. A longitude of 2 degrees 5 minutes 7.5 seconds gives "002 05 07.50" and its
// hemisphere letter; as a latitude it starts with "02".
void PreplotShapeFileWriter::FormatDegreeText(double radians, bool longitude, std::string& text)
{
    // A NaN or infinite angle gives an empty text and never reaches the conversion to whole
    // degrees.
    if (!std::isfinite(radians)) {
        text.clear();
        return;
    }
    const int axis = longitude ? Utils::LongitudeAxis : Utils::LatitudeAxis;
    int degrees = 0, minutes = 0;
    double seconds = 0.0;
    char hemisphere = ' ';
    Utils::RadiansToDMS(radians, axis, degrees, minutes, seconds, hemisphere);
    // The 2 is the number of decimals the seconds are printed with below; change both together.
    Utils::NormalizeDMS(degrees, minutes, seconds, 2);
    // The seconds have room for any finite value, as the zero-padded text gives it.
    char secondsDigits[400];
    const char* secondsEnd = Utils::ToCharsFixed(secondsDigits, secondsDigits + sizeof secondsDigits, seconds, 2);
    const std::size_t secondsLength = secondsEnd ? static_cast<std::size_t>(secondsEnd - secondsDigits) : 0;
    // The usual angle, a million shot points each have two: every character put in
    // place and the text assigned once, without the general padding below.
    if (degrees >= 0 && degrees <= 999 && minutes >= 0 && minutes <= 99 && secondsDigits[0] != '-' &&
        (secondsLength == 4 || secondsLength == 5)) {
        // At most 13 characters are used: three for the degrees, two for the minutes, five for the
        // seconds, two blanks and the letter.
        char usual[16];
        char* out = usual;
        // A latitude gets a third digit only from 100 degrees on, which keeps this text equal to
        // what the general padding would give.
        if (longitude || degrees >= 100)
            *out++ = static_cast<char>('0' + degrees / 100);
        *out++ = static_cast<char>('0' + degrees / 10 % 10);
        *out++ = static_cast<char>('0' + degrees % 10);
        *out++ = ' ';
        *out++ = static_cast<char>('0' + minutes / 10);
        *out++ = static_cast<char>('0' + minutes % 10);
        *out++ = ' ';
        // Length 4 is a single digit before the point, as in "7.50", and needs the leading zero;
        // length 5 is "52.40". Longer seconds never come here.
        if (secondsLength == 4)
            *out++ = '0';
        // Five bytes copied whatever the length: a copy of known size is a move, not a call.
        std::memcpy(out, secondsDigits, 5);
        // Moves on by the true length: for "7.50" the fifth byte copied is not part of the text
        // and the hemisphere letter overwrites it.
        out += secondsLength;
        *out++ = hemisphere;
        text.assign(usual, out);
        return;
    }
    // The 40 extra bytes hold the degrees and minutes, at most 11 characters each, the two blanks
    // and the letter.
    char general[sizeof secondsDigits + 40];
    char* end = PutZeroPadded(general, IntegerDigits(degrees), longitude ? 3 : 2);
    *end++ = ' ';
    end = PutZeroPadded(end, IntegerDigits(minutes), 2);
    *end++ = ' ';
    // Width 5 counts the point and both decimals, so "7.50" is widened to "07.50".
    end = PutZeroPadded(end, std::string_view(secondsDigits, secondsLength), 5);
    *end++ = hemisphere;
    text.assign(general, end);
}

// --- Lines ---------------------------------------------------------------------------

void PreplotShapeFileWriter::WritePolylineM(const std::string& baseName, bool legs,
                                            const std::vector<PreplotLine>& lines)
{
    // Without a project CRS nothing is written and no error is added.
    if (!HasGeodetics())
        return;
    outputPath = baseName + ".polylinem.shp";
    LogWriting("Shape file polyline M");
    ShapeFileWriter shapes(outputPath, PolylineKind, MDimension);
    // Read straight after construction, so it tells a file that never opened from one that failed
    // later; CloseFile needs the difference.
    const bool opened = !shapes.HasErrors();
    if (opened) {
        if (legs)
            WriteLegShapes(shapes, lines);
        else
            WriteLineShapes(shapes, lines);
    }
    CloseFile(shapes, opened);
    WritePrjFile(shapes);
    // Comes last so that errors from closing and from the .prj are taken over too.
    TakeMessages(shapes);
}

void PreplotShapeFileWriter::WriteLineShapes(ShapeFileWriter& shapes, const std::vector<PreplotLine>& lines)
{
    shapes.CreateAttributeTable(ShapeFileWriter::LineLegLayout, true, false);
    const std::string letter = RecordLetter(data);
    // Counts shapes written, not lines, and so falls behind k once a line without segments is
    // skipped.
    int shapeNumber = 0;
    App::Shapefiles::shPolyline_struct polyline;
    App::Shapefiles::DBRecordPolylineLeg record;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (data.abortRequested || shapes.HasErrors())
            break;
        const PreplotLine& line = lines[k];
        // An empty line has no first or last segment to read; it gives neither shape nor row.
        if (line.segments.empty())
            continue;
        const PreplotLineSegment& first = line.segments.front();
        const PreplotLineSegment& last = line.segments.back();
        polyline.points.clear();
        // A curved survey's line of millions of chords stops part way.
        for (const PreplotLineSegment& segment : line.segments) {
            // Leaves without writing the unfinished line; the lines before it stay in the file,
            // which WritePolylineM still closes.
            if (AbortedAt(polyline.points.size() + 1))
                return;
            // Only segment starts are added here, so a joint between two segments appears once:
            // three segments give three starts and, with the end added below, four vertices. The
            // measure is the shot point number there.
            polyline.points.push_back({segment.E1, segment.N1, 0.0, segment.fsp});
        }
        polyline.points.push_back({last.E2, last.N2, 0.0, last.lsp});
        // A shape that fails gets no row and ends the loop, so rows and shapes stay paired.
        if (!shapes.WritePolyline(shapeNumber, polyline))
            break;
        // The Leg column takes the line's index in the list, from 0. If the second of three lines
        // is empty, the shapes 0 and 1 carry Leg 0 and 2.
        FillLegRecord(data, letter, line.name, static_cast<int>(k), first, last, record);
        // A false result is only counted for the warning. The shape is already written, so the
        // number moves on either way.
        CountRow(shapes.WritePolylineLegRecord(shapeNumber, record));
        ++shapeNumber;
    }
}

void PreplotShapeFileWriter::WriteLegShapes(ShapeFileWriter& shapes, const std::vector<PreplotLine>& lines)
{
    // Only this table is created with the last flag set, and only its rows get Grd_Dist, Grd_Az
    // and Grd_DeltAz.
    shapes.CreateAttributeTable(ShapeFileWriter::LineLegLayout, true, true);
    const std::string letter = RecordLetter(data);
    int shapeNumber = 0;
    App::Shapefiles::shPolyline_struct polyline;
    App::Shapefiles::DBRecordPolylineLeg record;
    // The abort is read every few thousand legs, between lines as within a
    // curved survey's line of millions of chords.
    std::size_t legs = 0;
    for (const PreplotLine& line : lines) {
        if (shapes.HasErrors())
            break;
        // Starts afresh for each line, so no change of direction is taken across two lines.
        double previousAzimuth = 0.0;
        for (std::size_t j = 0; j < line.segments.size(); ++j) {
            if (AbortedAt(++legs))
                return;
            const PreplotLineSegment& segment = line.segments[j];
            polyline.points = {{segment.E1, segment.N1, 0.0, segment.fsp}, {segment.E2, segment.N2, 0.0, segment.lsp}};
            if (!shapes.WritePolyline(shapeNumber, polyline))
                return;
            const double dE = segment.E2 - segment.E1;
            const double dN = segment.N2 - segment.N1;
            // With the east difference first, the angle runs clockwise from grid north. Negative
            // results are moved up by a full turn: a leg due west comes out as -90 degrees and
            // becomes 270.
            double azimuth = Utils::SafeAtan2(dE, dN);
            if (azimuth < 0.0)
                azimuth += 2.0 * Pi;
            double change = 0.0;
            if (j > 0) {
                // Wrapped to at most half a turn either way, so the sign tells the side. From 350
                // to 10 degrees the difference is -340, which becomes 20. The first leg of a line
                // keeps 0.
                change = azimuth - previousAzimuth;
                if (change > Pi)
                    change -= 2.0 * Pi;
                else if (change < -Pi)
                    change += 2.0 * Pi;
            }
            previousAzimuth = azimuth;
            // Legs are numbered from 1 within their line. The call resets the record, so the three
            // Grd_ values have to be set after it.
            FillLegRecord(data, letter, line.name, static_cast<int>(j) + 1, segment, segment, record);
            record.Grd_Dist = std::sqrt(dE * dE + dN * dN);
            record.Grd_Az = azimuth * App::RadToDeg;
            record.Grd_DeltAz = change * App::RadToDeg;
            CountRow(shapes.WritePolylineLegRecord(shapeNumber, record));
            ++shapeNumber;
        }
    }
}

// --- Points ---------------------------------------------------------------------------

void PreplotShapeFileWriter::WritePointM(const std::string& baseName, const std::vector<PreplotLine>& lines)
{
    // This object is passed as its own line writer, so WriteLine does the work for each line.
    if (BeginPointM(baseName))
        WriteLinesOnce(data, lines, {this});
}

bool PreplotShapeFileWriter::BeginPointM(const std::string& baseName)
{
    if (!HasGeodetics())
        return false;
    outputPath = baseName + ".pointm.shp";
    LogWriting("Shape file point M");
    pointFileDatumShift = StoredDatumShift();
    ownedShapes = std::make_unique<ShapeFileWriter>(outputPath, PointKind, MDimension);
    // A failed open still returns true: pointShapes stays null, WriteLine then ignores its lines,
    // and EndLines reports the error.
    pointFileOpened = !ownedShapes->HasErrors();
    pointShapes = nullptr;
    if (pointFileOpened)
        BeginPointShapes(*ownedShapes);
    return true;
}

void PreplotShapeFileWriter::BeginPointShapes(ShapeFileWriter& shapes)
{
    shapes.CreateAttributeTable(ShapeFileWriter::P1PointLayout, true, false);
    // Set only once the table exists, as a non-null pointer is what lets WriteLine write.
    pointShapes = &shapes;
    pointSourceId = 1;
    pointShapeNumber = 0;
}

// Works on a writer the caller owns and closes; with no owned file, EndLines only drops the
// pointer.
void PreplotShapeFileWriter::WritePointShapes(ShapeFileWriter& shapes, const std::vector<PreplotLine>& lines)
{
    BeginPointShapes(shapes);
    WriteLinesOnce(data, lines, {this});
}

std::vector<int> PreplotShapeFileWriter::StepCounts() const
{
    // Must be the same interval that WriteLine looks up in points.
    return {data.project.output.shapefile_output_sp_interval};
}

void PreplotShapeFileWriter::WriteLine(std::size_t /*index*/, const PreplotLine& line, LinePointsByCount& points)
{
    if (!pointShapes || pointShapes->HasErrors())
        return;
    const int interval = data.project.output.shapefile_output_sp_interval;
    // Source positions are used only when points are stepped by an interval and the project's
    // records are of the source type.
    const bool sourcePositions = interval > 0 && data.project.shot_points.record_type == OutputRecordType::Source;
    // Declared outside the callback so that the label made at a segment's start is kept for the
    // points after it.
    std::string label;
    VisitLinePoints(line, points.Find(interval), sourcePositions, false, pointSourceId,
                    [&](std::size_t k, PointPlace place, const PreplotPoint& point, int sourceId) {
                        if (place == SegmentStart)
                            label = FormatPointLabel(line.name, line.segments[k].I1, line.segments[k].J1);
                        // Any place other than a stepped point forces its shot point number into
                        // the measure, whatever the label interval.
                        WritePointShape(*pointShapes, place != SteppedPoint, label, sourceId, point,
                                        pointShapeNumber);
                    });
}

void PreplotShapeFileWriter::EndLines()
{
    // Dropped first, because it may point at the writer destroyed below.
    pointShapes = nullptr;
    if (!ownedShapes)
        return;
    CloseFile(*ownedShapes, pointFileOpened);
    // Uses the shift stored by BeginPointM, not a fresh read.
    WritePrjFile(*ownedShapes, pointFileDatumShift);
    TakeMessages(*ownedShapes);
    ownedShapes.reset();
}

void PreplotShapeFileWriter::WritePointShape(ShapeFileWriter& shapes, bool forceLabel, const std::string& label,
                                             int sourceId, const PreplotPoint& point, int& shapeNumber)
{
    const int labelInterval = data.project.output.shapefile_output_label_interval;
    // An interval of 0 or 1 labels all points, which also keeps a zero out of the remainder below.
    // The first shape of the file is labelled in any case.
    bool labelled = forceLabel || shapeNumber == 0 || labelInterval < 2;
    if (!labelled) {
        // The fraction is ignored: at interval 10, shot point 1010.5 counts as 1010 and is
        // labelled, 1015 is not. The finite and size tests come before the cast, since casting a
        // double that does not fit is undefined.
        const double whole = std::trunc(point.sp);
        labelled = std::isfinite(whole) && std::fabs(whole) <= LargestLabelledShotPoint &&
                   static_cast<long long>(whole) % labelInterval == 0;
    }
    // The shapefile format reads a measure below -1e38 as no data, so an unlabelled point shows
    // none.
    const shPoint_struct shape{point.e, point.n, 0.0, labelled ? point.sp : NoDataMeasure};
    // The number stays put when the shape fails, and no row is written for it.
    if (!shapes.WritePoint(shapeNumber, shape))
        return;
    FillPointRecord(label, sourceId, point, *pointRecord);
    CountRow(shapes.WriteP1PointRecord(shapeNumber, *pointRecord));
    ++shapeNumber;
}

void PreplotShapeFileWriter::FillPointRecord(const std::string& label, int sourceId, const PreplotPoint& point,
                                             App::Shapefiles::DBRecordP1Point& record) const
{
    // Assigned into the texts the record already holds: no text is made per point.
    record.Record.assign(1, data.project.shot_points.GetRecordCodeChar());
    record.LineName = label;
    record.VesselID = 1;
    record.SourceID = sourceId;
    // The record is reused for the next point, so columns without a value are cleared as well, not
    // left alone.
    record.OtherID.clear();
    // The row holds the shot point number of every point, also where the shape's measure says no
    // data.
    record.SP = point.sp;
    FormatDegreeText(point.lat, false, record.Latitude);
    FormatDegreeText(data.GreenwichLongitude(point.lon), true, record.Longitude);
    record.Easting = point.e;
    record.Northing = point.n;
    record.WaterDepth = 0.0;
    record.DayofYear = 0;
    record.Time.clear();
}

// --- Polygons -------------------------------------------------------------------------

void PreplotShapeFileWriter::WritePolygon(const std::string& baseName)
{
    WritePolygonFile(baseName, "polygon", data.surveyPolygon);
}

void PreplotShapeFileWriter::WriteFullFoldPolygon(const std::string& baseName)
{
    WritePolygonFile(baseName, "ff_polygon", data.fullFoldPolygon);
}

void PreplotShapeFileWriter::WritePolygonFile(const std::string& baseName, const std::string& name,
                                              const PreplotPolygon& polygon)
{
    if (!HasGeodetics())
        return;
    const int nodeCount = polygon.GetNodeCount();
    // Checked before the writer is made, so too few nodes give an error and leave no file.
    if (nodeCount <= 2) {
        AddError("Polygon requires at least 3 points");
        return;
    }
    outputPath = baseName + "_" + name + ".shp";
    ShapeFileWriter shapes(outputPath, PolygonKind, PlainDimension);
    if (shapes.HasErrors()) {
        TakeMessages(shapes);
        return;
    }
    LogWriting("Shape file " + name);

    NodeVec ring = polygon.nodes;
    // A shapefile ring ends on its first point: four nodes give five points.
    ring.push_back(polygon.nodes.front());
    // Shapefiles tell outer rings from holes by direction. The test reads the open node list but
    // the closed ring is turned, which keeps the same node at both ends: A B C A becomes A C B A.
    if (Utils::NodePolygonOrientation(polygon.nodes) == -1)
        std::reverse(ring.begin(), ring.end());
    App::Shapefiles::shPolygon_struct shape;
    for (const poly_node_struct& node : ring)
        shape.points.push_back({node.E, node.N, 0.0, 0.0});
    const bool written = shapes.WritePolygon(0, shape);
    shapes.CreateAttributeTable(ShapeFileWriter::PolygonLayout, false, false);
    if (written) {
        // Kilometres on a metre grid, thousands of grid units on any other.
        App::Shapefiles::DBRecordPolygon record;
        // The closing point is not counted.
        record.NumNodes = nodeCount;
        record.Units = data.epsg->GetLinearUnitFactor() == 1.0 ? "Grid Km" : "Grid units x 1000";
        try {
            // Measured on the closed ring, so the last side is included: 3000 by 2000 metres gives
            // 10000, written as 10.
            record.Perimeter = Utils::PolygonPerimeter(ring) / 1000.0;
        } catch (const std::exception&) {
            record.Perimeter = std::numeric_limits<double>::quiet_NaN();  // left blank, counted below
        }
        // Area scales by 1000 twice: 3000 by 2000 metres is 6,000,000 square metres, written as 6.
        record.Area = Utils::PolygonArea(ring) / 1.0e6;
        CountRow(shapes.WritePolygonRecord(0, record));
    }
    // The close comes first in the test so that it happens even when the shape failed. Unlike the
    // line and point files, a polygon gets its .prj only after a clean close.
    if (CloseFile(shapes, true) && written)
        WritePrjFile(shapes);
    TakeMessages(shapes);
}

// --- Files ------------------------------------------------------------------------------

ToWGS84Parms PreplotShapeFileWriter::StoredDatumShift() const { return StoredDatumShift(data.epsg); }

// Without a project CRS the default parameters are returned; WritePrjFile then writes nothing, as
// it needs the CRS too.
ToWGS84Parms PreplotShapeFileWriter::StoredDatumShift(const EPSG::EPSG_ModuleData* epsg)
{
    ToWGS84Parms toWGS84;
    if (!epsg || !epsg->GetProjectCRS())
        return toWGS84;
    const DatumShiftParms stored = epsg->GetToWGS84Parameters();
    // A grid-based way to WGS 84 has no seven parameters: GIS takes its own for the datum
    // (PROJ's for the place), where a TOWGS84 of zeros would place the shapes off by the whole shift.
    toWGS84.omitted = epsg->IsToWGS84WithoutParameters();
    toWGS84.xTranslation = stored.xTranslation;
    toWGS84.yTranslation = stored.yTranslation;
    toWGS84.zTranslation = stored.zTranslation;
    toWGS84.xRotation = stored.xRotation;
    toWGS84.yRotation = stored.yRotation;
    toWGS84.zRotation = stored.zRotation;
    toWGS84.scaleDifference = stored.scaleDifference;
    return toWGS84;
}

void PreplotShapeFileWriter::WritePrjFile(ShapeFileWriter& shapes) { WritePrjFile(shapes, StoredDatumShift()); }

void PreplotShapeFileWriter::WritePrjFile(ShapeFileWriter& shapes, const ToWGS84Parms& toWGS84)
{
    const EPSG::CoordRefSys* crs = data.epsg ? data.epsg->GetProjectCRS() : nullptr;
    if (crs)
        shapes.WritePrj(*crs, toWGS84, false);
}

bool PreplotShapeFileWriter::CloseFile(ShapeFileWriter& shapes, bool opened)
{
    const bool closed = shapes.Close();
    // A file that never opened has its error in the shape writer already, and TakeMessages passes
    // that on; a second message is not added here.
    if (opened && !closed)
        AddError(Utils::FileFailureText("Cannot write file", outputPath, shapes.GetErrorNumber()));
    return closed;
}

void PreplotShapeFileWriter::TakeMessages(const ShapeFileWriter& shapes)
{
    AddErrors(shapes.GetErrors());
    if (rowsCut > 0)
        AddWarning(std::to_string(rowsCut) +
                   " attribute rows hold values that did not fit their columns (cut or left blank): " + outputPath);
    // Back to zero so that the next file written by this object counts only its own rows.
    rowsCut = 0;
}

void PreplotShapeFileWriter::CountRow(bool written)
{
    if (!written)
        ++rowsCut;
}

}  // namespace Domain
