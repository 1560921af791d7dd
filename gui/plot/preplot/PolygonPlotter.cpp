#include "gui/plot/preplot/KorvatelPlotter.h"

#include "domain/project/data/ModuleData.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/preplot/PlotLayerNames.h"

namespace Gui {

namespace {

constexpr int OBNNodeRadius = 3;
// Outlines that must stand out over lines or other outlines.
constexpr int WidePenWidth = 2;

enum class Outline { Plain, Wide, Dashed };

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
    // OBN nodes take the colour of the last visible row before them. The pen's width
    // and style go back to 1 and solid after each.
    auto drawRow = [this](const char* name, PlotColour colour, const Domain::PreplotPolygon& polygon, bool adjusted,
                          Outline outline) {
        if (!IsLayerVisible(name))
            return;
        SetPenAndFontColour(colour);
        if (outline == Outline::Wide)
            GetCanvas()->SetPenWidth(WidePenWidth);
        else if (outline == Outline::Dashed)
            GetCanvas()->SetPenStyle(PenStyleDash);
        DrawClosedOutline(adjusted ? polygon.nodes : Unadjusted(polygon));
        if (outline == Outline::Wide)
            GetCanvas()->SetPenWidth(1);
        else if (outline == Outline::Dashed)
            GetCanvas()->SetPenStyle(PenStyleSolid);
    };

    // The adjusted outlines (what the run uses) wide, under the outlines as read, and
    // the full-fold outlines dashed over both: the full-fold polygon follows the survey
    // polygon closely and, drawn solid, hid the ticked survey outlines.
    drawRow(Name::SurveyPolygonAdjusted, adjustedColour, Model->surveyPolygon, true, Outline::Wide);
    for (const Domain::PreplotPolygon& polygon : Model->exclusionPolygons)
        drawRow(Name::ExclusionPolygonAdjusted, adjustedColour, polygon, true, Outline::Wide);
    drawRow(Name::SurveyPolygon, polygonColour, obn ? Model->obnPolygon : Model->surveyPolygon, false, Outline::Plain);
    for (const Domain::PreplotPolygon& polygon : Model->exclusionPolygons)
        drawRow(Name::ExclusionPolygon, polygonColour, polygon, false, Outline::Plain);
    drawRow(Name::FFPolygon, fullFoldColour, Model->fullFoldPolygon, false, Outline::Dashed);
    for (const Domain::PreplotPolygon& polygon : Model->fullFoldExclusionPolygons)
        drawRow(Name::FFExclusionPolygon, fullFoldColour, polygon, false, Outline::Dashed);
    if (!obn)
        return;
    // Both in the polygon colour: the receiver outline dashed, the source outline wide
    // enough to stand out over the sail lines that fill it.
    drawRow(Name::ReceiverPolygon, polygonColour, Model->obnPolygon, false, Outline::Dashed);
    // The source polygon as it is being edited: its nodes, not those it was computed or read with.
    drawRow(Name::SourcePolygon, polygonColour, Model->surveyPolygon, true, Outline::Wide);
    if (IsLayerVisible(Name::OBNNodes))
        for (const poly_node_struct& node : Model->obnNodes)
            DrawCircle(node.E, node.N, OBNNodeRadius);
}

}  // namespace Gui
