#include "domain/project/data/OBNPolygons.h"

#include "app/AppTypes.h"
#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "domain/project/model/PreplotRecords.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Domain {

namespace {

// The longest walk round the nodes before the boundary is given up.
constexpr int MaxWalkSteps = 10000;
constexpr double HalfPi = 3.141592653589793 / 2;

double BearingDegrees(const poly_node_struct& from, const poly_node_struct& to)
{
    return Utils::SafeAtan2(to.E - from.E, to.N - from.N) * App::RadToDeg;
}

// The ring node an offset node was made from.
std::int32_t& RingIndex(poly_node_struct& node) { return node.Tag1; }

poly_node_struct Offset(const poly_node_struct& centre, double radius, double bearingRadians)
{
    return poly_node_struct::Make(centre.E + radius * std::sin(bearingRadians),
                                  centre.N + radius * std::cos(bearingRadians));
}

void DropCollinearNodes(NodeVec& nodes)
{
    std::size_t v = 0;
    while (v + 2 < nodes.size()) {
        const double toNext = Utils::SafeAtan2(nodes[v + 1].E - nodes[v].E, nodes[v + 1].N - nodes[v].N);
        const double toAfter = Utils::SafeAtan2(nodes[v + 2].E - nodes[v].E, nodes[v + 2].N - nodes[v].N);
        if (toNext == toAfter) {
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(v + 1));
            if (v == 0)
                v = 1;
        } else {
            ++v;
        }
    }
    // The closing corner: a last node on the line from the one before it to the
    // first node is no corner either.
    while (nodes.size() > 3) {
        const poly_node_struct& beforeLast = nodes[nodes.size() - 2];
        const double toLast = Utils::SafeAtan2(nodes.back().E - beforeLast.E, nodes.back().N - beforeLast.N);
        const double toFirst = Utils::SafeAtan2(nodes.front().E - beforeLast.E, nodes.front().N - beforeLast.N);
        if (toLast != toFirst)
            break;
        nodes.pop_back();
    }
}


// The nodes sorted into square cells at least one reach wide, so that every node
// within reach of a node lies in its cell or in the eight round it: each walk step
// looks at a few nodes instead of all of them. A reach that is no positive number,
// or a coordinate that is no finite number, gives one cell holding every node.
class NodeCells {
public:
    NodeCells(const NodeVec& nodes, double reach)
    {
        const int count = static_cast<int>(nodes.size());
        double maxE = 0.0;
        double maxN = 0.0;
        bool finite = std::isfinite(reach) && reach > 0.0;
        for (int i = 0; i < count && finite; ++i) {
            finite = std::isfinite(nodes[i].E) && std::isfinite(nodes[i].N);
            if (i == 0) {
                minE = maxE = nodes[i].E;
                minN = maxN = nodes[i].N;
            }
            minE = std::min(minE, nodes[i].E);
            maxE = std::max(maxE, nodes[i].E);
            minN = std::min(minN, nodes[i].N);
            maxN = std::max(maxN, nodes[i].N);
        }
        if (finite) {
            // The margin keeps a pair of nodes exactly one reach apart in neighbouring
            // cells whatever the rounding; the cells never outnumber the nodes much.
            size = reach * 1.01;
            const double maxCells = 4.0 * count + 64.0;
            const auto cellCount = [&] {
                return (std::floor((maxE - minE) / size) + 1) * (std::floor((maxN - minN) / size) + 1);
            };
            while (std::isfinite(size) && !(cellCount() <= maxCells))
                size *= 2.0;
            finite = std::isfinite(size);
        }
        if (finite) {
            columns = static_cast<int>(std::floor((maxE - minE) / size)) + 1;
            rows = static_cast<int>(std::floor((maxN - minN) / size)) + 1;
        }
        cellStart.assign(static_cast<std::size_t>(columns) * rows + 1, 0);
        std::vector<int> cellOfNode(count);
        for (int i = 0; i < count; ++i) {
            cellOfNode[i] = finite ? CellOf(nodes[i]) : 0;
            ++cellStart[cellOfNode[i] + 1];
        }
        for (std::size_t c = 1; c < cellStart.size(); ++c)
            cellStart[c] += cellStart[c - 1];
        members.resize(count);
        std::vector<int> filled(cellStart.begin(), cellStart.end() - 1);
        for (int i = 0; i < count; ++i)
            members[filled[cellOfNode[i]]++] = i;
    }

    // Calls visit(node index) for every node in the cells round the node.
    template <typename Visit>
    void ForEachNear(const poly_node_struct& node, Visit visit) const
    {
        const int cell = columns * rows == 1 ? 0 : CellOf(node);
        const int column = cell % columns;
        const int row = cell / columns;
        for (int r = std::max(row - 1, 0); r <= std::min(row + 1, rows - 1); ++r) {
            for (int c = std::max(column - 1, 0); c <= std::min(column + 1, columns - 1); ++c) {
                const int at = r * columns + c;
                for (int k = cellStart[at]; k < cellStart[at + 1]; ++k)
                    visit(members[k]);
            }
        }
    }

private:
    int CellOf(const poly_node_struct& node) const
    {
        const int column = std::clamp(static_cast<int>(std::floor((node.E - minE) / size)), 0, columns - 1);
        const int row = std::clamp(static_cast<int>(std::floor((node.N - minN) / size)), 0, rows - 1);
        return row * columns + column;
    }

    double minE = 0.0;
    double minN = 0.0;
    double size = 1.0;
    int columns = 1;
    int rows = 1;
    std::vector<int> cellStart;  // where each cell's nodes begin in members; one more at the end
    std::vector<int> members;    // node indices, cell by cell
};

}  // namespace

