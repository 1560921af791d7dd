/*
 * Steps the shot points along preplot lines and hands them to the file writers, then builds the
 * comment blocks of their output. WriteLinesOnce steps a line once per distinct step count and
 * passes the buffers to the writers, either in turn or on a thread per writer through a small ring
 * of slots. A writer walks its buffer with VisitLinePoints, which adds segment starts and ends
 * and, on request, source offsets. ComputeShotPoint is the unbuffered way through the same
 * stepping function. Random dither depends on the generator's running seed, so the order of draws
 * matters.
 */
#include "domain/preplot/output/PreplotFileWriter.h"

#include "app/AngleUtils.h"
#include "app/AppTypes.h"
#include "app/DateTime.h"
#include "app/GeometryUtils.h"
#include "app/Logger.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "app/ThreadFallback.h"
#include "app/VersionInfo.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/operations/Geodetic.h"
#include "domain/epsg/operations/Projection.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/px11/header/ukooa/UkooaColumns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace Domain {

namespace {

// Shot point numbers beyond this are not stepped or mapped to a source.
constexpr double LargestShotPointQuotient = 1.0e15;
// Added to a line azimuth in radians, this gives the direction 90 degrees clockwise from it, to
// the right of the line.
constexpr double HalfPi = 3.141592653589793 / 2.0;
constexpr const char* NoPointsStepped =
    "Shot point increment is 0: no shot points are computed between line and segment ends.";

}  // namespace

// The seed advances modulo 2^32, and the high half of seed times range scales it to 0 .. range -
// 1; a range of 0 gives 0. From seed 0, Draw(100) makes the seed 1 and returns 0; the next makes
// it 134775814 and returns 3 (13477581400 / 2^32, cut).
std::uint32_t DitherRandom::Draw(std::uint32_t range)
{
    seed = seed * 134775813u + 1u;
    // The product needs 64 bits: in 32 bits its high half, which is the result, would be lost.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed) * range) >> 32);
}

PreplotFileWriter::PreplotFileWriter(const PreplotFileWriterData& data, Logger* logger) : data(data), logger(logger)
{
}

PreplotFileWriter::~PreplotFileWriter() = default;

// Reads outputPath for the message, so the path must be set before the call. Without a logger
// nothing is written.
void PreplotFileWriter::LogWriting(const std::string& kind)
{
    if (logger)
        logger->Write("Writing " + kind + ": " + data.GetShownPath(outputPath), 0);
}

bool PreplotFileWriter::AbortedAt(std::size_t step) const
{
    // The flag is read at multiples of StepsPerAbortTest, which keeps the test cheap in loops over
    // millions of steps. Step 0 is such a multiple too; VisitLinePoints passes k + 1 so that its
    // first segment does not test.
    return step % StepsPerAbortTest == 0 && data.abortRequested;
}

// The returned function holds a pointer to this writer and reads the flag anew at each call, so it
// must not be used after the writer is gone.
std::function<bool()> PreplotFileWriter::AbortQuery() const
{
    return [this] { return data.abortRequested.load(); };
}

// Overwrites the pairs that the step could compute and leaves the caller's values in the others.
// The dither comes last because it is an offset on the grid position; it does not change latitude
// and longitude.
void SteppedShotPoint::ApplyTo(double& e, double& n, double& lat, double& lon) const
{
    if (gridSet) {
        e = this->e;
        n = this->n;
    }
    if (geogSet) {
        lat = this->lat;
        lon = this->lon;
    }
    if (dithered) {
        e += ditherE;
        n += ditherN;
    }
}

// Computes the position at distance from the segment's start and sets gridSet and geogSet for what
// succeeded. The flags are not cleared on every path, so callers pass a fresh point.
void PositionAlongSegment(const PreplotFileWriterData& data, const PreplotLineSegment& segment, double distance,
                          SteppedShotPoint& point)
{
    const EPSG::Projection* projection = data.epsg ? data.epsg->GetProjection() : nullptr;
    if (data.project.shot_points.distance_mode == DistanceMode::Grid) {
        // Grid azimuths are in radians clockwise from north, hence sine for easting and cosine for
        // northing: 100 m at azimuth 0 adds 100 to N and nothing to E.
        point.e = segment.E1 + std::sin(segment.grid_az) * distance;
        point.n = segment.N1 + std::cos(segment.grid_az) * distance;
        point.gridSet = true;
        point.geogSet = projection && projection->GridToGeog(point.e, point.n, point.lat, point.lon);
    } else {
        // On the ellipsoid the order is the reverse of grid mode: the geodetic gives latitude and
        // longitude first, and the grid position is projected from them. Without a projection or
        // geographic CRS neither pair is set.
        const EPSG::CoordRefSys* geographicCRS = data.epsg ? data.epsg->GetBaseGeographicCRS() : nullptr;
        double backAzimuth = 0.0;
        if (projection && geographicCRS &&
            EPSG::GeodeticDirect(geographicCRS, segment.lat1, segment.lon1, distance, segment.for_az, point.lat,
                                 point.lon, backAzimuth)) {
            point.geogSet = true;
            point.gridSet = projection->GeogToGrid(point.lat, point.lon, point.e, point.n);
        }
    }
}

double FirstShotPointDistance(const PreplotFileWriterData& data, const PreplotLineSegment& segment)
{
    return segment.GetFirstSPOffset(data.project.shot_points.interval);
}

// Returns the distance of the segment's last shot point when it needs a point of its own,
// otherwise -1, which callers tell apart by its sign. It is -1 for the line's last segment, for a
// successor starting on the same number, and for an increment that is zero or not finite.
double SegmentEndDistance(const PreplotFileWriterData& data, const PreplotLine& line, std::size_t k)
{
    const double inc = std::fabs(data.project.shot_points.inc);
    if (k + 1 >= line.segments.size() || line.segments[k + 1].fsp == line.segments[k].lsp || !(inc > 0.0) ||
        !std::isfinite(inc))
        return -1.0;
    const PreplotLineSegment& segment = line.segments[k];
    // Counting whole increments, rounded, keeps small errors in the numbers out of the distance.
    // From 1001 to 1040 at increment 1, interval 25 and a first offset of 10, there are 39 steps
    // and the result is 10 + 39 * 25 = 985.
    const double steps = std::round(std::fabs(segment.lsp - segment.fsp) / inc);
    return FirstShotPointDistance(data, segment) + steps * data.project.shot_points.interval;
}

