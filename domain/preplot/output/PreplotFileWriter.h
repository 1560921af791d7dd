#pragma once
// The base of every preplot output writer: the bundle it reads, the path it
// writes, the logger, the error lists, and what all writers share: stepping
// shot points along a segment, source offsets and random dithering, point
// labels, line names, the UKOOA header content and the comment blocks of the
// exchange-file headers.
//
// A writer is constructed on a prepared bundle, used for one file and
// destroyed. Each construction restarts the dither sequence; the shot points
// of the bundle's sail lines take their dither offsets from the bundle, so
// that every file of a pass, whichever points it visits, dithers them alike.

#include "app/GeometryUtils.h"
#include "app/ModuleErrorHandler.h"
#include "app/PeriodicStop.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Logger;

namespace Domain::EPSG {
class EPSG_ModuleData;
}

namespace Domain {

class PreplotFileWriterData;
class UkooaFileBuilder;
struct PreplotLine;
struct PreplotLineSegment;
struct PreplotPolygon;
struct UkooaHeader;

// "dd/mm/yyyy" of a UKOOA header date; empty for the unset date 0.
std::string FormatHeaderDate(double date);

// One output point; latitude and longitude in radians.
struct PreplotPoint {
    double sp = 0.0;
    std::string label;  // left empty by MakePreplotPoint
    double e = 0.0;
    double n = 0.0;
    double lat = 0.0;
    double lon = 0.0;
};

// The pseudo-random sequence of the shot point dither: a linear congruential
// generator with one 32-bit seed.
class DitherRandom {
public:
    // A value in [0, range); 0 for a range of 0.
    std::uint32_t Draw(std::uint32_t range);
    std::uint32_t seed = 1;
};

// Whether stepping by inc has brought sp to the segment's last shot point or
// beyond: the points between the ends stop there. Half an increment of margin,
// so that every increment (0.5 as well as 3) stops on the last shot point
// whatever the rounding of the numbers.
bool IsPastSegmentEnd(const PreplotLineSegment& segment, double sp, double inc);

// The most shot points stepped along one segment: 1,000,000 points of 6.25 m
// make a 6,250 km line, which no survey has; more means numbers and increment
// that cannot belong together, and stepping them would only fill the memory.
constexpr std::size_t MaxShotPointsPerSegment = 1000000;
// The abort flag is read once per this many stepped points.
constexpr std::size_t StepsPerAbortTest = App::StepsPerStopQuery;

// "Shot point number 1e+17 does not change when the increment 1 is added: ..."
// for a step that leaves the number where it was (|sp| of 2^53 and more, or an
// increment below what the number's size can hold).
std::string ShotPointStepFailureText(double sp, double inc);

// One shot point stepped along a segment, before a writer's fallback for what
// could not be computed: the grid position before any dither when gridSet, the
// latitude and longitude when geogSet, and the dither the grid position takes.
struct SteppedShotPoint {
    double sp = 0.0;
    double e = 0.0;
    double n = 0.0;
    double lat = 0.0;
    double lon = 0.0;
    double ditherE = 0.0;
    double ditherN = 0.0;
    bool gridSet = false;
    bool geogSet = false;
    bool dithered = false;
    // The point moved to its firing source and converted, kept for the next
    // writer that moves it from the same grid position (MakePreplotPoint).
    bool sourceKept = false;
    bool sourceConverted = false;
    double sourceE = 0.0;
    double sourceN = 0.0;
    double sourceLat = 0.0;
    double sourceLon = 0.0;

