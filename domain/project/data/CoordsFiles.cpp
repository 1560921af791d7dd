#include "domain/project/data/CoordsFiles.h"

#include "app/AppTypes.h"
#include "app/FileUtils.h"
#include "app/ListUtils.h"
#include "app/MathUtils.h"
#include "app/StringUtils.h"
#include "domain/project/data/CoordsFilesModel.h"
#include "domain/project/data/EnteredLines.h"
#include "domain/project/data/ExternalDataReader.h"
#include "domain/project/data/ExternalDataWriter.h"
#include "domain/project/model/ExternalData.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/PreplotRecords.h"
#include "domain/project/model/ProjectFileKeys.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

namespace Domain {

namespace {

constexpr double MinimumLegLength = 10.0;  // grid units
constexpr std::uintmax_t MaximumSourcePolygonFileSize = std::uintmax_t{16} << 20;
constexpr int DelimitedDecimals = 6;

std::string GeodeticError(const std::string& path)
{
    return "Unable to read file: " + path + "\n\nError in geodetic parms";
}

// Reads the file's records with the reader's messages added to the handler.
bool ReadRecords(ExternalDataReader& reader, App::ModuleErrorHandler& handler, std::vector<ExdatData>& records)
{
    const bool read = reader.Read(records);
    handler.AddMessagesFrom(reader);
    return read && !reader.HasErrors();
}

// The change of direction from the azimuth a to b, in (-pi, pi].
double TurnAngle(double a, double b)
{
    double turn = std::fmod(b - a, 2.0 * App::Pi);
    if (turn > App::Pi)
        turn -= 2.0 * App::Pi;
    else if (turn <= -App::Pi)
        turn += 2.0 * App::Pi;
    return turn;
}

// The first point (in the list's order) whose nearest other point lies further
// than limit from it, with that distance; none when every point has a
// neighbour within limit. Two points of one cell of side limit / sqrt 2 lie
// within limit of each other, so only a cell's lone point is compared, with
// the points of the cells around it and, when none is near, with all. A point
// too far out for a cell number (or not finite) is compared with all.
std::optional<std::pair<std::size_t, double>> FarPoint(const std::vector<std::pair<double, double>>& points,
                                                       double limit)
{
    if (points.size() < 2)
        return std::nullopt;
    const double side = limit / std::sqrt(2.0);
    using Cell = std::pair<long long, long long>;
    constexpr double MostCellNumber = 0x1p52;
    const auto cellOf = [&](const std::pair<double, double>& point) -> std::optional<Cell> {
        const double column = std::floor(point.first / side);
        const double row = std::floor(point.second / side);
        if (!(std::fabs(column) < MostCellNumber) || !(std::fabs(row) < MostCellNumber))
            return std::nullopt;
        return Cell{static_cast<long long>(column), static_cast<long long>(row)};
    };
    std::map<Cell, std::vector<std::size_t>> cells;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (const auto cell = cellOf(points[i]))
            cells[*cell].push_back(i);
    const auto distance = [&](std::size_t a, std::size_t b) {
        return std::hypot(points[a].first - points[b].first, points[a].second - points[b].second);
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::optional<Cell> cell = cellOf(points[i]);
        bool near = false;
        if (cell) {
            if (cells[*cell].size() > 1)
                continue;
            for (long long dx = -2; dx <= 2 && !near; ++dx)
                for (long long dy = -2; dy <= 2 && !near; ++dy) {
                    const auto found = cells.find({cell->first + dx, cell->second + dy});
                    if (found == cells.end())
                        continue;
                    near = std::ranges::any_of(found->second,
                                               [&](std::size_t j) { return j != i && distance(i, j) <= limit; });
                }
        }
        if (near)
            continue;
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < points.size(); ++j)
            if (j != i)
                nearest = std::min(nearest, distance(i, j));
        if (nearest <= limit)
            continue;
        return std::pair{i, nearest};
    }
    return std::nullopt;
}

// The record of a survey input far from every other one (a northing of 0 among
// northings of 5730000), which makes a survey thousands of kilometres long:
// "Record <n> of <path>: <what> <E> <N> lies <d> km from the nearest other
// <what>, ..."; empty when every position has a neighbour within the span of a survey.
std::string FarRecordText(const std::vector<std::pair<double, double>>& points, const std::vector<int>& recordLines,
                          const std::string& path, const std::string& what)
{
    const auto far = FarPoint(points, ProjectKeys::MaxSurveySpan);
    if (!far)
        return {};
    const auto [e, n] = points[far->first];
    const int record = far->first < recordLines.size() && recordLines[far->first] > 0
                           ? recordLines[far->first]
                           : static_cast<int>(far->first) + 1;
    return "Record " + std::to_string(record) + " of " + path + ": " + what + " " + Utils::FloatToStr(e) + " " +
           Utils::FloatToStr(n) + " lies " + Utils::FormatFloat(far->second / 1000.0, 0) +
           " km from the nearest other " + what + ", more than " +
           Utils::FloatToStr(ProjectKeys::MaxSurveySpan / 1000.0) + " km: a " + what + " lies far from the others";
}

// The same for the nodes read from the records, one node a record.
std::string FarNodeText(const NodeVec& nodes, const std::vector<ExdatData>& records, const std::string& path)
{
    std::vector<std::pair<double, double>> points;
    std::vector<int> recordLines;
    points.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        points.emplace_back(nodes[i].E, nodes[i].N);
        recordLines.push_back(i < records.size() ? records[i].source_line : 0);
    }
    return FarRecordText(points, recordLines, path, "node");
}