// Advances sp and distance by count shot points and fills point when the new number still lies
// inside the segment. The caller keeps sp and distance between calls, starting from fsp and
// FirstShotPointDistance. ZeroIncrement and NumberStuck leave both unchanged, while an End found
// after the step has already moved them.
StepResult StepShotPoint(const PreplotFileWriterData& data, DitherRandom& random, const PreplotLineSegment& segment,
                         int count, double azimuth, bool reversed, double& sp, double& distance,
                         SteppedShotPoint& point)
{
    const KorvatelProject& project = data.project;
    double inc = project.shot_points.inc;
    if (count < 1)
        return StepResult::End;
    // A zero increment would never reach the segment's end.
    if (inc == 0.0 || !std::isfinite(inc))
        return StepResult::ZeroIncrement;
    // On a reversed 4D base line the numbers fall along the line. Only the number's direction
    // turns; distance below still grows from the segment's start.
    if (project.Is4DBaseSurvey() && reversed)
        inc = -inc;
    // Past 2^53 (or with an increment below the number's last digit) the sum
    // is the number itself: the walk would never reach the segment's end.
    const double next = sp + count * inc;
    if (next == sp || !std::isfinite(next))
        return StepResult::NumberStuck;
    sp = next;
    distance += count * project.shot_points.interval;
    if (IsPastSegmentEnd(segment, sp, inc))
        return StepResult::End;

    // A fresh point clears the flags and the kept source position of the point before, which the
    // caller passes in again.
    point = SteppedShotPoint();
    point.sp = sp;
    PositionAlongSegment(data, segment, distance, point);
    if (project.IsDitheringApplied()) {
        // The bundle's offset for this shot point; the points of other lists
        // than the bundle's draw their own.
        const std::vector<double>* offsets = data.FindDitherOffsets(segment);
        // Offsets are looked up by the number of increments from fsp, not by the count of calls,
        // so steppers with different counts find the same offset for the same shot point. With fsp
        // 1001 and increment 1, number 1003 is 2 steps away and takes entry 1. The start itself, 0
        // steps, has no entry.
        const double steps = std::round(std::fabs((sp - segment.fsp) / inc));
        double offset = 0.0;
        if (offsets && steps >= 1.0 && steps <= static_cast<double>(offsets->size()))
            offset = (*offsets)[static_cast<std::size_t>(steps) - 1];
        else
            offset = DrawDitherOffset(random, sp, project.shot_points.dither_range);
        // The offset is stored beside the position instead of being added to it; ApplyTo adds it.
        // A positive offset moves the point in the direction of azimuth.
        point.dithered = true;
        point.ditherE = std::sin(azimuth) * offset;
        point.ditherN = std::cos(azimuth) * offset;
    }
    return StepResult::Point;
}

ShotPointStepper::ShotPointStepper(const PreplotFileWriterData& data, int count) : data(data), count(count) {}

// Shared by the buffered and the unbuffered stepping, so both report this case in the same words.
// An example is number 1e16 with increment 1: doubles there are 2 apart, and the sum is 1e16
// again.
std::string ShotPointStepFailureText(double sp, double inc)
{
    return "Shot point number " + Utils::FloatToStrRoundTrip(sp) + " does not change when the increment " +
           Utils::FloatToStrRoundTrip(inc) +
           " is added: shot point numbers and increment cannot be stepped (set smaller shot point numbers or a "
           "larger increment)";
}

// Fills points with the stepped shot points of the whole line, without the segments' starts and
// ends, which VisitLinePoints adds. Returns false on an abort, with no error text of its own, or
// on a failure described in error. The random generator carries on from line to line, so lines
// must be stepped in their order.
bool ShotPointStepper::StepLine(const PreplotLine& line, LineShotPoints& points)
{
    points.count = count;
    points.zeroIncrement = false;
    // segmentEnds starts with 0 and gets one entry per segment, so segment k owns the points from
    // segmentEnds[k] up to but not including segmentEnds[k + 1]. Segments with 4, 0 and 2 points
    // give 0, 4, 4, 6.
    points.segmentEnds.assign(1, 0);
    points.points.clear();
    SteppedShotPoint point;
    // Whatever happens, every segment has its end in the buffer.
    const auto finish = [&](bool result) {
        // After an early stop the remaining segments are entered as empty, so a reader indexing
        // segmentEnds[k + 1] stays within the vector.
        while (points.segmentEnds.size() < line.segments.size() + 1)
            points.segmentEnds.push_back(points.points.size());
        stepped += points.points.size();
        return result;
    };
    // The segments and points of the line counted: the chords of a curved
    // survey are millions of segments of hardly a shot point each.
    std::size_t steps = 0;
    const auto aborted = [&] { return ++steps % StepsPerAbortTest == 0 && data.abortRequested; };
    for (const PreplotLineSegment& segment : line.segments) {
        if (aborted())
            return finish(false);
        double sp = segment.fsp, distance = FirstShotPointDistance(data, segment);
        // The limit below counts per segment, so the points of earlier segments have to be taken
        // off.
        const std::size_t segmentStart = points.points.size();
        StepResult result;
        while ((result = StepShotPoint(data, random, segment, count, segment.grid_az, line.reversed, sp, distance,
                                       point)) == StepResult::Point) {
            points.points.push_back(point);
            const std::size_t inSegment = points.points.size() - segmentStart;
            if (aborted())
                return finish(false);
            // Bounds the buffer when an increment is tiny compared with the segment's number
            // range: such a walk would end, but only after filling the memory.
            if (inSegment >= MaxShotPointsPerSegment) {
                error = "Line " + line.name + ": more than " + std::to_string(MaxShotPointsPerSegment) +
                        " shot points from " + Utils::FloatToStr(segment.fsp) + " to " +
                        Utils::FloatToStr(segment.lsp) + " at increment " +
                        Utils::FloatToStr(data.project.shot_points.inc) + ": no survey line has as many";
                return finish(false);
            }
        }
        if (result == StepResult::NumberStuck) {
            error = "Line " + line.name + ": " + ShotPointStepFailureText(sp, data.project.shot_points.inc);
            return finish(false);
        }
        // The flag holds for the line as a whole and is not cleared by a later segment.
        // VisitLinePoints reports it and then visits no stepped points.
        points.zeroIncrement = points.zeroIncrement || result == StepResult::ZeroIncrement;
        points.segmentEnds.push_back(points.points.size());
    }
    return finish(true);
}

