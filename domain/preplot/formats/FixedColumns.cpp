#include "domain/preplot/formats/FixedColumns.h"

#include "app/MathUtils.h"
#include "app/ModuleErrorHandler.h"
#include "app/StringUtils.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/preplot/formats/PreplotP698FileWriter.h"
#include "domain/preplot/output/PreplotFileWriter.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/px11/header/ukooa/UkooaColumns.h"
#include "domain/px11/header/ukooa/UkooaHeader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace Domain {

namespace {

// Numbers closer than this to a whole number (of hundredths, for two
// decimals) count as whole.
constexpr double WholeTolerance = 1e-9;

bool HasDecimals(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    return std::fabs(scaled - std::round(scaled)) > WholeTolerance * scale;
}

std::string FormatNumber(double value) { return Utils::FloatToStr(value); }

// The extremes of one value and where they lie.
struct ValueSpan {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    std::string lowestWhere;
    std::string highestWhere;

    void Add(double value, const std::string& where)
    {
        // A position that could not be converted is not a column question.
        if (!std::isfinite(value))
            return;
        if (value < lowest) {
            lowest = value;
            lowestWhere = where;
        }
        if (value > highest) {
            highest = value;
            highestWhere = where;
        }
    }
    bool IsEmpty() const { return lowest > highest; }
};

// The lowest and highest shot point numbers of some lists of lines, and the
// numbers at the segments' ends.
struct ShotPointSpan {
    ValueSpan range;
    std::vector<double> ends;

    void Add(const std::vector<PreplotLine>& lines)
    {
        for (const PreplotLine& line : lines)
            for (const PreplotLineSegment& segment : line.segments)
                for (const double sp : {segment.fsp, segment.lsp})
                    Add(line.name, sp);
    }
    void Add(const std::string& lineName, double sp)
    {
        // A number that is not finite is the largest misfit of all.
        const double value = std::isfinite(sp) ? sp : std::numeric_limits<double>::max();
        range.Add(value, lineName);
        ends.push_back(value);
    }
    bool IsEmpty() const { return range.IsEmpty(); }
    // The first end number with more decimals than given, into example.
    bool FindDecimals(int decimals, double& example) const
    {
        const auto found =
            std::find_if(ends.begin(), ends.end(), [decimals](double sp) { return HasDecimals(sp, decimals); });
        if (found == ends.end())
            return false;
        example = *found;
        return true;
    }
};

}  // namespace

double ShotPointNumberField::Written(double sp) const
{
    if (format == "P1/90")
        return Utils::RoundHalfUp(sp);
    if (format == "SPS 1.0")
        return std::trunc(sp);
    return Utils::RoundTo(sp, 2);
}

const ShotPointNumberField& P190PointNumberField()
{
    // "%6.0f" in columns 20-25.
    static const ShotPointNumberField field{"P1/90", "shot point number field (columns 20-25)", -99999.0, 999999.0, 0};
    return field;
}

const ShotPointNumberField& SPS21PointNumberField()
{
    // "%10.2f" in columns 12-21 of the point record.
    static const ShotPointNumberField field{"SPS 2.1", "point number field (columns 12-21, two decimals)", -999999.99,
                                            9999999.99, 2};
    return field;
}

const ShotPointNumberField& SPS10PointNumberField()
{
    // "%8.0f" in columns 18-25 of the point record.
    static const ShotPointNumberField field{"SPS 1.0", "point number field (columns 18-25)", -9999999.0, 99999999.0, 0};
    return field;
}