// A polygon or node file of fewer nodes than its use needs: "<path>: 2 nodes
// (records 1 and 2), fewer than the 3 <use>".
std::string TooFewNodesText(const std::vector<ExdatData>& records, const std::string& path, const std::string& use)
{
    std::string which;
    for (std::size_t i = 0; i < records.size(); ++i)
        which += (i == 0 ? "" : i + 1 == records.size() ? " and " : ", ") +
                 std::to_string(records[i].source_line > 0 ? records[i].source_line : static_cast<int>(i) + 1);
    return "File: " + path + "\n" + Utils::FormatCount(static_cast<int>(records.size()), "node") +
           (records.empty() ? "" : std::string(records.size() == 1 ? " (record " : " (records ") + which + ")") +
           ", fewer than the 3 " + use;
}

double SegmentAzimuth(const PreplotLineSegment& segment)
{
    return Utils::SafeAtan2(segment.E2 - segment.E1, segment.N2 - segment.N1);
}

void SavePolygonNodes(PreplotPolygon& polygon, std::vector<ExdatData>& records)
{
    // Written without the survey offset, which is put back as it was.
    const bool offsetApplied = polygon.offset_applied;
    polygon.RemoveOffset();
    records.clear();
    for (const poly_node_struct& node : polygon.nodes) {
        ExdatData record;
        record.e = node.E;
        record.n = node.N;
        records.push_back(record);
    }
    if (offsetApplied)
        polygon.ApplyOffset();
}

// Once the file holds the nodes they are the polygon's unedited state; a failed
// write leaves the polygon edited, so that the edit is still offered for saving.
bool KeepWrittenNodes(PreplotPolygon& polygon, const std::string& path, bool written)
{
    if (written) {
        polygon.file_nodes = polygon.nodes;
        // The program's own write is no change from outside.
        polygon.file_stamp = Utils::GetFileStamp(path);
    }
    return written;
}

}  // namespace

CoordsFiles::CoordsFiles(CoordsFilesModel& modelIn) : model(modelIn) {}

bool CoordsFiles::ReadWholeRecords(ExternalDataReader& reader, bool lineNames, std::vector<ExdatData>& records)
{
    CheckPositions(reader);
    reader.RequireWholeRecords(lineNames);
    return ReadRecords(reader, *this, records);
}