// Returns the buffer stepped with this count, or null for a count below 1 or one that was not
// stepped. A writer that steps nothing can thus pass its count as it is, and VisitLinePoints
// accepts the null.
LineShotPoints* LinePointsByCount::Find(int count)
{
    if (count < 1)
        return nullptr;
    for (LineShotPoints& buffer : buffers) {
        if (buffer.count == count)
            return &buffer;
    }
    return nullptr;
}

namespace {

// Makes one stepper per distinct count of at least 1, in the order the writers name them. Writers
// asking for 1, 1 and 2 share two steppers, so the line is stepped twice and not three times.
std::vector<ShotPointStepper> MakeSteppers(const PreplotFileWriterData& data, const std::vector<LineWriter*>& writers)
{
    std::vector<ShotPointStepper> steppers;
    for (const LineWriter* writer : writers) {
        for (const int count : writer->StepCounts()) {
            const bool known = std::any_of(steppers.begin(), steppers.end(),
                                           [count](const ShotPointStepper& s) { return s.GetCount() == count; });
            if (count >= 1 && !known)
                steppers.emplace_back(data, count);
        }
    }
    return steppers;
}

// The line stepped by every stepper into points; false, with the first
// stepper's error (if any) in error, when one could not step it.
bool StepLineForAll(std::vector<ShotPointStepper>& steppers, const PreplotLine& line, LinePointsByCount& points,
                    std::string& error)
{
    // Buffer k belongs to stepper k, so the caller must have sized the buffers to the number of
    // steppers.
    for (std::size_t k = 0; k < steppers.size(); ++k) {
        if (!steppers[k].StepLine(line, points.buffers[k])) {
            error = steppers[k].GetError();
            return false;
        }
    }
    return true;
}

// One message for the pass, in its first writer: its files are not complete.
void ReportSteppingError(const std::string& error, const std::vector<LineWriter*>& writers)
{
    // An empty text means the stepping was aborted and is not reported as an error. A first writer
    // that is no ModuleErrorHandler gets no message.
    if (!error.empty() && !writers.empty())
        if (auto* errors = dynamic_cast<App::ModuleErrorHandler*>(writers.front()))
            errors->AddError(error);
}

// Sums what the steppers put in their buffers. Points of a line given up part way count too, and a
// shot point stepped at two counts counts twice.
std::size_t SteppedCount(const std::vector<ShotPointStepper>& steppers)
{
    std::size_t stepped = 0;
    for (const ShotPointStepper& stepper : steppers)
        stepped += stepper.GetSteppedCount();
    return stepped;
}

// The lines stepped but not yet written by every writer: at most this many,
// and no new one while they hold this many points (one line whatever its
// size), so that an abort is answered after a fraction of a second of writing
// and a curved survey's long lines do not fill the memory.
constexpr std::size_t LinesAheadOfWriters = 8;
// That is 65536 points. The test comes before a line is stepped, when its size is unknown, so the
// sum can pass the limit by the length of the last line let in.
constexpr std::size_t PointsAheadOfWriters = std::size_t{1} << 16;

// The stepped lines handed from the stepping thread to the writers' threads,
// and the point where every writer has been given its last line.
class LineHandOff {
public:
    struct Slot {
        LinePointsByCount points;
        // Kept from Publish until the last Release, so that exactly the amount added to
        // pointsAhead is taken off again.
        std::size_t pointCount = 0;
        std::size_t pending = 0;  // writers yet to write it
    };

    LineHandOff(std::size_t writerCount, std::size_t stepperCount) : writerCount(writerCount)
    {
        for (Slot& slot : slots) {
            // Marking the buffers shared tells VisitLinePoints that several threads read them at
            // once; it then keeps no converted source positions in the points.
            slot.points.buffers.resize(stepperCount);
            for (LineShotPoints& buffer : slot.points.buffers)
                buffer.shared = true;
        }
    }

