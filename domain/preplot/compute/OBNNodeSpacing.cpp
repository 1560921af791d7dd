#include "domain/preplot/compute/OBNNodeSpacing.h"

#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/ThreadFallback.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

namespace Domain {

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double RadiansPerDegree = 0.017453292519943295;
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr int AbortTestInterval = 1024;
// Threads share out the search when there are this many nodes for each.
constexpr int LeastNodesPerThread = 16384;
constexpr unsigned MostThreads = 8;

double CrossLineDistanceOf(double dE, double dN, double lineDirection)
{
    // By fmod, not by steps of 360: a direction of 1e308 took steps for ever.
    double r = std::fmod(Utils::SafeAtan2(dE, dN) * DegreesPerRadian - lineDirection, 360.0);
    if (r < 0)
        r += 360.0;
    if (!(r < 360.0))
        r = 0.0;
    if (!((r >= 60 && r <= 150) || (r >= 210 && r <= 330)))
        return -1.0;
    return std::fabs(std::hypot(dE, dN) * std::cos(r * RadiansPerDegree + M_PI / 2));
}

// The distance depends on the difference of the two nodes alone: on a regular
// grid the same differences come again and again, and each one's trigonometry
// is done once.
class DistanceCache {
public:
    explicit DistanceCache(double lineDirection) : direction(lineDirection), entries(Size) {}

    double Get(double dE, double dN)
    {
        const auto e = std::bit_cast<std::uint64_t>(dE);
        const auto n = std::bit_cast<std::uint64_t>(dN);
        const std::uint64_t hash = e * 0x9E3779B97F4A7C15ull ^ (n + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        Entry& entry = entries[static_cast<std::size_t>(hash >> (64 - SizeBits))];
        if (!entry.used || entry.e != e || entry.n != n)
            entry = {e, n, CrossLineDistanceOf(dE, dN, direction), true};
        return entry.distance;
    }

private:
    static constexpr int SizeBits = 12;
    static constexpr std::size_t Size = std::size_t{1} << SizeBits;
    struct Entry {
        std::uint64_t e = 0;
        std::uint64_t n = 0;
        double distance = -1.0;
        bool used = false;
    };
    double direction;
    std::vector<Entry> entries;
};

// The nodes in square cells of grid north, so that the nearest nodes are
// found by rings of cells around a node. Bounds nothing by the direction of
// the line, so it serves any direction and any coordinates.
class NodeCells {
public:
    explicit NodeCells(const NodeVec& nodes) : nodes(nodes)
    {
        Utils::CoordSeriesStats extent;
        for (const poly_node_struct& node : nodes)
            extent.Add(node.E, node.N);
        minE = extent.GetMinE();
        minN = extent.GetMinN();
        const double width = extent.GetMaxE() - minE;
        const double height = extent.GetMaxN() - minN;
        size = std::max(width, height) / std::max(1.0, std::sqrt(static_cast<double>(nodes.size())));
        if (!(size > 0.0) || !std::isfinite(size))
            size = 1.0;
        columns = static_cast<int>(width / size) + 1;
        rows = static_cast<int>(height / size) + 1;
        cells.resize(static_cast<std::size_t>(columns) * rows);
        lastNode.assign(cells.size(), -1);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const std::size_t cell = CellOf(nodes[i]);
            cells[cell].push_back(static_cast<int>(i));
            lastNode[cell] = static_cast<int>(i);
        }
    }

    // The later nodes lie in the cells of the box given (columns and rows).
    struct CellBox {
        int minColumn = 0;
        int maxColumn = -1;
        int minRow = 0;
        int maxRow = -1;
    };

    CellBox NodeBox(int i) const
    {
        const int column = ColumnOf(nodes[i].E);
        const int row = RowOf(nodes[i].N);
        return {column, column, row, row};
    }
    static void Widen(CellBox& box, const CellBox& other)
    {
        if (box.maxColumn < box.minColumn) {
            box = other;
            return;
        }
        box.minColumn = std::min(box.minColumn, other.minColumn);
        box.maxColumn = std::max(box.maxColumn, other.maxColumn);
        box.minRow = std::min(box.minRow, other.minRow);
        box.maxRow = std::max(box.maxRow, other.maxRow);
    }

