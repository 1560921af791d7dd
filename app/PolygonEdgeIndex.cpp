#include "app/PolygonEdgeIndex.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>

#include "app/AppTypes.h"

namespace Utils {

namespace {

// t rounded to 6 decimals reaches this share of an edge's length past its ends.
constexpr double ParameterRounding = 1e-6;
// PointInPolygon's snap of 1e-8, with room for the rounding of the differences.
constexpr double ZeroSnapReach = 1e-7;
// A structure holding more entries than this many per edge is not worth it.
constexpr std::size_t MostEntriesPerEdge = 64;

int CellOf(double value, double origin, double size, int count)
{
    const double cell = std::floor((value - origin) / size);
    if (!(cell > 0.0))
        return 0;
    if (cell >= count - 1)
        return count - 1;
    return static_cast<int>(cell);
}

bool Finite(const poly_node_struct& node) { return std::isfinite(node.E) && std::isfinite(node.N); }

}  // namespace

PolygonEdgeIndex::PolygonEdgeIndex(const NodeVec& polygon, bool indexEdges) : nodes(polygon)
{
    for (const poly_node_struct& node : nodes) {
        nodeMinE = std::min(nodeMinE, node.E);
        nodeMaxE = std::max(nodeMaxE, node.E);
        nodeMinN = std::min(nodeMinN, node.N);
        nodeMaxN = std::max(nodeMaxN, node.N);
    }
    if (!indexEdges || nodes.size() < LeastIndexedNodes || !std::all_of(nodes.begin(), nodes.end(), Finite))
        return;
    minE = maxE = nodes[0].E;
    minN = maxN = nodes[0].N;
    for (const poly_node_struct& node : nodes) {
        minE = std::min(minE, node.E);
        maxE = std::max(maxE, node.E);
        minN = std::min(minN, node.N);
        maxN = std::max(maxN, node.N);
    }
    const std::vector<double> pads = PlaceCells();
    if (nodes.size() < LeastNodesFiledApart) {
        indexed = FileCells(pads);
        if (indexed)
            BuildBands([this] { return EdgesByLowE(); });
        return;
    }
    // The cells, the sorting and the bands share nothing they write: a large polygon has
    // them done at once.
    std::future<bool> cellsFiled = std::async(std::launch::async, [this, &pads] { return FileCells(pads); });
    std::future<std::vector<std::pair<double, std::int32_t>>> sorted =
        std::async(std::launch::async, [this] { return EdgesByLowE(); });
    BuildBands([&sorted] { return sorted.get(); });
    indexed = cellsFiled.get();
    if (!indexed) {
        bandBounds.clear();
        bandStart.clear();
        bandEdges.clear();
        spanStart.clear();
        spanByLowE.clear();
    }
}

std::vector<double> PolygonEdgeIndex::PlaceCells()
{
    const std::size_t n = nodes.size();
    const double magnitude = std::max({std::fabs(minE), std::fabs(maxE), std::fabs(minN), std::fabs(maxN)});
    const double slack = 1e-6 + 1e-14 * magnitude;
    std::vector<double> pads(n);
    double widest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const poly_node_struct& c = nodes[i];
        const poly_node_struct& d = nodes[(i + 1) % n];
        const double length = std::hypot(d.E - c.E, d.N - c.N);
        pads[i] = ParameterRounding * length + slack;
        widest = std::max(widest, pads[i]);
        if (length < ShortestReachedEdge)
            shortEdges.push_back(static_cast<std::int32_t>(i));
        else if (c.E != d.E && std::fabs(d.E - c.E) < HairWidth)
            hairEdges.push_back(static_cast<std::int32_t>(i));
    }
    minE -= widest;
    maxE += widest;
    minN -= widest;
    maxN += widest;
    const double width = maxE - minE;
    const double height = maxN - minN;
    const double cells = static_cast<double>(n);
    columns = std::clamp(static_cast<int>(std::sqrt(cells * width / height)), 1, static_cast<int>(n));
    rows = std::clamp(static_cast<int>(cells / columns), 1, static_cast<int>(n));
    cellWidth = width / columns;
    cellHeight = height / rows;
    return pads;
}