namespace {

bool WritesP190Lines(const KorvatelProject& project)
{
    const OutputParms& output = project.output;
    return project.IsP1OutputFormat() &&
           (output.output_sail_lines_p190 || (project.HasCMPLines() && output.output_cmp_lines_p190));
}

bool WritesSPSLines(const KorvatelProject& project)
{
    const OutputParms& output = project.output;
    return !project.IsP1OutputFormat() &&
           (output.output_sail_lines_sps || (project.HasCMPLines() && output.output_cmp_lines_sps));
}

// The shot point numbers of the lines a field's format writes.
ShotPointSpan SpanOf(const KorvatelProject& project, const ComputedLines& lines, bool p190)
{
    const OutputParms& output = project.output;
    ShotPointSpan span;
    if (p190) {
        if (output.output_sail_lines_p190)
            span.Add(lines.sail);
        if (project.HasCMPLines() && output.output_cmp_lines_p190)
            span.Add(lines.cmp);
        return span;
    }
    if (output.output_sail_lines_sps) {
        span.Add(lines.sail);
        if (output.file_type == OutputFileType::SPS_Pair)
            span.Add(lines.receiver);
    }
    if (project.HasCMPLines() && output.output_cmp_lines_sps)
        span.Add(lines.cmp);
    return span;
}

bool Holds(const ShotPointNumberField& field, double lowest, double highest)
{
    return field.Written(lowest) >= field.lowest && field.Written(highest) <= field.highest;
}

// "P1/90: the shot point number field (columns 20-25) holds -99999 to 999999;
// the shot point numbers of this run would run from 1001 to 9424773: <outcome>".
std::string RangeMisfitText(const ShotPointNumberField& field, double lowest, double highest,
                            const std::string& outcome)
{
    return field.format + ": the " + field.field + " holds " + FormatNumber(field.lowest) + " to " +
           FormatNumber(field.highest) + "; the shot point numbers of this run would run from " +
           FormatNumber(lowest) + " to " + FormatNumber(highest) + ": " + outcome;
}

// The numbers stepped between the ends have more decimals than the field keeps
// when the step has: an increment of 0.5 from 1000 gives 1000.5. The example
// is taken there.
bool HasSteppedDecimals(const PreplotFileWriterData& data, const ShotPointSpan& span, int decimals, double& example)
{
    const ShotPointParms& shotPoints = data.project.shot_points;
    // An output interval below 1 writes the ends only.
    const double step = shotPoints.inc * shotPoints.output_interval;
    if (shotPoints.output_interval < 1 || !std::isfinite(step) || !HasDecimals(step, decimals) ||
        !(span.range.highest > span.range.lowest))
        return false;
    example = span.range.lowest + step;
    return true;
}

std::string DecimalsWarning(const ShotPointNumberField& field, double example)
{
    const std::string such = " (such as " + FormatNumber(example) + ")";
    if (field.format == "P1/90")
        return "P1/90 writes shot point numbers as whole numbers: numbers with decimals" + such +
               " are rounded in the P1/90 files";
    if (field.decimals == 0)
        return field.format + " writes shot point numbers as whole numbers: numbers with decimals" + such +
               " lose their fraction in the " + field.format + " files";
    return field.format + " writes shot point numbers with " + Utils::IntToStr(field.decimals) +
           " decimals: numbers with more" + such + " are rounded in the " + field.format + " files";
}

bool CheckShotPointNumbers(const PreplotFileWriterData& data, App::ModuleErrorHandler& errors)
{
    bool fits = true;
    for (const ShotPointNumberField* field : SelectedShotPointNumberFields(data)) {
        const bool p190 = field == &P190PointNumberField();
        const ShotPointSpan span = SpanOf(data.project, {data.sailLines, data.cmpLines, data.receiverLines}, p190);
        if (span.IsEmpty())
            continue;
        const ValueSpan& range = span.range;
        const double lowest = field->Written(range.lowest);
        const double highest = field->Written(range.highest);
        if (lowest < field->lowest || highest > field->highest) {
            const std::string& misfitLine = highest > field->highest ? range.highestWhere : range.lowestWhere;
            const std::string text = field->format + ": the " + field->field + " holds " +
                                     FormatNumber(field->lowest) + " to " + FormatNumber(field->highest) +
                                     "; the shot point numbers of this run run from " + FormatNumber(range.lowest) +
                                     " to " + FormatNumber(range.highest) + " (line " + misfitLine +
                                     "): no output file is written";
            errors.AddError(text);
            fits = false;
            continue;
        }
        double example = 0.0;
        if (span.FindDecimals(field->decimals, example) || HasSteppedDecimals(data, span, field->decimals, example))
            errors.AddWarning(DecimalsWarning(*field, example));
    }
    return fits;
}

// --- Eastings and northings -----------------------------------------------------------

// One coordinate field of a point record in its narrowest layout.
struct CoordinateField {
    const char* name;
    int first;
    int last;
    int width;
    int decimals;
};

// P1/90 writes a coordinate that one decimal does not leave in its columns
// without it ("%9.0f").
constexpr CoordinateField P190Easting{"easting", 47, 55, 9, 0};
constexpr CoordinateField P190Northing{"northing", 56, 64, 9, 0};
// SPS has no narrower layout than "%9.1f" and "%10.1f".
constexpr CoordinateField SPSEasting{"easting", 47, 55, 9, 1};
constexpr CoordinateField SPSNorthing{"northing", 56, 65, 10, 1};

// I and J of a grid point, as the SPS writer makes its keys; zeros when it
// cannot be converted.
void BinNumbers(const PreplotFileWriterData& data, double e, double n, double& i, double& j)
{
    if (!EPSG::CoordinateTransformation::TransformPoint(data.projectedToBinGrid, e, n, i, j))
        i = j = 0.0;
}

// Two values of each point: easting and northing, or I and J.
struct CoordinateSpan {
    ValueSpan eastings;
    ValueSpan northings;

