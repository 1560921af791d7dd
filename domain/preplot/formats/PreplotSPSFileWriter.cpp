/*
 * Turns preplot lines and nodes into SPS point records by collecting the points of a file first
 * and writing them once their order is known; polygon nodes go straight out. BeginLines opens the
 * file and writes its header, WriteLine adds points to collected, and EndLines sorts, writes and
 * reports them before it starts the node file of an OBN survey. The member file doubles as the
 * state flag: while it is null, WriteLine and EndLines do nothing. The line and node files share
 * outputPath and conversionFailures, so one must be finished before the next begins.
 */
#include "domain/preplot/formats/PreplotSPSFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string_view>

#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/epsg/operations/CoordinateTransformation.h"
#include "domain/preplot/output/PreplotFileWriterData.h"
#include "domain/px11/header/ukooa/UkooaColumns.h"
#include "domain/px11/header/ukooa/UkooaFileBuilder.h"
#include "domain/px11/header/ukooa/UkooaDataRecord.h"

namespace Domain {

namespace {

// The line column of the short point record.
int LineKeyWidth(int mode) { return SPSLineNameWidth(mode == UkooaSPSRevision1 ? 0 : 1); }

// Sorted in place of the much larger point. A lineRank can be compared only with ranks made in the
// same OrderPoints call.
struct SortKey {
    std::uint32_t lineRank;
    std::uint32_t index;
    double pointKey;
};

// The positions of the points in the order of SPSPreplotPointLess, points of
// equal keys in collection order (as a stable sort of the points would give),
// and the distinct line keys in that order. The points stay where they are:
// only small keys are sorted, the line keys once each.
std::vector<std::uint32_t> OrderPoints(const std::vector<SPSPreplotPoint>& points,
                                       std::vector<std::string_view>& lineKeys)
{
    // The map's keys are views into the line_key strings of the points, so points must stay
    // unchanged while the map or the returned lineKeys is in use.
    std::map<std::string_view, std::uint32_t> ranks;
    // Holds pointers because a key's final rank is known only after every key has been seen.
    // Inserting into a std::map does not move its nodes, so the pointers stay valid.
    std::vector<std::uint32_t*> rankOfPoint(points.size());
    std::uint32_t* rank = nullptr;
    const std::string* previous = nullptr;
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Points come line by line: most share the key of the point before.
        if (!previous || *previous != points[k].line_key) {
            previous = &points[k].line_key;
            rank = &ranks.try_emplace(*previous, 0).first->second;
        }
        rankOfPoint[k] = rank;
    }
    lineKeys.clear();
    // The map is walked in text order, so counting along it gives the ranks. Points with the keys
    // "9", "10", "10" and equal point keys give "10" rank 0 and "9" rank 1, and the final order is
    // 1, 2, 0.
    for (auto& [key, value] : ranks) {
        value = static_cast<std::uint32_t>(lineKeys.size());
        lineKeys.push_back(key);
    }
    std::vector<SortKey> keys(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double pointKey = points[k].point_key;
        // A NaN would break the ordering: it goes last.
        keys[k] = {*rankOfPoint[k], static_cast<std::uint32_t>(k),
                   std::isnan(pointKey) ? std::numeric_limits<double>::infinity() : pointKey};
    }
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.lineRank != b.lineRank)
            return a.lineRank < b.lineRank;
        if (a.pointKey != b.pointKey)
            return a.pointKey < b.pointKey;
        // std::sort does not keep equal elements in order by itself; comparing the index last does
        // that.
        return a.index < b.index;
    });
    std::vector<std::uint32_t> order(points.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        order[k] = keys[k].index;
    return order;
}

