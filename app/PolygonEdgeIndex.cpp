#include "app/PolygonEdgeIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <future>

#include "app/AppTypes.h"
#include "app/ThreadFallback.h"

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

// The nodes after and before node i of n, round the ring.
std::size_t NextOf(std::size_t i, std::size_t n) { return i + 1 == n ? 0 : i + 1; }
std::size_t PreviousOf(std::size_t i, std::size_t n) { return i == 0 ? n - 1 : i - 1; }

const NodeVec NoNodes;

bool Finite(const poly_node_struct& node) { return std::isfinite(node.E) && std::isfinite(node.N); }

}  // namespace

NodesSnapshot::NodesSnapshot(const NodeVec& nodes)
    : size(nodes.size()), place(nodes.data()), first(nodes.empty() ? poly_node_struct() : nodes.front()),
      middle(nodes.empty() ? poly_node_struct() : nodes[nodes.size() / 2]),
      last(nodes.empty() ? poly_node_struct() : nodes.back())
{
}

bool NodesSnapshot::Matches(const NodeVec& nodes) const
{
    const auto same = [](const poly_node_struct& a, const poly_node_struct& b) { return a.E == b.E && a.N == b.N; };
    return nodes.size() == size && nodes.data() == place &&
           (nodes.empty() || (same(nodes.front(), first) && same(nodes[nodes.size() / 2], middle) &&
                              same(nodes.back(), last)));
}

PolygonEdgeIndex::PolygonEdgeIndex() : nodes(NoNodes) {}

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
    if (nodes.size() < LeastNodesFiledApart) {
        indexed = FileCells(PlaceCells());
        if (indexed)
            BuildBands([this] { return EdgesByLowE(); });
        return;
    }
    // The cells (placed, then filed), the sorting and the bands share nothing they write: a
    // large polygon has them done at once.
    std::future<bool> cellsFiled =
        App::AsyncOrDeferred("a polygon's edge index", [this] { return FileCells(PlaceCells()); });
    std::future<std::vector<std::int32_t>> sorted =
        App::AsyncOrDeferred("a polygon's edge index", [this] { return EdgesByLowE(); });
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
        const poly_node_struct& d = nodes[NextOf(i, n)];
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
    // Per edge the cells its padded box reaches: columns c0 to c1, rows r0 to r1.
    std::vector<std::array<std::int32_t, 4>> reached(n);
    cellStart.assign(static_cast<std::size_t>(columns) * rows + 1, 0);
    std::size_t entries = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const poly_node_struct& c = nodes[i];
        const poly_node_struct& d = nodes[NextOf(i, n)];
        const double pad = pads[i];
        auto& [c0, c1, r0, r1] = reached[i];
        c0 = CellOf(std::min(c.E, d.E) - pad, minE, cellWidth, columns);
        c1 = CellOf(std::max(c.E, d.E) + pad, minE, cellWidth, columns);
        r0 = CellOf(std::min(c.N, d.N) - pad, minN, cellHeight, rows);
        r1 = CellOf(std::max(c.N, d.N) + pad, minN, cellHeight, rows);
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
    cellEnds.resize(entries);
    std::vector<std::int32_t> fill(cellStart.begin(), cellStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const auto [c0, c1, r0, r1] = reached[i];
        const poly_node_struct& c = nodes[i];
        const poly_node_struct& d = nodes[NextOf(i, n)];
        for (int col = c0; col <= c1; ++col) {
            for (int row = r0; row <= r1; ++row) {
                const std::size_t entry = static_cast<std::size_t>(fill[static_cast<std::size_t>(col) * rows + row]++);
                cellEdges[entry] = static_cast<std::int32_t>(i);
                cellEnds[entry] = {c.E, c.N, d.E, d.N};
            }
        }
    }
    return true;
}