void CoordsFiles::CheckPositions(ExternalDataReader& reader) const
{
    reader.CheckPositions([this](const ExdatData& record) -> std::string {
        double e = record.e;
        double n = record.n;
        if (record.geographic == 1) {
            const std::string at =
                "latitude " + Utils::FloatToStrExact(record.n) + ", longitude " + Utils::FloatToStrExact(record.e);
            if (!(std::fabs(record.n) <= 90.0) || !(std::fabs(record.e) <= 360.0))
                return at + " is outside -90 to 90, -360 to 360";
            for (const double degrees : {record.n, record.e})
                if (degrees != 0.0 && !std::isnormal(degrees))
                    return at + " is not a position: " + Utils::FloatToStrExact(degrees) +
                           " lies below the normal range of numbers";
            // A position the projection refuses is told by the conversion after the read.
            if (!model.GeographicToGrid(record.n * App::DegToRad, record.e * App::DegToRad, e, n))
                return {};
        }
        return model.CheckGridPosition(e, n);
    });
}

bool CoordsFiles::RecordsToNodes(const std::vector<ExdatData>& records, NodeVec& nodes) const
{
    nodes.clear();
    nodes.reserve(records.size());
    for (const ExdatData& record : records) {
        double e = record.e;
        double n = record.n;
        if (record.geographic == 1 &&
            !model.GeographicToGrid(record.n * App::DegToRad, record.e * App::DegToRad, e, n))
            return false;
        nodes.push_back(poly_node_struct::Make(e, n));
    }
    return true;
}

bool CoordsFiles::ReadPolygonFile(const ExdatParms& storedParms, PreplotPolygon& polygon)
{
    polygon.Clear();
    const ExdatParms parms = Resolve(storedParms);
    const std::string& path = parms.data_file_path;
    if (Utils::Trim(path).empty())
        return false;
    // Taken before the read: a change made while it reads shows at the next look.
    polygon.file_stamp = Utils::GetFileStamp(path);

    std::vector<ExdatData> records;
    ExternalDataReader reader(parms);
    // A node left out is another survey: the file is read whole or refused.
    if (!ReadWholeRecords(reader, false, records))
        return false;
    if (records.size() >= 2 && records.front().e == records.back().e && records.front().n == records.back().n)
        records.pop_back();
    if (records.size() < 3) {
        AddError("File: " + path + "\nPolygon has less than 3 nodes");
        return false;
    }
    if (records.front().geographic == 1 && !geodeticsChecked) {
        std::string message;
        if (!model.CheckGeodetics(message)) {
            AddError(GeodeticError(path));
            return false;
        }
        geodeticsChecked = true;
    }
    NodeVec nodes;
    if (!RecordsToNodes(records, nodes)) {
        AddError(GeodeticError(path));
        return false;
    }
    if (const std::string far = FarNodeText(nodes, records, path); !far.empty()) {
        AddError(far);
        return false;
    }
    polygon.nodes = std::move(nodes);
    polygon.file_nodes = polygon.nodes;
    CheckDuplicateNodes(polygon.nodes);
    return true;
}

