#include "domain/preplot/compute/PathClearance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Domain {

namespace {

// The node before node i of count, round the ring.
std::size_t PreviousOf(std::size_t i, std::size_t count) { return i == 0 ? count - 1 : i - 1; }

// In the frame of the move from p, a ahead and b to the side: only the part of
// the edge from q0 to q1 within margin to the side can come within margin of
// the path, and not before its least a less margin. Lowers run to that; false
// when the edge is that near already or its numbers cannot be trusted.
bool LowerRun(const poly_node_struct& p, double uE, double uN, const poly_node_struct& q0,
              const poly_node_struct& q1, double margin, double& run)
{
    const double a0 = (q0.E - p.E) * uE + (q0.N - p.N) * uN;
    const double b0 = (q0.E - p.E) * uN - (q0.N - p.N) * uE;
    const double a1 = (q1.E - p.E) * uE + (q1.N - p.N) * uN;
    const double b1 = (q1.E - p.E) * uN - (q1.N - p.N) * uE;
    if (!std::isfinite(a0) || !std::isfinite(b0) || !std::isfinite(a1) || !std::isfinite(b1))
        return false;
    if ((b0 > margin && b1 > margin) || (b0 < -margin && b1 < -margin))
        return true;
    double low = 0.0;
    double high = 1.0;
    if (b1 != b0) {
        const double s1 = (-margin - b0) / (b1 - b0);
        const double s2 = (margin - b0) / (b1 - b0);
        low = std::max(0.0, std::min(s1, s2));
        high = std::min(1.0, std::max(s1, s2));
    }
    const double aLow = a0 + low * (a1 - a0);
    const double aHigh = a0 + high * (a1 - a0);
    if (std::max(aLow, aHigh) + margin < 0.0)
        return true;
    const double reach = std::min(aLow, aHigh) - margin;
    if (!(reach > 0.0))
        return false;
    run = std::min(run, reach);
    return true;
}

}  // namespace

PathClearance::PathClearance(const NodeVec& polygon, double uE, double uN)
    : nodes(polygon), snapshot(polygon), uE(uE), uN(uN)
{
    const std::size_t count = nodes.size();
    if (count < LeastBandedNodes)
        return;
    originE = nodes.front().E;
    originN = nodes.front().N;
    std::vector<double> sides(count);
    double least = std::numeric_limits<double>::infinity();
    double most = -least;
    for (std::size_t i = 0; i < count; ++i) {
        sides[i] = Side(nodes[i]);
        if (!std::isfinite(sides[i]))
            return;
        least = std::min(least, sides[i]);
        most = std::max(most, sides[i]);
    }
    bands = static_cast<int>(std::min<std::size_t>(count, 4096));
    firstSide = least - BandPad;
    bandWidth = (most - least + 2 * BandPad) / bands;
    if (!(bandWidth > 0.0) || !std::isfinite(bandWidth))
        return;
    const auto bandOf = [this](double side) {
        const double q = (side - firstSide) / bandWidth;
        return q > 0.0 ? std::min(static_cast<int>(q), bands - 1) : 0;
    };
    // Each node's bands less and plus the pad: an edge reaches from the lower of its ends'
    // first to the higher of their second.
    std::vector<int> lowBand(count), highBand(count);
    for (std::size_t i = 0; i < count; ++i) {
        lowBand[i] = bandOf(sides[i] - BandPad);
        highBand[i] = bandOf(sides[i] + BandPad);
    }
    // Two passes: the count of each band's edges, then the edges.
    bandStart.assign(static_cast<std::size_t>(bands) + 1, 0);
    std::size_t entries = 0;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::int32_t> next;
        if (pass == 1) {
            for (std::size_t k = 1; k < bandStart.size(); ++k)
                bandStart[k] += bandStart[k - 1];
            // Edges reaching across most bands make the filing no better than trying them all.
            if (entries > 32 * count)
                return;
            bandEdges.resize(entries);
            next.assign(bandStart.begin(), bandStart.end() - 1);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t previous = PreviousOf(i, count);
            const int from = std::min(lowBand[previous], lowBand[i]);
            const int to = std::max(highBand[previous], highBand[i]);
            for (int band = from; band <= to; ++band) {
                if (pass == 0) {
                    ++bandStart[static_cast<std::size_t>(band) + 1];
                    ++entries;
                } else {
                    bandEdges[static_cast<std::size_t>(next[band]++)] = static_cast<std::int32_t>(i);
                }
            }
        }
    }
    banded = true;
}

bool PathClearance::Serves(const NodeVec& polygon, double uE, double uN) const
{
    // A list given new nodes is told as the edge indexes tell it.
    return uE == this->uE && uN == this->uN && &polygon == &nodes && snapshot.Matches(polygon);
}

double PathClearance::Side(const poly_node_struct& p) const { return (p.E - originE) * uN - (p.N - originN) * uE; }

double PathClearance::Run(const poly_node_struct& p, double margin) const
{
    const std::size_t count = nodes.size();
    if (count < 3)
        return 0.0;
    double run = std::numeric_limits<double>::infinity();
    const double side = Side(p);
    if (banded && margin < BandPad / 2 && std::isfinite(side)) {
        // The edges of the band of p: each reaches it within BandPad.
        const double q = (side - firstSide) / bandWidth;
        if (q < 0.0 || q >= bands)
            return run;
        const int band = std::min(static_cast<int>(q), bands - 1);
        for (std::int32_t k = bandStart[band]; k < bandStart[band + 1]; ++k) {
            const std::size_t i = static_cast<std::size_t>(bandEdges[static_cast<std::size_t>(k)]);
            if (!LowerRun(p, uE, uN, nodes[PreviousOf(i, count)], nodes[i], margin, run))
                return 0.0;
        }
        return run;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!LowerRun(p, uE, uN, nodes[PreviousOf(i, count)], nodes[i], margin, run))
            return 0.0;
    }
    return run;
}

}  // namespace Domain