    // The smallest positive cross-line distance from node c to a later node
    // beside the line; false when there is none. A node at distance d lies at
    // most 2 d away (it is at least 30 degrees off the line), so the rings stop
    // once they are more than twice the best distance out.
    bool FindNearest(int c, const CellBox& later, DistanceCache& distances, double& nearest) const
    {
        const poly_node_struct& node = nodes[c];
        const int column = ColumnOf(node.E);
        const int row = RowOf(node.N);
        bool found = false;
        // Beyond this ring no later node is left.
        const int maxRing = std::max({column - later.minColumn, later.maxColumn - column, row - later.minRow,
                                      later.maxRow - row, 0});
        for (int ring = 0; ring <= maxRing; ++ring) {
            if (found && 2.01 * nearest < (ring - 1) * size)
                break;
            // Only the ring's cells inside the box of the later nodes can hold one; the rows
            // between its first and last have cells only in its side columns.
            const bool sideColumns = (column - ring >= later.minColumn && column - ring < columns) ||
                                     (column + ring <= later.maxColumn && column + ring >= 0);
            for (int y = std::max(row - ring, later.minRow); y <= std::min(row + ring, later.maxRow); ++y) {
                if (y < 0 || y >= rows)
                    continue;
                const bool edgeRow = y == row - ring || y == row + ring;
                if (!edgeRow && !sideColumns) {
                    y = row + ring - 1;
                    continue;
                }
                const int step = edgeRow ? 1 : 2 * std::max(ring, 1);
                int x = column - ring;
                if (edgeRow && x < later.minColumn)
                    x = later.minColumn;
                for (; x <= column + ring && x <= later.maxColumn; x += step) {
                    if (x < 0 || x >= columns || x < later.minColumn)
                        continue;
                    const std::size_t cell = static_cast<std::size_t>(y) * columns + x;
                    if (lastNode[cell] <= c)
                        continue;
                    for (int i : cells[cell]) {
                        if (i <= c)
                            continue;
                        // Farther than twice the best: its distance across the line cannot be smaller.
                        const double dE = nodes[i].E - node.E;
                        const double dN = nodes[i].N - node.N;
                        if (found && dE * dE + dN * dN > 4.0001 * nearest * nearest)
                            continue;
                        const double distance = distances.Get(dE, dN);
                        if (distance > 0.0 && (!found || distance < nearest)) {
                            nearest = distance;
                            found = true;
                        }
                    }
                }
            }
        }
        return found;
    }

private:
    int ColumnOf(double E) const { return std::clamp(static_cast<int>((E - minE) / size), 0, columns - 1); }
    int RowOf(double N) const { return std::clamp(static_cast<int>((N - minN) / size), 0, rows - 1); }
    std::size_t CellOf(const poly_node_struct& node) const
    {
        return static_cast<std::size_t>(RowOf(node.N)) * columns + ColumnOf(node.E);
    }

    const NodeVec& nodes;
    double minE = 0.0;
    double minN = 0.0;
    double size = 1.0;
    int columns = 1;
    int rows = 1;
    std::vector<std::vector<int>> cells;
    std::vector<int> lastNode;  // the highest node index of each cell
};

std::vector<double> NearestByNodeCells(const NodeVec& nodes, double lineDirection, const std::function<bool()>& aborted)
{
    std::vector<double> distances(nodes.size(), -1.0);
    const NodeCells cells(nodes);
    DistanceCache cache(lineDirection);
    // From the last node back, so that the cells of the later nodes are known.
    NodeCells::CellBox later;
    for (int c = static_cast<int>(nodes.size()) - 2; c >= 0 && !aborted(); --c) {
        NodeCells::Widen(later, cells.NodeBox(c + 1));
        (void)cells.FindNearest(c, later, cache, distances[c]);
    }
    return distances;
}

// fn(k) for k from 0 to runs - 1, each on a thread of its own but the first,
// which is the caller's; a run whose thread cannot start is done here.
template <typename Function>
void RunOnThreads(int runs, const Function& fn)
{
    App::RunOnThreads(runs, fn, "the node spacing", "its part is done on the calling thread");
}

// The nodes in cells of the line's own frame: u across the line (growing to
// its right), v along it. A node at cross-line distance d beside the line
// lies within d across, on the right between sqrt(3) d astern and d / sqrt(3)
// ahead, on the left within sqrt(3) d astern or ahead; so the candidates
// within a distance lie in a few rows of cells, each row's cells one run of
// the cell-ordered nodes. Their distances across the line
// are first judged by the products with the line's sine and cosine, which
// differ from the trigonometric answer by far less than the margins kept
// here; only the nodes those products cannot tell apart from the nearest
// get the trigonometric answer.
class LineFrameCells {
public:
    // A direction whose rounding stays far below the margins.
    static bool Bounds(double lineDirection)
    {
        return std::isfinite(lineDirection) && std::fabs(lineDirection) <= MaxDirection;
    }

