#include "domain/project/data/EnteredLines.h"

#include "app/StringUtils.h"
#include "domain/project/data/ExternalDataReader.h"
#include "domain/project/data/ExternalDataWriter.h"
#include "domain/project/model/ExdatParms.h"
#include "domain/project/model/ExternalData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

namespace Domain {

namespace {

bool SamePlaces(const std::vector<EnteredLine>& a, const std::vector<EnteredLine>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t l = 0; l < a.size(); ++l) {
        if (a[l].name != b[l].name || a[l].waypoints.size() != b[l].waypoints.size())
            return false;
        for (std::size_t w = 0; w < a[l].waypoints.size(); ++w)
            if (a[l].waypoints[w].E != b[l].waypoints[w].E || a[l].waypoints[w].N != b[l].waypoints[w].N)
                return false;
    }
    return true;
}

// The same places, names and shot points, each waypoint from the same line of the file.
bool SameFileLines(const std::vector<EnteredLine>& a, const std::vector<EnteredLine>& b)
{
    if (!SamePlaces(a, b))
        return false;
    for (std::size_t l = 0; l < a.size(); ++l) {
        if (a[l].num != b[l].num || a[l].firstSP != b[l].firstSP)
            return false;
        for (std::size_t w = 0; w < a[l].waypoints.size(); ++w)
            if (a[l].waypoints[w].sourceLine != b[l].waypoints[w].sourceLine)
                return false;
    }
    return true;
}

bool IsGeographicField(ExdatFieldKind kind)
{
    return static_cast<int>(kind) >= static_cast<int>(ExdatFieldKind::LatDegrees) &&
           static_cast<int>(kind) <= static_cast<int>(ExdatFieldKind::LonHemisphere);
}

// The decimals a number was written with ("490250.00": 2), at least two.
int DecimalsOf(std::string_view text)
{
    const std::string trimmed = Utils::Trim(text);
    const std::size_t point = trimmed.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(trimmed.size() - point - 1);
    return std::max(2, decimals);
}

// The value in at most width characters, with as many of the wanted decimals
// as fit there (none: no decimal point); empty when its integer part does not fit.
std::optional<std::string> FitToColumns(double value, int width, int wanted)
{
    for (int decimals = std::max(0, wanted); decimals >= 0; --decimals) {
        std::string text = Utils::FormatFloat(value, decimals);
        if (static_cast<int>(text.size()) <= width)
            return text;
    }
    return std::nullopt;
}

std::string NameTooLong(const std::string& name, const ExdatField& field)
{
    return "The line name " + name + " does not fit in its field " + ColumnsText(field) + "; the file was not changed";
}

// The field texts of one line of the file, as places in it.
class FieldPlaces {
public:
    FieldPlaces(const ExdatParms& parms, const std::vector<ExdatField>& fields) : parms(parms), fields(fields) {}