    // The slot line index is stepped into, once every writer has written the
    // line it held and the lines ahead hold few enough points.
    Slot& Reserve(std::size_t index)
    {
        Slot& slot = slots[index % slots.size()];
        std::unique_lock<std::mutex> guard(lock);
        // Both conditions are needed: a slot still pending is being read by a writer, and a free
        // slot alone does not limit the memory. When no lines are ahead, pointsAhead is 0, so the
        // wait always lets at least one line through.
        freed.wait(guard, [&] { return slot.pending == 0 && pointsAhead < PointsAheadOfWriters; });
        // The caller fills the slot without holding the lock. No writer is given it before Publish
        // raises the line count.
        return slot;
    }
    // Makes the filled slot visible to the writers. Its pending count and the published count
    // change under one lock, so a writer that sees the line also finds the slot waiting for its
    // Release. A line without points goes through the same steps.
    void Publish(Slot& slot)
    {
        std::size_t count = 0;
        for (const LineShotPoints& buffer : slot.points.buffers)
            count += buffer.points.size();
        {
            std::lock_guard<std::mutex> guard(lock);
            slot.pointCount = count;
            slot.pending = writerCount;
            pointsAhead += count;
            ++published;
        }
        ready.notify_all();
    }
    // Ends the pass for the writers and must be called on every way out of the stepping loop, or
    // they wait in Take for a line that never comes.
    void Finish()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            finished = true;
        }
        ready.notify_all();
    }

    // The writers' side: the slot of line index once it is stepped; null when
    // the pass ends before it.
    Slot* Take(std::size_t index)
    {
        std::unique_lock<std::mutex> guard(lock);
        ready.wait(guard, [&] { return published > index || finished; });
        // Published lines come before the end mark: with 3 lines published and the pass finished,
        // Take(2) still returns its slot and Take(3) returns null. An abort or a failed step
        // therefore does not drop lines already handed over.
        return published > index ? &slots[index % slots.size()] : nullptr;
    }
    // Called once by each writer for each slot it took; the writer must not touch the slot
    // afterwards. The last of them frees it and takes its points off the sum.
    void Release(Slot& slot)
    {
        bool free = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            free = --slot.pending == 0;
            if (free)
                pointsAhead -= slot.pointCount;
        }
        // One wake-up is enough, because only the stepping thread waits for free slots.
        if (free)
            freed.notify_one();
    }
    // Waits until every writer has been given its last line; false when one of
    // them threw.
    bool AllLinesWritten(bool threw)
    {
        // A meeting point of the writers: nobody leaves before the last has arrived, so they all
        // see the same anyThrew and decide alike whether to finish their files. The count is not
        // reset, so a LineHandOff serves one pass.
        std::unique_lock<std::mutex> guard(lock);
        anyThrew = anyThrew || threw;
        if (++doneWriters == writerCount)
            done.notify_all();
        else
            done.wait(guard, [&] { return doneWriters == writerCount; });
        return !anyThrew;
    }

private:
    const std::size_t writerCount;
    std::array<Slot, LinesAheadOfWriters> slots;
    std::mutex lock;
    std::condition_variable freed;
    std::condition_variable ready;
    std::condition_variable done;
    // Lines published so far, which is also the index of the next line. It only grows, and Take
    // compares its line index with it.
    std::size_t published = 0;
    std::size_t pointsAhead = 0;
    std::size_t doneWriters = 0;
    bool finished = false;
    bool anyThrew = false;
};

// Steps a line, lets the writers write it one after another, and goes on to the next with the same
// buffers. An abort or a stepping failure ends the loop, but EndLines is still called for the
// writers. The buffers are not marked shared, so a source position converted for one writer can be
// reused by the next.
std::size_t WriteLinesInTurn(const PreplotFileWriterData& data, const std::vector<PreplotLine>& lines,
                             const std::vector<LineWriter*>& writers)
{
    std::vector<ShotPointStepper> steppers = MakeSteppers(data, writers);
    LinePointsByCount points;
    points.buffers.resize(steppers.size());
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (data.abortRequested)
            break;
        // The failed line reaches no writer. The error is added before EndLines, so a writer can
        // already find it there.
        if (std::string error; !StepLineForAll(steppers, lines[index], points, error)) {
            ReportSteppingError(error, writers);
            break;
        }
        for (LineWriter* writer : writers)
            writer->WriteLine(index, lines[index], points);
    }
    for (LineWriter* writer : writers)
        writer->EndLines();
    return SteppedCount(steppers);
}

// The calling thread steps the lines while one thread per writer writes them. The writers see the
// lines in order, each at its own pace within the slots of the hand-off. Exceptions are kept per
// thread and rethrown here after the join, since one leaving a thread would end the program.
std::size_t WriteLinesInParallel(const PreplotFileWriterData& data, const std::vector<PreplotLine>& lines,
                                 const std::vector<LineWriter*>& writers)
{
    std::vector<ShotPointStepper> steppers = MakeSteppers(data, writers);
    LineHandOff handOff(writers.size(), steppers.size());
    std::string steppingError;  // read by the first writer's thread after Finish
    std::vector<std::exception_ptr> thrown(writers.size() + 1);
    // Every writer takes each line in turn: a writer without its thread would
    // hold the others up, so without a thread for each they write one after the other.
    App::ThreadGroup threads;
    const bool started = threads.Start(
        writers.size(),
        [&](std::size_t w) {
            LineWriter& writer = *writers[w];
            for (std::size_t index = 0;; ++index) {
                LineHandOff::Slot* slot = handOff.Take(index);
                if (!slot)
                    break;
                // A writer that has thrown writes no more but goes on taking and releasing slots.
                // If it stopped, its slots would stay pending and Reserve would wait for ever.
                if (!thrown[w]) {
                    try {
                        writer.WriteLine(index, lines[index], slot->points);
                    } catch (...) {
                        thrown[w] = std::current_exception();
                    }
                }
                handOff.Release(*slot);
            }
            // No writer ends its file when any of them threw, and that is known only once all have
            // been through their last line.
            if (!handOff.AllLinesWritten(thrown[w] != nullptr))
                return;
            try {
                // The message goes to the first writer, so its own thread adds it, before that
                // writer's EndLines.
                if (w == 0)
                    ReportSteppingError(steppingError, writers);
                writer.EndLines();
            } catch (...) {
                thrown[w] = std::current_exception();
            }
        },
        "the writers of a line pass", "its files are written one after the other");
    // The steppers made above have not stepped anything yet; the serial pass makes its own, with
    // its generators at their start.
    if (!started)
        return WriteLinesInTurn(data, lines, writers);
    try {
        for (std::size_t index = 0; index < lines.size(); ++index) {
            if (data.abortRequested)
                break;
            LineHandOff::Slot& slot = handOff.Reserve(index);
            if (!StepLineForAll(steppers, lines[index], slot.points, steppingError))
                break;
            handOff.Publish(slot);
        }
    } catch (...) {
        // The exception is held back so that Finish and Join below still run: the writers' threads
        // use local variables of this function.
        thrown.back() = std::current_exception();
    }
    // Finish has to come before Join, since the threads end only when Take returns null.
    handOff.Finish();
    threads.Join();
    // Only one exception can be passed on: the first in the writers' order, with the stepping
    // thread's own, in the last place, after them.
    for (const std::exception_ptr& exception : thrown)
        if (exception)
            std::rethrow_exception(exception);
    return SteppedCount(steppers);
}

}  // namespace

