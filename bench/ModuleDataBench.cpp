// The OBN node boundary against its baseline in the same run: ComputeNodeBoundary
// walking round a 100 by 100 grid of nodes 50 m apart (396 boundary nodes, each
// step testing all 10,000 nodes), against a bare loop that measures the distance
// from each boundary node to every node once. The walk also takes a bearing for
// every node within reach; it should run within three times the baseline.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "domain/project/data/OBNPolygons.h"
#include "domain/project/model/PreplotRecords.h"

namespace {

constexpr int NodesPerSide = 100;
constexpr double NodeSpacing = 50.0;
constexpr double MaxDistance = 75.0;

const NodeVec& GridNodes()
{
    static const NodeVec nodes = [] {
        NodeVec grid;
        for (int row = 0; row < NodesPerSide; ++row) {
            for (int column = 0; column < NodesPerSide; ++column)
                grid.push_back(poly_node_struct::Make(500000.0 + column * NodeSpacing, 6000000.0 + row * NodeSpacing));
        }
        return grid;
    }();
    return nodes;
}

void BM_NodeBoundary(benchmark::State& state)
{
    const NodeVec& nodes = GridNodes();
    for (auto _ : state) {
        Domain::PreplotPolygon boundary;
        std::string message;
        if (!Domain::ComputeNodeBoundary(boundary, nodes, MaxDistance, message) || boundary.nodes.size() < 4) {
            state.SkipWithError("the walk did not close round the grid");
            break;
        }
        benchmark::DoNotOptimize(boundary.nodes.data());
    }
}

void BM_DistanceSweep(benchmark::State& state)
{
    const NodeVec& nodes = GridNodes();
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
BENCHMARK(BM_NodeBoundary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