    void Add(double e, double n, const std::string& where)
    {
        eastings.Add(e, where);
        northings.Add(n, where);
    }
    void Add(const CoordinateSpan& other)
    {
        for (auto [from, to] : {std::pair{&other.eastings, &eastings}, std::pair{&other.northings, &northings}}) {
            if (from->IsEmpty())
                continue;
            to->Add(from->lowest, from->lowestWhere);
            to->Add(from->highest, from->highestWhere);
        }
    }
};

// The positions, and for an OBN SPS file the bin numbers, of a file's points.
struct PointSpans {
    CoordinateSpan positions;
    CoordinateSpan bins;  // I and J
};

// The points of a line as a per-shot-point writer writes them, taken for
// their positions (and bin numbers) only.
class CoordinateProbe : public PreplotFileWriter, public LineWriter {
public:
    CoordinateProbe(const PreplotFileWriterData& data, bool sourceOffsets, bool binNumbers)
        : PreplotFileWriter(data, nullptr), sourceOffsets(sourceOffsets), binNumbers(binNumbers)
    {
    }
    std::vector<int> StepCounts() const override { return {data.project.shot_points.output_interval}; }
    void WriteLine(std::size_t, const PreplotLine& line, LinePointsByCount& points) override
    {
        const std::string where = "line " + line.name;
        VisitLinePoints(line, points.Find(data.project.shot_points.output_interval), sourceOffsets, false, sourceId,
                        [&](std::size_t, PointPlace, const PreplotPoint& point, int) {
                            spans.positions.Add(point.e, point.n, where);
                            if (binNumbers) {
                                double i = 0.0, j = 0.0;
                                BinNumbers(data, point.e, point.n, i, j);
                                spans.bins.Add(i, j, where);
                            }
                        });
    }
    void EndLines() override {}

