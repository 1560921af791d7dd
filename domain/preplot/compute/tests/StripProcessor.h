#pragma once
// A stand-in processor for the tests of the run: it lays out north-south sail
// lines across the survey polygon's extent, two CMP lines beside each, and a
// full-fold polygon inset from the extent. Registered for the 3D survey type
// by the fixture; it is no survey computation.

#include "app/AppTypes.h"
#include "domain/preplot/compute/PreplotData.h"
#include "domain/preplot/compute/PreplotProcessor.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace RunFixture {

class StripProcessor : public Domain::PreplotProcessor {
public:
    static constexpr int SailLineCount = 4;

    // Called after the lines are laid out, before the abort test; a test may block here.
    static inline std::function<void(StripProcessor&)> duringRun;
    // Lines laid out without a shot point (a radius or an interval that leaves none).
    static inline bool withoutShotPoints = false;

    bool Run() override
    {
        const NodeVec& nodes = data->surveyPolygon.nodes;
        if (nodes.empty()) {
            AddError("No survey polygon");
            return false;
        }
        double minE = nodes[0].E, maxE = nodes[0].E, minN = nodes[0].N, maxN = nodes[0].N;
        for (const poly_node_struct& node : nodes) {
            minE = std::min(minE, node.E);
            maxE = std::max(maxE, node.E);
            minN = std::min(minN, node.N);
            maxN = std::max(maxN, node.N);
        }
        Log("Computing strips");
        const double width = (maxE - minE) / SailLineCount;
        for (int i = 0; i < SailLineCount; ++i) {
            const double E = minE + (i + 0.5) * width;
            data->lines[Domain::SailLines].push_back(Line(1000 + i, E, minN, maxN));
            data->lines[Domain::CMPLines].push_back(Line(2000 + 2 * i, E - width / 4, minN, maxN));
            data->lines[Domain::CMPLines].push_back(Line(2001 + 2 * i, E + width / 4, minN, maxN));
            LogProgress("Sail line", i + 1);
        }
        const double inset = width / 2;
        data->fullFoldPolygon.nodes = {poly_node_struct::Make(minE + inset, minN), poly_node_struct::Make(maxE - inset, minN),
                                       poly_node_struct::Make(maxE - inset, maxN), poly_node_struct::Make(minE + inset, maxN)};
        if (duringRun)
            duringRun(*this);
        if (IsAborted())
            return false;
        ComputeLineGeographics();
        return true;
    }

private:
    static Domain::PreplotLine Line(int number, double E, double N1, double N2)
    {
        Domain::PreplotLine line;
        line.num = number;
        line.name = std::to_string(number);
        Domain::PreplotLineSegment segment;
        segment.E1 = E;
        segment.N1 = N1;
        segment.E2 = E;
        segment.N2 = N2;
        segment.fsp = 1;
        segment.num_sp = withoutShotPoints ? 0 : static_cast<int>((N2 - N1) / 25.0) + 1;
        segment.lsp = segment.num_sp;
        segment.grid_len = N2 - N1;
        line.segments.push_back(segment);
        return line;
    }
};

inline void RegisterStripProcessor()
{
    Domain::RegisterPreplotProcessor(Domain::SurveyType::ThreeD, [] { return std::make_unique<StripProcessor>(); });
}

inline void UnregisterStripProcessor()
{
    Domain::RegisterPreplotProcessor(Domain::SurveyType::ThreeD, nullptr);
    StripProcessor::duringRun = nullptr;
    StripProcessor::withoutShotPoints = false;
}

}  // namespace RunFixture