    // The extent of nodes in the line's frame.
    struct Box {
        double minU = Infinity;
        double maxU = -Infinity;
        double minV = Infinity;
        double maxV = -Infinity;
    };

    // runEnd: the runs of nodes the threads take (the last node after them all).
    LineFrameCells(const NodeVec& nodes, double lineDirection, const std::vector<int>& runEnd)
        : nodes(nodes), cosD(std::cos(lineDirection * RadiansPerDegree)), sinD(std::sin(lineDirection * RadiansPerDegree))
    {
        const std::size_t count = nodes.size();
        const int runs = static_cast<int>(runEnd.size()) - 1;
        // Each run's extent, and the sums that tell the way the nodes are listed.
        struct Survey {
            Box box;
            double largest = 0.0;
            double stepsAcross = 0.0;
            double stepsAlong = 0.0;
            bool bounded = true;
        };
        std::vector<Survey> surveys(static_cast<std::size_t>(runs));
        RunOnThreads(runs, [&](int k) {
            Survey& survey = surveys[static_cast<std::size_t>(k)];
            const int from = runEnd[static_cast<std::size_t>(k)];
            const int to = k + 1 == runs ? static_cast<int>(count) : runEnd[static_cast<std::size_t>(k) + 1];
            for (int i = from; i < to; ++i) {
                const double E = nodes[static_cast<std::size_t>(i)].E;
                const double N = nodes[static_cast<std::size_t>(i)].N;
                // Coordinates whose rounding stays far below the margins.
                if (!(std::fabs(E) <= MaxCoordinate && std::fabs(N) <= MaxCoordinate)) {
                    survey.bounded = false;
                    return;
                }
                Widen(survey.box, i);
                survey.largest = std::max(survey.largest, std::fabs(E) + std::fabs(N));
                if (i > 0) {
                    survey.stepsAcross += std::fabs(U(i) - U(i - 1));
                    survey.stepsAlong += std::fabs(V(i) - V(i - 1));
                }
            }
        });
        Box all;
        double largest = 0.0;
        double stepsAcross = 0.0;
        double stepsAlong = 0.0;
        runBoxes.resize(surveys.size());
        for (std::size_t k = 0; k < surveys.size(); ++k) {
            if (!surveys[k].bounded)
                return;
            runBoxes[k] = surveys[k].box;
            Widen(all, surveys[k].box);
            largest = std::max(largest, surveys[k].largest);
            stepsAcross += surveys[k].stepsAcross;
            stepsAlong += surveys[k].stepsAlong;
        }
        // Cells in the order the searches move through them: each column's cells
        // one after the other when the nodes are listed along the line.
        byColumns = stepsAlong >= stepsAcross;
        minU = all.minU;
        minV = all.minV;
        // The rounding of u and v, many times over.
        slack = 1e-9 + 64 * std::numeric_limits<double>::epsilon() * largest;
        const double width = all.maxU - all.minU;
        const double height = all.maxV - all.minV;
        size = std::max(width, height) / std::max(1.0, std::sqrt(static_cast<double>(count)));
        if (!(size > 0.0) || !std::isfinite(size))
            size = 1.0;
        perCell = 1.0 / size;
        columns = static_cast<int>(width * perCell) + 1;
        rows = static_cast<int>(height * perCell) + 1;
        // The nodes ordered by cell, each cell's in node order: counted into the
        // start of the next cell, summed, filed (moving each start to its cell's
        // end, the next one's start), moved back by one. Nodes listed in cell
        // order already (line by line along the lines) need no filing.
        std::vector<std::int32_t> cellOf(count);
        RunOnThreads(runs, [&](int k) {
            const int from = runEnd[static_cast<std::size_t>(k)];
            const int to = k + 1 == runs ? static_cast<int>(count) : runEnd[static_cast<std::size_t>(k) + 1];
            for (int i = from; i < to; ++i)
                cellOf[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(CellAt(ColumnOf(U(i)), RowOf(V(i))));
        });
        start.assign(static_cast<std::size_t>(columns) * rows + 1, 0);
        inCellOrder = true;
        for (std::size_t i = 0; i < count; ++i) {
            ++start[static_cast<std::size_t>(cellOf[i]) + 1];
            if (i > 0 && cellOf[i] < cellOf[i - 1])
                inCellOrder = false;
        }
        for (std::size_t k = 1; k < start.size(); ++k)
            start[k] += start[k - 1];
        if (!inCellOrder) {
            slots.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                slots[static_cast<std::size_t>(start[static_cast<std::size_t>(cellOf[i])]++)] = static_cast<int>(i);
            std::move_backward(start.begin(), start.end() - 1, start.end());
            start[0] = 0;
        }
        bounded = true;
    }

    // The extent of the nodes after run k.
    Box After(int k) const
    {
        Box box;
        for (std::size_t j = static_cast<std::size_t>(k) + 1; j < runBoxes.size(); ++j)
            Widen(box, runBoxes[j]);
        if (static_cast<std::size_t>(k) + 1 == runBoxes.size())
            Widen(box, static_cast<int>(nodes.size()) - 1);
        return box;
    }

    // False when a coordinate is beyond the bounds: the search must be by cells.
    bool Bounded() const { return bounded; }

    void Widen(Box& box, int i) const
    {
        const double u = U(i);
        const double v = V(i);
        box.minU = std::min(box.minU, u);
        box.maxU = std::max(box.maxU, u);
        box.minV = std::min(box.minV, v);
        box.maxV = std::max(box.maxV, v);
    }
    static void Widen(Box& box, const Box& other)
    {
        box.minU = std::min(box.minU, other.minU);
        box.maxU = std::max(box.maxU, other.maxU);
        box.minV = std::min(box.minV, other.minV);
        box.maxV = std::max(box.maxV, other.maxV);
    }

    double CellSize() const { return size; }

    struct Search {
        double nearest = -1.0;
        // The nearest of every later node: either it is within the reach
        // searched or the search covered them all.
        bool settled = false;
    };

    // The smallest positive cross-line distance from node c to a later node
    // beside the line, among those within reach across it.
    struct Candidate {
        double dE;
        double dN;
        double x;
    };

    // candidates: scratch, one per thread.
    Search Nearest(int c, double reach, const Box& later, DistanceCache& distances,
                   std::vector<Candidate>& candidates) const
    {
        double across = reach * (1.0 + 1e-7);
        const double uc = U(c);
        const double vc = V(c);
        double uLow = uc - across - slack;
        double uHigh = uc + across + slack;
        double vLow = vc - Astern * across - slack;
        double vHigh = vc + Astern * across + slack;
        const bool coversLater = uLow <= later.minU && uHigh >= later.maxU && vLow <= later.minV && vHigh >= later.maxV;
        uLow = std::max(uLow, later.minU);
        uHigh = std::min(uHigh, later.maxU);
        vLow = std::max(vLow, later.minV);
        vHigh = std::min(vHigh, later.maxV);
        if (!(uLow <= uHigh && vLow <= vHigh))
            return {};
        if (coversLater)
            across = Infinity;
        const poly_node_struct& node = nodes[c];
        ScanState state{node.E, node.N, c, across, Infinity, across * (1.0 + KeepMargin), candidates};
        candidates.clear();
        // The left side with the column of the node itself, then the right side,
        // where beside nodes lie less far ahead.
        const int firstColumn = ColumnOf(uLow);
        const int lastColumn = ColumnOf(uHigh);
        int lastLeft = firstColumn - 1;
        if (uLow <= uc + slack) {
            lastLeft = ColumnOf(std::min(uc + slack, uHigh));
            ScanCells(firstColumn, lastLeft, RowOf(vLow), RowOf(vHigh), state);
        }
        if (lastLeft < lastColumn)
            ScanCells(lastLeft + 1, lastColumn, RowOf(vLow), RowOf(std::min(vHigh, vc + Ahead * across + slack)),
                      state);
        const double keep = state.keep;
        Search search;
        for (const Candidate& candidate : candidates) {
            if (candidate.x > keep)
                continue;
            const double distance = distances.Get(candidate.dE, candidate.dN);
            if (distance > 0.0 && (search.nearest < 0.0 || distance < search.nearest))
                search.nearest = distance;
        }
        search.settled = coversLater || (search.nearest > 0.0 && search.nearest <= reach);
        return search;
    }

private:
    // What a search has found so far.
    struct ScanState {
        double E;
        double N;
        int c;
        double across;
        double bestSure;  // the least distance by the products of a node surely beside
        double keep;      // the largest distance by the products that may still be the nearest
        std::vector<Candidate>& candidates;
    };

    // The later nodes of the cells given, in runs of cells of a column or a row.
    void ScanCells(int firstColumn, int lastColumn, int firstRow, int lastRow, ScanState& state) const
    {
        if (byColumns) {
            for (int column = firstColumn; column <= lastColumn; ++column)
                ScanRun(start[CellAt(column, firstRow)], start[CellAt(column, lastRow) + 1], state);
        } else {
            for (int row = firstRow; row <= lastRow; ++row)
                ScanRun(start[CellAt(firstColumn, row)], start[CellAt(lastColumn, row) + 1], state);
        }
    }

    // Keeps the nodes of the run that may be the nearest beside the line.
    void ScanRun(int from, int end, ScanState& state) const
    {
        double bestSure = state.bestSure;
        double keep = state.keep;
        // One branch a node: the tests are combined, not taken one by one.
        for (int k = from; k < end; ++k) {
            const int i = inCellOrder ? k : slots[static_cast<std::size_t>(k)];
            const double dE = nodes[static_cast<std::size_t>(i)].E - state.E;
            const double dN = nodes[static_cast<std::size_t>(i)].N - state.N;
            const double signedX = dE * cosD - dN * sinD;
            const double x = std::fabs(signedX);
            const double a = dE * sinD + dN * cosD;
            const double h2 = dE * dE + dN * dN;
            // Beside: cos r within [-sqrt(3)/2, 1/2] on the right, within sqrt(3)/2
            // either way on the left; told by its square. Nodes on top of each other
            // are left to the trigonometry.
            const double limit = (a > 0.0) & (signedX > 0.0) ? 0.25 * h2 : 0.75 * h2;
            const double a2 = a * a;
            const bool tiny = !(h2 > TinySquare);
            const bool maybe = (i > state.c) & (x <= keep) & ((a2 <= limit * (1.0 + SideBand)) | tiny);
            if (!maybe)
                continue;
            const bool sure = !tiny & (a2 < limit * (1.0 - SideBand));
            if (sure && x < bestSure) {
                bestSure = x;
                keep = std::min(state.across, bestSure) * (1.0 + KeepMargin);
            }
            state.candidates.push_back({dE, dN, x});
        }
        state.bestSure = bestSure;
        state.keep = keep;
    }

    static constexpr double MaxDirection = 1e5;
    static constexpr double MaxCoordinate = 1e12;
    // Beyond sqrt(3) and 1 / sqrt(3).
    static constexpr double Astern = 1.7321;
    static constexpr double Ahead = 0.5774;
    // The products and the trigonometric answer differ by less than 1e-11 of
    // the distance (and 1e-12 in the cosine of the angle off the line).
    static constexpr double KeepMargin = 4e-9;
    static constexpr double SideBand = 1e-8;
    static constexpr double TinySquare = 1e-200;

    // A node's place across and along the line.
    double U(int i) const { return nodes[static_cast<std::size_t>(i)].E * cosD - nodes[static_cast<std::size_t>(i)].N * sinD; }
    double V(int i) const { return nodes[static_cast<std::size_t>(i)].E * sinD + nodes[static_cast<std::size_t>(i)].N * cosD; }

    std::size_t CellAt(int column, int row) const
    {
        return byColumns ? static_cast<std::size_t>(column) * rows + row
                         : static_cast<std::size_t>(row) * columns + column;
    }
    int ColumnOf(double U) const { return CellIndex((U - minU) * perCell, columns); }
    int RowOf(double V) const { return CellIndex((V - minV) * perCell, rows); }
    static int CellIndex(double q, int count)
    {
        if (!(q > 0.0))
            return 0;
        return q >= count - 1 ? count - 1 : static_cast<int>(q);
    }

    const NodeVec& nodes;
    double cosD;
    double sinD;
    double minU = Infinity;
    double minV = Infinity;
    double slack = 0.0;
    double size = 1.0;
    double perCell = 1.0;  // 1 / size
    int columns = 1;
    int rows = 1;
    bool byColumns = true;
    bool bounded = false;
    bool inCellOrder = false;  // then slots is empty: the nodes are in cell order
    std::vector<int> start;    // of each cell's nodes in slots
    std::vector<int> slots;    // the node indexes by cell
    std::vector<Box> runBoxes;  // of each run of nodes
};

}  // namespace

double CrossLineDistance(const poly_node_struct& c, const poly_node_struct& i, double lineDirection)
{
    return CrossLineDistanceOf(i.E - c.E, i.N - c.N, lineDirection);
}

std::vector<double> NearestCrossLineDistances(const NodeVec& nodes, double lineDirection,
                                              const std::function<bool()>& aborted, bool byCells)
{
    if (nodes.size() < 2)
        return std::vector<double>(nodes.size(), -1.0);
    if (byCells || !LineFrameCells::Bounds(lineDirection))
        return NearestByNodeCells(nodes, lineDirection, aborted);
    // Each node's search is its own: the nodes are shared out in runs among
    // threads, each run searched from its last node back.
    const int count = static_cast<int>(nodes.size()) - 1;
    const int runs = static_cast<int>(
        std::clamp<unsigned>(std::min(std::thread::hardware_concurrency(), MostThreads),
                             1U, static_cast<unsigned>(count / LeastNodesPerThread + 1)));
    std::vector<int> runEnd(static_cast<std::size_t>(runs) + 1);
    for (int k = 0; k <= runs; ++k)
        runEnd[static_cast<std::size_t>(k)] = static_cast<int>(static_cast<long long>(count) * k / runs);
    const LineFrameCells cells(nodes, lineDirection, runEnd);
    if (!cells.Bounded())
        return NearestByNodeCells(nodes, lineDirection, aborted);
    std::vector<double> distances(nodes.size(), -1.0);
    RunOnThreads(runs, [&](int k) {
        DistanceCache cache(lineDirection);
        std::vector<LineFrameCells::Candidate> candidates;
        LineFrameCells::Box later = cells.After(k);
        // Neighbouring nodes mostly have the same nearest distance: the last one
        // found is the first reach tried, widened until the search settles.
        double reach = cells.CellSize();
        const int first = runEnd[static_cast<std::size_t>(k)];
        const int last = runEnd[static_cast<std::size_t>(k) + 1] - 1;
        for (int c = last; c >= first; --c) {
            if ((last - c) % AbortTestInterval == 0 && aborted())
                break;
            cells.Widen(later, c + 1);
            double tried = reach;
            for (;;) {
                const LineFrameCells::Search search = cells.Nearest(c, tried, later, cache, candidates);
                if (search.settled) {
                    distances[static_cast<std::size_t>(c)] = search.nearest;
                    break;
                }
                // None within reach, or one beyond it: the nearest is no farther than that one.
                tried = search.nearest > 0.0 ? search.nearest : 4.0 * tried;
            }
            if (distances[static_cast<std::size_t>(c)] > 0.0)
                reach = distances[static_cast<std::size_t>(c)] * (1.0 + 1e-6);
        }
    });
    return distances;
}

}  // namespace Domain
