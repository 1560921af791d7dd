#pragma once
// The mouse handlers of the node and line edit tools. While the button is held they
// draw a rubber band with an exclusive-or pen straight onto the plot image (drawing it
// again removes it); at the release they hand the final point to the plot editor, ask
// the frame for a redraw and tell the plot data's observer when the model changed.
// Every point is snapped first: to the bin grid while snapping to the grid, else onto
// the snap object while snapping to objects.

#include "gui/plot/PlotImageMouseHandler.h"

namespace Domain {
class PlotEditor;
}

namespace Gui {

struct PlotData;

// The common part: the snapped world point of the cursor and the band pen.
class EditMouseHandler : public PlotImageMouseHandler {
public:
    // The plot data is not owned and must outlive the handler.
    explicit EditMouseHandler(PlotData& data) : m_Data(data) {}

protected:
    PlotData& Data() const { return m_Data; }
    // The current cursor position in world coordinates, snapped.
    void CursorWorld(double& e, double& n) const;
    // The exclusive-or pen in the colour; EndBand puts the copy mode back.
    void BeginBand(int colour);
    void EndBand();
    void Line(double e1, double n1, double e2, double n2);
    // The release: the editor's apply operation at the cursor, a redraw, and the
    // observer told when the model changed. A node move released at the press
    // pixel moves nothing.
    void ApplyAtCursor(void (Domain::PlotEditor::*apply)(double e, double n));

    // The band's moving end.
    double m_LastE = 0.0;
    double m_LastN = 0.0;

private:
    PlotData& m_Data;
};

// Move node and add node on the survey and exclusion polygons.
class NodeEditMouseHandler : public EditMouseHandler {
public:
    using EditMouseHandler::EditMouseHandler;

protected:
    void OnBegin() override;
    void OnMove() override;
    void OnEnd() override;

private:
    void DrawTo(double e, double n);

    int m_FirstFixed = -1;
    int m_SecondFixed = -1;
};

// Move node, add node and add line on the sail lines of surveys without a bin grid.
class LineEditMouseHandler : public EditMouseHandler {
public:
    using EditMouseHandler::EditMouseHandler;

protected:
    void OnBegin() override;
    void OnMove() override;
    void OnEnd() override;

private:
    // The fixed ends of the band, one or two; false when nothing is picked.
    bool FixedPoints(double fixed[2][2], int& count) const;

    bool m_Banding = false;
    double m_StartE = 0.0;
    double m_StartN = 0.0;
};

}  // namespace Gui