bool CoordsFiles::ReadLineFile()
{
    model.SetLineFileHasFSP(false);
    const ExdatParms parms = Resolve(model.GetProjectParms().geometry.linefile_parms);
    if (Utils::Trim(parms.data_file_path).empty()) {
        AddError("Line file not set, line data will not be read");
        return false;
    }
    const Utils::FileStamp stamp = Utils::GetFileStamp(parms.data_file_path);
    std::vector<ExdatData> records;
    ExternalDataReader reader(parms);
    reader.DisableSPIncrementCheck();
    // Numbers the project check would refuse as first_num; beyond them the
    // shot point stepping stands still (1e17 + 1 is 1e17).
    reader.LimitShotPoints(ShotPointParms::MaxNumber);
    // Each waypoint with its line's name, or the file is refused.
    if (!ReadWholeRecords(reader, true, records))
        return false;
    if (records.empty()) {
        AddError("No line data");
        return false;
    }

    // Runs of consecutive records with the same name, as [first, last] indexes.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (runs.empty() || records[i].name != records[runs.back().first].name)
            runs.emplace_back(i, i);
        else
            runs.back().second = i;
    }
    std::vector<PreplotLine>& lines = model.GetSailLines();
    lines.clear();
    for (const auto& [first, last] : runs) {
        if (first == last) {
            AddError("Line " + records[first].name + " has only one waypoint defined");
            lines.clear();
            return false;
        }
    }

    bool hasFSP = false;
    for (const auto& [first, last] : runs) {
        PreplotLine& line = lines.emplace_back();
        line.name = records[first].name;
        line.num = std::max(0, Utils::GetTrailingNumber(line.name));
        line.segments.resize(last - first);
        // The first SP of a line comes from its own waypoints only: a line
        // without SP numbers has none (0), whatever the lines before it had.
        double firstSP = 0.0;
        for (std::size_t j = first + 1; j <= last; ++j) {
            const ExdatData& from = records[j - 1];
            const ExdatData& to = records[j];
            if (to.sp != 0.0)
                firstSP = to.sp;
            else if (from.sp != 0.0)
                firstSP = from.sp;
            if (firstSP != 0.0 || hasFSP) {
                line.segments.front().fsp = firstSP;
                hasFSP = true;
            }
            PreplotLineSegment& segment = line.segments[j - 1 - first];
            if (from.geographic == 1) {
                if (!model.GeographicToGrid(from.n * App::DegToRad, from.e * App::DegToRad, segment.E1, segment.N1) ||
                    !model.GeographicToGrid(to.n * App::DegToRad, to.e * App::DegToRad, segment.E2, segment.N2)) {
                    AddError(GeodeticError(parms.data_file_path));
                    lines.clear();
                    return false;
                }
            } else {
                segment.E1 = from.e;
                segment.N1 = from.n;
                segment.E2 = to.e;
                segment.N2 = to.n;
            }
        }
        line.segments.front().grid_az = SegmentAzimuth(line.segments.front());
        line.segments.back().grid_az = SegmentAzimuth(line.segments.back());
    }
    // A waypoint far from every other one makes a line thousands of
    // kilometres long: a regional line runs further than any survey area, but
    // by waypoints that lie within the survey span of each other.
    std::vector<std::pair<double, double>> waypoints;
    std::vector<int> waypointRecords;
    waypoints.reserve(records.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const PreplotLine& line = lines[k];
        waypoints.emplace_back(line.segments.front().E1, line.segments.front().N1);
        for (const PreplotLineSegment& segment : line.segments)
            waypoints.emplace_back(segment.E2, segment.N2);
        for (std::size_t j = runs[k].first; j <= runs[k].second; ++j)
            waypointRecords.push_back(records[j].source_line);
    }
    if (const std::string far = FarRecordText(waypoints, waypointRecords, parms.data_file_path, "waypoint");
        !far.empty()) {
        AddError(far);
        lines.clear();
        return false;
    }
    model.SetLineFileHasFSP(hasFSP);
    model.NoteFileRead(parms.data_file_path, stamp);
    // The lines as entered, each waypoint with the line of the file that holds it.
    if (EnteredLines* entered = model.GetEnteredLines()) {
        std::vector<EnteredLine> read;
        for (std::size_t l = 0; l < runs.size(); ++l) {
            EnteredLine& line = read.emplace_back();
            line.name = lines[l].name;
            line.num = lines[l].num;
            line.firstSP = lines[l].segments.front().fsp;
            for (std::size_t j = runs[l].first; j <= runs[l].second; ++j) {
                const PreplotLineSegment& segment = lines[l].segments[std::min(j - runs[l].first, runs[l].second - runs[l].first - 1)];
                const bool start = j < runs[l].second;
                EnteredWaypoint waypoint;
                waypoint.E = start ? segment.E1 : segment.E2;
                waypoint.N = start ? segment.N1 : segment.N2;
                waypoint.sourceLine = records[j].source_line;
                line.waypoints.push_back(waypoint);
            }
        }
        entered->Set(std::move(read));
    }

    for (const PreplotLine& line : lines) {
        const std::string lineLabel = "Warning: Line " + std::to_string(line.num);
        for (std::size_t k = 1; k < line.segments.size(); ++k) {
            const PreplotLineSegment& previous = line.segments[k - 1];
            const PreplotLineSegment& leg = line.segments[k];
            const std::string legNumber = std::to_string(k + 1);
            if (std::hypot(leg.E2 - leg.E1, leg.N2 - leg.N1) < MinimumLegLength)
                AddWarning(lineLabel + " leg " + legNumber + " < 10 grid units long");
            if (std::fabs(TurnAngle(SegmentAzimuth(previous), SegmentAzimuth(leg))) > App::Pi / 2.0)
                AddWarning(lineLabel + " waypoint " + legNumber + " dogleg angle > 90\u00B0");
        }
    }
    return true;
}

