// The CMP lines of a streamer spread and the segment directions of a 3D
// segmented survey.

#include "domain/project/data/CommonModuleData.h"

#include "app/MathUtils.h"
#include "app/StringUtils.h"

#include <cmath>
#include <sstream>

namespace Domain {

namespace {

constexpr double Pi = 3.141592653589793;

// The default floating-point text form of a stream ("%g" with "." whatever the locale).
std::string DefaultText(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

// The E difference is the first argument, so the angle is zero along growing N and turns towards
// growing E.
double Azimuth(const poly_node_struct& from, const poly_node_struct& to)
{
    return Utils::SafeAtan2(to.E - from.E, to.N - from.N);
}

}  // namespace

// Each offset from the general case is the midpoint between a streamer's position across the sail
// line and a source's X, listed streamer by streamer. Two streamers 100 apart with sources at -25
// and 25 give 12.5, 37.5, -37.5, -12.5. Without streamers or sources the list is empty.
std::vector<CMPDef> ListCMPDefinitions(const KorvatelProject& project)
{
    std::vector<CMPDef> definitions;
    const VesselParms& vessel = project.vessel;
    if (!project.UsesStreamers() || vessel.sources.empty())
        return definitions;
    const int sources = vessel.GetNumSources();
    const int streamers = project.GetNumStreamers();
    const double separation = vessel.streamer_sep;
    if (streamers == 1 && sources == 1) {
        definitions.push_back({1, 1, vessel.sources[0].X});
        return definitions;
    }
    for (int r = 1; r <= streamers; ++r) {
        // The spread is centred on zero and streamer 1 has the largest position: three streamers
        // 100 apart lie at 100, 0 and -100.
        const double streamerPosition = (streamers - 1) * separation / 2 - (r - 1) * separation;
        // ComputeCMPSeparations finds duplicates with an exact ==, so the midpoints are rounded
        // here to keep floating-point noise from hiding equal offsets.
        for (int s = 1; s <= sources; ++s)
            definitions.push_back({r, s, Utils::RoundTo((streamerPosition + vessel.sources[s - 1].X) / 2, 8)});
    }
    return definitions;
}

// Sorts by descending offset. The strict comparison leaves equal offsets in their listed order,
// and writing k + 1 < size() avoids the unsigned wraparound that size() - 1 would give on an empty
// list.
void SortCMPDefinitions(std::vector<CMPDef>& definitions)
{
    for (std::size_t pass = 0; pass < definitions.size(); ++pass) {
        for (std::size_t k = 0; k + 1 < definitions.size(); ++k) {
            if (definitions[k + 1].offset > definitions[k].offset)
                std::swap(definitions[k], definitions[k + 1]);
        }
    }
}

// Compares neighbours only, so the list must already be sorted. Duplicate lines differ by zero and
// are skipped; 0 comes back when no two offsets differ, as with an empty or single-entry list.
double SmallestCMPSpacing(const std::vector<CMPDef>& sorted)
{
    double smallest = 0.0;
    bool found = false;
    for (std::size_t k = 0; k + 1 < sorted.size(); ++k) {
        const double difference = std::fabs(sorted[k + 1].offset - sorted[k].offset);
        if (difference > 0.0 && (!found || difference < smallest)) {
            smallest = difference;
            found = true;
        }
    }
    return found ? smallest : 0.0;
}

double SailLineSeparation(const KorvatelProject& project, const std::vector<CMPDef>& sorted, double binWidth)
{
    if (project.geometry.sail_line_separation_mode == SailLineSeparationMode::Manual)
        return project.geometry.sail_line_separation;
    if (project.UsesStreamers() && sorted.size() > 1) {
        const double first = sorted.front().offset;
        // This is the full CMP width plus the first gap, so the next sail line's CMPs continue one
        // gap beyond this one's. For offsets 37.5, 12.5, -12.5, -37.5 it gives 75 + 25 = 100.
        return (first - sorted.back().offset) + (first - sorted[1].offset);
    }
    // The bin width matters only in this fallback, reached without streamers or with fewer than
    // two CMP lines.
    return project.GetNumSources() * binWidth * 2;
}

// Builds and sorts its own definitions from the project, so it does not depend on
// ComputeCMPSeparations having run.
double SailLineSeparation(const KorvatelProject& project)
{
    std::vector<CMPDef> definitions = ListCMPDefinitions(project);
    SortCMPDefinitions(definitions);
    const ::BinGridParms& binGrid = project.bin_grid;
    const double binWidth =
        binGrid.bin_wid_calc_mode == BinWidCalcMode::Manual ? binGrid.bin_wid : SmallestCMPSpacing(definitions);
    return SailLineSeparation(project, definitions, binWidth);
}

// The definitions are replaced even when the method then returns early, which leaves them empty
// beside the old separations. The log flag chooses between naming each duplicate line and giving
// just a number.
void CommonModuleData::ComputeCMPSeparations(bool log)
{
    cmpDefinitions = ListCMPDefinitions(project);
    // Without a streamer spread the separations stay as they were.
    if (!project.UsesStreamers() || project.vessel.sources.empty())
        return;
    // Holds positions in cmpDefinitions, two for each equal pair, so a line equal to several
    // others appears more than once. The positions are valid only until the list is sorted, which
    // is why the warnings come first.
    std::vector<int> duplicates;
    for (std::size_t position = 1; position < cmpDefinitions.size(); ++position) {
        for (std::size_t k = 0; k < position; ++k) {
            if (cmpDefinitions[k].offset == cmpDefinitions[position].offset) {
                duplicates.push_back(static_cast<int>(k));
                duplicates.push_back(static_cast<int>(position));
            }
        }
    }

    if (!duplicates.empty()) {
        if (log) {
            AddWarning("The following duplicate CMP lines are computed:");
            for (int position : duplicates) {
                const CMPDef& definition = cmpDefinitions[position];
                AddWarning("Streamer " + std::to_string(definition.streamer) + " source " +
                           std::to_string(definition.source) + " CMP offset from sail line " +
                           DefaultText(definition.offset));
            }
        } else {
            AddWarning(std::to_string(duplicates.size()) + " duplicate CMP lines are computed:");
        }
    }

    SortCMPDefinitions(cmpDefinitions);

    // Needs the sorted order, because it measures gaps between neighbours only.
    ComputeCMPSeparationList();
    if (cmpSeparations.size() > 1) {
        AddWarning("The following CMP separations are computed:");
        for (double value : cmpSeparations)
            AddWarning(DefaultText(value));
    }
}

// Collects the distinct gaps between neighbouring CMP lines in order of first appearance. Evenly
// spaced offsets 37.5, 12.5, -12.5, -37.5 leave the single value 25, while a duplicate line adds a
// 0. A lone CMP line has no gap, so its own offset is stored instead.
void CommonModuleData::ComputeCMPSeparationList()
{
    cmpSeparations.clear();
    if (cmpDefinitions.size() == 1) {
        cmpSeparations.push_back(cmpDefinitions[0].offset);
        return;
    }
    for (std::size_t k = 0; k + 1 < cmpDefinitions.size(); ++k) {
        // Rounding lets gaps that differ only by floating-point noise match in the exact
        // comparison below.
        const double separation = Utils::RoundTo(std::fabs(cmpDefinitions[k + 1].offset - cmpDefinitions[k].offset), 6);
        bool known = false;
        for (double value : cmpSeparations)
            known = known || value == separation;
        if (!known)
            cmpSeparations.push_back(separation);
    }
}

void CommonModuleData::ComputeBinWidthFromCMPs()
{
    ::BinGridParms& binGrid = project.bin_grid;
    // Relies on cmpDefinitions as sorted by ComputeCMPSeparations. A manual width is left alone;
    // otherwise the width becomes 0 when no two offsets differ.
    if (binGrid.bin_wid_calc_mode != BinWidCalcMode::Manual)
        binGrid.bin_wid = SmallestCMPSpacing(cmpDefinitions);
}

// Turns consecutive direction nodes into segments, so n nodes give n - 1 segments, each with an
// azimuth and a border direction at its start. An empty polygon ends the method without an error.
void CommonModuleData::ComputeSegmentDirections()
{
    const NodeVec& polygon = surveyPolygon.nodes;
    if (polygon.empty())
        return;
    const std::vector<int>& directionNodes = project.geometry.segment_direction_nodes;
    if (directionNodes.size() < 2) {
        AddError("No segment direction nodes defined.");
        return;
    }
    const int nodeCount = static_cast<int>(polygon.size());
    // Every index is checked before any is used on the polygon, and before the old directions are
    // cleared, so a rejected list leaves the previous segments in place.
    for (int node : directionNodes) {
        if (node < 0 || node >= nodeCount) {
            AddError("Segment direction node " + std::to_string(node) + " is not a node of the survey polygon.");
            return;
        }
    }

    segmentDirections.clear();
    for (std::size_t k = 0; k + 1 < directionNodes.size(); ++k) {
        PolySegment segment;
        segment.start = polygon[directionNodes[k]];
        segment.end = polygon[directionNodes[k + 1]];
        segment.azimuth = Azimuth(segment.start, segment.end);
        segment.border = 0.0;
        segmentDirections.push_back(segment);
    }

    const int first = directionNodes[0];
    const int second = directionNodes[1];
    const int last = nodeCount - 1;
    // The first segment has no predecessor to bisect with, so its border points along a polygon
    // edge. In a polygon of nodes 0 to 4, directions starting 2, 3 aim at node 1, those starting
    // 2, 1 at node 3, and the wrap 4, 0 at node 3.
    int before = 0;
    if (second > first || (first == last && second == 0))
        before = first == 0 ? last : first - 1;
    else
        before = first == last ? 0 : first + 1;
    segmentDirections[0].border = Azimuth(segmentDirections[0].start, polygon[before]);

    const bool towardsNode =
        project.geometry.segment_border_calculation_type != SegmentBorderCalculationType::NodeAngleBisection;
    for (std::size_t i = 1; i < segmentDirections.size(); ++i) {
        PolySegment& segment = segmentDirections[i];
        // Adding Pi reverses the incoming azimuth, and the mean with the outgoing one halves the
        // angle at the shared node. Azimuths 0 and Pi/2 give 3Pi/4.
        const double bisector = (segmentDirections[i - 1].azimuth + segment.azimuth + Pi) / 2;
        if (!towardsNode) {
            segment.border = bisector;
            continue;
        }
        // Looks for the polygon node whose line through the segment start lies closest to the
        // bisector. The strict comparisons keep the earlier node on a tie.
        double best = 1e300;
        for (const poly_node_struct& node : polygon) {
            if (node.E == segment.start.E && node.N == segment.start.N)
                continue;
            double a = Azimuth(segment.start, node);
            // Angles a full turn apart mean the same direction, so the angle is brought near the
            // bisector before the two are subtracted.
            Utils::UnwrapAngle(a, bisector, 2 * Pi);
            if (std::fabs(a - bisector) < best) {
                segment.border = a;
                best = std::fabs(a - bisector);
            }
            // A border is a line through the start, so a node behind the bisector counts too. With
            // the bisector at 3Pi/4 and a node at -Pi/4, the opposite direction matches exactly,
            // and taking Pi off again makes the stored border point at the node.
            double opposite = a + Pi;
            Utils::UnwrapAngle(opposite, bisector, 2 * Pi);
            if (std::fabs(opposite - bisector) < best) {
                segment.border = opposite - Pi;
                best = std::fabs(opposite - bisector);
            }
        }
    }
    // Reached only after the segments were rebuilt, so it belongs to the same node list as
    // segmentDirections.
    lastSegmentDirectionNode = directionNodes.back();
}

int CommonModuleData::GetSegmentTraversalDirection() const
{
    const std::vector<int>& directionNodes = project.geometry.segment_direction_nodes;
    if (directionNodes.size() < 2)
        return -1;
    // A second node of 0 is read as the node count, so the closing step from the last node to 0
    // counts as ascending: with 5 nodes, 4 to 0 compares 4 with 5 - 1. A step from 1 to 0 compares
    // 1 with 4 and is descending.
    const int next = directionNodes[1] == 0 ? surveyPolygon.GetNodeCount() : directionNodes[1];
    const int ascending = directionNodes[0] == next - 1 ? 1 : -1;
    if (Utils::NodePolygonOrientation(surveyPolygon.nodes) != -1)
        return ascending;
    return segmentTraversal == 1 ? -1 : 1;
}

void CommonModuleData::ComputeSegmentedSurveyGeometry()
{
    ComputeSegmentDirections();
    segmentTraversal = GetSegmentTraversalDirection();
    // The survey azimuth runs straight from the start of the first segment to the end of the last,
    // ignoring the bends between, and stays 0 when there are no segments.
    segmentedSurveyAzimuth = 0.0;
    if (!segmentDirections.empty())
        segmentedSurveyAzimuth = Azimuth(segmentDirections.front().start, segmentDirections.back().end);
}

}  // namespace Domain