// Writes the lines through the writers and returns the number of points stepped. Threads pay only
// with at least two writers, and writersInTurn switches them off for the bundle.
std::size_t WriteLinesOnce(const PreplotFileWriterData& data, const std::vector<PreplotLine>& lines,
                           const std::vector<LineWriter*>& writers)
{
    if (writers.size() < 2 || data.writersInTurn)
        return WriteLinesInTurn(data, lines, writers);
    return WriteLinesInParallel(data, lines, writers);
}

// The unbuffered step for one point after another: the caller repeats it with the same sp and
// distance until it returns false. It draws from the writer's own ditherRandom, not from a
// stepper's. Coordinates that could not be computed keep the caller's values.
bool PreplotFileWriter::ComputeShotPoint(const PreplotLineSegment& segment, int count, double azimuth, bool reversed,
                                         double& sp, double& distance, double& e, double& n, double& lat, double& lon)
{
    SteppedShotPoint point;
    const StepResult result =
        StepShotPoint(data, ditherRandom, segment, count, azimuth, reversed, sp, distance, point);
    if (result == StepResult::ZeroIncrement)
        ReportStepFailure(NoPointsStepped);
    if (result == StepResult::NumberStuck)
        ReportStepFailure(ShotPointStepFailureText(sp, data.project.shot_points.inc));
    if (result != StepResult::Point)
        return false;
    point.ApplyTo(e, n, lat, lon);
    return true;
}

// Adds just the first step failure of this writer, even if a later one has another text. The cause
// lies in the project's numbers and would otherwise give a message for every shot point.
void PreplotFileWriter::ReportStepFailure(const std::string& text)
{
    if (!stepFailureReported)
        AddError(text);
    stepFailureReported = true;
}

// Builds the point handed to a visit. With sourceOffsets it first moves the position sideways to
// the source that fires at sp, which also sets sourceId, and then converts the moved position back
// to latitude and longitude. If stepped is given, the result of that conversion is kept in it for
// the next writer.
PreplotPoint PreplotFileWriter::MakePreplotPoint(bool sourceOffsets, double crossAzimuth, double /*lineAzimuth*/,
                                                 double sp, double e, double n, double lat, double lon, int& sourceId,
                                                 SteppedShotPoint* stepped)
{
    if (sourceOffsets) {
        ApplyTableDither(sp, sourceId, crossAzimuth, e, n);
        // The kept conversion counts only for exactly the same easting and northing, so a writer
        // arriving at another position converts anew. A kept failure is not tried again and leaves
        // the latitude and longitude as passed in.
        if (stepped && stepped->sourceKept && stepped->sourceE == e && stepped->sourceN == n) {
            if (stepped->sourceConverted) {
                lat = stepped->sourceLat;
                lon = stepped->sourceLon;
            }
        } else if (const EPSG::Projection* projection = data.epsg ? data.epsg->GetProjection() : nullptr) {
            const bool converted = projection->GridToGeog(e, n, lat, lon);
            if (stepped) {
                stepped->sourceKept = true;
                stepped->sourceConverted = converted;
                stepped->sourceE = e;
                stepped->sourceN = n;
                stepped->sourceLat = lat;
                stepped->sourceLon = lon;
            }
        }
    }
    PreplotPoint point;
    point.sp = sp;
    point.e = e;
    point.n = n;
    point.lat = lat;
    point.lon = lon;
    return point;
}

// Visits the line in order: per segment its start, its stepped points and, where the next segment
// starts on another number, its end; last comes the line's end. With stepped null, only starts and
// ends are visited. stepped must come from this same line, as its segmentEnds are indexed by
// segment. An abort returns without the line end.
void PreplotFileWriter::VisitLinePoints(const PreplotLine& line, LineShotPoints* stepped, bool sourceOffsets,
                                        bool unsetAsNoNumber, int& sourceId, const PointVisit& visit)
{
    if (line.segments.empty())
        return;
    constexpr double NoNumber = std::numeric_limits<double>::quiet_NaN();
    // The point first: making it sets the source id the visit is given.
    const auto visitPoint = [&](std::size_t k, PointPlace place, const PreplotPoint& point) {
        visit(k, place, point, sourceId);
    };
    // These live across the whole line: a stepped point that could not be computed shows the
    // values of the point before it, unless unsetAsNoNumber turns them into NaN first.
    double e = 0.0, n = 0.0, lat = 0.0, lon = 0.0;
    // The point at distance along the segment; its start itself at 0.
    const auto moveAlong = [&](const PreplotLineSegment& segment, double distance) {
        // The segment's start values are set first, so they remain for any pair that cannot be
        // computed at this distance.
        e = segment.E1;
        n = segment.N1;
        lat = segment.lat1;
        lon = segment.lon1;
        if (distance > 0.0) {
            SteppedShotPoint point;
            PositionAlongSegment(data, segment, distance, point);
            point.ApplyTo(e, n, lat, lon);
        }
    };
    for (std::size_t k = 0; k < line.segments.size(); ++k) {
        // A curved survey's line has millions of segments: an abort ends it part way.
        if (AbortedAt(k + 1))
            return;
        const PreplotLineSegment& segment = line.segments[k];
        const double crossAzimuth = segment.grid_az + HalfPi;
        // The segment's first shot point, past its start after a bend.
        const double firstDistance = FirstShotPointDistance(data, segment);
        moveAlong(segment, firstDistance);
        visitPoint(k, SegmentStart,
                   MakePreplotPoint(sourceOffsets, crossAzimuth, segment.grid_az, segment.fsp, e, n, lat, lon,
                                    sourceId));
        if (stepped && stepped->zeroIncrement)
            ReportStepFailure(NoPointsStepped);
        else if (stepped) {
            for (std::size_t i = stepped->segmentEnds[k]; i < stepped->segmentEnds[k + 1]; ++i) {
                SteppedShotPoint& point = stepped->points[i];
                // Has to be reset for each point, before ApplyTo fills in what is known; otherwise
                // the previous point would show through.
                if (unsetAsNoNumber)
                    e = n = lat = lon = NoNumber;
                point.ApplyTo(e, n, lat, lon);
                visitPoint(k, SteppedPoint,
                           MakePreplotPoint(sourceOffsets, crossAzimuth, segment.grid_az, point.sp, e, n, lat, lon,
                                            sourceId, stepped->shared ? nullptr : &point));
            }
        }
        // The last shot point of a segment whose successor does not start on it.
        if (const double endDistance = SegmentEndDistance(data, line, k); endDistance >= 0.0) {
            moveAlong(segment, endDistance);
            visitPoint(k, SegmentEnd,
                       MakePreplotPoint(sourceOffsets, crossAzimuth, segment.grid_az, segment.lsp, e, n, lat, lon,
                                        sourceId));
        }
    }
    // The line's end uses the stored end coordinates of the last segment and is not computed from
    // a distance, so it lies exactly on the given end.
    const PreplotLineSegment& last = line.segments.back();
    visitPoint(line.segments.size() - 1, LineEnd,
               MakePreplotPoint(sourceOffsets, last.grid_az + HalfPi, last.grid_az, last.lsp, last.E2, last.N2,
                                last.lat2, last.lon2, sourceId));
}

