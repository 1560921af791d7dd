// The full-fold polygon and the full-fold exclusion polygons of the 3D
// processor: swath rectangles in bin grid coordinates, united and projected.

#include "app/AppTypes.h"
#include "app/StepPause.h"
#include "domain/preplot/compute/PolygonUnion.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor3D.h"

#include <utility>

namespace Domain {

// Keyed by position in exclusionPolygons. BuildSwaths and BuildExclusionGapSwaths read these
// results through CrossesSurveyBoundary, so this must run before them, and again after the survey
// polygon or the exclusions change.
void PreplotProcessor3D::ComputeExclusionCrossings()
{
    exclusionCrossings.clear();
    const std::vector<PreplotPolygon>& exclusions = data->exclusionPolygons;
    for (std::size_t k = 0; k < exclusions.size(); ++k)
        exclusionCrossings[static_cast<int>(k)] =
            Utils::PolylineCrossesPolygon(data->surveyPolygon.nodes, exclusions[k].nodes, true);
}

bool PreplotProcessor3D::CrossesSurveyBoundary(int exclusionIndex)
{
    // A subscript on a map adds a missing key, so an index never computed reads as false, the same
    // as an exclusion that does not cross the boundary.
    return exclusionCrossings[exclusionIndex];
}

// Hands out the first segments of the outermost CMP lines of a sail line, low being the one at the
// smaller cross-line bin coordinate. Both stay null when the index range is unusable, such as a
// last index of -1, or when a CMP line has no segments. The pointers lead into
// data->lines[CMPLines] and last only until that vector changes.
void PreplotProcessor3D::GetOuterCMPSegments(const PreplotLine& line, const PreplotLineSegment*& low,
                                             const PreplotLineSegment*& high) const
{
    low = nullptr;
    high = nullptr;
    const std::vector<PreplotLine>& cmpLines = data->lines[CMPLines];
    const int count = static_cast<int>(cmpLines.size());
    if (line.first_cmp_index < 0 || line.first_cmp_index >= count || line.last_cmp_index < 0 ||
        line.last_cmp_index >= count || cmpLines[line.first_cmp_index].segments.empty() ||
        cmpLines[line.last_cmp_index].segments.empty())
        return;
    low = &cmpLines[line.first_cmp_index].segments[0];
    high = &cmpLines[line.last_cmp_index].segments[0];
    const bool iInline = data->project.bin_grid.iaxis_inline;
    if ((!iInline && low->I1 > high->I1) || (iInline && low->J1 > high->J1))
        std::swap(low, high);
}

PreplotSwath PreplotProcessor3D::MakeLineSwath(const PreplotLine& line) const
{
    const PreplotLineSegment* a = nullptr;
    const PreplotLineSegment* b = nullptr;
    GetOuterCMPSegments(line, a, b);
    if (!a) {
        const poly_node_struct none;
        return PreplotSwath(none, none, none, none);
    }
    PreplotSwath swath(poly_node_struct::MakeWithExtra(0, 0, a->I1, a->J1),
                       poly_node_struct::MakeWithExtra(0, 0, a->I1, b->J2),
                       poly_node_struct::MakeWithExtra(0, 0, b->I2, a->J1),
                       poly_node_struct::MakeWithExtra(0, 0, b->I2, b->J2));
    AdjustSwathCorners(swath, false);
    return swath;
}

void PreplotProcessor3D::AdjustSwathCorners(PreplotSwath& swath, bool gap) const
{
    const ::BinGridParms& binGrid = data->project.bin_grid;
    const double hI = 0.5 * binGrid.i_inc;
    const double hJ = 0.5 * binGrid.j_inc;
    const bool centred = binGrid.target_alignment == PolygonAlignment::BinCentre;
    // Corners [0], [1] lie on the low I side and [0], [2] on the low J side.
    // The cross-line extent grows by half a bin on each side; with bin centre
    // alignment the in-line extent grows for a line swath and shrinks for a gap.
    static constexpr double sideI[4] = {-1, -1, 1, 1};
    static constexpr double sideJ[4] = {-1, 1, -1, 1};
    const double inlineSign = gap ? -1.0 : 1.0;
    for (int corner = 0; corner < 4; ++corner) {
        poly_node_struct& node = swath.corners[corner];
        if (binGrid.iaxis_inline) {
            node.Aux2 += sideJ[corner] * hJ;
            if (centred)
                node.Aux1 += inlineSign * sideI[corner] * hI;
        } else {
            node.Aux1 += sideI[corner] * hI;
            if (centred)
                node.Aux2 += inlineSign * sideJ[corner] * hJ;
        }
    }
    // Snapping comes before the projection, so that E and N agree with the final bin coordinates.
    swath.SnapBinCoordinates(hI, hJ);
    for (poly_node_struct& node : swath.corners)
        (void)data->BinGridToProjected(node.Aux1, node.Aux2, node.E, node.N);
}

void PreplotProcessor3D::BuildSwaths(std::vector<std::vector<PreplotSwath>>& groups)
{
    const std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    if (sailLines.empty())
        return;
    // The corners at the far in-line end: [1] and [3] when J runs along the
    // lines, [2] and [3] when I does.
    const int endCorner = data->project.bin_grid.iaxis_inline ? 2 : 1;
    std::vector<PreplotSwath> current;
    for (std::size_t i = 0; i < sailLines.size(); ++i) {
        const PreplotLine& line = sailLines[i];
        // Pieces of one swath must stand next to each other in sailLines, since a change of
        // swath_index closes the group. The emptied current then keeps the next swath's first
        // piece from merging into the swath before it.
        if (i > 0 && sailLines[i - 1].swath_index != line.swath_index) {
            groups.push_back(std::move(current));
            current.clear();
        }
        PreplotSwath swath = MakeLineSwath(line);
        // Pieces from I 0 to 40 and from 60 to 100 become one swath from 0 to 100. An exclusion
        // that crosses the survey boundary leaves its pieces as separate swaths.
        if (!current.empty() && line.HasIndex() && !CrossesSurveyBoundary(line.index)) {
            // Bridges an exclusion polygon inside the survey polygon.
            current.back().corners[endCorner] = swath.corners[endCorner];
            current.back().corners[3] = swath.corners[3];
        } else {
            current.push_back(swath);
        }
    }
    groups.push_back(std::move(current));
}

// The union is made in bin coordinates, carried in the E and N of coord_struct, and only the
// resulting outline is projected. A failed or stopped union gives an empty list.
NodeVec PreplotProcessor3D::UniteSwaths(const std::vector<PreplotSwath>& swaths) const
{
    std::vector<App::Swath> united;
    united.reserve(swaths.size());
    for (const PreplotSwath& swath : swaths) {
        auto corner = [&swath](int index) {
            return coord_struct::Make(swath.corners[index].Aux1, swath.corners[index].Aux2);
        };
        // Corners go in as 0, 1, 3, 2 to walk round the rectangle; in storage order two of the
        // sides would cross.
        united.emplace_back(corner(0), corner(1), corner(3), corner(2));
    }
    App::PolygonUnion polygonUnion;
    polygonUnion.TryEverySwath(!IndexesPolygonEdges());
    if (!polygonUnion.SetSwaths(united, [this] { return IsAborted(); }))
        return {};
    NodeVec nodes;
    for (const coord_struct& point : polygonUnion.GetOutline()) {
        poly_node_struct node;
        (void)data->BinGridToProjected(point.E, point.N, node.E, node.N);
        nodes.push_back(node);
    }
    return nodes;
}

void PreplotProcessor3D::ComputeFullFoldPolygon()
{
    data->fullFoldPolygon.Clear();
    std::vector<std::vector<PreplotSwath>> groups;
    BuildSwaths(groups);
    std::vector<PreplotSwath> all;
    for (const std::vector<PreplotSwath>& group : groups)
        all.insert(all.end(), group.begin(), group.end());
    // For the tests that stop a run while the polygon of thousands of swaths is built.
    App::PauseAtStep("full-fold", [this] { return IsAborted(); });
    data->fullFoldPolygon.nodes = UniteSwaths(all);
}

void PreplotProcessor3D::BuildExclusionGapSwaths(std::map<int, std::vector<PreplotSwath>>& gaps)
{
    const std::vector<PreplotLine>& sailLines = data->lines[SailLines];
    // Each gap lies between a piece and the entry before it, so the loop starts at 1 and relies on
    // the order of sailLines. The gap is filed under the exclusion that line.index names.
    for (std::size_t i = 1; i < sailLines.size(); ++i) {
        const PreplotLine& line = sailLines[i];
        if (!line.HasIndex() || CrossesSurveyBoundary(line.index))
            continue;
        const PreplotLineSegment* lowNext = nullptr;
        const PreplotLineSegment* highNext = nullptr;
        const PreplotLineSegment* lowPrevious = nullptr;
        const PreplotLineSegment* highPrevious = nullptr;
        GetOuterCMPSegments(line, lowNext, highNext);
        GetOuterCMPSegments(sailLines[i - 1], lowPrevious, highPrevious);
        if (!lowNext || !lowPrevious)
            continue;
        PreplotSwath swath(poly_node_struct::MakeWithExtra(0, 0, lowPrevious->I2, lowPrevious->J2),
                           poly_node_struct::MakeWithExtra(0, 0, lowPrevious->I2, highNext->J1),
                           poly_node_struct::MakeWithExtra(0, 0, highNext->I1, lowPrevious->J2),
                           poly_node_struct::MakeWithExtra(0, 0, highNext->I1, highNext->J1));
        AdjustSwathCorners(swath, true);
        gaps[line.index].push_back(swath);
    }
}

void PreplotProcessor3D::ComputeFullFoldExclusionPolygons()
{
    std::vector<PreplotPolygon>& polygons = data->fullFoldExclusionPolygons;
    polygons.clear();
    std::map<int, std::vector<PreplotSwath>> gaps;
    BuildExclusionGapSwaths(gaps);
    // One slot for each exclusion, so the indices match exclusionPolygons. Those that cross the
    // survey boundary or left no gap keep an empty polygon.
    polygons.resize(data->exclusionPolygons.size());
    for (std::size_t k = 0; k < polygons.size(); ++k) {
        auto found = gaps.find(static_cast<int>(k));
        if (found != gaps.end())
            polygons[k].nodes = UniteSwaths(found->second);
    }
}

}  // namespace Domain