bool CoordsFiles::WritePolygonFile(const ExdatParms& parms, PreplotPolygon& polygon)
{
    std::vector<ExdatData> records;
    SavePolygonNodes(polygon, records);
    return KeepWrittenNodes(polygon, Resolve(parms).data_file_path, WriteExdatRecords(parms, records));
}

bool CoordsFiles::WriteLineFile(const ExdatParms& parms)
{
    EnteredLines* entered = model.GetEnteredLines();
    if (entered != nullptr && entered->IsSet())
        return WriteEnteredLines(parms, *entered);
    std::vector<ExdatData> records;
    for (const PreplotLine& line : model.GetSailLines()) {
        // A line without segments has no waypoint to write.
        if (line.segments.empty())
            continue;
        ExdatData start;
        start.name = line.name;
        start.e = line.segments.front().E1;
        start.n = line.segments.front().N1;
        records.push_back(start);
        for (const PreplotLineSegment& segment : line.segments) {
            ExdatData end;
            end.name = line.name;
            end.e = segment.E2;
            end.n = segment.N2;
            records.push_back(end);
        }
    }
    if (!WriteExdatRecords(parms, records))
        return false;
    const std::string path = Resolve(parms).data_file_path;
    model.NoteFileRead(path, Utils::GetFileStamp(path));
    return true;
}

namespace {

// The whole file; empty when it cannot be read.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines of a text, each without its "\n" (a "\r" before it stays).
std::vector<std::string> LinesOf(const std::string& content)
{
    std::vector<std::string> lines = Utils::Split(content, '\n', false);
    // The last line's end ends no line.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

bool WriteBytes(const std::string& path, const std::string& content)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(content.data(), 1, content.size(), file) == content.size();
    if (file != nullptr)
        written = std::fclose(file) == 0 && written;
    return written;
}

}  // namespace