// Assigns the sources in rotation by the shot point's place in the numbering and moves the
// position by that source's X along azimuth. With first number 1001, increment 1 and 3 sources,
// number 1005 has quotient 4 and takes index 1. Without sources, or when no index can be formed,
// position and sourceId stay as they were.
void PreplotFileWriter::ApplyTableDither(double sp, int& sourceId, double azimuth, double& e, double& n)
{
    const std::vector<SourceDefinition>& sources = data.project.vessel.sources;
    const long long k = static_cast<long long>(sources.size());
    if (k == 0)
        return;
    const double inc = data.project.shot_points.inc;
    if (inc == 0.0 || !std::isfinite(inc)) {
        ReportStepFailure("Shot point increment is 0: no source can be assigned to a shot point.");
        return;
    }
    const double quotient = std::trunc((sp - data.project.shot_points.first_num) / inc);
    // Tested before the cast, because converting a double outside the integer's range is undefined
    // behaviour.
    if (!std::isfinite(quotient) || std::fabs(quotient) > LargestShotPointQuotient)
        return;
    long long index = static_cast<long long>(quotient) % k;
    // The remainder takes the sign of the quotient: number 999 in the example above gives -2 % 3 =
    // -2, which becomes index 1, so the rotation runs on unbroken below the first number.
    if (index < 0)
        index += k;
    const SourceDefinition& source = sources[static_cast<std::size_t>(index)];
    sourceId = source.id;
    e += std::sin(azimuth) * source.X;
    n += std::cos(azimuth) * source.X;
}

// A number counts as past the end from half an increment before lsp, so the last shot point itself
// is not a stepped point; it comes from the next segment's start or from an end visit. At
// increment 2 towards 1040, number 1038 still counts and 1040 does not. The sign of inc selects
// the direction.
bool IsPastSegmentEnd(const PreplotLineSegment& segment, double sp, double inc)
{
    // An end test of "last SP - 1" lost the last stepped point of every segment
    // at increments below 1 (0.5: 1039.9 of a segment ending at 1040.4).
    const double margin = std::fabs(inc) / 2.0;
    return (inc > 0.0 && sp > segment.lsp - margin) || (inc < 0.0 && sp < segment.lsp + margin);
}

// Reseeds the generator from the shot point number and the running seed, then draws 0 to 99 and
// maps it to -range .. 0.98 * range. With range 5, a draw of 75 gives (1.5 - 1) * 5 = 2.5. A
// number cut to 0 makes the seed 0, the draw 0 and the offset -range.
double DrawDitherOffset(DitherRandom& random, double sp, double range)
{
    // The shot point number, cut toward zero and taken as an unsigned 32-bit range.
    const double whole = std::trunc(sp);
    // The cast goes through a signed 64-bit integer, since converting a negative double straight
    // to unsigned is undefined; -1 wraps to 4294967295. Numbers that are not finite or too large
    // count as 0.
    const std::uint32_t spRange =
        std::isfinite(whole) && std::fabs(whole) <= LargestShotPointQuotient
            ? static_cast<std::uint32_t>(static_cast<std::int64_t>(whole))
            : 0u;
    random.seed = random.Draw(spRange);
    const std::uint32_t draw = random.Draw(100);
    return (draw / 50.0 - 1.0) * range;
}

// Draws a new offset and adds it to the position in the direction of azimuth. Each call advances
// ditherRandom, so calling it twice for one shot point gives two different offsets added up.
void PreplotFileWriter::ApplyRandomDither(double sp, double azimuth, double& e, double& n)
{
    const double offset = DrawDitherOffset(ditherRandom, sp, data.project.shot_points.dither_range);
    e += std::sin(azimuth) * offset;
    n += std::cos(azimuth) * offset;
}

std::string PreplotFileWriter::FormatPointLabel(const std::string& lineName, double i, double j) const
{
    if (data.project.IsOBN()) {
        std::string label;
        UkooaColumns::AppendFixed(label, data.project.bin_grid.iaxis_inline ? j : i, 7, 2);
        return label;
    }
    return Utils::TruncateText(lineName, 12, false);
}

std::string PreplotFileWriter::MakeLineName(const std::string& name, bool allowPrefix, bool allowSuffix) const
{
    const LineNameParms& lineName = data.project.line_name;
    if (lineName.name.empty() || data.project.IsCurvedSurvey())
        return name;
    if (allowPrefix && lineName.pos == LineNamePosition::Prefix)
        return lineName.name + name;
    if (allowSuffix && lineName.pos == LineNamePosition::Suffix)
        return name + lineName.name;
    return name;
}

std::string PreplotFileWriter::GetGeneratedByText() const
{
    return "Generated by Vorn Ltd. - " + Utils::GetProductName() + " version " + Utils::GetVersionText();
}

// --- Comment blocks ---------------------------------------------------------------