    // Onto a writer's running position: what was computed replaces it, then the
    // dither is added, as ComputeShotPoint leaves its arguments.
    void ApplyTo(double& e, double& n, double& lat, double& lon) const;
};

// The stepped shot points of one line at one step count (shot point increments
// per step): each segment's points between its ends. The segment starts and the
// line's end are the writers' own.
struct LineShotPoints {
    int count = 0;
    // No points: the shot point increment is 0, which no step gets past.
    bool zeroIncrement = false;
    // Read by several writers at once (each on a thread of its own): none
    // keeps its source-moved conversions in the points.
    bool shared = false;
    // The points of segment k are points[segmentEnds[k] .. segmentEnds[k + 1]).
    std::vector<std::size_t> segmentEnds;
    std::vector<SteppedShotPoint> points;
};

enum class StepResult { Point, End, ZeroIncrement, NumberStuck };

// The point at distance along the segment from its start: on its grid line in
// grid distance mode, on its geodesic from (lat1, lon1) in ellipsoid mode.
void PositionAlongSegment(const PreplotFileWriterData& data, const PreplotLineSegment& segment, double distance,
                          SteppedShotPoint& point);
// Where the stepping of a segment starts: the distance of its stored first
// shot point from its start (past the border after a bend of a segmented
// line, so that shot points stay one interval apart across it), else 0.
double FirstShotPointDistance(const PreplotFileWriterData& data, const PreplotLineSegment& segment);
// The distance from the start of the line's segment k to its last shot point
// when the next segment does not start on that shot point (a bend of a
// segmented line, which lies between two shot points); negative otherwise: for
// the last segment, a segment whose end the next one starts on, a zero increment.
double SegmentEndDistance(const PreplotFileWriterData& data, const PreplotLine& line, std::size_t k);

// One step: sp and distance advance by count increments and intervals and the
// point is positioned along the segment (grid or ellipsoid distance mode),
// dithered as the project asks. End once sp reaches the segment's last shot
// point, and at once for a count below 1; ZeroIncrement for a zero increment;
// NumberStuck, sp unchanged, when the step does not change the number.
StepResult StepShotPoint(const PreplotFileWriterData& data, DitherRandom& random, const PreplotLineSegment& segment,
                         int count, double azimuth, bool reversed, double& sp, double& distance,
                         SteppedShotPoint& point);

// Steps the lines of one list at one step count for every writer of an output
// pass that visits them so: each shot point is positioned and converted once,
// one line at a time. The dither sequence starts from seed 1, as a writer's own.
class ShotPointStepper {
public:
    ShotPointStepper(const PreplotFileWriterData& data, int count);
    // The line's points, into a buffer reused from line to line. False when
    // the stepping cannot end (GetError names the values) or an abort was
    // asked for (no error): the buffer then holds what was stepped.
    bool StepLine(const PreplotLine& line, LineShotPoints& points);
    int GetCount() const { return count; }
    // The points positioned so far.
    std::size_t GetSteppedCount() const { return stepped; }
    const std::string& GetError() const { return error; }

private:
    const PreplotFileWriterData& data;
    int count;
    DitherRandom random;
    std::size_t stepped = 0;
    std::string error;
};

// The next random dither offset along the line for shot point sp: a fraction of
// range from -1 to +0.98 in steps of 0.02, the sequence seeded anew from sp.
double DrawDitherOffset(DitherRandom& random, double sp, double range);

// The buffers of the line being written, one per step count.
class LinePointsByCount {
public:
    // Null for a count below 1 (no stepping) or one not stepped.
    LineShotPoints* Find(int count);
    std::vector<LineShotPoints> buffers;
};

// A per-shot-point writer with its file open: given the lines of its file one
// at a time, so that an output pass steps each line once for all its writers.
class LineWriter {
public:
    virtual ~LineWriter() = default;
    // The step counts whose points it reads; counts below 1 need none.
    virtual std::vector<int> StepCounts() const = 0;
    virtual void WriteLine(std::size_t index, const PreplotLine& line, LinePointsByCount& points) = 0;
    // After the last line (or an abort): the file finished and closed.
    virtual void EndLines() = 0;
};

// Gives each line to every writer, the line stepped once per count they need,
// until an abort is asked for or a line cannot be stepped (the first writer
// then holds the error); then ends every writer. The number of shot points
// stepped. With several writers each writes on a thread of its own, the lines
// in their order, a few lines behind the stepping; every writer has been
// given its last line before any is ended, and each writer's messages are its
// own, so files and messages are those of writing them in turn. A writer's
// exception ends the pass without ending any writer and is thrown on.
std::size_t WriteLinesOnce(const PreplotFileWriterData& data, const std::vector<PreplotLine>& lines,
                           const std::vector<LineWriter*>& writers);

// Collects the lines of a comment block: labels padded to labelWidth
// characters (longer ones whole), numbers with ".".
class Commenter {
public:
    Commenter(int labelWidth, bool dmm, const EPSG::EPSG_ModuleData* epsg);

    void AddText(const std::string& label, const std::string& text);
    void AddLine(const std::string& text);
    // "0.000000", then " " and the unit when one is given.
    void AddDecimal6(const std::string& label, double value, const std::string& unit);
    void AddInteger(const std::string& label, int value);
    void AddDecimal3(const std::string& label, double value);
    // The shortest form of up to 15 significant digits.
    void AddNumber(const std::string& label, double value);
    // The node table of a polygon: its file nodes when secondList is set and it
    // has them, else its current nodes.
    void AddPolygon(const std::string& title, const std::string& suffix, const PreplotPolygon& polygon,
                    bool secondList);
    // The title, the column header and one line per node.
    void AddNodeTable(const std::string& title, const NodeVec& nodes);
    // The column header of the node tables.
    void AddNodeHeader();
    // "  1  500000.0 5600000.0 50 31.1234 N 003 00.0000 E" and the like.
    void AddNode(int number, double easting, double northing);