    // The line with the fields of the kinds given new texts; a kind the line
    // does not hold is left out. Fixed-width texts are right-aligned in their
    // columns (a longer one is written whole).
    std::string Replace(const std::string& line, const std::map<ExdatFieldKind, std::string>& texts) const
    {
        std::vector<std::string_view> views;
        ExternalDataReader::SplitLine(line, fields, parms.delimited, parms.delimiter, parms.ColonAsDelimiter, views);
        // From the right, so that the places on the left stay where they are.
        std::vector<std::pair<std::size_t, std::size_t>> places;
        std::vector<std::string> replacements;
        for (std::size_t i = 0; i < views.size() && i < fields.size(); ++i) {
            const auto found = texts.find(fields[i].kind);
            if (found == texts.end())
                continue;
            std::string text = found->second;
            if (!parms.delimited && text.size() < views[i].size())
                text.insert(0, views[i].size() - text.size(), ' ');
            places.emplace_back(static_cast<std::size_t>(views[i].data() - line.data()), views[i].size());
            replacements.push_back(text);
        }
        std::string result = line;
        for (std::size_t i = places.size(); i-- > 0;)
            result.replace(places[i].first, places[i].second, replacements[i]);
        return result;
    }
    // The first field of the kind in the format; null when it has none.
    const ExdatField* Field(ExdatFieldKind kind) const
    {
        const auto found = std::find_if(fields.begin(), fields.end(),
                                        [kind](const ExdatField& field) { return field.kind == kind; });
        return found == fields.end() ? nullptr : &*found;
    }
    // The text of the first field of the kind in the line; empty when it has none.
    std::string Text(const std::string& line, ExdatFieldKind kind) const
    {
        std::vector<std::string_view> views;
        ExternalDataReader::SplitLine(line, fields, parms.delimited, parms.delimiter, parms.ColonAsDelimiter, views);
        for (std::size_t i = 0; i < views.size() && i < fields.size(); ++i)
            if (fields[i].kind == kind)
                return std::string(views[i]);
        return {};
    }

private:
    const ExdatParms& parms;
    const std::vector<ExdatField>& fields;
};

// The line file's format: its fields and where a line of it holds them.
struct LineFileLayout {
    explicit LineFileLayout(const ExdatParms& given)
        : parms(given), format(parms), places(parms, format.GetFields()),
          geographic(std::any_of(format.GetFields().begin(), format.GetFields().end(),
                                 [](const ExdatField& field) { return IsGeographicField(field.kind); }))
    {
    }
    LineFileLayout(const LineFileLayout&) = delete;
    LineFileLayout& operator=(const LineFileLayout&) = delete;

    ExdatParms parms;  // a tab for "^t" (the format's doing)
    const ExternalDataFormat format;
    const FieldPlaces places;
    // Degrees of latitude and longitude: no grid position in the text.
    const bool geographic;
};

// The nodes of a line: the start of its first segment, then each segment's end.
std::vector<coord_struct> LineNodes(const PreplotLine& line)
{
    std::vector<coord_struct> nodes;
    if (line.segments.empty())
        return nodes;
    nodes.push_back(coord_struct::Make(line.segments.front().E1, line.segments.front().N1));
    for (const PreplotLineSegment& segment : line.segments)
        nodes.push_back(coord_struct::Make(segment.E2, segment.N2));
    return nodes;
}

}  // namespace

void EnteredLines::Set(std::vector<EnteredLine> read)
{
    // The file read again as it was read or last saved (the inputs reloaded
    // after a save, or after one refused): the lines stay as edited, with the
    // edit that can still be undone.
    if (set && SameFileLines(read, saved))
        return;
    nextKey = 1;
    for (EnteredLine& line : read)
        for (EnteredWaypoint& waypoint : line.waypoints) {
            waypoint.readE = waypoint.E;
            waypoint.readN = waypoint.N;
            waypoint.record.clear();
            waypoint.key = nextKey++;
        }
    lines = std::move(read);
    saved = lines;
    beforeEdit.clear();
    canUndo = false;
    set = true;
}

void EnteredLines::Clear()
{
    lines.clear();
    saved.clear();
    beforeEdit.clear();
    canUndo = false;
    set = false;
    nextKey = 1;
}

bool EnteredLines::IsEdited() const { return set && !SamePlaces(lines, saved); }