// About the number of points the lines give, to collect them without regrowing.
std::size_t EstimatePointCount(const std::vector<PreplotLine>& lines, const ShotPointParms& shotPoints)
{
    constexpr double Largest = 1.0e8;
    double count = 0.0;
    // A zero increment, or an interval of zero or less, gives no usable step, and then only the
    // allowance of one per line and one per segment counts. With an increment of 2 and an interval
    // of 5 the step is 10, so a segment from 1001 to 1101 adds 1 + 10 = 11.
    const double step = std::fabs(shotPoints.inc) * shotPoints.output_interval;
    for (const PreplotLine& line : lines) {
        count += 1.0;
        for (const PreplotLineSegment& segment : line.segments) {
            count += 1.0;
            if (step > 0.0)
                count += std::fabs(segment.lsp - segment.fsp) / step;
        }
    }
    // The cap keeps a tiny step from reserving an enormous block. A NaN or infinite sum must not
    // reach the cast, which is undefined for it, so it gives 0. A low estimate costs only
    // regrowth.
    return std::isfinite(count) ? static_cast<std::size_t>(std::min(count, Largest)) : 0;
}

}  // namespace

// OrderPoints reaches this same order through ranks instead of calling this function, so a change
// to one has to be made in the other.
bool SPSPreplotPointLess(const SPSPreplotPoint& a, const SPSPreplotPoint& b)
{
    // Byte order of UTF-8 texts is the order of their code points.
    const int order = a.line_key.compare(b.line_key);
    if (order != 0)
        return order < 0;
    return a.point_key < b.point_key;
}

// A revision other than 0 selects SPS 2.1. The mode sets the record layout, the line column width
// and whether MakeLineKey cuts shot points, while number_format shapes the bin grid line numbers,
// so the two are set as a pair.
PreplotSPSFileWriter::PreplotSPSFileWriter(const PreplotFileWriterData& data, Logger* logger)
    : PreplotFileWriter(data, logger)
{
    if (data.project.output.sps_format_revision == 0) {
        mode = UkooaSPSRevision1;
        number_format = {16, 0};
    } else {
        mode = UkooaSPSRevision2;
        number_format = {10, 2};
    }
}


void PreplotSPSFileWriter::WriteFileHeader(UkooaFileBuilder& builder, bool withLineNameValue)
{
    const KorvatelProject& project = data.project;
    WriteUkooaHeader(builder, project.info.coordinate_position);
    if (withLineNameValue)
        builder.WriteHeaderValue(project.line_name.pos == LineNamePosition::Prefix ? "Line prefix" : "Line suffix",
                                 project.line_name.name);
    builder.WriteComment("Preplot version " + Utils::IntToStr(project.current_version));
    builder.WriteComment(GetGeneratedByText());
}

PreplotSPSFileWriter::~PreplotSPSFileWriter() = default;

void PreplotSPSFileWriter::WriteLines(const std::string& baseName, const std::vector<PreplotLine>& lines,
                                      char recordLetter, int kind)
{
    if (BeginLines(baseName, lines, recordLetter, kind))
        WriteLinesOnce(data, lines, {this});
}

// The lines passed here serve only to size the collection; their points arrive later through
// WriteLine. When the file does not open, file is left null, which turns the later calls into
// no-ops.
bool PreplotSPSFileWriter::BeginLines(const std::string& baseName, const std::vector<PreplotLine>& lines,
                                      char recordLetter, int kind)
{
    outputPath = baseName + "." + recordLetter;
    conversionFailures.Clear();
    file = std::make_unique<UkooaOutputFile>(*this, outputPath, mode, MakePreplotBuilderParms(3));
    if (!file->IsOpen()) {
        file.reset();
        return false;
    }
    LogWriting(kind == CMPLines        ? "CMP line SPS file"
               : kind == ReceiverLines ? "receiver line SPS file"
                                       : "shot line SPS file");
    UkooaFileBuilder& builder = file->Builder();
    WriteFileHeader(builder, true);
    for (const std::string& text : MakeResultComments(35, 40, true))
        builder.WriteComment(text + ";");
    for (const std::string& text : MakeCommentLines(28, 47))
        builder.WriteComment(text + ";");
    this->recordLetter = recordLetter;
    nodeFileName = data.project.IsOBN() ? baseName + ".node.R" : std::string();
    // Each line file starts again from 1; WriteLine hands this member to VisitLinePoints for every
    // line.
    sourceCode = 1;
    collected.clear();
    collected.reserve(EstimatePointCount(lines, data.project.shot_points));
    return true;
}