bool CoordsFiles::WriteEnteredLines(const ExdatParms& parms, EnteredLines& entered)
{
    // The text of the file the lines were read from; every waypoint of it read from a line of it.
    const std::string readPath = Resolve(model.GetProjectParms().geometry.linefile_parms).data_file_path;
    std::vector<std::string> sourceText;
    bool fromText = false;
    bool endsWithLineEnd = true;
    {
        std::ifstream in(readPath, std::ios::binary);
        fromText = in.is_open();
        const std::string content = ReadBytes(readPath);
        endsWithLineEnd = content.empty() || content.back() == '\n';
        if (fromText)
            sourceText = LinesOf(content);
    }
    // A file changed since it was read (its edits kept over it) takes the lines whole.
    fromText = fromText && LineFileTextHolds(model.GetProjectParms().geometry.linefile_parms, sourceText,
                                             entered.GetSaved());
    const ExdatParms target = Resolve(parms);
    std::vector<std::vector<int>> sourceLines;
    if (!fromText) {
        // A file that was no text (a drawing), is gone or changed: the entered
        // lines, a record a waypoint, after the lines the reader skips (the
        // file's own, as far as it has them).
        const int skipped = std::max(0, model.GetProjectParms().geometry.linefile_parms.start_record - 1);
        std::string header;
        for (int i = 0; i < skipped; ++i)
            header += (i < static_cast<int>(sourceText.size()) ? sourceText[i] : std::string()) + "\n";
        std::vector<ExdatData> records;
        for (std::size_t l = 0; l < entered.Get().size(); ++l) {
            const EnteredLine& line = entered.Get()[l];
            sourceLines.emplace_back();
            for (const EnteredWaypoint& waypoint : line.waypoints) {
                ExdatData record;
                record.name = line.name;
                record.e = waypoint.E;
                record.n = waypoint.N;
                if (&waypoint == &line.waypoints.front())
                    record.sp = line.firstSP;
                records.push_back(record);
                sourceLines.back().push_back(skipped + static_cast<int>(records.size()));
            }
        }
        if (!WriteExdatRecords(parms, records))
            return false;
        if (skipped > 0 && !WriteBytes(target.data_file_path, header + ReadBytes(target.data_file_path))) {
            AddError("Cannot write file: " + target.data_file_path);
            return false;
        }
    } else {
        std::vector<std::string> text;
        std::string error;
        if (!WriteLineFileText(model.GetProjectParms().geometry.linefile_parms, sourceText, entered.GetSaved(),
                               entered.Get(), text, sourceLines, error)) {
            AddError("Cannot write file: " + target.data_file_path + "\n" + error);
            return false;
        }
        std::string content;
        for (std::size_t i = 0; i < text.size(); ++i) {
            content += text[i];
            if (i + 1 < text.size() || endsWithLineEnd)
                content += '\n';
        }
        if (!WriteBytes(target.data_file_path, content)) {
            AddError("Cannot write file: " + target.data_file_path);
            return false;
        }
    }
    // The waypoints are what the file now holds (to its decimals); one the edit
    // took out keeps its line of the file as it was, for an undo.
    entered.TakeWrittenPlaces(parms, LinesOf(ReadBytes(target.data_file_path)), sourceLines);
    entered.MarkSaved(sourceLines, fromText ? sourceText : std::vector<std::string>());
    model.NoteFileRead(target.data_file_path, Utils::GetFileStamp(target.data_file_path));
    return true;
}

bool CoordsFiles::WriteExdatRecords(const ExdatParms& parms, const std::vector<ExdatData>& records)
{
    ExternalDataWriter writer(Resolve(parms));
    writer.SetDecimals(records, DelimitedDecimals);
    const bool written = writer.Write(records);
    AddMessagesFrom(writer);
    return written;
}

bool CoordsFiles::ReadNodeFile()
{
    const ExdatParms parms = Resolve(model.GetProjectParms().obn.nodefile_parms);
    const Utils::FileStamp stamp = Utils::GetFileStamp(parms.data_file_path);
    std::vector<ExdatData> records;
    ExternalDataReader reader(parms);
    if (!ReadWholeRecords(reader, false, records))
        return false;
    if (records.empty()) {
        AddError("No nodes defined");
        return false;
    }
    // The node boundary is a ring through the outer nodes.
    if (records.size() < 3) {
        AddError(TooFewNodesText(records, parms.data_file_path, "a node boundary is drawn through"));
        return false;
    }
    NodeVec& nodes = model.GetObnNodes();
    if (!RecordsToNodes(records, nodes)) {
        nodes.clear();
        AddError(GeodeticError(parms.data_file_path));
        return false;
    }
    if (const std::string far = FarNodeText(nodes, records, parms.data_file_path); !far.empty()) {
        nodes.clear();
        AddError(far);
        return false;
    }
    CheckDuplicateNodes(nodes);
    model.NoteFileRead(parms.data_file_path, stamp);
    return true;
}

