/*
 * Draws the marks for defining directions and editing in three independent blocks, each switched
 * on by its own layer name. Draw sets one contrasting colour for them all and leaves the numbered
 * nodes to NumberNodes, while the ends of 2D sail line segments get plain circles. Nothing is kept
 * between redraws, so the marks follow the model and the plot data as they stand.
 */
#include "gui/plot/preplot/KorvatelPlotter.h"

#include "domain/project/data/ModuleData.h"
#include "gui/plot/GraphicsPlotterBase.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/preplot/PlotLayerNames.h"

namespace Gui {

namespace {

constexpr int MarkRadius = 5;
constexpr int PathWidth = 3;

}  // namespace

void InteractivePlotter::Draw()
{
    namespace Name = PlotLayerName;
    // The marks show on the plot background, whatever its colour.
    SetPenAndFontColour(ContrastingColour(GetBrushColour()));

    if (IsLayerVisible(Name::DefiningSegmentDirectionNodes)) {
        const NodeVec& nodes = Data->SegmentDirections.GetPolygon().nodes;
        NumberNodes(nodes);
        PlotterCanvas* canvas = GetCanvas();
        canvas->SavePen();
        canvas->SetPenWidth(PathWidth);
        const std::vector<int> run = Data->SegmentDirections.GetRun();
        bool first = true;
        // An index outside the node list is skipped without breaking the path: with 4 nodes and a
        // run of 0, 9, 2 the line goes from node 0 straight to node 2. The flag falls only at a
        // valid index, so the path starts with a move even when leading indices are skipped.
        for (const int index : run) {
            if (index < 0 || index >= static_cast<int>(nodes.size()))
                continue;
            const poly_node_struct& node = nodes[static_cast<std::size_t>(index)];
            if (first)
                MoveTo(node.E, node.N);
            else
                LineTo(node.E, node.N);
            first = false;
            DrawCircle(node.E, node.N, MarkRadius);
        }
        canvas->RestorePen();
    }

    if (IsLayerVisible(Name::DefiningLineDirection))
        NumberNodes(Model->surveyPolygon.nodes);

    if (IsLayerVisible(Name::Editing)) {
        const Domain::KorvatelProject& project = Model->project;
        if (project.IsOBN()) {
            NumberNodes(Model->surveyPolygon.nodes);
        } else if (project.Is2DGeometry()) {
            for (const Domain::PreplotLine& line : Model->lines[Domain::SailLines]) {
                if (line.segments.empty())
                    continue;
                // The first start plus every segment end: 3 segments give 4 marks.
                DrawCircle(line.segments.front().E1, line.segments.front().N1, MarkRadius);
                for (const Domain::PreplotLineSegment& segment : line.segments)
                    DrawCircle(segment.E2, segment.N2, MarkRadius);
            }
        } else {
            NumberNodes(Model->surveyPolygon.nodes);
            for (const Domain::PreplotPolygon& polygon : Model->exclusionPolygons)
                NumberNodes(polygon.nodes);
        }
    }
}

void InteractivePlotter::NumberNodes(const NodeVec& nodes)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        TextOut(nodes[i].E, nodes[i].N, "   " + std::to_string(i + 1), false);
        DrawCircle(nodes[i].E, nodes[i].N, MarkRadius);
    }
}

}  // namespace Gui
