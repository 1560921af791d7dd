// The OBN node boundary against its baselines in the same run: ComputeNodeBoundary
// walking round square grids of nodes 50 m apart, 100 by 100 (396 boundary nodes)
// and 894 by 894 (800,000 nodes, a 2,000 km² survey; 3,572 boundary nodes),
// - against one pass over the nodes measuring the distance from one node to every
//   node, the least any boundary must read: within ten times of it;
// - at 100 by 100, against a bare loop that measures the distance from each boundary
//   node to every node once, what a walk that scans every node at each step cannot
//   avoid: at a third of its rate or better.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>

#include "domain/project/data/OBNPolygons.h"
#include "domain/project/model/PreplotRecords.h"

namespace {

constexpr double NodeSpacing = 50.0;
constexpr double MaxDistance = 75.0;

const NodeVec& GridNodes(int nodesPerSide)
{
    static std::map<int, NodeVec> grids;
    NodeVec& grid = grids[nodesPerSide];
    if (grid.empty()) {
        for (int row = 0; row < nodesPerSide; ++row) {
            for (int column = 0; column < nodesPerSide; ++column)
                grid.push_back(poly_node_struct::Make(500000.0 + column * NodeSpacing, 6000000.0 + row * NodeSpacing));
        }
    }
    return grid;
}

void BM_NodeBoundary(benchmark::State& state)
{
    const NodeVec& nodes = GridNodes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Domain::PreplotPolygon boundary;
        std::string message;
        if (!Domain::ComputeNodeBoundary(boundary, nodes, MaxDistance, message) || boundary.nodes.size() < 4) {
            state.SkipWithError("the walk did not close round the grid");
            break;
        }
        benchmark::DoNotOptimize(boundary.nodes.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(nodes.size()));
}

void BM_ReadNodesOnce(benchmark::State& state)
{
    const NodeVec& nodes = GridNodes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int within = 0;
        const poly_node_struct& from = nodes.front();
        for (const poly_node_struct& node : nodes)
            within += std::hypot(node.E - from.E, node.N - from.N) <= MaxDistance ? 1 : 0;
        benchmark::DoNotOptimize(within);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(nodes.size()));
}

void BM_DistanceSweep(benchmark::State& state)
{
    constexpr int NodesPerSide = 100;
    const NodeVec& nodes = GridNodes(NodesPerSide);
    // The walk visits 4 * (NodesPerSide - 1) boundary nodes before it closes.
    const int boundaryNodes = 4 * (NodesPerSide - 1);
    for (auto _ : state) {
        int within = 0;
        for (int step = 0; step < boundaryNodes; ++step) {
            const poly_node_struct& from = nodes[step % nodes.size()];
            for (const poly_node_struct& node : nodes)
                within += std::hypot(node.E - from.E, node.N - from.N) <= MaxDistance ? 1 : 0;
        }
        benchmark::DoNotOptimize(within);
    }
}

BENCHMARK(BM_DistanceSweep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNodesOnce)->Arg(100)->Arg(894)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeBoundary)->Arg(100)->Arg(894)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