bool CoordsFiles::ReadSourcePolygonFile()
{
    const std::string path = ResolvePath(model.GetProjectParms().obn.poly_file);
    // Only a file of a polygon's size is read: never a device, a pipe or a disk's worth.
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
        AddError(path + ": not a regular file");
        return false;
    }
    if (std::filesystem::is_regular_file(path, error) &&
        std::filesystem::file_size(path, error) > MaximumSourcePolygonFileSize) {
        AddError(path + ": larger than " + std::to_string(MaximumSourcePolygonFileSize >> 20) +
                 " MB, not a polygon file");
        return false;
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        AddError("Unable to read file: " + path);
        return false;
    }
    const Utils::FileStamp stamp = Utils::GetFileStamp(path);
    PreplotPolygon& polygon = model.GetSurveyPolygon();
    polygon.Clear();
    // "E,N" lines, read as the survey polygon's records are: whole or refused,
    // naming the record and the field; a line of blanks is no record.
    ExdatParms parms;
    parms.Type = ExdatType::Coords;
    parms.data_file_path = path;
    parms.format = "xy";
    parms.delimited = true;
    parms.delimiter = ",";
    std::vector<ExdatData> records;
    ExternalDataReader reader(parms);
    if (!ReadWholeRecords(reader, false, records))
        return false;
    // A ring closed by repeating its first node has one node fewer.
    const bool closed = records.size() >= 2 && records.front().e == records.back().e &&
                        records.front().n == records.back().n;
    if (records.size() - (closed ? 1 : 0) < 3) {
        if (closed)
            records.pop_back();
        AddError(TooFewNodesText(records, path, "a source polygon needs"));
        return false;
    }
    NodeVec nodes;
    (void)RecordsToNodes(records, nodes);
    if (const std::string far = FarNodeText(nodes, records, path); !far.empty()) {
        AddError(far);
        return false;
    }
    polygon.nodes = std::move(nodes);
    polygon.file_nodes = polygon.nodes;
    polygon.file_stamp = stamp;
    CheckDuplicateNodes(polygon.nodes);
    return true;
}

bool CoordsFiles::WriteSurveyPolygonFile()
{
    const std::string path = ResolvePath(model.GetProjectParms().obn.poly_file);
    PreplotPolygon& polygon = model.GetSurveyPolygon();
    std::vector<ExdatData> records;
    SavePolygonNodes(polygon, records);
    std::vector<std::string> lines;
    lines.reserve(records.size());
    for (const ExdatData& record : records)
        lines.push_back(Utils::PadText(Utils::FormatFloat(record.e, 3), 11, true) + "," +
                        Utils::PadText(Utils::FormatFloat(record.n, 3), 11, true));
    const bool written = Utils::WriteLinesToFile(path, lines, false);
    if (!written)
        AddError(Utils::FileFailureText("Cannot write file", path, errno));
    return KeepWrittenNodes(polygon, path, written);
}

std::string CoordsFiles::ResolvePath(const std::string& storedPath) const
{
    return ResolveInputPath(model.GetProjectParms().GetProjectDir(), storedPath);
}

ExdatParms CoordsFiles::Resolve(const ExdatParms& parms) const
{
    ExdatParms resolved = parms;
    resolved.data_file_path = ResolvePath(parms.data_file_path);
    return resolved;
}

bool CoordsFiles::ConvertPolygonFileToCSV(ExdatParms& parms, std::string& message)
{
    // Only graphics files are converted: a CSV polygon file is already text, and
    // rewriting it under its own name would change the original file.
    const App::GraphicsFileAttributes attributes(parms.data_file_path, false, 0, 0);
    if (!attributes.IsDxf() && !attributes.IsShapefile())
        return true;
    message = "The file:\n\n " + parms.data_file_path +
              "\n\nwill be changed to CSV format. The original file will not be changed";
    // A path relative to the project's folder stays relative.
    parms.data_file_path = Utils::ChangeExtension(parms.data_file_path, "csv");
    parms.format = "nxy";
    parms.delimited = true;
    parms.delimiter = ",";
    return false;
}

void CoordsFiles::CheckDuplicateNodes(const NodeVec& nodes)
{
    // Sorted, equal nodes are neighbours: the same answer as comparing every pair.
    std::vector<std::pair<double, double>> points;
    points.reserve(nodes.size());
    for (const poly_node_struct& node : nodes)
        points.emplace_back(node.E, node.N);
    std::sort(points.begin(), points.end());
    if (std::adjacent_find(points.begin(), points.end()) != points.end())
        AddWarning("Polygon contains duplicate nodes.");
}

}  // namespace Domain
