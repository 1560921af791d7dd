#pragma once
// The base of the layers that draw what an overlay reader loaded: the reader's plot
// objects in two colours, and the six operations through which the plot window finds,
// selects and uses single objects. A layer keeps the extents of its readers' lines,
// polylines and polygons, rebuilt whenever a reader is made or changed, and skips the
// objects that cannot show.
//
// Overlay files are outside input: positions, radii and text heights that are not
// finite are not drawn, and everything drawn is clipped by the layer base.
// A read failure is told once in a layer's life, through the reporter the owner
// injects (a dialog in the plot window, the log in a report or a batch run); layers
// may be drawn on the worker thread and never ask the user themselves.

#include <map>
#include <string>
#include <vector>

#include "gui/plot/Plotter.h"

struct simple_line_struct;

namespace Utils {
class SeriesStats;
}

namespace App {
class ModuleErrorHandler;
class GraphicsFileReader;
class GR_Polygon;
class PlotObjectSummary;
enum class GRObjectKind : int;
}  // namespace App

namespace Gui {

// Black for a colour above 0x7FFFFE, else white.
PlotColour ContrastingColour(PlotColour colour);

// Where a layer tells of overlay data it could not read.
class PlotReadFailureReporter {
public:
    virtual ~PlotReadFailureReporter() = default;
    virtual void ReportReadFailure(const std::string& text) = 0;
};

// For the paths without a user to ask (the report's sketch, the PDF map, the batch
// run): each failure becomes a warning of the collector, which the caller logs.
class WarningReadFailureReporter : public PlotReadFailureReporter {
public:
    explicit WarningReadFailureReporter(App::ModuleErrorHandler& collector) : m_Collector(collector) {}
    void ReportReadFailure(const std::string& text) override;

private:
    App::ModuleErrorHandler& m_Collector;
};

// Text heights are drawn at this many points at most (and at least 1): a deep zoom
// made glyphs of millions of points.
constexpr int MaxOverlayFontSize = 4096;

class GraphicsPlotterBase : public Plotter {
public:
    GraphicsPlotterBase();
    ~GraphicsPlotterBase() override;

    // Not owned; null tells nobody (the failure still counts as told).
    void SetReadFailureReporter(PlotReadFailureReporter* reporter) { m_Reporter = reporter; }
    bool HasReportedFailure() const { return m_Reported; }

    // A search over several layers shares one accumulator of distances: an object is
    // found only when it is nearer than everything found before.
    virtual bool FindNearestObject(double e, double n, Utils::SeriesStats& accumulator) = 0;
    virtual void SelectFoundObject() = 0;
    virtual bool GetObjectSummaryAt(double e, double n, Utils::SeriesStats& accumulator,
                                    App::PlotObjectSummary& summary) = 0;
    virtual void ClearSelection() = 0;
    virtual void GetSelectedSegments(std::vector<simple_line_struct>& segments) = 0;
    // Keeps only the objects inside the polygon, for good.
    virtual void ClipToPolygon(const App::GR_Polygon& polygon) = 0;

    // Every plot object of the reader, group by group (points, lines, polylines,
    // polygons, circles, arcs, texts); nothing without a reader. Polygons of positive
    // orientation take the colour, negative ones the second colour, flat ones are left
    // out. Circle radii are world units, as arc radii.
    void DrawObjects(const App::GraphicsFileReader* reader, PlotColour colour, PlotColour secondColour,
                     bool filled);

protected:
    // Tells the text unless this layer has told a failure before.
    void ReportReadFailureOnce(const std::string& text);
    // Call after a reader is made or its objects change, and before it is deleted.
    void RebuildExtents(const App::GraphicsFileReader& reader);
    void ForgetExtents(const App::GraphicsFileReader* reader);

    App::GRObjectKind m_FoundKind;
    int m_FoundIndex = -1;

private:
    struct ObjectExtents {
        std::vector<extent_struct> lines;
        std::vector<extent_struct> polylines;
        std::vector<extent_struct> polygons;
    };

    // Selected style for lines, polylines, polygons and circles; Unselect goes back.
    void Select(bool selected, bool filled);
    void Unselect(bool selected, PlotColour colour);
    void DrawPolygon(const std::vector<PlotPoint>& pixels, const std::vector<coord_struct>& world, bool filled);
    void SetGroupColour(PlotColour colour);

    PlotReadFailureReporter* m_Reporter = nullptr;
    bool m_Reported = false;
    std::map<const App::GraphicsFileReader*, ObjectExtents> m_Extents;
    std::vector<PlotPoint> m_Pixels;
    std::vector<coord_struct> m_World;
};

}  // namespace Gui
