/*
 * Draws land polygons through a reader that Load builds from the stored parameters and to which
 * the other operations are forwarded. With no reader, the queries return false, and selecting,
 * clipping and zooming do nothing. Picking takes two steps: FindNearestObject leaves the kind and
 * index of its hit in members, and SelectFoundObject hands them to the reader. The extents follow
 * the reader, being rebuilt after a load or a clip and forgotten before it is dropped.
 */
#include "gui/plot/CoastlinesPlotter.h"

#include "graphics/overlays/GraphicsFileReaderCoastlines.h"
#include "graphics/overlays/GraphicsFileReaderFactory.h"
#include "gui/plot/PlotImageSetup.h"

namespace Gui {

CoastlinesPlotter::CoastlinesPlotter(const App::Coastlines::parms_struct& parameters,
                                     PlotReadFailureReporter* reporter)
    : m_Parameters(parameters)
{
    SetReadFailureReporter(reporter);
}

CoastlinesPlotter::~CoastlinesPlotter() { DeleteReader(); }

void CoastlinesPlotter::DeleteReader()
{
    // The extents go first, while the pointer passed here still names a live reader.
    ForgetExtents(m_Reader.get());
    m_Reader.reset();
}

bool CoastlinesPlotter::Load()
{
    SetColour(static_cast<PlotColour>(m_Parameters.landColour));
    SetBrushColour(static_cast<PlotColour>(m_Parameters.secondColour));
    // Dropped before the new reader is tried, so a failed load leaves the layer empty instead of
    // showing land from an earlier load.
    DeleteReader();
    std::unique_ptr<App::GraphicsFileReaderCoastlines> reader = App::CreateCoastlinesReader(m_Parameters);
    m_LoadFailure.clear();
    if (!reader || !reader->Load()) {
        // Errors "a" and "b" become two lines of text. With no reader to ask, the text stays empty
        // and Draw reports the general message alone.
        if (reader)
            for (const std::string& error : reader->GetErrors())
                m_LoadFailure += (m_LoadFailure.empty() ? "" : "\n") + error;
        return false;
    }
    m_Reader = std::move(reader);
    RebuildExtents(*m_Reader);
    return true;
}

void CoastlinesPlotter::Draw()
{
    if (!m_Reader)
        Load();
    if (m_Reader)
        DrawObjects(m_Reader.get(), GetColour(), GetBrushColour(), true);
    else
        ReportReadFailureOnce(m_LoadFailure.empty() ? std::string(CoastlinesReadFailure)
                                                    : CoastlinesReadFailure + std::string("\n\n") + m_LoadFailure);
}

void CoastlinesPlotter::ZoomToExtents()
{
    if (m_Reader && GetTransform())
        GetTransform()->SetExtent(m_Reader->GetExtent());
}

bool CoastlinesPlotter::FindNearestObject(double e, double n, Utils::SeriesStats& accumulator)
{
    // Reset first, so that a search without a reader does not leave the index of an earlier hit
    // behind.
    m_FoundIndex = -1;
    return m_Reader && m_Reader->FindNearestObject(e, n, accumulator, m_FoundKind, m_FoundIndex);
}

void CoastlinesPlotter::SelectFoundObject()
{
    if (m_Reader)
        m_Reader->SelectObject(m_FoundKind, m_FoundIndex);
}

bool CoastlinesPlotter::GetObjectSummaryAt(double e, double n, Utils::SeriesStats& accumulator,
                                           App::PlotObjectSummary& summary)
{
    return m_Reader && m_Reader->GetObjectSummaryAt(e, n, accumulator, summary);
}

void CoastlinesPlotter::ClearSelection()
{
    if (m_Reader)
        m_Reader->ClearSelection();
}

void CoastlinesPlotter::GetSelectedSegments(std::vector<simple_line_struct>& segments)
{
    if (m_Reader)
        m_Reader->GetSelectedSegments(segments);
}

void CoastlinesPlotter::ClipToPolygon(const App::GR_Polygon& polygon)
{
    if (!m_Reader)
        return;
    m_Reader->ClipToPolygon(polygon);
    RebuildExtents(*m_Reader);
}

}  // namespace Gui
