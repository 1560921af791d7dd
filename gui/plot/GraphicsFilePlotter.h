#pragma once
// The layer of the project's overlay files (DXF, shapefiles, CSV polygons): one reader
// per file, loaded when the list is given, and one sub-layer per file named by its
// path. Files of unknown type get no reader and are never drawn; a file that cannot be
// read is left out, and the first failure is told once.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "gui/plot/GraphicsPlotterBase.h"

namespace Gui {

constexpr const char* GraphicsFilesReadFailure = "One or more graphics files could not be read.";

class GraphicsFilePlotter : public GraphicsPlotterBase {
public:
    // Loads the readers at once, leaving the sub-layers' visibility as it is.
    explicit GraphicsFilePlotter(const std::vector<App::GraphicsFileAttributes>& files,
                                 PlotReadFailureReporter* reporter = nullptr);
    ~GraphicsFilePlotter() override;

    // Replaces the list and loads every reader again; with setVisibility each loaded
    // file's sub-layer shows or hides by its plot flag.
    void SetFiles(const std::vector<App::GraphicsFileAttributes>& files, bool setVisibility);
    const std::vector<App::GraphicsFileAttributes>& GetFiles() const { return m_Files; }
    // The reader of a path; null when it has none.
    const App::GraphicsFileReader* GetReader(const std::string& path) const;
    int GetFoundFile() const { return m_FoundFile; }
    // Of the last list loaded, each file left out for its read's failure, named,
    // with what its reader told (GraphicsFileReader::OverlayWarning): what a run
    // logs, where the window tells the first failure only.
    const std::vector<std::string>& GetReadWarnings() const { return m_ReadWarnings; }

    void Draw() override;
    void ZoomToExtents() override;
    void AddExtents(Utils::CoordSeriesStats& accumulator) override;

    bool FindNearestObject(double e, double n, Utils::SeriesStats& accumulator) override;
    void SelectFoundObject() override;
    bool GetObjectSummaryAt(double e, double n, Utils::SeriesStats& accumulator,
                            App::PlotObjectSummary& summary) override;
    void ClearSelection() override;
    void GetSelectedSegments(std::vector<simple_line_struct>& segments) override;
    void ClipToPolygon(const App::GR_Polygon& polygon) override;

private:
    void LoadReaders(bool setVisibility);
    void DeleteReaders();
    App::GraphicsFileReader* ReaderOf(const std::string& path) const;

    std::vector<App::GraphicsFileAttributes> m_Files;
    std::map<std::string, std::unique_ptr<App::GraphicsFileReader>> m_Readers;
    std::vector<std::string> m_ReadWarnings;
    int m_FoundFile = -1;
};

}  // namespace Gui