bool PolygonEdgeIndex::FileCells(const std::vector<double>& pads)
{
    const std::size_t n = nodes.size();
    const auto cellRange = [&](std::size_t i, int& c0, int& c1, int& r0, int& r1) {
        const poly_node_struct& c = nodes[i];
        const poly_node_struct& d = nodes[(i + 1) % n];
        c0 = CellOf(std::min(c.E, d.E) - pads[i], minE, cellWidth, columns);
        c1 = CellOf(std::max(c.E, d.E) + pads[i], minE, cellWidth, columns);
        r0 = CellOf(std::min(c.N, d.N) - pads[i], minN, cellHeight, rows);
        r1 = CellOf(std::max(c.N, d.N) + pads[i], minN, cellHeight, rows);
    };
    cellStart.assign(static_cast<std::size_t>(columns) * rows + 1, 0);
    std::size_t entries = 0;
    for (std::size_t i = 0; i < n; ++i) {
        int c0, c1, r0, r1;
        cellRange(i, c0, c1, r0, r1);
        entries += static_cast<std::size_t>(c1 - c0 + 1) * (r1 - r0 + 1);
        if (entries > MostEntriesPerEdge * n)
            return false;
        for (int col = c0; col <= c1; ++col)
            for (int row = r0; row <= r1; ++row)
                ++cellStart[static_cast<std::size_t>(col) * rows + row + 1];
    }
    for (std::size_t k = 1; k < cellStart.size(); ++k)
        cellStart[k] += cellStart[k - 1];
    cellEdges.resize(entries);
    std::vector<std::int32_t> fill(cellStart.begin(), cellStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        int c0, c1, r0, r1;
        cellRange(i, c0, c1, r0, r1);
        for (int col = c0; col <= c1; ++col)
            for (int row = r0; row <= r1; ++row)
                cellEdges[fill[static_cast<std::size_t>(col) * rows + row]++] = static_cast<std::int32_t>(i);
    }
    return true;
}

std::vector<std::pair<double, std::int32_t>> PolygonEdgeIndex::EdgesByLowE() const
{
    // Edge i here runs from node i - 1 to node i, as PointInPolygon walks.
    const std::size_t n = nodes.size();
    std::vector<std::pair<double, std::int32_t>> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = {std::min(nodes[(i + n - 1) % n].E, nodes[i].E), static_cast<std::int32_t>(i)};
    std::sort(order.begin(), order.end());
    return order;
}

std::size_t PolygonEdgeIndex::BandOf(double n) const
{
    // The number of inner bounds at or below n, found without branches.
    const double* inner = bandBounds.data() + 1;
    std::size_t count = bandBounds.size() - 2;
    if (count == 0)
        return 0;
    const double* base = inner;
    while (count > 1) {
        const std::size_t half = count / 2;
        base = base[half] <= n ? base + half : base;
        count -= half;
    }
    return static_cast<std::size_t>(base - inner) + (*base <= n ? 1 : 0);
}