    PointSpans spans;

private:
    bool sourceOffsets;
    bool binNumbers;
    int sourceId = 1;
};

// The lines of one file and whether its points take the firing source's offset.
struct LineGroup {
    const std::vector<PreplotLine>* lines;
    bool sourceOffsets;
};

// Two fields of a record and the values of each point that go into them.
struct FieldPair {
    CoordinateField first;
    CoordinateField second;
};

bool Fits(double value, const CoordinateField& field)
{
    return UkooaColumns::FitsFixed(value, field.width, field.decimals);
}

bool SpanFits(const ValueSpan& span, double margin, const CoordinateField& field)
{
    return span.IsEmpty() || (Fits(span.lowest - margin, field) && Fits(span.highest + margin, field));
}

bool SpansFit(const CoordinateSpan& span, double margin, const FieldPair& fields)
{
    return SpanFits(span.eastings, margin, fields.first) && SpanFits(span.northings, margin, fields.second);
}

// How far a written point can lie from the straight line between its
// segment's ends: the firing source's cross-line offset, the dither along the
// line and, in ellipsoid distance mode, the bend of the geodesic in the grid.
double PointMargin(const PreplotFileWriterData& data, const std::vector<PreplotLine>& lines)
{
    const KorvatelProject& project = data.project;
    double margin = 1.0 + std::fabs(project.shot_points.dither_range);
    double offset = 0.0;
    for (const SourceDefinition& source : project.vessel.sources)
        offset = std::max(offset, std::fabs(source.X));
    margin += offset;
    if (project.shot_points.distance_mode == DistanceMode::Ellipsoid) {
        double longest = 0.0;
        for (const PreplotLine& line : lines)
            for (const PreplotLineSegment& segment : line.segments)
                longest = std::max(longest, std::hypot(segment.E2 - segment.E1, segment.N2 - segment.N1));
        margin += 1000.0 + 0.05 * longest;
    }
    return std::isfinite(margin) ? margin : std::numeric_limits<double>::infinity();
}

// The same distance in bin numbers: a bin is at least its smaller side long
// and numbered by at most its larger increment.
double BinMargin(const PreplotFileWriterData& data, double margin)
{
    const ::BinGridParms& binGrid = data.project.bin_grid;
    const double side = std::min(std::fabs(binGrid.bin_len), std::fabs(binGrid.bin_wid));
    const double step = std::max({std::fabs(binGrid.i_inc), std::fabs(binGrid.j_inc), 1.0});
    const double bins = side > 0.0 ? margin / side * step : std::numeric_limits<double>::infinity();
    return std::isfinite(bins) ? bins + 1.0 : std::numeric_limits<double>::infinity();
}

// What the file's point records hold: the segments' ends when the points
// between them, however far they stray, fit the fields; else every point,
// positioned as the writer positions it.
PointSpans SpanOfLines(const PreplotFileWriterData& data, const LineGroup& group, const FieldPair& positions,
                       const FieldPair* bins)
{
    PointSpans ends;
    for (const PreplotLine& line : *group.lines)
        for (const PreplotLineSegment& segment : line.segments)
            for (const auto& [e, n] : {std::pair{segment.E1, segment.N1}, std::pair{segment.E2, segment.N2}}) {
                ends.positions.Add(e, n, "line " + line.name);
                if (bins) {
                    double i = 0.0, j = 0.0;
                    BinNumbers(data, e, n, i, j);
                    ends.bins.Add(i, j, "line " + line.name);
                }
            }
    const double margin = PointMargin(data, *group.lines);
    if (SpansFit(ends.positions, margin, positions) && (!bins || SpansFit(ends.bins, BinMargin(data, margin), *bins)))
        return ends;
    CoordinateProbe probe(data, group.sourceOffsets, bins != nullptr);
    WriteLinesOnce(data, *group.lines, {&probe});
    return probe.spans;
}

void AddNodes(PointSpans& spans, const NodeVec& nodes, const std::string& what, bool bins,
              const PreplotFileWriterData& data)
{
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const std::string where = what + " " + Utils::IntToStr(static_cast<long long>(k) + 1);
        spans.positions.Add(nodes[k].E, nodes[k].N, where);
        if (bins) {
            // The node file's bin numbers are rounded to one decimal.
            double i = 0.0, j = 0.0;
            BinNumbers(data, nodes[k].E, nodes[k].N, i, j);
            spans.bins.Add(Utils::RoundTo(i, 1), Utils::RoundTo(j, 1), where);
        }
    }
}

void AddMisfit(std::vector<FixedColumnMisfit>& misfits, const std::string& format, const ValueSpan& span,
               const CoordinateField& field)
{
    if (span.IsEmpty())
        return;
    const auto add = [&](double value, const std::string& where) {
        misfits.push_back({format, field.name, field.first, field.last, field.width, field.decimals, value, where});
    };
    // The value furthest out of those that do not fit.
    const bool highest = !Fits(span.highest, field);
    const bool lowest = !Fits(span.lowest, field);
    if (lowest && (!highest || std::fabs(span.lowest) > std::fabs(span.highest)))
        add(span.lowest, span.lowestWhere);
    else if (highest)
        add(span.highest, span.highestWhere);
}

// The point records of one format's files: their lines, the OBN polygons and
// nodes; with bins, the bin numbers of an OBN SPS file's line and point keys.
struct PointFiles {
    std::vector<LineGroup> groups;
    std::vector<const PreplotPolygon*> polygons;
    const NodeVec* nodes = nullptr;
};

void CheckPoints(const PreplotFileWriterData& data, const std::string& format, const PointFiles& files,
                 const FieldPair& positions, const FieldPair* bins, std::vector<FixedColumnMisfit>& misfits)
{
    PointSpans spans;
    for (const LineGroup& group : files.groups) {
        if (data.abortRequested)
            return;
        const PointSpans lines = SpanOfLines(data, group, positions, bins);
        spans.positions.Add(lines.positions);
        spans.bins.Add(lines.bins);
    }
    for (const PreplotPolygon* polygon : files.polygons)
        AddNodes(spans, polygon->nodes,
                 polygon == &data.receiverPolygon ? "receiver polygon node" : "source polygon node", false, data);
    if (files.nodes)
        AddNodes(spans, *files.nodes, "node", bins != nullptr, data);
    AddMisfit(misfits, format, spans.positions.eastings, positions.first);
    AddMisfit(misfits, format, spans.positions.northings, positions.second);
    if (bins) {
        AddMisfit(misfits, format, spans.bins.eastings, bins->first);
        AddMisfit(misfits, format, spans.bins.northings, bins->second);
    }
}