Commenter::Commenter(int labelWidth, bool dmm, const EPSG::EPSG_ModuleData* epsg)
    : labelWidth(labelWidth), dmm(dmm), epsg(epsg)
{
}

// Pads the label to labelWidth so that the values of a block start in the same column, as long as
// the labels fit.
void Commenter::AddText(const std::string& label, const std::string& text)
{
    lines.push_back(Utils::PadText(label, labelWidth, false) + text);
}

void Commenter::AddLine(const std::string& text) { lines.push_back(Utils::PadText(text, labelWidth, false)); }

void Commenter::AddDecimal6(const std::string& label, double value, const std::string& unit)
{
    AddText(label, Utils::FormatFloat(value, 6) + (unit.empty() ? "" : " " + unit));
}

void Commenter::AddInteger(const std::string& label, int value) { AddText(label, Utils::IntToStr(value)); }

void Commenter::AddDecimal3(const std::string& label, double value) { AddText(label, Utils::FormatFloat(value, 3)); }

void Commenter::AddNumber(const std::string& label, double value) { AddText(label, Utils::FloatToStr(value)); }

// The two headings differ in spacing because the degree-minute texts written by AddNode are
// narrower than those with seconds.
void Commenter::AddNodeHeader()
{
    AddLine(dmm ? "      Easting  Northing     Latitude     Longitude"
                : "      Easting  Northing       Latitude       Longitude");
}

// Writes one table row: number, grid position, latitude and longitude. A node that cannot be
// converted shows zero for both angles, as does one without a projection. The longitude is moved
// to Greenwich only after a successful conversion.
void Commenter::AddNode(int number, double easting, double northing)
{
    double latitude = 0.0, longitude = 0.0;
    const EPSG::Projection* projection = epsg ? epsg->GetProjection() : nullptr;
    if (projection && !projection->GridToGeog(easting, northing, latitude, longitude)) {
        latitude = 0.0;
        longitude = 0.0;
    } else if (projection) {
        longitude = epsg->ToGreenwichLongitude(longitude);
    }
    std::string line;
    UkooaColumns::AppendInt(line, number, 3);
    line += ' ';
    UkooaColumns::AppendFixed(line, easting, 9, 1);
    line += ' ';
    UkooaColumns::AppendFixed(line, northing, 9, 1);
    line += ' ';
    if (dmm) {
        line += Utils::FormatDMFromRadians(latitude, Utils::LatitudeAxis, true);
        line += ' ';
        line += Utils::FormatDMFromRadians(longitude, Utils::LongitudeAxis, true);
    } else {
        line += Utils::FormatDMSFromRadians(latitude, Utils::LatitudeAxis, true);
        line += ' ';
        line += Utils::FormatDMSFromRadians(longitude, Utils::LongitudeAxis, true);
    }
    AddLine(line);
}

// secondList selects file_nodes. If that list is empty the ordinary nodes are used, so the
// original and adjusted tables of such a polygon are the same.
void Commenter::AddPolygon(const std::string& title, const std::string& suffix, const PreplotPolygon& polygon,
                           bool secondList)
{
    AddNodeTable(title + suffix,
                 secondList && !polygon.file_nodes.empty() ? polygon.file_nodes : polygon.nodes);
}

void Commenter::AddNodeTable(const std::string& title, const NodeVec& nodes)
{
    AddLine(title);
    AddNodeHeader();
    int number = 1;
    for (const poly_node_struct& node : nodes)
        AddNode(number++, node.E, node.N);
}

// Builds the numbered configuration lines with their fixed-width values. The commenter gets no
// EPSG data because no node table is written here.
std::vector<std::string> PreplotFileWriter::MakeP190ConfigComments() const
{
    const KorvatelProject& project = data.project;
    Commenter commenter(24, project.output.dmm, nullptr);
    const auto integer = [](int value, int width) {
        std::string text;
        UkooaColumns::AppendInt(text, value, width);
        return text;
    };
    commenter.AddText("01 Vessel Id", integer(project.vessel.id, 2));
    // The 4D test comes first, so a 4D base survey gives 4 whatever its geometry.
    const int dimension = project.Is4DBaseSurvey() ? 4 : project.Is2DGeometry() ? 2 : 3;
    commenter.AddText("02 Preplot Dimension", integer(dimension, 1));
    std::string shootingPoint = integer(project.shot_points.shooting_point, 2) + " ";
    UkooaColumns::AppendFixed(shootingPoint, 0.0, 9, 3);
    shootingPoint += ' ';
    UkooaColumns::AppendFixed(shootingPoint, 0.0, 9, 3);
    commenter.AddText("03 Shooting Point", shootingPoint);
    commenter.AddText("12 Number of Sources", integer(project.GetNumSources(), 2));
    commenter.AddText("15 Sequence Repeat", integer(project.GetNumSources(), 2));
    return commenter.lines;
}