void PolygonEdgeIndex::BuildBands(const std::function<std::vector<std::pair<double, std::int32_t>>()>& edgesByLowE)
{
    const std::size_t n = nodes.size();
    const double magnitude = std::max(std::fabs(minN), std::fabs(maxN));
    const double pad = ZeroSnapReach + 1e-14 * magnitude;
    std::vector<double> lowN(n), highN(n);
    // Every SampleStep-th node's N, in order, places the bounds.
    std::vector<double> sortedN;
    sortedN.reserve(n / SampleStep + 1);
    edgeLowE.resize(n);
    edgeHighE.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const poly_node_struct& previous = nodes[(i + n - 1) % n];
        const poly_node_struct& current = nodes[i];
        lowN[i] = std::min(previous.N, current.N);
        highN[i] = std::max(previous.N, current.N);
        edgeLowE[i] = std::min(previous.E, current.E);
        edgeHighE[i] = std::max(previous.E, current.E);
        if (i % SampleStep == 0)
            sortedN.push_back(current.N);
    }
    std::sort(sortedN.begin(), sortedN.end());
    // Per edge the bands it reaches, b0 to b1, and those it spans, s0 to s1 (none when s0 > s1).
    std::vector<std::int32_t> b0(n), b1(n), s0(n), s1(n);
    // Fewer, taller bands where edges reach across many.
    for (std::size_t perBand = NodesPerBand;; perBand *= 2) {
        bandBounds.assign(1, minN);
        for (std::size_t k = perBand / SampleStep; k < sortedN.size(); k += perBand / SampleStep)
            if (sortedN[k] > bandBounds.back() && sortedN[k] < maxN)
                bandBounds.push_back(sortedN[k]);
        bandBounds.push_back(maxN);
        std::size_t entries = 0;
        for (std::size_t i = 0; i < n; ++i) {
            b0[i] = static_cast<std::int32_t>(BandOf(lowN[i] - pad));
            b1[i] = static_cast<std::int32_t>(BandOf(highN[i] + pad));
            entries += static_cast<std::size_t>(b1[i] - b0[i] + 1);
        }
        if (entries <= MostBandEntriesPerEdge * n || bandBounds.size() == 2)
            break;
    }
    const std::size_t bands = bandBounds.size() - 1;
    bandStart.assign(bands + 1, 0);
    spanStart.assign(bands + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // A band is spanned from the first one whose floor lies the snap above the edge's foot
        // to the last one whose ceiling lies the snap below its top.
        std::int32_t first = b0[i], last = b1[i];
        while (first <= last && !(lowN[i] - bandBounds[static_cast<std::size_t>(first)] <= -PointInPolygonZeroSnap))
            ++first;
        while (last >= first &&
               !(highN[i] - bandBounds[static_cast<std::size_t>(last) + 1] >= PointInPolygonZeroSnap))
            --last;
        s0[i] = first;
        s1[i] = last;
        for (std::int32_t b = b0[i]; b <= b1[i]; ++b)
            ++(b >= first && b <= last ? spanStart : bandStart)[static_cast<std::size_t>(b) + 1];
    }
    for (std::size_t k = 1; k <= bands; ++k) {
        bandStart[k] += bandStart[k - 1];
        spanStart[k] += spanStart[k - 1];
    }
    bandEdges.resize(static_cast<std::size_t>(bandStart[bands]));
    std::vector<std::int32_t> fill(bandStart.begin(), bandStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
        for (std::int32_t b = b0[i]; b <= b1[i]; ++b)
            if (b < s0[i] || b > s1[i])
                bandEdges[static_cast<std::size_t>(fill[static_cast<std::size_t>(b)]++)] = static_cast<std::int32_t>(i);
    // Filed in order of the western ends' E, each band's list comes out in order.
    spanByLowE.resize(static_cast<std::size_t>(spanStart[bands]));
    spanWidth.assign(bands, 0.0);
    fill.assign(spanStart.begin(), spanStart.end() - 1);
    for (const auto& [e, edge] : edgesByLowE()) {
        const std::size_t i = static_cast<std::size_t>(edge);
        if (s0[i] > s1[i])
            continue;
        for (std::int32_t b = s0[i]; b <= s1[i]; ++b) {
            const std::size_t band = static_cast<std::size_t>(b);
            spanByLowE[static_cast<std::size_t>(fill[band]++)] = edge;
            spanWidth[band] = std::max(spanWidth[band], edgeHighE[i] - edgeLowE[i]);
        }
    }
}

void PolygonEdgeIndex::CollectSegmentEdges(double e0, double n0, double e1, double n1, double reachE,
                                           double reachN, std::vector<std::int32_t>& found) const
{
    const double lowE = std::min(e0, e1) - reachE;
    const double highE = std::max(e0, e1) + reachE;
    if (highE < minE || lowE > maxE || std::max(n0, n1) + reachN < minN || std::min(n0, n1) - reachN > maxN)
        return;
    const int c0 = CellOf(lowE, minE, cellWidth, columns);
    const int c1 = CellOf(highE, minE, cellWidth, columns);
    for (int col = c0; col <= c1; ++col) {
        double low = std::min(n0, n1);
        double high = std::max(n0, n1);
        if (e1 != e0) {
            // The part of the segment within reach of this column.
            const double x0 = minE + col * cellWidth - reachE;
            const double x1 = x0 + cellWidth + 2 * reachE;
            const double u0 = std::clamp((x0 - e0) / (e1 - e0), 0.0, 1.0);
            const double u1 = std::clamp((x1 - e0) / (e1 - e0), 0.0, 1.0);
            const double na = n0 + u0 * (n1 - n0);
            const double nb = n0 + u1 * (n1 - n0);
            low = std::min(na, nb);
            high = std::max(na, nb);
        }
        if (high + reachN < minN || low - reachN > maxN)
            continue;
        const int r0 = CellOf(low - reachN, minN, cellHeight, rows);
        const int r1 = CellOf(high + reachN, minN, cellHeight, rows);
        const std::size_t first = static_cast<std::size_t>(col) * rows;
        found.insert(found.end(), cellEdges.begin() + cellStart[first + r0],
                     cellEdges.begin() + cellStart[first + r1 + 1]);
    }
}