// An OBN SPS file's line key is a bin number in the line name's columns
// ("%10.2f" or "%16.0f"), its point key the other in the point number field.
FieldPair SPSBinNumberFields(const PreplotFileWriterData& data, bool revision1)
{
    const CoordinateField line = revision1 ? CoordinateField{"line name (bin number)", 2, 17, 16, 0}
                                           : CoordinateField{"line name (bin number)", 2, 11, 10, 2};
    const CoordinateField point = revision1 ? CoordinateField{"point number (bin number)", 18, 25, 8, 0}
                                            : CoordinateField{"point number (bin number)", 12, 21, 10, 2};
    // I then J: the line key is J when the I axis runs along the lines.
    return data.project.bin_grid.iaxis_inline ? FieldPair{point, line} : FieldPair{line, point};
}

// An OBN survey's P1/90 line name is a segment's bin number ("%7.2f", the
// writer base's point label), cut to the twelve columns of the line name.
void CheckP190LineLabels(const PreplotFileWriterData& data, const std::vector<LineGroup>& groups,
                         std::vector<FixedColumnMisfit>& misfits)
{
    constexpr CoordinateField label{"line name (bin number)", 2, 13, 12, 2};
    ValueSpan span;
    const bool iAxisInline = data.project.bin_grid.iaxis_inline;
    for (const LineGroup& group : groups)
        for (const PreplotLine& line : *group.lines)
            for (const PreplotLineSegment& segment : line.segments)
                // The segment's start I and J (the database keeps the start J in I2).
                span.Add(iAxisInline ? segment.I2 : segment.I1, "line " + line.name);
    AddMisfit(misfits, "P1/90", span, label);
}

// The numbers of a P1/90 header that the project gives in fixed columns: the
// sources' and streamers' offsets ("H09nn", "%4d%4d%8.2f%8.2f" from column 33:
// vessel, reference, x, y). The receiver groups per shot ("H1100", "%4d") are
// the record's only value: more than 9999 groups shift no other field.
void CheckP190Header(const PreplotFileWriterData& data, std::vector<FixedColumnMisfit>& misfits)
{
    const UkooaHeader header = PreplotFileWriter(data, nullptr).MakeUkooaHeader("");
    constexpr CoordinateField vessel{"H09 vessel", 33, 36, 4, 0};
    constexpr CoordinateField x{"H09 x offset", 41, 48, 8, 2};
    constexpr CoordinateField y{"H09 y offset", 49, 56, 8, 2};
    ValueSpan vessels, xs, ys;
    for (const SystemOffsets& offsets : header.systemOffsets) {
        vessels.Add(offsets.vesselId, offsets.name);
        xs.Add(offsets.x, offsets.name);
        ys.Add(offsets.y, offsets.name);
    }
    AddMisfit(misfits, "P1/90", vessels, vessel);
    AddMisfit(misfits, "P1/90", xs, x);
    AddMisfit(misfits, "P1/90", ys, y);
}

std::vector<FixedColumnMisfit> FindPointMisfits(const PreplotFileWriterData& data)
{
    const KorvatelProject& project = data.project;
    const OutputParms& output = project.output;
    const ShotPointParms& shotPoints = project.shot_points;
    std::vector<FixedColumnMisfit> misfits;
    PointFiles files;
    if (project.IsOBN())
        files.polygons = {&data.receiverPolygon, &data.surveyPolygon};
    if (project.IsP1OutputFormat()) {
        const bool offsets = shotPoints.output_interval > 0 && shotPoints.record_type == OutputRecordType::Source;
        if (output.output_sail_lines_p190)
            files.groups.push_back({&data.sailLines, offsets});
        if (project.HasCMPLines() && output.output_cmp_lines_p190)
            files.groups.push_back({&data.cmpLines, offsets});
        CheckPoints(data, "P1/90", files, {P190Easting, P190Northing}, nullptr, misfits);
        if (project.IsOBN())
            CheckP190LineLabels(data, files.groups, misfits);
        // Every P1/90 file, an OBN survey's polygon files too, begins with the header.
        if (!files.groups.empty() || project.IsOBN())
            CheckP190Header(data, misfits);
        return misfits;
    }
    // The shot file's points take the firing source's position; receiver and CMP files' do not.
    const int fileType = output.file_type;
    const bool shots = fileType == OutputFileType::SPS_S || fileType == OutputFileType::SPS_Pair;
    if (output.output_sail_lines_sps) {
        files.groups.push_back({&data.sailLines, shots && shotPoints.output_interval >= 0});
        if (fileType == OutputFileType::SPS_Pair)
            files.groups.push_back({&data.receiverLines, false});
    }
    if (project.HasCMPLines() && output.output_cmp_lines_sps)
        files.groups.push_back({&data.cmpLines, false});
    const bool revision1 = output.sps_format_revision == 0;
    const FieldPair bins = SPSBinNumberFields(data, revision1);
    if (project.IsOBN() && !files.groups.empty())
        files.nodes = &data.obnNodes;
    CheckPoints(data, revision1 ? "SPS 1.0" : "SPS 2.1", files, {SPSEasting, SPSNorthing},
                project.IsOBN() ? &bins : nullptr, misfits);
    return misfits;
}