// Builds the result comments in a fixed order: bin grid, sail line layout, line lengths, polygons
// and shot point settings. Blocks that do not apply to the project are left out. colon adds a
// colon to the labels that go through the label helper.
std::vector<std::string> PreplotFileWriter::MakeResultComments(int labelWidth, int /*valueWidth*/, bool colon) const
{
    const KorvatelProject& project = data.project;
    Commenter commenter(labelWidth, project.output.dmm, data.epsg);
    const std::string suffix = colon ? ":" : "";
    const auto label = [&suffix](const std::string& text) { return text + suffix; };

    if (project.UsesBinGrid()) {
        std::vector<std::string> parameters;
        data.MakePreplotParametersText(parameters, false);
        for (const std::string& line : parameters)
            commenter.AddLine(line);
    }
    if (project.HasSailLines()) {
        commenter.AddDecimal6(label("Line Direction"), data.lineDirection * App::RadToDeg, "");
        commenter.AddInteger(label("Number Of Sources"), project.GetNumSources());
        // A separation has a meaning only between two or more sources, and the same holds for the
        // streamers below.
        if (project.GetNumSources() > 1)
            commenter.AddDecimal6(label("Source Separation"), project.GetSourceSeparation(), "");
        if (project.UsesStreamers()) {
            commenter.AddInteger(label("Number Of Streamers"), project.GetNumStreamers());
            if (project.GetNumStreamers() > 1)
                commenter.AddDecimal6(label("Streamer Separation"), project.vessel.streamer_sep, "");
        }
        for (double separation : data.cmpLineSeparations)
            commenter.AddDecimal6(label("CMP Line Separation"), separation, "");
        commenter.AddDecimal3(label("Sail Line Separation"), data.sailLineSeparation);
    }

    // Computed once here, so the counts, lengths, areas and units below come from the same
    // figures.
    const PreplotOutputStats stats = ComputeOutputStats(data);
    const auto addLengths = [&](const std::string& kind, double gridTotal, double gridAverage, double ellipsoidalTotal,
                                double ellipsoidalAverage) {
        commenter.AddDecimal6(label("Total " + kind + " Length Grid"), gridTotal, stats.lengthUnit);
        commenter.AddDecimal6(label("Average " + kind + " Length Grid"), gridAverage, stats.lengthUnit);
        commenter.AddDecimal6(label("Total " + kind + " Length Ellip"), ellipsoidalTotal, stats.lengthUnit);
        commenter.AddDecimal6(label("Average " + kind + " Length Ellip"), ellipsoidalAverage, stats.lengthUnit);
    };
    commenter.AddInteger(label("Number Of Sail Lines"), stats.sailLineCount);
    // Without lines there is no average length to show, so just the count of 0 is written.
    if (stats.sailLineCount > 0)
        addLengths("Sail", stats.sailGridLengthTotal, stats.sailGridLengthAverage, stats.sailEllipsoidalLengthTotal,
                   stats.sailEllipsoidalLengthAverage);
    if (project.HasCMPLines()) {
        commenter.AddInteger(label("Number Of CMP Lines"), stats.cmpLineCount);
        if (stats.cmpLineCount > 0)
            addLengths("CMP", stats.cmpGridLengthTotal, stats.cmpGridLengthAverage, stats.cmpEllipsoidalLengthTotal,
                       stats.cmpEllipsoidalLengthAverage);
    }

    // The polygon's area, one line per further (exclusion) area, and the net area when there are any.
    const auto addAreas = [&](const std::vector<double>& areas, const std::string& firstLabel,
                              const std::string& furtherLabel, const std::string& netLabel, double net) {
        // The first entry is the polygon itself and entry k is exclusion k. Three areas give the
        // first label, exclusions 1 and 2, and then the net area; a single area has no net line,
        // and an empty list writes nothing.
        for (std::size_t k = 0; k < areas.size(); ++k)
            commenter.AddDecimal6(label(k == 0 ? firstLabel : furtherLabel + Utils::IntToStr(k) + " Area"), areas[k],
                                  stats.areaUnit);
        if (areas.size() > 1)
            commenter.AddDecimal6(label(netLabel), net, stats.areaUnit);
    };
    if (project.HasSurveyPolygon()) {
        addAreas(stats.surveyAreas, "Polygon Area (grid)", "Exclusion Polygon ", "Net Polygon Area",
                 stats.netSurveyArea);
        // AddPolygon appends the suffix itself, so the title is passed without the label helper.
        commenter.AddPolygon("Polygon (original)", suffix, data.surveyPolygon, true);
        commenter.AddPolygon("Polygon (adjusted)", suffix, data.surveyPolygon, false);
    }
    if (project.UsesExclusionPolygons()) {
        int number = 1;
        for (const PreplotPolygon& polygon : data.exclusionPolygons) {
            const std::string title = "Exclusion Polygon " + Utils::IntToStr(number++);
            commenter.AddPolygon(title + " (original)", suffix, polygon, true);
            commenter.AddPolygon(title + " (adjusted)", suffix, polygon, false);
        }
    }
    if (project.HasFullFoldPolygon()) {
        addAreas(stats.fullFoldAreas, "Full Fold Polygon Area (grid)", "FF Exclusion Poly ",
                 "Net Full Fold Polygon Area", stats.netFullFoldArea);
        commenter.AddNodeTable(label("Full Fold Polygon"), data.fullFoldPolygon.nodes);
    }
    if (project.HasFullFoldExclusionPolygons()) {
        int position = 0;
        for (const PreplotPolygon& polygon : data.fullFoldExclusionPolygons) {
            ++position;  // empty polygons keep their number
            if (polygon.nodes.empty())
                continue;
            commenter.AddNodeTable("Full Fold Exclusion Polygon " + Utils::IntToStr(position), polygon.nodes);
        }
    }

    const ShotPointParms& shotPoints = project.shot_points;
    commenter.AddText(label("Distance Mode"), shotPoints.distance_mode != DistanceMode::Ellipsoid ? "Grid" : "Ellipsoid");
    commenter.AddDecimal6(label("Shotpoint Interval"), shotPoints.interval, "");
    if (project.IsDitheringApplied()) {
        commenter.AddText(label("Shotpoint Dithering"), "On");
        commenter.AddNumber(label("Dither range +/-"), shotPoints.dither_range);
    } else {
        commenter.AddText(label("Shotpoint Dithering"), "Off");
    }
    // OBN projects have no shot point numbering lines here. The first number is also left out when
    // the line file brings its own numbers, while the increment is still shown.
    if (!project.IsOBN()) {
        if (!data.lineFileHasSPNumbers)
            commenter.AddNumber(label(project.bin_grid.iaxis_inline ? "First SP Number (I)" : "First SP Number (J)"),
                                Utils::RoundTo(shotPoints.first_num, 3));
        commenter.AddNumber(label("SP Number Increment"), Utils::RoundTo(shotPoints.inc, 3));
    }
    return commenter.lines;
}

// Wraps the client's header comment to the two columns taken together, since the text has no label
// and may run across both.
std::vector<std::string> PreplotFileWriter::MakeCommentLines(int firstWidth, int secondWidth) const
{
    return Utils::WrapLines(firstWidth + secondWidth, data.project.info.header_client_comment);
}

}  // namespace Domain
