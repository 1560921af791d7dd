/*
 * Draws, measures and searches the overlay files through one reader per path. Loading walks the
 * file list, stores each reader in a map keyed by path and caches its object extents in the base
 * class. That cache is keyed by the reader's address, so a reader and its extents must be made and
 * dropped together. Drawing and searching follow the list order, while measuring and clipping walk
 * the map. A search leaves behind the file, kind and index that SelectFoundObject uses afterwards.
 */
#include "gui/plot/GraphicsFilePlotter.h"

#include "app/SeriesStats.h"
#include "graphics/GraphicsFileReader.h"
#include "graphics/overlays/GraphicsFileReaderFactory.h"
#include "gui/plot/PlotImageSetup.h"

namespace Gui {

namespace {

bool IsDrawnType(App::GraphicsFileType type)
{
    return type == App::GraphicsFileType::DXF || type == App::GraphicsFileType::SHP ||
           type == App::GraphicsFileType::CSV;
}

}  // namespace

GraphicsFilePlotter::GraphicsFilePlotter(const std::vector<App::GraphicsFileAttributes>& files,
                                         PlotReadFailureReporter* reporter)
    : m_Files(files)
{
    SetReadFailureReporter(reporter);
    LoadReaders(false);
}

GraphicsFilePlotter::~GraphicsFilePlotter() { DeleteReaders(); }

void GraphicsFilePlotter::SetFiles(const std::vector<App::GraphicsFileAttributes>& files, bool setVisibility)
{
    DeleteReaders();
    m_Files = files;
    // The index counted in the old list. At -1 SelectFoundObject does nothing until a search
    // succeeds in the new list.
    m_FoundFile = -1;
    LoadReaders(setVisibility);
}

void GraphicsFilePlotter::DeleteReaders()
{
    // The extents go before the readers are freed. Otherwise a later reader allocated at the same
    // address could meet extents that belong to an old one.
    for (const auto& [path, reader] : m_Readers)
        ForgetExtents(reader.get());
    m_Readers.clear();
}

void GraphicsFilePlotter::LoadReaders(bool setVisibility)
{
    m_ReadWarnings.clear();
    for (const App::GraphicsFileAttributes& file : m_Files) {
        if (!IsDrawnType(file.type))
            continue;
        std::unique_ptr<App::GraphicsFileReader> reader = App::CreateGraphicsFileReader(file.path);
        if (reader && !reader->Load()) {
            std::string text = reader->GetErrorText();
            // A text of nothing but line breaks ends up empty here and is replaced by the general
            // failure message below.
            while (!text.empty() && text.back() == '\n')
                text.pop_back();
            ReportReadFailureOnce(text.empty() ? GraphicsFilesReadFailure : text);
            // The reader has to be asked for its warning before the reset destroys it.
            m_ReadWarnings.push_back(reader->OverlayWarning(false));
            reader.reset();
        }
        if (reader)
            RebuildExtents(*reader);
        // The entry is made even when the read failed and then holds null, so every loop over the
        // map tests the reader. For a path listed twice the later result replaces the earlier one,
        // whose extents are forgotten while its address is still known.
        auto& entry = m_Readers[file.path];
        if (entry)
            ForgetExtents(entry.get());
        entry = std::move(reader);
        if (setVisibility)
            SetLayerVisible(file.path, file.plot);
    }
}

App::GraphicsFileReader* GraphicsFilePlotter::ReaderOf(const std::string& path) const
{
    // Null stands both for a path without an entry and for a file whose read failed.
    const auto found = m_Readers.find(path);
    return found == m_Readers.end() ? nullptr : found->second.get();
}

const App::GraphicsFileReader* GraphicsFilePlotter::GetReader(const std::string& path) const
{
    return ReaderOf(path);
}

void GraphicsFilePlotter::Draw()
{
    for (const App::GraphicsFileAttributes& file : m_Files) {
        if (!IsLayerVisible(file.path) || !IsDrawnType(file.type))
            continue;
        // The reader may be null after a failed read, which DrawObjects accepts. Overlay polygons
        // are drawn as outlines, never filled.
        DrawObjects(ReaderOf(file.path), static_cast<PlotColour>(file.colour),
                    static_cast<PlotColour>(file.secondColour), false);
    }
}

void GraphicsFilePlotter::AddExtents(Utils::CoordSeriesStats& accumulator)
{
    for (const auto& [path, reader] : m_Readers) {
        if (!reader)
            continue;
        // Two opposite corners are enough to stretch the accumulator over the whole extent. Hidden
        // files count too.
        const extent_struct extent = reader->GetExtent();
        accumulator.Add(extent.Emin, extent.Nmin);
        accumulator.Add(extent.Emax, extent.Nmax);
    }
}

void GraphicsFilePlotter::ZoomToExtents()
{
    if (!GetTransform())
        return;
    Utils::CoordSeriesStats accumulator;
    AddExtents(accumulator);
    // Without a single loaded reader the view stays as it was.
    if (accumulator.HasValues())
        GetTransform()->SetExtent(accumulator.GetExtent());
}

bool GraphicsFilePlotter::FindNearestObject(double e, double n, Utils::SeriesStats& accumulator)
{
    m_FoundFile = -1;
    m_FoundIndex = -1;
    bool found = false;
    for (std::size_t i = 0; i < m_Files.size(); ++i) {
        const App::GraphicsFileReader* reader = ReaderOf(m_Files[i].path);
        if (!reader || !IsLayerVisible(m_Files[i].path))
            continue;
        // The reader works on copies, so file, kind and index change together and only on a hit.
        // The shared accumulator lets a later file replace an earlier hit.
        App::GRObjectKind kind = m_FoundKind;
        int index = m_FoundIndex;
        if (reader->FindNearestObject(e, n, accumulator, kind, index)) {
            m_FoundFile = static_cast<int>(i);
            m_FoundKind = kind;
            m_FoundIndex = index;
            found = true;
        }
    }
    return found;
}

void GraphicsFilePlotter::SelectFoundObject()
{
    if (m_FoundFile < 0 || m_FoundFile >= static_cast<int>(m_Files.size()))
        return;
    if (App::GraphicsFileReader* reader = ReaderOf(m_Files[static_cast<std::size_t>(m_FoundFile)].path))
        reader->SelectObject(m_FoundKind, m_FoundIndex);
}

bool GraphicsFilePlotter::GetObjectSummaryAt(double e, double n, Utils::SeriesStats& accumulator,
                                             App::PlotObjectSummary& summary)
{
    bool found = false;
    for (const App::GraphicsFileAttributes& file : m_Files) {
        const App::GraphicsFileReader* reader = ReaderOf(file.path);
        // The loop does not stop at the first hit, because a later file may hold a nearer object.
        if (reader && IsLayerVisible(file.path) && reader->GetObjectSummaryAt(e, n, accumulator, summary))
            found = true;
    }
    return found;
}

void GraphicsFilePlotter::ClearSelection()
{
    // The remembered hit is dropped with the selection, and hidden files are cleared as well.
    m_FoundFile = -1;
    for (const App::GraphicsFileAttributes& file : m_Files)
        if (App::GraphicsFileReader* reader = ReaderOf(file.path))
            reader->ClearSelection();
}

void GraphicsFilePlotter::GetSelectedSegments(std::vector<simple_line_struct>& segments)
{
    for (const App::GraphicsFileAttributes& file : m_Files)
        if (const App::GraphicsFileReader* reader = ReaderOf(file.path))
            reader->GetSelectedSegments(segments);
}

void GraphicsFilePlotter::ClipToPolygon(const App::GR_Polygon& polygon)
{
    // A path listed twice shares one reader, which is clipped once.
    for (const auto& [path, reader] : m_Readers) {
        if (!reader)
            continue;
        reader->ClipToPolygon(polygon);
        // Clipping can change shapes without changing their number, which the count check in
        // DrawObjects would not notice.
        RebuildExtents(*reader);
    }
}

}  // namespace Gui