std::vector<std::int32_t> PolygonEdgeIndex::EdgesByLowE() const
{
    // Edge i here runs from node i - 1 to node i, as PointInPolygon walks. Sorted by the bits
    // of E made to order as the numbers do (-0 taken as 0), a byte at a time from the lowest,
    // each pass keeping the order of the last: equal E stay in order of number.
    const std::size_t n = nodes.size();
    std::vector<std::uint64_t> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double e = std::min(nodes[PreviousOf(i, n)].E, nodes[i].E) + 0.0;
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(e);
        keys[i] = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
    }
    std::vector<std::int32_t> order(n), next(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = static_cast<std::int32_t>(i);
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<std::size_t, 257> start{};
        for (std::size_t i = 0; i < n; ++i)
            ++start[((keys[i] >> shift) & 0xFF) + 1];
        if (std::find(start.begin() + 1, start.end(), n) != start.end())
            continue;  // every key has this byte
        for (std::size_t k = 1; k < start.size(); ++k)
            start[k] += start[k - 1];
        for (const std::int32_t edge : order)
            next[start[(keys[static_cast<std::size_t>(edge)] >> shift) & 0xFF]++] = edge;
        order.swap(next);
    }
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

std::array<std::size_t, PolygonEdgeIndex::SearchLanes>
PolygonEdgeIndex::BandsOf(const std::array<double, SearchLanes>& values) const
{
    // BandOf's halvings, which depend on the count of bounds alone, taken for every value in
    // turn: the loads of one search need not wait for those of the one before.
    const double* inner = bandBounds.data() + 1;
    std::size_t count = bandBounds.size() - 2;
    std::array<std::size_t, SearchLanes> bands{};
    if (count == 0)
        return bands;
    std::array<const double*, SearchLanes> base;
    base.fill(inner);
    while (count > 1) {
        const std::size_t half = count / 2;
        for (std::size_t lane = 0; lane < SearchLanes; ++lane)
            base[lane] = base[lane][half] <= values[lane] ? base[lane] + half : base[lane];
        count -= half;
    }
    for (std::size_t lane = 0; lane < SearchLanes; ++lane)
        bands[lane] = static_cast<std::size_t>(base[lane] - inner) + (*base[lane] <= values[lane] ? 1 : 0);
    return bands;
}