void EnteredLines::MarkSaved(const std::vector<std::vector<int>>& sourceLines,
                             const std::vector<std::string>& formerText)
{
    std::map<int, const EnteredWaypoint*> written;
    for (std::size_t l = 0; l < lines.size(); ++l)
        for (std::size_t w = 0; w < lines[l].waypoints.size(); ++w) {
            EnteredWaypoint& waypoint = lines[l].waypoints[w];
            if (l < sourceLines.size() && w < sourceLines[l].size()) {
                waypoint.sourceLine = sourceLines[l][w];
                waypoint.record.clear();
            }
            waypoint.readE = waypoint.E;
            waypoint.readN = waypoint.N;
            written[waypoint.key] = &waypoint;
        }
    saved = lines;
    if (!canUndo)
        return;
    if (sourceLines.empty()) {
        // The file's numbering is not known: an undo record would point at the old one.
        beforeEdit.clear();
        canUndo = false;
        return;
    }
    // The state before the last edit, as the file now holds it: an undo then
    // differs from what was saved, and saving it writes the file back.
    for (EnteredLine& line : beforeEdit)
        for (EnteredWaypoint& waypoint : line.waypoints) {
            const auto found = written.find(waypoint.key);
            if (found != written.end()) {
                waypoint.sourceLine = found->second->sourceLine;
                waypoint.readE = found->second->readE;
                waypoint.readN = found->second->readN;
                waypoint.record = found->second->record;
            } else if (waypoint.sourceLine > 0) {
                // Taken out of the file by the edit saved: its place there stays with it.
                if (waypoint.sourceLine <= static_cast<int>(formerText.size()))
                    waypoint.record = formerText[waypoint.sourceLine - 1];
                waypoint.sourceLine = 0;
            }
        }
}

void EnteredLines::TakeWrittenPlaces(const ExdatParms& parms, const std::vector<std::string>& text,
                                     const std::vector<std::vector<int>>& sourceLines)
{
    const LineFileLayout layout(parms);
    if (layout.geographic)
        return;
    for (std::size_t l = 0; l < lines.size() && l < sourceLines.size(); ++l)
        for (std::size_t w = 0; w < lines[l].waypoints.size() && w < sourceLines[l].size(); ++w) {
            const int at = sourceLines[l][w];
            if (at < 1 || at > static_cast<int>(text.size()))
                continue;
            std::string line = text[at - 1];
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            double e = 0.0;
            double n = 0.0;
            if (Utils::TryStrToFloat(Utils::Trim(layout.places.Text(line, ExdatFieldKind::Easting)), e) &&
                Utils::TryStrToFloat(Utils::Trim(layout.places.Text(line, ExdatFieldKind::Northing)), n)) {
                lines[l].waypoints[w].E = e;
                lines[l].waypoints[w].N = n;
            }
        }
}

EnteredLines::WaypointRef EnteredLines::FindWaypoint(int num, double E, double N, double tolerance) const
{
    const bool numbered = std::any_of(lines.begin(), lines.end(), [num](const EnteredLine& line) {
        return line.num == num;
    });
    WaypointRef best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
        const EnteredLine& line = lines[l];
        if (numbered && line.num != num)
            continue;
        const double reach = tolerance * static_cast<double>(std::max<std::size_t>(1, line.waypoints.size() - 1));
        for (int w = 0; w < static_cast<int>(line.waypoints.size()); ++w) {
            const double distance = std::hypot(line.waypoints[w].E - E, line.waypoints[w].N - N);
            if (distance <= reach && distance < bestDistance) {
                bestDistance = distance;
                best.line = l;
                best.waypoint = w;
            }
        }
    }
    return best;
}

void EnteredLines::KeepForUndo()
{
    beforeEdit = lines;
    canUndo = true;
}

bool EnteredLines::IsShownReversed(const std::vector<WaypointRef>& shown)
{
    // The first two nodes found on one entered line tell its order.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i].IsFound() && shown[j].IsFound() && shown[i].line == shown[j].line &&
                shown[i].waypoint != shown[j].waypoint)
                return shown[j].waypoint < shown[i].waypoint;
    return false;
}

