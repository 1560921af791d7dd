#include "gui/plot/preplot/KorvatelPlotter.h"

#include "domain/project/data/ModuleData.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/preplot/PlotLayerNames.h"

namespace Gui {

namespace {

constexpr int OBNNodeRadius = 3;

// The polygon as read, before it was adjusted, when it was kept; else its nodes.
const NodeVec& Unadjusted(const Domain::PreplotPolygon& polygon)
{
    return polygon.file_nodes.empty() ? polygon.nodes : polygon.file_nodes;
}

}  // namespace

void PolygonPlotter::Draw()
{
    namespace Name = PlotLayerName;
    const ::PlotOptions& options = Data->Options;
    const auto polygonColour = static_cast<PlotColour>(options.PolygonColour);
    const auto adjustedColour = static_cast<PlotColour>(options.AdjustedPolygonColour);
    const auto fullFoldColour = static_cast<PlotColour>(options.FullFoldPolygonColour);
    const bool obn = Model->project.IsOBN();
    // The colour is set before each polygon, even one that then draws nothing, so the
    // OBN nodes take the colour of the last visible row before them.
    auto drawRow = [this](const char* name, PlotColour colour, const Domain::PreplotPolygon& polygon,
                          bool adjusted) {
        if (!IsLayerVisible(name))
            return;
        SetPenAndFontColour(colour);
        DrawClosedOutline(adjusted ? polygon.nodes : Unadjusted(polygon));
    };

    drawRow(Name::SurveyPolygon, polygonColour, obn ? Model->obnPolygon : Model->surveyPolygon, false);
    drawRow(Name::SurveyPolygonAdjusted, adjustedColour, Model->surveyPolygon, true);
    for (const Domain::PreplotPolygon& polygon : Model->exclusionPolygons)
        drawRow(Name::ExclusionPolygon, polygonColour, polygon, false);
    for (const Domain::PreplotPolygon& polygon : Model->exclusionPolygons)
        drawRow(Name::ExclusionPolygonAdjusted, adjustedColour, polygon, true);
    drawRow(Name::FFPolygon, fullFoldColour, Model->fullFoldPolygon, false);
    for (const Domain::PreplotPolygon& polygon : Model->fullFoldExclusionPolygons)
        drawRow(Name::FFExclusionPolygon, fullFoldColour, polygon, false);
    if (!obn)
        return;
    drawRow(Name::ReceiverPolygon, polygonColour, Model->obnPolygon, false);
    drawRow(Name::SourcePolygon, polygonColour, Model->surveyPolygon, false);
    if (IsLayerVisible(Name::OBNNodes))
        for (const poly_node_struct& node : Model->obnNodes)
            DrawCircle(node.E, node.N, OBNNodeRadius);
}

}  // namespace Gui