void PolygonEdgeIndex::BuildBands(const std::function<std::vector<std::int32_t>()>& edgesByLowE)
{
    const std::size_t n = nodes.size();
    // Bounded by the nodes' own extent, not the cells' (widened as they are placed, maybe at
    // the same time): no edge reaches past it.
    const double magnitude = std::max(std::fabs(nodeMinN), std::fabs(nodeMaxN));
    const double pad = ZeroSnapReach + 1e-14 * magnitude;
    std::vector<double> lowN(n), highN(n);
    // Every SampleStep-th node's N, in order, places the bounds.
    std::vector<double> sortedN;
    sortedN.reserve(n / SampleStep + 1);
    edgeLowE.resize(n);
    edgeHighE.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const poly_node_struct& previous = nodes[PreviousOf(i, n)];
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
    std::vector<std::int32_t> b0(n), b1(n), s0(n), s1(n), nodeLowBand(n), nodeHighBand(n);
    // Fewer, taller bands where edges reach across many.
    for (std::size_t perBand = NodesPerBand;; perBand *= 2) {
        bandBounds.assign(1, nodeMinN);
        for (std::size_t k = perBand / SampleStep; k < sortedN.size(); k += perBand / SampleStep)
            if (sortedN[k] > bandBounds.back() && sortedN[k] < nodeMaxN)
                bandBounds.push_back(sortedN[k]);
        bandBounds.push_back(nodeMaxN);
        // The bands of each node's N less and plus the pad, the latter mostly the same band; an
        // edge reaches from the lower of its ends' first to the higher of their second.
        for (std::size_t k = 0; k < n; k += SearchLanes) {
            const std::size_t lanes = std::min(SearchLanes, n - k);
            std::array<double, SearchLanes> below{};
            for (std::size_t lane = 0; lane < lanes; ++lane)
                below[lane] = nodes[k + lane].N - pad;
            const std::array<std::size_t, SearchLanes> low = BandsOf(below);
            for (std::size_t lane = 0; lane < lanes; ++lane) {
                const double above = nodes[k + lane].N + pad;
                const std::size_t band = low[lane];
                const bool sameBand = band + 2 < bandBounds.size() ? bandBounds[band + 1] > above : true;
                nodeLowBand[k + lane] = static_cast<std::int32_t>(band);
                nodeHighBand[k + lane] = static_cast<std::int32_t>(sameBand ? band : BandOf(above));
            }
        }
        std::size_t entries = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t previous = PreviousOf(i, n);
            b0[i] = std::min(nodeLowBand[previous], nodeLowBand[i]);
            b1[i] = std::max(nodeHighBand[previous], nodeHighBand[i]);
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
        for (std::int32_t b = b0[i]; b <= b1[i]; ++b) {
            if (b == first && first <= last)
                b = last;  // the spanned ones, counted below
            else
                ++bandStart[static_cast<std::size_t>(b) + 1];
        }
        if (first <= last) {
            // spanStart[b + 1] is first the change in the count of spanning edges from band b - 1.
            ++spanStart[static_cast<std::size_t>(first) + 1];
            if (static_cast<std::size_t>(last) + 2 <= bands)
                --spanStart[static_cast<std::size_t>(last) + 2];
        }
    }
    for (std::size_t k = 2; k <= bands; ++k)
        spanStart[k] += spanStart[k - 1];
    for (std::size_t k = 1; k <= bands; ++k) {
        bandStart[k] += bandStart[k - 1];
        spanStart[k] += spanStart[k - 1];
    }
    bandEdges.resize(static_cast<std::size_t>(bandStart[bands]));
    std::vector<std::int32_t> fill(bandStart.begin(), bandStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::int32_t b = b0[i]; b <= b1[i]; ++b) {
            if (b == s0[i] && s0[i] <= s1[i])
                b = s1[i];
            else
                bandEdges[static_cast<std::size_t>(fill[static_cast<std::size_t>(b)]++)] = static_cast<std::int32_t>(i);
        }
    }
    // Filed in order of the western ends' E, each band's list comes out in order.
    spanByLowE.resize(static_cast<std::size_t>(spanStart[bands]));
    spanWidth.assign(bands, 0.0);
    fill.assign(spanStart.begin(), spanStart.end() - 1);
    for (const std::int32_t edge : edgesByLowE()) {
        const std::size_t i = static_cast<std::size_t>(edge);
        for (std::int32_t b = s0[i]; b <= s1[i]; ++b) {
            const std::size_t band = static_cast<std::size_t>(b);
            spanByLowE[static_cast<std::size_t>(fill[band]++)] = edge;
            spanWidth[band] = std::max(spanWidth[band], edgeHighE[i] - edgeLowE[i]);
        }
    }
}

PolygonEdgeIndex::SegmentBounds PolygonEdgeIndex::BoundsOf(const poly_node_struct& a, const poly_node_struct& b) const
{
    SegmentBounds segment;
    segment.a = {a.E, a.N, b.E, b.N};
    segment.lowE = std::min(a.E, b.E);
    segment.highE = std::max(a.E, b.E);
    segment.lowN = std::min(a.N, b.N);
    segment.highN = std::max(a.N, b.N);
    segment.spanE = segment.highE - segment.lowE;
    segment.spanN = segment.highN - segment.lowN;
    // The largest E any product of the intersection formulas takes, the edges' within the
    // extent, and room for the rounding of the tests of the boxes.
    segment.largestE = std::max({std::fabs(a.E), std::fabs(b.E), std::fabs(minE), std::fabs(maxE)});
    segment.slack = 0x1p-50 * (segment.largestE + std::max({std::fabs(a.N), std::fabs(b.N), std::fabs(minN),
                                                            std::fabs(maxN)}));
    return segment;
}