// "%<width>.<decimals>f" holds from lowest to highest.
std::pair<double, double> FieldRange(int width, int decimals)
{
    const int digits = width - (decimals > 0 ? decimals + 1 : 0);
    const double unit = std::pow(10.0, -decimals);
    return {-(std::pow(10.0, digits - 1) - unit), std::pow(10.0, digits) - unit};
}

std::string FormatFixed(double value, int decimals)
{
    std::string text;
    UkooaColumns::AppendFixed(text, value, 0, decimals);
    return text;
}

}  // namespace

std::vector<const ShotPointNumberField*> SelectedShotPointNumberFields(const KorvatelProject& project)
{
    std::vector<const ShotPointNumberField*> fields;
    if (WritesP190Lines(project))
        fields.push_back(&P190PointNumberField());
    // OBN SPS files hold bin numbers in their point number field.
    if (WritesSPSLines(project) && !project.IsOBN())
        fields.push_back(project.output.sps_format_revision == 0 ? &SPS10PointNumberField()
                                                                  : &SPS21PointNumberField());
    return fields;
}

std::vector<const ShotPointNumberField*> SelectedShotPointNumberFields(const PreplotFileWriterData& data)
{
    return SelectedShotPointNumberFields(data.project);
}

std::string ShotPointRangeMisfit(const KorvatelProject& project, double first, double last)
{
    const double lowest = std::min(first, last);
    const double highest = std::max(first, last);
    for (const ShotPointNumberField* field : SelectedShotPointNumberFields(project))
        if (!Holds(*field, lowest, highest))
            return RangeMisfitText(*field, lowest, highest, "nothing is computed or written");
    return {};
}

std::string ComputedShotPointMisfit(const KorvatelProject& project, const ComputedLines& lines)
{
    for (const ShotPointNumberField* field : SelectedShotPointNumberFields(project)) {
        const ShotPointSpan span = SpanOf(project, lines, field == &P190PointNumberField());
        const ValueSpan& range = span.range;
        if (!span.IsEmpty() && !Holds(*field, range.lowest, range.highest))
            return RangeMisfitText(*field, range.lowest, range.highest, "nothing is stored or written");
    }
    return {};
}

std::string DescribeMisfit(const FixedColumnMisfit& misfit)
{
    const auto [lowest, highest] = FieldRange(misfit.width, misfit.decimals);
    std::string text = misfit.format + ": the " + misfit.field + " field (columns " + Utils::IntToStr(misfit.first) +
                       "-" + Utils::IntToStr(misfit.last) + ") holds " + FormatFixed(lowest, misfit.decimals) +
                       " to " + FormatFixed(highest, misfit.decimals) + "; the value " + FormatNumber(misfit.value);
    if (!misfit.where.empty())
        text += " (" + misfit.where + ")";
    return text + " does not fit: no output file is written";
}

bool CheckFixedColumns(const PreplotFileWriterData& data, App::ModuleErrorHandler& errors)
{
    bool fits = CheckShotPointNumbers(data, errors);
    const KorvatelProject& project = data.project;
    std::vector<FixedColumnMisfit> misfits = FindPointMisfits(data);
    if (project.UsesBinGrid() && project.output.output_bin_definition_p698) {
        PreplotP698FileWriter writer(data, nullptr);
        const std::vector<FixedColumnMisfit> header = writer.CheckColumns();
        misfits.insert(misfits.end(), header.begin(), header.end());
    }
    // One error per field, its first misfit.
    std::set<std::pair<std::string, std::string>> named;
    for (const FixedColumnMisfit& misfit : misfits) {
        if (!named.insert({misfit.format, misfit.field}).second)
            continue;
        errors.AddError(DescribeMisfit(misfit));
        fits = false;
    }
    return fits;
}

}  // namespace Domain