int PolygonEdgeIndex::TryEdge(const poly_node_struct& a, const poly_node_struct& b, poly_node_struct& p,
                              std::int32_t edge) const
{
    const std::size_t i = static_cast<std::size_t>(edge);
    const char code = NodeSegmentIntersection(a, b, nodes[i], nodes[(i + 1) % nodes.size()], p);
    if (code == '1')
        return 2;
    return code != '0' ? 1 : 0;
}

int PolygonEdgeIndex::SegmentCrosses(const poly_node_struct& a, const poly_node_struct& b, poly_node_struct& p) const
{
    double reachE = 0.0;
    double reachN = 0.0;
    if (!indexed || !SegmentIntersectionReach(a.E, a.N, b.E, b.N, reachE, reachN))
        return SegmentCrossesPolygon(a, b, p, nodes);
    thread_local std::vector<std::int32_t> found;
    found.clear();
    CollectSegmentEdges(2 * a.E - b.E, 2 * a.N - b.N, b.E, b.N, reachE, reachN, found);
    found.insert(found.end(), shortEdges.begin(), shortEdges.end());
    if (a.E == b.E)
        found.insert(found.end(), hairEdges.begin(), hairEdges.end());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    int result = 0;
    for (const std::int32_t edge : found) {
        result = std::max(result, TryEdge(a, b, p, edge));
        if (result == 2)
            break;
    }
    return result;
}

char PolygonEdgeIndex::PointIn(const poly_node_struct& q) const
{
    if (!indexed || !Finite(q))
        return PointInPolygon(q, nodes);
    if (q.N < minN || q.N > maxN)
        return 'o';
    const std::size_t band = BandOf(q.N);
    thread_local std::vector<std::int32_t> tried;
    tried.assign(bandEdges.begin() + bandStart[band], bandEdges.begin() + bandStart[band + 1]);
    // Spanning edges wholly east of q cross the east ray alone, those wholly west the west ray.
    const std::int32_t* first = spanByLowE.data() + spanStart[band];
    const std::int32_t* last = spanByLowE.data() + spanStart[band + 1];
    const std::int32_t* east = std::partition_point(first, last, [&](std::int32_t edge) {
        return !(edgeLowE[static_cast<std::size_t>(edge)] - q.E >= PointInPolygonZeroSnap);
    });
    // The others west of those: the ones reaching q's E are tried. Their western ends lie within
    // the band's widest edge of q, and further west every edge lies wholly west (the margin
    // outweighs any rounding).
    const std::size_t partial = tried.size();
    const double width = spanWidth[band];
    const double reach = q.E - width - (1.0 + 1e-9 * (std::fabs(q.E) + width));
    for (const std::int32_t* s = east; s != first && edgeLowE[static_cast<std::size_t>(*(s - 1))] >= reach;) {
        --s;
        if (!(edgeHighE[static_cast<std::size_t>(*s)] - q.E <= -PointInPolygonZeroSnap))
            tried.push_back(*s);
    }
    const int rightCrossings = static_cast<int>(last - east);
    const int leftCrossings = static_cast<int>((east - first) - static_cast<std::ptrdiff_t>(tried.size() - partial));
    return PointInPolygonEdges(q, nodes, tried.data(), tried.size(), rightCrossings, leftCrossings);
}

void PolygonEdgeIndex::TakeInNodes(double& e0, double& e1, double& n0, double& n1) const
{
    e0 = std::min(e0, nodeMinE);
    e1 = std::max(e1, nodeMaxE);
    n0 = std::min(n0, nodeMinN);
    n1 = std::max(n1, nodeMaxN);
}

}  // namespace Utils