void EnteredLines::CarryEdit(const PreplotLine* before, const PreplotLine* after, double tolerance)
{
    if (!set || (before == nullptr && after == nullptr))
        return;
    KeepForUndo();
    if (before == nullptr) {
        EnteredLine added;
        added.name = after->name;
        added.num = after->num;
        for (const coord_struct& node : LineNodes(*after))
            added.waypoints.push_back(NewWaypoint(node.E, node.N));
        if (added.waypoints.size() >= 2)
            lines.push_back(added);
        return;
    }
    const std::vector<coord_struct> was = LineNodes(*before);
    std::vector<WaypointRef> from;
    for (const coord_struct& node : was)
        from.push_back(FindWaypoint(before->num, node.E, node.N, tolerance));
    std::vector<WaypointRef> removed;
    if (after == nullptr) {
        removed = from;
    } else {
        const std::vector<coord_struct> now = LineNodes(*after);
        const auto differs = [](const coord_struct& a, const coord_struct& b) { return a.E != b.E || a.N != b.N; };
        if (now.size() == was.size()) {
            for (std::size_t i = 0; i < now.size(); ++i)
                if (differs(now[i], was[i]) && from[i].IsFound()) {
                    EnteredWaypoint& waypoint = lines[from[i].line].waypoints[from[i].waypoint];
                    waypoint.E = now[i].E;
                    waypoint.N = now[i].N;
                }
        } else if (now.size() == was.size() + 1) {
            std::size_t d = 0;
            while (d < was.size() && !differs(now[d], was[d]))
                ++d;
            // Between the waypoints of the nodes before and after: after the one before
            // in the file's order, which is the shown order reversed when the run turned
            // the line (written south-bound, shown north-bound), else before the one after.
            const WaypointRef previous = d > 0 ? from[d - 1] : WaypointRef();
            const WaypointRef next = d < from.size() ? from[d] : WaypointRef();
            const bool reversed = IsShownReversed(from);
            const WaypointRef& anchor = previous.IsFound() ? previous : next;
            if (anchor.IsFound()) {
                std::vector<EnteredWaypoint>& waypoints = lines[anchor.line].waypoints;
                const bool after = previous.IsFound() != reversed;
                const int at = after ? anchor.waypoint + 1 : anchor.waypoint;
                waypoints.insert(waypoints.begin() + at, NewWaypoint(now[d].E, now[d].N));
            }
        } else if (now.size() + 1 == was.size()) {
            std::size_t d = 0;
            while (d < now.size() && !differs(now[d], was[d]))
                ++d;
            removed.push_back(from[d]);
        }
    }
    // Removed from the back, so that the other places stay valid.
    std::sort(removed.begin(), removed.end(), [](const WaypointRef& a, const WaypointRef& b) {
        return a.line != b.line ? a.line > b.line : a.waypoint > b.waypoint;
    });
    for (std::size_t i = 0; i < removed.size(); ++i) {
        const WaypointRef& ref = removed[i];
        if (!ref.IsFound() || (i > 0 && ref.line == removed[i - 1].line && ref.waypoint == removed[i - 1].waypoint))
            continue;
        std::vector<EnteredWaypoint>& waypoints = lines[ref.line].waypoints;
        waypoints.erase(waypoints.begin() + ref.waypoint);
    }
    // A line of one waypoint is no line: a line file cannot hold it.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const EnteredLine& line) { return line.waypoints.size() < 2; }),
                lines.end());
}

void EnteredLines::CarryShift(const PreplotLine& before, int node, const PointShift& shift, double tolerance)
{
    if (!set)
        return;
    const std::vector<coord_struct> nodes = LineNodes(before);
    if (node < 0 || node >= static_cast<int>(nodes.size()))
        return;
    KeepForUndo();
    const WaypointRef from = FindWaypoint(before.num, nodes[node].E, nodes[node].N, tolerance);
    if (!from.IsFound())
        return;
    EnteredWaypoint& waypoint = lines[from.line].waypoints[from.waypoint];
    double E = waypoint.E;
    double N = waypoint.N;
    shift.Apply(E, N);
    if (std::isfinite(E) && std::isfinite(N)) {
        waypoint.E = E;
        waypoint.N = N;
    }
}