// This has to be the same interval that WriteLine looks up with points.Find.
std::vector<int> PreplotSPSFileWriter::StepCounts() const { return {data.project.shot_points.output_interval}; }

void PreplotSPSFileWriter::WriteLine(std::size_t /*index*/, const PreplotLine& line, LinePointsByCount& points)
{
    if (!file)
        return;
    const ShotPointParms& shotPoints = data.project.shot_points;
    const char pointCode = recordLetter == 'S' ? shotPoints.instrument_code_src : shotPoints.instrument_code_rcvr;
    const bool sourcePositions = recordLetter == 'S' && shotPoints.output_interval >= 0;
    VisitLinePoints(line, points.Find(shotPoints.output_interval), sourcePositions, false, sourceCode,
                    [&](std::size_t, PointPlace, const PreplotPoint& point, int source) {
                        // The entry is created before its key because MakeLineKey returns the line
                        // key and stores the point key directly in the entry.
                        SPSPreplotPoint& added = collected.emplace_back();
                        added.record_letter = recordLetter;
                        added.line_key = MakeLineKey(line.name, point.e, point.n, point.sp, false, added.point_key);
                        added.point_code = pointCode;
                        added.source_code = source;
                        added.easting = point.e;
                        added.northing = point.n;
                    });
}

void PreplotSPSFileWriter::EndLines()
{
    if (!file)
        return;
    // The failures are reported while outputPath still names the line file. WriteNodes sets a new
    // path and clears the count, so it has to come last.
    WritePoints(file->Builder(), collected);
    conversionFailures.Report(*this, outputPath);
    file->Close();
    file.reset();
    collected = {};
    if (!nodeFileName.empty())
        WriteNodes(nodeFileName);
}

// For an OBN survey the name and shot point are ignored and both keys come from the position;
// otherwise the position and the rounding flag are ignored. In SPS 1 the shot points 1001.25 and
// 1001.75 both become 1001 and so keep their collection order, while SPS 2.1 keeps them apart.
std::string PreplotSPSFileWriter::MakeLineKey(const std::string& lineName, double easting, double northing,
                                              double shotPoint, bool rounding, double& pointKey)
{
    if (!data.project.IsOBN()) {
        // SPS 2.1 prints two decimals: cutting the fraction would give two points one number.
        pointKey = mode == UkooaSPSRevision1 ? std::trunc(shotPoint) : shotPoint;
        return lineName;
    }
    double i = 0.0, j = 0.0;
    // A position that cannot be converted is kept with bin grid position 0, 0 and counted, so its
    // record is still written with its own easting and northing.
    if (!EPSG::CoordinateTransformation::TransformPoint(data.projectedToBinGrid, easting, northing, i, j)) {
        i = 0.0;
        j = 0.0;
        conversionFailures.Add();
    }
    // Rounding comes before the keys are made, so it affects the sort order as well as the printed
    // numbers.
    if (rounding) {
        i = Utils::RoundTo(i, 1);
        j = Utils::RoundTo(j, 1);
    }
    const bool iAxisInline = data.project.bin_grid.iaxis_inline;
    pointKey = iAxisInline ? i : j;
    std::string key;
    UkooaColumns::AppendFixed(key, iAxisInline ? j : i, number_format.width, number_format.decimals);
    return key;
}

// The keys must be distinct, as OrderPoints returns them, for the count to mean lines and not
// points. Lengths are measured in characters, so a name with multi-byte letters is not reported
// merely for its byte count.
void PreplotSPSFileWriter::WarnAboutLongLineKeys(const std::vector<std::string_view>& lineKeys)
{
    const std::size_t width = static_cast<std::size_t>(LineKeyWidth(mode));
    std::string_view first;
    int count = 0;
    for (const std::string_view key : lineKeys) {
        if (Utils::Utf8Length(key) <= width)
            continue;
        // Keeps the first long key in sorted order while counting them all. Three long keys name
        // one and add "(and 2 more)".
        if (count++ == 0)
            first = key;
    }
    if (count == 0)
        return;
    std::string text = "Line name longer than " + Utils::IntToStr(static_cast<long long>(width)) +
                       " characters cut to fit its column: " + std::string(first);
    if (count > 1)
        text += " (and " + Utils::IntToStr(count - 1) + " more)";
    AddWarning(text + " in " + outputPath);
}

