#pragma once
// The preplot's own plot layers: the bin grid, the sail and CMP lines, the
// polygons, the editing marks and a diagnostic outline. Each reads the project
// model and the plot data at every redraw and never changes them; which parts
// show is decided per redraw by the sub-layer names of PlotLayerNames.h (a name
// never switched on counts as off). Circles and polygons are outlines. A layer
// belongs to the thread that draws it.

#include <string>

#include "app/GeometryUtils.h"
#include "gui/plot/Plotter.h"

namespace Domain {
class ModuleData;
struct PreplotLine;
}

namespace Gui {

struct PlotData;

class KorvatelPlotter : public Plotter {
public:
    // Both must outlive the layer.
    KorvatelPlotter(Domain::ModuleData* model, PlotData* data) : Model(model), Data(data) {}

    // Brush clear, so that every circle and polygon is an outline.
    void PreDraw() override;
    void PostDraw() override {}

protected:
    // Node 0, then the last node and on backwards to node 0.
    void DrawClosedOutline(const NodeVec& nodes);
    void SetPenAndFontColour(PlotColour colour);

    Domain::ModuleData* Model;
    PlotData* Data;
};

// The bin grid outline with its axis arrows and upright letters, the grid lines and
// the grid labels, thinned to stay apart on the page. Draws nothing without the
// bin-grid-to-projected transformation.
class BinGridPlotter : public KorvatelPlotter {
public:
    using KorvatelPlotter::KorvatelPlotter;
    void Draw() override;
    // The grid with its axes and letters, for zooming to the survey; nothing without
    // the transformation.
    void AddExtents(Utils::CoordSeriesStats& accumulator) override;

    // The grid figures of the last main pass, in bin grid units (bin widths in world
    // units, bearing of the J axis in degrees).
    struct Figures {
        double minimumI = 0.0;
        double minimumJ = 0.0;
        double limitI = 0.0;
        double limitJ = 0.0;
        double incrementI = 0.0;
        double incrementJ = 0.0;
        double bearing = 0.0;
        double binWidthI = 0.0;
        double binWidthJ = 0.0;
    };
    const Figures& GetFigures() const { return m_Figures; }

    // How many increments apart lines or labels stand so that they are at least gap
    // pixels apart, for a world spacing and the world size of a pixel: 1 for a
    // spacing that is not positive, never more than MaxThinningStep.
    static double ThinningStep(double spacing, double gap, double pixelSize);
    static constexpr double MaxThinningStep = 1e9;
    // Rounded to 2 decimals, shortest general form, "." whatever the locale.
    static std::string FormatLabel(double value);
    // The angle of a grid label for an axis angle: turned by -90 and never upside down.
    static double LabelAngle(double angle);

private:
    bool ComputeFigures();
    void DrawOutline();
    void DrawGridLines();
    void DrawLabels();
    void DrawLabel(double I, double J, const std::string& text, double angle);
    double PixelSize() const;
    // The range of k for which minimum + k * step lies within the limit and, where the
    // view is known, within [low, high].
    static bool StepRange(double minimum, double limit, double step, double low, double high, long long& first,
                          long long& last);
    // The bin grid box of what the target shows, widened by a bin each way; false when
    // the view is not known.
    bool VisibleBinRange(double& lowI, double& highI, double& lowJ, double& highJ);

    Figures m_Figures;
};

// Sail and CMP lines with their labels, in the plot data's line colours.
class LinePlotter : public KorvatelPlotter {
public:
    using KorvatelPlotter::KorvatelPlotter;
    void Draw() override;

    // A label's angle from a segment's grid azimuth in radians: along the line,
    // never upside down.
    static double LabelAngle(double azimuth);

private:
    void DrawList(int lineType, PlotColour colour, bool labels);
    void DrawLine(const Domain::PreplotLine& line);
    void DrawLabels(const Domain::PreplotLine& line);
};

// Survey, exclusion, full-fold, receiver and source polygons and the OBN nodes.
class PolygonPlotter : public KorvatelPlotter {
public:
    using KorvatelPlotter::KorvatelPlotter;
    void Draw() override;
};

// Numbered nodes and the chosen path while segment direction nodes or a line
// direction are being defined, and the nodes that can be edited.
class InteractivePlotter : public KorvatelPlotter {
public:
    using KorvatelPlotter::KorvatelPlotter;
    void Draw() override;

private:
    void NumberNodes(const NodeVec& nodes);
};

// A closed red outline of the nodes given in the layer's name:
// "DEBUG_NODES,E1,N1,E2,N2,...". Any other name draws nothing.
class DebugPlotter : public KorvatelPlotter {
public:
    using KorvatelPlotter::KorvatelPlotter;
    void Draw() override;
};

}  // namespace Gui