void EnteredLines::UndoEdit()
{
    if (!canUndo)
        return;
    lines = beforeEdit;
    beforeEdit.clear();
    canUndo = false;
}

std::vector<PreplotLine> EnteredLines::ToPreplotLines() const
{
    std::vector<PreplotLine> result;
    for (const EnteredLine& entered : lines) {
        PreplotLine& line = result.emplace_back();
        line.name = entered.name;
        line.num = entered.num;
        for (std::size_t w = 1; w < entered.waypoints.size(); ++w) {
            PreplotLineSegment& segment = line.segments.emplace_back();
            segment.E1 = entered.waypoints[w - 1].E;
            segment.N1 = entered.waypoints[w - 1].N;
            segment.E2 = entered.waypoints[w].E;
            segment.N2 = entered.waypoints[w].N;
        }
        if (!line.segments.empty())
            line.segments.front().fsp = entered.firstSP;
    }
    return result;
}

bool LineFileTextHolds(const ExdatParms& givenParms, const std::vector<std::string>& sourceText,
                       const std::vector<EnteredLine>& asRead)
{
    const LineFileLayout layout(givenParms);
    const FieldPlaces& places = layout.places;
    for (const EnteredLine& line : asRead)
        for (const EnteredWaypoint& waypoint : line.waypoints) {
            if (waypoint.sourceLine < 1 || waypoint.sourceLine > static_cast<int>(sourceText.size()))
                return false;
            if (layout.geographic)
                continue;
            std::string text = sourceText[waypoint.sourceLine - 1];
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            double e = 0.0;
            double n = 0.0;
            if (!Utils::TryStrToFloat(Utils::Trim(places.Text(text, ExdatFieldKind::Easting)), e) ||
                !Utils::TryStrToFloat(Utils::Trim(places.Text(text, ExdatFieldKind::Northing)), n) ||
                std::fabs(e - waypoint.readE) > 1e-6 || std::fabs(n - waypoint.readN) > 1e-6)
                return false;
        }
    return true;
}