void PreplotSPSFileWriter::WritePoints(UkooaFileBuilder& builder, const std::vector<SPSPreplotPoint>& points)
{
    std::vector<std::string_view> lineKeys;
    // The order holds positions in points, and lineKeys holds views into its strings, so both
    // depend on points staying as it is.
    const std::vector<std::uint32_t> order = OrderPoints(points, lineKeys);
    WarnAboutLongLineKeys(lineKeys);
    UkooaDataRecord record;
    for (const std::uint32_t index : order) {
        if (data.abortRequested)
            break;
        const SPSPreplotPoint& point = points[index];
        record.record_id = point.record_letter;
        record.line_name = point.line_key;
        record.point_number = point.point_key;
        record.point_code = {point.point_code, UkooaIdCharacter(point.source_code)};
        record.easting = point.easting;
        record.northing = point.northing;
        builder.WritePointRecord(record);
    }
}

// Node keys are made before the file is opened, so the failure count is cleared ahead of that loop
// and reported after the records are written. The local file here is separate from the member of
// that name.
void PreplotSPSFileWriter::WriteNodes(const std::string& fileName)
{
    outputPath = fileName;
    conversionFailures.Clear();
    LogWriting("node SPS file");
    std::vector<SPSPreplotPoint> points;
    points.reserve(data.obnNodes.size());
    for (const poly_node_struct& node : data.obnNodes) {
        if (data.abortRequested)
            break;
        SPSPreplotPoint& point = points.emplace_back();
        point.record_letter = 'R';
        // The empty name and zero shot point are placeholders that an OBN survey does not read.
        point.line_key = MakeLineKey("", node.E, node.N, 0.0, true, point.point_key);
        point.point_code = 'G';
        point.source_code = 1;
        point.easting = node.E;
        point.northing = node.N;
    }

    UkooaOutputFile file(*this, outputPath, mode, MakePreplotBuilderParms(3));
    if (!file.IsOpen())
        return;
    UkooaFileBuilder& builder = file.Builder();
    WriteFileHeader(builder, true);
    WritePoints(builder, points);
    conversionFailures.Report(*this, outputPath);
    file.Close();
}

// Nodes are written directly, without collecting, sorting or converting them, so the records
// follow the outline of the polygon. Both kinds use 'R' records; the file name, the comment and
// the line column tell receiver from source.
void PreplotSPSFileWriter::WritePolygons(const std::string& baseName, const PreplotPolygon& polygon, bool receiver)
{
    outputPath = baseName + (receiver ? ".rcvr_poly.R" : ".srce_poly.R");
    UkooaOutputFile file(*this, outputPath, mode, MakePreplotBuilderParms(3));
    if (!file.IsOpen())
        return;
    LogWriting("polygon SPS file");
    UkooaFileBuilder& builder = file.Builder();
    WriteFileHeader(builder, false);
    builder.WriteComment(receiver ? "Receiver polygon nodes" : "Source polygon nodes");

    UkooaDataRecord record;
    record.record_id = 'R';
    record.line_name = receiver ? "rcvr poly" : "srce poly";
    record.point_code = {' ', '1'};
    int number = 1;
    for (const poly_node_struct& node : polygon.nodes) {
        if (data.abortRequested)
            break;
        // Numbering starts at 1 and follows node order, so a polygon of four nodes gets points 1
        // to 4.
        record.point_number = number++;
        record.easting = node.E;
        record.northing = node.N;
        builder.WritePointRecord(record);
    }
    file.Close();
}

}  // namespace Domain
