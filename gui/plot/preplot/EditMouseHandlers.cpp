/*
 * Draws a rubber band while a polygon node or a sail line is edited with the mouse, and hands the
 * release point to the plot editor. OnBegin picks at the cursor and keeps the band's starting
 * state, OnMove draws the previous band again to erase it and then the new one, and OnEnd applies
 * the edit through the shared ApplyAtCursor. Erasing relies on XOR drawing, so m_LastE and m_LastN
 * have to match the band on the image. Band and edit both take their position from CursorWorld and
 * so follow the same snapping.
 */
#include "gui/plot/preplot/EditMouseHandlers.h"

#include "domain/project/data/ModuleData.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/preplot/PlotImageFormObserver.h"

namespace Gui {

namespace {

// Refuses -1, which marks a missing fixed node, and refuses every index when the size is 0, which
// is how callers treat a null polygon.
bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace

// ---------------------------------------------------------------------------
// EditMouseHandler

void EditMouseHandler::CursorWorld(double& e, double& n) const
{
    e = 0.0;
    n = 0.0;
    if (!GetTransform())
        return;
    // Snapping to the grid wins when both kinds are on. Without a valid snap object GetSnapPoint
    // leaves the cursor position as it is.
    const coord_struct world = GetTransform()->ScreenToWorld(m_CurrentX, m_CurrentY);
    e = world.E;
    n = world.N;
    if (m_Data.SnapToGrid)
        m_Data.Editor.SnapToGrid(e, n);
    else if (m_Data.SnapToObject)
        m_Data.Editor.GetSnapPoint(e, n);
}

void EditMouseHandler::BeginBand(int colour)
{
    if (!GetSurface())
        return;
    // In XOR mode a line drawn a second time at the same place restores the pixels below it, so
    // the band can move without a redraw of the plot.
    GetSurface()->SetPenMode(PenModeXor);
    GetSurface()->SetPenColor(static_cast<PlotColour>(colour));
}

void EditMouseHandler::EndBand()
{
    // Back to plain drawing, or whatever uses this surface next would still be combined with the
    // image.
    if (GetSurface())
        GetSurface()->SetPenMode(PenModeCopy);
}

void EditMouseHandler::Line(double e1, double n1, double e2, double n2)
{
    MoveToWorld(e1, n1);
    LineToWorld(e2, n2);
}

void EditMouseHandler::ApplyAtCursor(void (Domain::PlotEditor::*apply)(double e, double n))
{
    // The observer redraws the plot: no painter of this step may still be open on it.
    ReleaseSurface();
    // Released where it was pressed, the mouse moved no node: the node would go to
    // where that pixel lies (a 2D node, snapped to whole shot points, would take its
    // waypoint there). The redraw takes the band off.
    if (m_Data.Editor.GetMode() == Domain::PlotEditMode::MoveNode && m_CurrentX == m_StartX &&
        m_CurrentY == m_StartY) {
        m_NeedsRedraw = true;
        return;
    }
    // Only MoveNode needs a real move; in the other modes a click without a drag is applied too.
    double e = 0.0;
    double n = 0.0;
    CursorWorld(e, n);
    // The counter tells whether the edit took effect, so the observer hears of real changes only.
    const unsigned before = m_Data.Editor.GetChangeCount();
    (m_Data.Editor.*apply)(e, n);
    // Set even if the edit changed nothing, because the band is still on the image.
    m_NeedsRedraw = true;
    if (m_Data.Editor.GetChangeCount() != before && m_Data.Observer)
        m_Data.Observer->PreplotEdited();
}

// ---------------------------------------------------------------------------
// NodeEditMouseHandler

void NodeEditMouseHandler::OnBegin()
{
    double e = 0.0;
    double n = 0.0;
    CursorWorld(e, n);
    Domain::PlotEditor& editor = Data().Editor;
    editor.PickPolygonNode(e, n);
    // Cleared before the pick is examined, so that OnMove draws no band left from an earlier drag
    // when nothing suitable was picked.
    m_FirstFixed = -1;
    m_SecondFixed = -1;
    const Domain::PreplotPolygon* polygon = editor.GetCurrentPolygon();
    const std::size_t count = polygon ? polygon->nodes.size() : 0;
    BeginBand(Data().Options.PolygonColour);
    if (editor.GetMode() == Domain::PlotEditMode::MoveNode && InRange(editor.selectedNode, count) &&
        InRange(editor.previousNode, count) && InRange(editor.nextNode, count)) {
        // Both neighbours stay put while the node follows the mouse, so the band is two lines from
        // them to the cursor.
        m_FirstFixed = editor.previousNode;
        m_SecondFixed = editor.nextNode;
        const poly_node_struct& node = polygon->nodes[editor.selectedNode];
        const poly_node_struct& first = polygon->nodes[m_FirstFixed];
        const poly_node_struct& second = polygon->nodes[m_SecondFixed];
        // The node's two edges are drawn over, which takes them off the image.
        Line(first.E, first.N, node.E, node.N);
        Line(node.E, node.N, second.E, second.N);
        DrawTo(e, n);
    } else if (editor.GetMode() == Domain::PlotEditMode::AddNode && InRange(editor.selectedNode, count) &&
               InRange(editor.edgeEnd, count)) {
        m_FirstFixed = editor.selectedNode;
        m_SecondFixed = editor.edgeEnd;
        DrawTo(e, n);
    }
    EndBand();
    m_LastE = e;
    m_LastN = n;
}

// Checks nothing itself: callers must have made sure that there is a current polygon and that both
// fixed indexes lie inside it.
void NodeEditMouseHandler::DrawTo(double e, double n)
{
    const Domain::PreplotPolygon* polygon = Data().Editor.GetCurrentPolygon();
    const poly_node_struct& first = polygon->nodes[m_FirstFixed];
    const poly_node_struct& second = polygon->nodes[m_SecondFixed];
    Line(first.E, first.N, e, n);
    Line(e, n, second.E, second.N);
}

void NodeEditMouseHandler::OnMove()
{
    double e = 0.0;
    double n = 0.0;
    CursorWorld(e, n);
    // Fetched and counted anew on each move instead of keeping a pointer from OnBegin, so the
    // indexes are checked against the polygon as it is now.
    const Domain::PreplotPolygon* polygon = Data().Editor.GetCurrentPolygon();
    const std::size_t count = polygon ? polygon->nodes.size() : 0;
    if (InRange(m_FirstFixed, count) && InRange(m_SecondFixed, count)) {
        BeginBand(Data().Options.PolygonColour);
        // The old band goes first, at the very coordinates it was drawn with; any other position
        // would leave its lines behind.
        DrawTo(m_LastE, m_LastN);
        DrawTo(e, n);
        EndBand();
    }
    m_LastE = e;
    m_LastN = n;
}

void NodeEditMouseHandler::OnEnd() { ApplyAtCursor(&Domain::PlotEditor::ApplyPolygonEdit); }

// ---------------------------------------------------------------------------
// LineEditMouseHandler

bool LineEditMouseHandler::FixedPoints(double fixed[2][2], int& count) const
{
    // Fills in the points the band runs to from the cursor. A true result comes with a count of 1
    // or 2, a false one with 0, and entries of fixed beyond count stay unset.
    count = 0;
    const Domain::PlotEditor& editor = Data().Editor;
    if (editor.GetMode() == Domain::PlotEditMode::AddLine) {
        fixed[0][0] = m_StartE;
        fixed[0][1] = m_StartN;
        count = 1;
        return true;
    }
    const std::vector<Domain::PreplotLine>& lines = Data().Model->lines[Domain::LineType::SailLines];
    if (!InRange(editor.pickedLine, lines.size()))
        return false;
    const std::vector<Domain::PreplotLineSegment>& segments = lines[editor.pickedLine].segments;
    const int s = editor.pickedSegment;
    if (!InRange(s, segments.size()))
        return false;
    const Domain::PreplotLineSegment& segment = segments[s];
    if (editor.GetMode() == Domain::PlotEditMode::AddNode) {
        // A new node splits the picked segment, so the band joins both of its ends to the cursor.
        fixed[0][0] = segment.E1;
        fixed[0][1] = segment.N1;
        fixed[1][0] = segment.E2;
        fixed[1][1] = segment.N2;
        count = 2;
        return true;
    }
    if (editor.GetMode() != Domain::PlotEditMode::MoveNode)
        return false;
    // The other end of the picked segment, then the far end of the neighbouring
    // segment that shares the moved node, when there is one.
    fixed[0][0] = editor.pickedStartNode ? segment.E2 : segment.E1;
    fixed[0][1] = editor.pickedStartNode ? segment.N2 : segment.N1;
    count = 1;
    // Moving the start node of segment 1 holds the end of segment 1 and the start of segment 0.
    // The start of segment 0 has no neighbour, which leaves one fixed point and a single line.
    if (editor.pickedStartNode && s > 0) {
        fixed[1][0] = segments[s - 1].E1;
        fixed[1][1] = segments[s - 1].N1;
        count = 2;
    } else if (!editor.pickedStartNode && s + 1 < static_cast<int>(segments.size())) {
        fixed[1][0] = segments[s + 1].E2;
        fixed[1][1] = segments[s + 1].N2;
        count = 2;
    }
    return true;
}

void LineEditMouseHandler::OnBegin()
{
    double e = 0.0;
    double n = 0.0;
    CursorWorld(e, n);
    Domain::PlotEditor& editor = Data().Editor;
    editor.PickLineNode(e, n);
    // Has to come before FixedPoints, which returns this start as the fixed point in AddLine mode.
    m_StartE = e;
    m_StartN = n;
    double fixed[2][2];
    int count = 0;
    // Remembered for OnMove, which draws nothing unless a band was begun here.
    m_Banding = FixedPoints(fixed, count);
    if (!m_Banding)
        return;
    // A new line has its start at the cursor, so there is no band to show until the mouse moves.
    if (editor.GetMode() != Domain::PlotEditMode::AddLine) {
        BeginBand(Data().Options.SailLinesColour);
        // The split segment is drawn over, which takes it off the image.
        if (editor.GetMode() == Domain::PlotEditMode::AddNode)
            Line(fixed[0][0], fixed[0][1], fixed[1][0], fixed[1][1]);
        for (int i = 0; i < count; ++i)
            Line(fixed[i][0], fixed[i][1], e, n);
        EndBand();
    }
    m_LastE = e;
    m_LastN = n;
}

void LineEditMouseHandler::OnMove()
{
    if (!m_Banding)
        return;
    double e = 0.0;
    double n = 0.0;
    CursorWorld(e, n);
    double fixed[2][2];
    int count = 0;
    // Asked again from the editor's current pick; on failure it leaves before the pen is switched
    // to XOR.
    if (!FixedPoints(fixed, count))
        return;
    BeginBand(Data().Options.SailLinesColour);
    // All old lines are taken off before the new ones go on, with the same fixed points for both
    // passes.
    for (int i = 0; i < count; ++i)
        Line(fixed[i][0], fixed[i][1], m_LastE, m_LastN);
    for (int i = 0; i < count; ++i)
        Line(fixed[i][0], fixed[i][1], e, n);
    EndBand();
    m_LastE = e;
    m_LastN = n;
}

void LineEditMouseHandler::OnEnd() { ApplyAtCursor(&Domain::PlotEditor::ApplyLineEdit); }

}  // namespace Gui