inline bool PolygonEdgeIndex::SurelyMisses(const SegmentBounds& segment, const EdgeEnds& edge)
{
    // NodeSegmentIntersection answers '0' unless its s and t, the places of the crossing of
    // the two lines along the segment and the edge, come out within 0 to 1 (t rounded to 6
    // decimals); near parallel it may answer anything. Its numerators and denominator are
    // sums of at most four products of an E and a difference of N, each off by less than
    // 5 ulps of the sum of their sizes, less than error below (with the snap of 1e-8 to
    // zero). Where the denominator is sure of its sign, s and t within 0 to 1 put the
    // crossing within r of the segment's length past its ends and r and 1e-6 of the edge's
    // past its ends: boxes so widened that do not meet cannot give anything but '0'.
    constexpr double Ulp = 0x1p-53;
    const double aE = segment.a[0], aN = segment.a[1], bE = segment.a[2], bN = segment.a[3];
    const auto [cE, cN, dE, dN] = edge;
    const double edgeLowE = std::min(cE, dE), edgeHighE = std::max(cE, dE);
    const double edgeLowN = std::min(cN, dN), edgeHighN = std::max(cN, dN);
    // How far apart the boxes lie along E and N (not above 0 where they meet).
    const double gapE = std::max(edgeLowE - segment.highE, segment.lowE - edgeHighE);
    const double gapN = std::max(edgeLowN - segment.highN, segment.lowN - edgeHighN);
    if (!(gapE > 0.0) && !(gapN > 0.0))
        return false;
    const double spreadN = std::max(segment.highN, edgeHighN) - std::min(segment.lowN, edgeLowN);
    const double error = 128 * Ulp * segment.largestE * spreadN + 2 * PointInPolygonZeroSnap;
    const double denominator = std::fabs(aE * (dN - cN) + bE * (cN - dN) + dE * (bN - aN) + cE * (aN - bN));
    if (!(denominator > 4 * error))
        return false;
    // Apart by more than r (2 error / (denominator - error)) of both lengths, 1e-6 of the
    // edge's and the slack, without the division.
    const double sure = denominator - error;
    const double widthE = edgeHighE - edgeLowE, widthN = edgeHighN - edgeLowN;
    return (gapE - 1e-6 * widthE - segment.slack) * sure > 2 * error * (segment.spanE + widthE) ||
           (gapN - 1e-6 * widthN - segment.slack) * sure > 2 * error * (segment.spanN + widthN);
}

void PolygonEdgeIndex::CollectSegmentEdges(const poly_node_struct& a, const poly_node_struct& b, double reachE,
                                           double reachN, std::vector<std::int32_t>& found) const
{
    // The segment taken back by its length, as the tests' reach is sought.
    const double e0 = 2 * a.E - b.E, n0 = 2 * a.N - b.N, e1 = b.E, n1 = b.N;
    const SegmentBounds segment = BoundsOf(a, b);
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
        const std::size_t end = static_cast<std::size_t>(cellStart[first + r1 + 1]);
        for (std::size_t entry = static_cast<std::size_t>(cellStart[first + r0]); entry != end; ++entry)
            if (!SurelyMisses(segment, cellEnds[entry]))
                found.push_back(cellEdges[entry]);
    }
}

int PolygonEdgeIndex::TryEdge(const poly_node_struct& a, const poly_node_struct& b, poly_node_struct& p,
                              std::int32_t edge) const
{
    const std::size_t i = static_cast<std::size_t>(edge);
    const char code = NodeSegmentIntersection(a, b, nodes[i], nodes[NextOf(i, nodes.size())], p);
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
    CollectSegmentEdges(a, b, reachE, reachN, found);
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