bool WriteLineFileText(const ExdatParms& givenParms, const std::vector<std::string>& sourceText,
                       const std::vector<EnteredLine>& asRead, const std::vector<EnteredLine>& lines,
                       std::vector<std::string>& text,
                       std::vector<std::vector<int>>& newSourceLines, std::string& error)
{
    const LineFileLayout fileLayout(givenParms);
    const FieldPlaces& places = fileLayout.places;
    const bool geographic = fileLayout.geographic;
    // A line of the file without its line end, and its end ("\r" of "\r\n").
    const auto body = [](const std::string& line) {
        return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
    };
    const auto ending = [](const std::string& line) {
        return !line.empty() && line.back() == '\r' ? std::string("\r") : std::string();
    };
    const auto sourceOf = [&sourceText](int line) -> const std::string* {
        return line >= 1 && line <= static_cast<int>(sourceText.size()) ? &sourceText[line - 1] : nullptr;
    };
    // A waypoint's line: its own with the new position, or a neighbour's
    // (layout) with its position and no shot point.
    // The first waypoint whose position its field cannot hold.
    std::string fitError;
    const auto placed = [&](const std::string& layout, const EnteredWaypoint& waypoint, bool own,
                            const std::string* name, const std::string& lineName) {
        // A UTF-8 byte-order mark stays in front of the fields.
        constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
        std::string line = body(layout);
        const bool marked = line.starts_with(ByteOrderMark);
        if (marked)
            line.erase(0, ByteOrderMark.size());
        std::map<ExdatFieldKind, std::string> texts;
        // In a fixed-width file the value stays within its field's columns, with
        // the decimals the field has room for: the fields after it keep theirs.
        const auto position = [&](ExdatFieldKind kind, double value, const char* what) {
            const int decimals = DecimalsOf(places.Text(line, kind));
            const ExdatField* field = places.Field(kind);
            if (fileLayout.parms.delimited || field == nullptr) {
                texts[kind] = Utils::FormatFloat(value, decimals);
                return;
            }
            if (const std::optional<std::string> fitted = FitToColumns(value, field->length, decimals)) {
                texts[kind] = *fitted;
                return;
            }
            if (fitError.empty())
                fitError = "The " + std::string(what) + " " + Utils::FormatFloat(value, 2) + " of line " + lineName +
                           " does not fit in its field " + ColumnsText(*field) + "; the file was not changed";
        };
        position(ExdatFieldKind::Easting, waypoint.E, "easting");
        position(ExdatFieldKind::Northing, waypoint.N, "northing");
        if (!own)
            texts[ExdatFieldKind::SP] = "";
        if (name != nullptr) {
            // A longer name would move the fields after it, or be read cut short.
            const ExdatField* field = places.Field(ExdatFieldKind::LineName);
            if (!fileLayout.parms.delimited && field != nullptr &&
                Utils::Utf8Length(*name) > static_cast<std::size_t>(std::max(0, field->length)) && fitError.empty())
                fitError = NameTooLong(*name, *field);
            texts[ExdatFieldKind::LineName] = *name;
        }
        return (marked && own ? std::string(ByteOrderMark) : std::string()) + places.Replace(line, texts) +
               ending(layout);
    };

    // Every line of the file a waypoint was read from, and what goes in its place.
    std::vector<bool> wasWaypoint(sourceText.size() + 1, false);
    for (const EnteredLine& line : asRead)
        for (const EnteredWaypoint& waypoint : line.waypoints)
            if (sourceOf(waypoint.sourceLine) != nullptr)
                wasWaypoint[waypoint.sourceLine] = true;
    // The first line a waypoint was read from: the layout of new lines.
    const std::string* firstLayout = nullptr;
    for (int i = 1; i <= static_cast<int>(sourceText.size()) && firstLayout == nullptr; ++i)
        if (wasWaypoint[i])
            firstLayout = sourceOf(i);

    struct Out {
        std::string text;
        int line = -1;
        int waypoint = -1;
    };
    std::map<int, std::vector<Out>> inPlaceOf;
    std::vector<Out> appended;
    // A line brought back by an undo goes after the last waypoint the file holds
    // of the lines before it, before the first of those after it when there is none.
    int lastHeld = -1;
    std::vector<Out> beforeNextHeld;
    bool edited = false;
    for (int l = 0; l < static_cast<int>(lines.size()); ++l) {
        const EnteredLine& line = lines[l];
        const bool held = std::any_of(line.waypoints.begin(), line.waypoints.end(), [&](const EnteredWaypoint& w) {
            return sourceOf(w.sourceLine) != nullptr;
        });
        const bool broughtBack = !held && std::any_of(line.waypoints.begin(), line.waypoints.end(),
                                                      [](const EnteredWaypoint& w) { return !w.record.empty(); });
        // Added waypoints go after the waypoint before them that the file holds,
        // those at the start before the first one.
        int anchor = -1;
        std::vector<Out> leading;
        for (int w = 0; w < static_cast<int>(line.waypoints.size()); ++w) {
            const EnteredWaypoint& waypoint = line.waypoints[w];
            const std::string* own = sourceOf(waypoint.sourceLine);
            if (own != nullptr) {
                const bool moved = waypoint.E != waypoint.readE || waypoint.N != waypoint.readN;
                edited = edited || moved;
                std::vector<Out>& place = inPlaceOf[waypoint.sourceLine];
                place.insert(place.end(), beforeNextHeld.begin(), beforeNextHeld.end());
                beforeNextHeld.clear();
                place.insert(place.end(), leading.begin(), leading.end());
                leading.clear();
                place.push_back({moved ? placed(*own, waypoint, true, nullptr, line.name) : *own, l, w});
                anchor = waypoint.sourceLine;
                lastHeld = waypoint.sourceLine;
                continue;
            }
            edited = true;
            Out out{std::string(), l, w};
            if (!waypoint.record.empty()) {
                // Its own line again: as it was, or with its new place.
                const bool moved = waypoint.E != waypoint.readE || waypoint.N != waypoint.readN;
                out.text = moved ? placed(waypoint.record, waypoint, true, nullptr, line.name) : waypoint.record;
            } else {
                const int neighbour = anchor > 0 ? anchor : 0;
                const std::string* layout = neighbour > 0 ? sourceOf(neighbour) : nullptr;
                // A new line (no waypoint of it in the file) takes the layout of the file's first.
                if (layout == nullptr) {
                    for (const EnteredWaypoint& other : line.waypoints)
                        if (sourceOf(other.sourceLine) != nullptr) {
                            layout = sourceOf(other.sourceLine);
                            break;
                        }
                }
                const bool newLine = layout == nullptr;
                if (newLine)
                    layout = firstLayout;
                if (layout != nullptr) {
                    out.text = placed(*layout, waypoint, false, newLine ? &line.name : nullptr, line.name);
                } else {
                    ExdatData record;
                    record.name = line.name;
                    record.e = waypoint.E;
                    record.n = waypoint.N;
                    ExdatParms written = givenParms;
                    ExternalDataWriter writer(written);
                    writer.SetDecimals({record}, 3);
                    std::string overflow;
                    out.text = writer.FormatRecord(record, &overflow);
                    if (!overflow.empty() && fitError.empty())
                        fitError = "The " + overflow + "; the file was not changed";
                }
            }
            if (anchor > 0)
                inPlaceOf[anchor].push_back(out);
            else if (broughtBack && lastHeld > 0)
                inPlaceOf[lastHeld].push_back(out);
            else if (broughtBack)
                beforeNextHeld.push_back(out);
            else if (!held)
                appended.push_back(out);
            else
                leading.push_back(out);
        }
        appended.insert(appended.end(), leading.begin(), leading.end());
    }
    appended.insert(appended.begin(), beforeNextHeld.begin(), beforeNextHeld.end());
    if (geographic && edited) {
        error = "A format with latitude or longitude fields cannot be written; the file was not changed";
        return false;
    }
    if (!fitError.empty()) {
        error = fitError;
        return false;
    }

    text.clear();
    newSourceLines.assign(lines.size(), {});
    for (std::size_t l = 0; l < lines.size(); ++l)
        newSourceLines[l].assign(lines[l].waypoints.size(), 0);
    const auto emit = [&](const Out& out) {
        text.push_back(out.text);
        if (out.line >= 0)
            newSourceLines[out.line][out.waypoint] = static_cast<int>(text.size());
    };
    for (int i = 1; i <= static_cast<int>(sourceText.size()); ++i) {
        if (!wasWaypoint[i]) {
            text.push_back(sourceText[i - 1]);
            continue;
        }
        // A waypoint deleted on the plot leaves no line.
        const auto found = inPlaceOf.find(i);
        if (found != inPlaceOf.end())
            for (const Out& out : found->second)
                emit(out);
    }
    // Added after a line that held no waypoint of the lines (an empty file's).
    for (const auto& [line, outs] : inPlaceOf)
        if (line < 1 || line > static_cast<int>(sourceText.size()))
            for (const Out& out : outs)
                emit(out);
    for (const Out& out : appended)
        emit(out);
    return true;
}

std::optional<ExdatField> FixedWidthLineNameField(const ExdatParms& parms)
{
    if (parms.delimited)
        return std::nullopt;
    ExdatParms copy = parms;
    const ExternalDataFormat format(copy);
    for (const ExdatField& field : format.GetFields())
        if (field.kind == ExdatFieldKind::LineName)
            return field;
    return std::nullopt;
}

}  // namespace Domain