bool ComputeNodeBoundary(PreplotPolygon& boundary, const NodeVec& nodes, double maxDistance, std::string& message)
{
    boundary.Clear();
    if (nodes.empty())
        return false;

    int start = 0;
    for (int i = 1; i < static_cast<int>(nodes.size()); ++i) {
        if (nodes[i].E > nodes[start].E || (nodes[i].E == nodes[start].E && nodes[i].N < nodes[start].N))
            start = i;
    }
    boundary.nodes.push_back(nodes[start]);

    const NodeCells cells(nodes, maxDistance);
    // Only nodes in the cells round each step are measured: the smallest of their
    // distances decides the failure message as the smallest of all would, since a walk
    // that runs out of steps found a node within reach at every step.
    Utils::SeriesStats distances;
    double reference = 0.0;
    int previous = -1;
    int current = start;
    bool closed = false;
    for (int step = 0; step <= MaxWalkSteps; ++step) {
        int candidate = -1;
        double best = 360.0;
        double bestBearing = 360.0;
        const poly_node_struct last = boundary.nodes.back();
        cells.ForEachNear(last, [&](int i) {
            if (i == current || i == previous)
                return;
            const double dE = nodes[i].E - last.E;
            const double dN = nodes[i].N - last.N;
            const double distance = std::hypot(dE, dN);
            distances.Add(distance);
            if (distance > maxDistance)
                return;
            const double bearing = Utils::SafeAtan2(dE, dN) * App::RadToDeg;
            double relative = bearing - reference;
            if (relative < 0.0)
                relative += 360.0;
            if (relative > 360.0)
                relative -= 360.0;
            // Of equal turns the node first in the list, whatever order the cells give.
            if (relative >= 90.0 && (relative < best || (relative == best && i < candidate))) {
                best = relative;
                candidate = i;
                bestBearing = bearing;
            }
        });
        previous = current;
        if (candidate < 0) {
            message = "Error computing OBN Receiver Polygon\n\nTry increasing max receiver distance parameter.";
            break;
        }
        current = candidate;
        if (current == start) {
            closed = true;
            break;
        }
        reference = bestBearing - 180.0;
        boundary.nodes.push_back(nodes[current]);
    }

    if (closed) {
        DropCollinearNodes(boundary.nodes);
        return true;
    }
    if (message.empty()) {
        const double nearest = distances.GetMin();
        if (nearest <= maxDistance)
            message = "Unable to compute node boundary";
        else
            message = "Unable to compute node boundary, increase Maximum Receiver Distance to value greater than " +
                      Utils::FormatFloat(nearest, 0);
    }
    return false;
}

bool ComputeSourcePolygon(PreplotPolygon& source, const NodeVec& ring, double radius, double angularStep)
{
    source.Clear();
    const int ringCount = static_cast<int>(ring.size());

    // Each edge moved to its left, outward for a clockwise ring.
    NodeVec offsetNodes;
    for (int i = 0; i < ringCount; ++i) {
        const int j = (i + 1) % ringCount;
        const double along = Utils::SafeAtan2(ring[j].E - ring[i].E, ring[j].N - ring[i].N);
        const double outward = along - HalfPi;
        poly_node_struct first = Offset(ring[i], radius, outward);
        RingIndex(first) = i;
        poly_node_struct second = Offset(ring[j], radius, outward);
        RingIndex(second) = j;
        offsetNodes.push_back(first);
        offsetNodes.push_back(second);
    }

    // Where two offset edges cross (a sharp turn of the ring) their ends merge.
    for (std::size_t pass = 0; pass < offsetNodes.size(); ++pass) {
        const std::size_t count = offsetNodes.size();
        for (std::size_t m = 0; m < count; ++m) {
            const std::size_t p = (m + 1) % count;
            const std::size_t q = (m + 2) % count;
            double turn = BearingDegrees(offsetNodes[m], offsetNodes[p]) - BearingDegrees(offsetNodes[p], offsetNodes[q]);
            if (turn > 360.0)
                turn -= 360.0;
            if (turn < 0.0)
                turn += 360.0;
            if (turn > 90.0 && turn < 270.0) {
                offsetNodes[p].SetEN((offsetNodes[p].E + offsetNodes[q].E) / 2, (offsetNodes[p].N + offsetNodes[q].N) / 2);
                offsetNodes.erase(offsetNodes.begin() + static_cast<std::ptrdiff_t>(q));
                break;
            }
        }
    }

    const double step = angularStep > 1.0 ? angularStep : 1.0;
    NodeVec withArcs;
    const std::size_t count = offsetNodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t j = (i + 1) % count;
        withArcs.push_back(offsetNodes[i]);
        const int k = RingIndex(offsetNodes[i]);
        if (k != RingIndex(offsetNodes[j]) || k < 0 || k >= ringCount)
            continue;
        const poly_node_struct& centre = ring[k];
        const double b1 = BearingDegrees(centre, offsetNodes[i]);
        const double b2 = BearingDegrees(centre, offsetNodes[j]);
        double sweep = b2 - b1;
        if (sweep > 360.0)
            sweep -= 360.0;
        if (sweep < 0.0)
            sweep += 360.0;
        if (sweep > 180.0)
            sweep -= 180.0;
        const int arcPoints = static_cast<int>(sweep / step);
        const double increment = sweep / (arcPoints + 1);
        for (int t = 1; t <= arcPoints; ++t)
            withArcs.push_back(Offset(centre, radius, (b1 + t * increment) * App::DegToRad));
    }

    source = PreplotPolygon();
    source.nodes = std::move(withArcs);
    return true;
}

}  // namespace Domain
