/*
 * Holds the drawing helpers that the preplot layers share, and the diagnostic layer, which takes
 * its nodes from its own name and closes them with the same outline helper.
 */
#include "gui/plot/preplot/KorvatelPlotter.h"

#include "app/StringUtils.h"

namespace Gui {

namespace {

constexpr const char* DebugNodesKey = "DEBUG_NODES";
constexpr PlotColour DebugColour = 0x0000FF;  // red

}  // namespace

void KorvatelPlotter::PreDraw()
{
    GetCanvas()->SetBrushStyle(BrushStyleClear);
}

void KorvatelPlotter::DrawClosedOutline(const NodeVec& nodes)
{
    if (nodes.empty())
        return;
    MoveTo(nodes.front().E, nodes.front().N);
    // For nodes 0, 1, 2 the pen goes 0, 2, 1, 0, which closes the outline without an extra step.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        LineTo(node->E, node->N);
}

void KorvatelPlotter::SetPenAndFontColour(PlotColour colour)
{
    GetCanvas()->SetPenColor(colour);
    GetCanvas()->SetFontColor(colour);
}

void DebugPlotter::Draw()
{
    GetCanvas()->SetPenColor(DebugColour);
    const std::string& name = GetName();
    const std::size_t comma = name.find(',');
    if (comma == std::string::npos || name.compare(0, comma, DebugNodesKey) != 0)
        return;
    const std::vector<double> values = Utils::ParseDoubleList(std::string_view(name).substr(comma + 1), ',');
    NodeVec nodes;
    // Values are taken in pairs, E then N; an odd one left at the end is dropped.
    for (std::size_t k = 0; k + 1 < values.size(); k += 2)
        nodes.push_back(poly_node_struct::Make(values[k], values[k + 1]));
    DrawClosedOutline(nodes);
}

}  // namespace Gui