    int labelWidth;
    bool dmm;
    const EPSG::EPSG_ModuleData* epsg;  // may be null; its projection gives latitudes
    std::vector<std::string> lines;
};

class PreplotFileWriter : public App::ModuleErrorHandler {
public:
    // The bundle and the logger (may be null) stay the caller's.
    PreplotFileWriter(const PreplotFileWriterData& data, Logger* logger);
    virtual ~PreplotFileWriter();
    PreplotFileWriter(const PreplotFileWriter&) = delete;
    PreplotFileWriter& operator=(const PreplotFileWriter&) = delete;

    // "Writing <kind>: <outputPath>".
    void LogWriting(const std::string& kind);
    // Whether the run's abort is set, read at every StepsPerAbortTest-th step
    // only: a curved survey's line of millions of chords stops part way.
    bool AbortedAt(std::size_t step) const;
    // The abort flag as a writer of whole lines asks it (a KML line string, a
    // DXF polyline): every call reads it.
    std::function<bool()> AbortQuery() const;

    // Advances sp by count increments and distance by count intervals and
    // positions the point along the segment (grid or ellipsoid distance
    // mode), dithered when the project asks for it. False, position unchanged,
    // once sp reaches the segment's last SP, and at once for a count below 1,
    // a zero increment or a number the increment does not move (those two
    // also reported as an error, once).
    bool ComputeShotPoint(const PreplotLineSegment& segment, int count, double azimuth, bool reversed, double& sp,
                          double& distance, double& e, double& n, double& lat, double& lon);
    // With sourceOffsets the point takes the offset of the source that fires at
    // sp (ApplyTableDither) and its latitude/longitude are recomputed; a stepped
    // point given keeps that conversion for the next writer moving it alike.
    PreplotPoint MakePreplotPoint(bool sourceOffsets, double crossAzimuth, double lineAzimuth, double sp, double e,
                                  double n, double lat, double lon, int& sourceId,
                                  SteppedShotPoint* stepped = nullptr);

    // Where a point of VisitLinePoints lies on its line.
    enum PointPlace { SegmentStart, SteppedPoint, SegmentEnd, LineEnd };
    // The points of one line in the order every per-shot-point writer writes
    // them: each segment's first shot point (at its start, or past it after a
    // bend), its stepped points (none without a buffer), its last shot point
    // when the next segment does not start on it (a segmented line's bend),
    // then the line's end, each made by MakePreplotPoint. A stepped point not
    // computed in full starts from no number with unsetAsNoNumber, else from the
    // segment's previous point. visit(segmentIndex, place, point, sourceId).
    using PointVisit = std::function<void(std::size_t segmentIndex, PointPlace place, const PreplotPoint& point,
                                          int sourceId)>;
    void VisitLinePoints(const PreplotLine& line, LineShotPoints* stepped, bool sourceOffsets, bool unsetAsNoNumber,
                         int& sourceId, const PointVisit& visit);
    // Moves the point across by the cross-line offset of the source that fires
    // at sp, in firing sequence from first_num; sourceId becomes its id.
    void ApplyTableDither(double sp, int& sourceId, double azimuth, double& e, double& n);
    // Moves the point along the azimuth by a pseudo-random fraction of
    // dither_range, from -1 to +0.98 in steps of 0.02.
    void ApplyRandomDither(double sp, double azimuth, double& e, double& n);
    // OBN: "%7.2f" of j (I axis inline) or i; else the line name cut to 12 characters.
    std::string FormatPointLabel(const std::string& lineName, double i, double j) const;
    // The project's line name text put in front of or behind the name, as its
    // position says and the caller allows; never for curved surveys.
    std::string MakeLineName(const std::string& name, bool allowPrefix, bool allowSuffix) const;
    std::string GetGeneratedByText() const;

    // The header records from the bundle.
    UkooaHeader MakeUkooaHeader(const std::string& coordinatePositionText) const;
    // Hands the header records to the builder once.
    void WriteUkooaHeader(UkooaFileBuilder& builder, const std::string& coordinatePositionText) const;

    // The numbered configuration block of a P1/90 header.
    std::vector<std::string> MakeP190ConfigComments() const;
    // Geometry, line statistics, areas, polygon node tables and shot point
    // settings; valueWidth is not used.
    std::vector<std::string> MakeResultComments(int labelWidth, int valueWidth, bool colon) const;
    // The project's client comment lines wrapped to firstWidth + secondWidth characters.
    std::vector<std::string> MakeCommentLines(int firstWidth, int secondWidth) const;

    const PreplotFileWriterData& data;
    std::string outputPath;
    Logger* logger;
    // Restarted (seed 1) by every writer construction.
    DitherRandom ditherRandom;

private:
    void ReportStepFailure(const std::string& text);

    bool stepFailureReported = false;
};

}  // namespace Domain
