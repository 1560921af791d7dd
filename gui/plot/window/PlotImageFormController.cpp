/*
 * Ties the plot window's view, the plot frame, the layers tree and the plot editor to one project
 * model. A refresh reads the project's data, ends a running edit or trim, builds the layers and
 * their tree rows anew and then fits the view to what they cover. Mouse notices come in from the
 * frame and are passed to whichever tool is active; an edit changes the model, the observer is
 * told, and then the layers are rebuilt and redrawn. The layers belong to the frame and are held
 * here by plain pointers, which BuildPlotters resets each time it clears them. Dialogs and side
 * windows are tracked by open flags that are cleared before a close is asked for, so that the
 * closing notice can tell who closed them.
 */
#include "gui/plot/window/PlotImageFormController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "app/GeometryUtils.h"
#include "app/MathUtils.h"
#include "app/SeriesStats.h"
#include "app/StringUtils.h"
#include "domain/project/data/GeographicText.h"
#include "domain/project/data/ModuleData.h"
#include "domain/project/model/InputPaths.h"
#include "app/DomainRecords.h"
#include "domain/epsg/crs/EPSG_ModuleData.h"
#include "domain/epsg/entities/CoordRefSys.h"
#include "graphics/dxf/CoastlineParms.h"
#include "gui/plot/edit/LineEditTexts.h"
#include "gui/common/LengthUnits.h"
#include "gui/common/Prompter.h"
#include "gui/plot/CoastlinesPlotter.h"
#include "gui/plot/GraphicsFilePlotter.h"
#include "gui/plot/PlotTreeViewMediator.h"
#include "gui/plot/preplot/KorvatelPlotter.h"
#include "gui/plot/preplot/PlotData.h"
#include "gui/plot/preplot/PlotImageFormObserver.h"
#include "gui/plot/preplot/PlotLayerNames.h"
#include "gui/plot/window/KorvatelPlotImageMouseHandlerFactory.h"

namespace Gui {

namespace {

namespace Name = PlotLayerName;
using Flags = Domain::PlotLayerFlags;

// The layer icons of the tree.
constexpr int PreplotIcon = 0;
constexpr int BinGridIcon = 1;
constexpr int PolygonIcon = 2;
constexpr int CoastlinesIcon = 3;
constexpr int ImportIcon = 4;

// A tree element and the layer flag that keeps its tick; no child means the group.
struct LayerFlag {
    const char* parent;
    const char* child;
    // A pointer to member, so that the same table row can read the flag from one Flags object and
    // write it to another.
    bool Flags::*flag;
};

// Used in both directions: ApplyLayerFlags sets the ticks from the flags and GetLayerVisibility
// stores the ticks back. Many rows exist in the tree for some survey types only, so a new layer
// row needs an entry here as well as its AddChild in BuildPlotters, or its tick is neither
// restored nor kept.
constexpr LayerFlag CheckFlags[] = {
    {Name::Preplot, nullptr, &Flags::lines},
    {Name::Preplot, Name::SailLines, &Flags::lines_sail},
    {Name::Preplot, Name::SailLinesForward, &Flags::lines_sail_for},
    {Name::Preplot, Name::SailLinesReverse, &Flags::lines_sail_rev},
    {Name::Preplot, Name::CMPLines, &Flags::lines_cmp},
    {Name::Preplot, Name::CMPLinesForward, &Flags::lines_cmp_for},
    {Name::Preplot, Name::CMPLinesReverse, &Flags::lines_cmp_rev},
    {Name::Preplot, Name::Labels, &Flags::lines_labels},
    {Name::BinGrid, nullptr, &Flags::bin_grid},
    {Name::BinGrid, Name::Outline, &Flags::bin_grid_outline},
    {Name::BinGrid, Name::GridLines, &Flags::bin_grid_lines},
    {Name::BinGrid, Name::Labels, &Flags::bin_grid_labels},
    {Name::Polygon, nullptr, &Flags::polygon},
    {Name::Polygon, Name::SurveyPolygon, &Flags::polygon_node},
    {Name::Polygon, Name::SurveyPolygonAdjusted, &Flags::polygon_node_adjusted},
    {Name::Polygon, Name::ExclusionPolygon, &Flags::polygon_excl},
    {Name::Polygon, Name::ExclusionPolygonAdjusted, &Flags::polygon_excl_adjusted},
    {Name::Polygon, Name::FFPolygon, &Flags::polygon_ff_node},
    {Name::Polygon, Name::FFExclusionPolygon, &Flags::polygon_ff_excl},
    {Name::Polygon, Name::SourcePolygon, &Flags::polygon_src},
    {Name::Polygon, Name::ReceiverPolygon, &Flags::polygon_rx},
    {Name::Polygon, Name::OBNNodes, &Flags::obn_nodes},
    {Name::Import, nullptr, &Flags::import},
    {Name::Coastlines, nullptr, &Flags::coastlines},
};

// Where the PDF file of the plot is first offered: the project's Reports folder, or
// the project's own folder while it has none (the dialog opened in the temporary folder).
std::string PdfFolder(const Domain::KorvatelProject& project)
{
    // An empty path means no project is open, so no folder is offered.
    if (project.path.empty())
        return {};
    // With the error code overload a missing or unreadable folder counts as not a directory
    // instead of throwing.
    std::error_code error;
    for (const std::string& folder : {project.GetReportsDir(), project.GetProjectDir()})
        if (std::filesystem::is_directory(folder, error))
            return folder;
    return {};
}

// Half the side of the view on a survey of one point, in grid units.
constexpr double PointViewHalfSide = 50.0;

// The extent of what the plot shows, made two-dimensional: a survey of one point gets
// a square round it, one along a grid axis (a north-south line) a square of its length.
// Not valid when there is nothing.
extent_struct PlottableExtent(const Utils::CoordSeriesStats& stats)
{
    if (!stats.HasValues())
        return {};
    extent_struct extent = stats.GetExtent();
    const double width = extent.Emax - extent.Emin;
    const double height = extent.Nmax - extent.Nmin;
    // The longer side decides, with 100 units as the least. A north-south line of 2000 has width 0
    // and height 2000, so half is 1000 and the view becomes 2000 by 2000. A single point has both
    // sides 0, so half is 50 and the view 100 by 100.
    const double half = std::max({width, height, 2 * PointViewHalfSide}) / 2;
    if (!(width > 0.0)) {
        extent.Emin -= half;
        extent.Emax += half;
    }
    if (!(height > 0.0)) {
        extent.Nmin -= half;
        extent.Nmax += half;
    }
    return extent;
}

// A view the survey lies wholly outside of; or, while the view is still where
// Zoom Extents last put it, one that leaves part of the survey out or that is
// more than five times its size (the old survey's and the new one's together).
// A view the user zoomed or panned within the survey stays.
bool ViewLosesTheSurvey(const extent_struct& view, const extent_struct& home, const extent_struct& survey)
{
    // Without two valid extents there is nothing to compare, and the view is left where it is.
    if (!view.IsValid() || !survey.IsValid())
        return false;
    // The comparisons include equality, so a survey that only touches the edge of the view still
    // counts as seen.
    const bool overlaps =
        view.Emin <= survey.Emax && survey.Emin <= view.Emax && view.Nmin <= survey.Nmax && survey.Nmin <= view.Nmax;
    if (!overlaps)
        return true;
    // Compared exactly: a single edge that differs from the home extent makes this the user's own
    // view, which the rules below then leave alone.
    const bool atHome = view.Emin == home.Emin && view.Emax == home.Emax && view.Nmin == home.Nmin &&
                        view.Nmax == home.Nmax;
    if (!atHome)
        return false;
    const bool contains =
        view.Emin <= survey.Emin && survey.Emax <= view.Emax && view.Nmin <= survey.Nmin && survey.Nmax <= view.Nmax;
    const double surveySide = std::max(survey.Emax - survey.Emin, survey.Nmax - survey.Nmin);
    const double viewSide = std::max(view.Emax - view.Emin, view.Nmax - view.Nmin);
    // The longer sides are compared. A survey of 2000 by 1000 has a side of 2000, so a home view
    // up to 10000 long stays and a longer one is fitted again.
    return !contains || viewSide > 5.0 * surveySide;
}

// The Coastlines group has no row here because it has no children to expand.
constexpr LayerFlag ExpandFlags[] = {
    {Name::Preplot, nullptr, &Flags::lines_expanded},
    {Name::BinGrid, nullptr, &Flags::bin_grid_expanded},
    {Name::Polygon, nullptr, &Flags::polygon_expanded},
    {Name::Import, nullptr, &Flags::import_expanded},
};

// The groups' expanded states into their flags; flags of missing groups keep their values.
void StoreExpandedGroups(const PlotTreeViewMediator& tree, Flags& flags)
{
    for (const LayerFlag& entry : ExpandFlags)
        if (tree.HasParent(entry.parent))
            flags.*entry.flag = tree.IsParentExpanded(entry.parent);
}

// The colour each row of the tree is drawn in, and its pen style.
struct ColourKey {
    const char* parent;
    const char* child;
    // The option is named by member, not by value, so ApplyPlotColours picks up changed options
    // without touching this table.
    int PlotOptions::*colour;
    int penStyle;
};

// Rows that share a colour are told apart by the pen where they can be, as with the source polygon
// (solid) and the receiver polygon (dashed). The label rows have no key, and overlay files get
// theirs from their own records in ApplyPlotColours.
constexpr ColourKey ColourKeys[] = {
    {Name::Preplot, Name::SailLines, &PlotOptions::SailLinesColour, PenStyleSolid},
    {Name::Preplot, Name::SailLinesForward, &PlotOptions::SailLinesColour, PenStyleSolid},
    {Name::Preplot, Name::SailLinesReverse, &PlotOptions::SailLinesColour, PenStyleSolid},
    {Name::Preplot, Name::CMPLines, &PlotOptions::CMPLinesColour, PenStyleSolid},
    {Name::Preplot, Name::CMPLinesForward, &PlotOptions::CMPLinesColour, PenStyleSolid},
    {Name::Preplot, Name::CMPLinesReverse, &PlotOptions::CMPLinesColour, PenStyleSolid},
    {Name::BinGrid, Name::Outline, &PlotOptions::BinGridColour, PenStyleSolid},
    {Name::BinGrid, Name::GridLines, &PlotOptions::BinGridColour, PenStyleSolid},
    {Name::Polygon, Name::SurveyPolygon, &PlotOptions::PolygonColour, PenStyleSolid},
    {Name::Polygon, Name::SurveyPolygonAdjusted, &PlotOptions::AdjustedPolygonColour, PenStyleSolid},
    {Name::Polygon, Name::ExclusionPolygon, &PlotOptions::PolygonColour, PenStyleSolid},
    {Name::Polygon, Name::ExclusionPolygonAdjusted, &PlotOptions::AdjustedPolygonColour, PenStyleSolid},
    {Name::Polygon, Name::FFPolygon, &PlotOptions::FullFoldPolygonColour, PenStyleDash},
    {Name::Polygon, Name::FFExclusionPolygon, &PlotOptions::FullFoldPolygonColour, PenStyleDash},
    {Name::Polygon, Name::SourcePolygon, &PlotOptions::PolygonColour, PenStyleSolid},
    {Name::Polygon, Name::ReceiverPolygon, &PlotOptions::PolygonColour, PenStyleDash},
    {Name::Polygon, Name::OBNNodes, &PlotOptions::PolygonColour, PenStyleSolid},
};

// Goes by the paths named in the project, not by polygons already read, so the answer does not
// depend on whether the files have been loaded.
bool NamesExclusionPolygonFile(const Domain::KorvatelProject& project)
{
    for (const Domain::ExdatParms& parms : project.geometry.excl_polyfile_parms)
        if (!parms.data_file_path.empty())
            return true;
    return false;
}

// Decides whether the polygon layer and its tree group exist at all. BuildPlotters then adds the
// rows under stricter tests, so the group can stand there without any exclusion rows.
bool HasPolygonLayer(const Domain::KorvatelProject& project)
{
    return project.IsStreamer3D() || (project.UsesExclusionPolygons() && NamesExclusionPolygonFile(project)) ||
           project.IsOBN();
}

std::string OverlayKey(const Domain::KorvatelProject& project, const std::string& storedPath)
{
    // The resolved path is the key of the overlay's row in the Import group. Adding the row,
    // reading its tick and colouring it must use this same key, or the row is not found.
    return Domain::ResolveInputPath(project.GetProjectDir(), storedPath);
}

// The first node of the list within the tolerance of (e, n) on both axes.
bool FindNodeHint(const NodeVec& nodes, double e, double n, double tolerance, std::string& hint)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (std::abs(nodes[i].E - e) < tolerance && std::abs(nodes[i].N - n) < tolerance) {
            // Nodes are numbered from 1 in the text: the node at index 0 reads "Node 1".
            hint = "Node " + Utils::IntToStr(static_cast<long long>(i) + 1) + "  " + Utils::FormatFloat(nodes[i].E, 3) +
                   ", " + Utils::FormatFloat(nodes[i].N, 3);
            return true;
        }
    }
    return false;
}

// The tools of which one at most is active at a time. Each entry needs its own mode in ModeOf,
// since IsEditTool goes by that and a tool without one would start the mode None. Trim to contour
// is not here: it runs through its own dialog and is tested separately.
const PlotToolButton EditTools[] = {PlotToolButton::NodeMove, PlotToolButton::NodeAdd, PlotToolButton::NodeDelete,
                                    PlotToolButton::LineAdd, PlotToolButton::LineExtend};

// The editor mode an edit tool starts; None for the other buttons.
Domain::PlotEditMode ModeOf(PlotToolButton button)
{
    switch (button) {
    case PlotToolButton::NodeMove:
        return Domain::PlotEditMode::MoveNode;
    case PlotToolButton::NodeAdd:
        return Domain::PlotEditMode::AddNode;
    case PlotToolButton::NodeDelete:
        return Domain::PlotEditMode::DeleteNode;
    case PlotToolButton::LineAdd:
        return Domain::PlotEditMode::AddLine;
    case PlotToolButton::LineExtend:
        return Domain::PlotEditMode::ExtendLine;
    default:
        return Domain::PlotEditMode::None;
    }
}

bool IsEditTool(PlotToolButton button) { return ModeOf(button) != Domain::PlotEditMode::None; }

}  // namespace

PlotImageFormController::PlotImageFormController(PlotImageFormView& view, PlotImageFormObserver* observer,
                                                 const PlotOptions& options, Domain::ModuleData& model)
    : m_View(view), m_Observer(observer), m_Model(model)
{
    // Made first because the mouse handler factory below takes a reference to it, and later the
    // layers take pointers.
    m_Data = std::make_unique<PlotData>(&m_Model, &m_HandlerNotices);
    m_Data->Options = options;

    PlotImageFrameOptions frameOptions;
    frameOptions.drawingMode = 0;
    frameOptions.showOrientationButtons = false;
    frameOptions.showPdfButton = true;
    frameOptions.showPrintButton = true;
    frameOptions.showEqualScaleButton = false;
    frameOptions.showHintsButton = true;
    frameOptions.hintsOn = true;
    // Eastings and northings round the view, the distance scale bar below it.
    // Without a project there is nothing to measure: no rulers of a made-up view.
    frameOptions.showScales = !m_Model.project.path.empty();
    frameOptions.pdfFolder = m_Model.project.GetReportsDir();
    // The frame takes over the factory, so a plain pointer is kept before the move. LockEditing
    // and UnlockEditing reach the factory through it, which holds only while the frame keeps that
    // factory.
    auto factory = std::make_unique<KorvatelPlotImageMouseHandlerFactory>(*m_Data);
    m_Factory = factory.get();
    m_Frame = &m_View.CreatePlotFrame(frameOptions, std::move(factory), this);

    // The bookmarks frame works on the plot frame, so the plot frame has to exist by now.
    m_Bookmarks = &m_View.CreateBookmarksFrame(*m_Frame, m_Model.GetPlotBookmarks(), this);
    m_View.CreatePlacement("Plot");
    m_View.CreateStatusBars({std::begin(PositionBarWidths), std::end(PositionBarWidths)},
                            {std::begin(MeasureBarWidths), std::end(MeasureBarWidths)});
    m_View.SetUpToolButtons();
    m_View.SetOptionsPanelWidth(options.LayersPanelWidth);
    m_Tree = std::make_unique<PlotTreeViewMediator>(m_View.CreateLayersTree());
}

// The frame was made by the view and is reached through a plain pointer, so it must still exist
// when the controller is destroyed.
PlotImageFormController::~PlotImageFormController()
{
    // The layers keep pointers into the plot data.
    m_Frame->ClearPlotters();
}

// ---------------------------------------------------------------------------
// What the main window calls

void PlotImageFormController::ReloadAll()
{
    TWaitCursor wait;
    m_PromptedReporter.Forget();
    // The history goes before the new data is read, so that no undo can fall between the two.
    ForgetEditHistory();
    // Asks for the view to be fitted whatever the user had zoomed to, unlike a plain refresh.
    RefreshFromProject(true);
    // The refresh has just shown the status texts with the old cursor and measure values still in
    // them. They are cleared and shown once more; the line lengths are filled in again by
    // ShowStatusTexts from the model.
    m_StatusText.Clear();
    ShowStatusTexts();
}

void PlotImageFormController::ForgetEditHistory()
{
    // The last edit's record points into the lines and polygons it was made on:
    // undone in another project, version or input file, it would change that one's.
    m_Data->Editor.ResetUndo();
    ShowUndoState();
}

// The order matters. The model's lines and polygons are read first, a running edit or trim is
// ended on them, then the controls and layers are built, and only then is the view chosen, because
// its extent is partly taken from the new layers. The redraw comes last, with the view and the
// bookmarks settled.
void PlotImageFormController::RefreshFromProject(bool zoomToSurvey)
{
    m_Frame->SetPdfFolder(PdfFolder(m_Model.project));
    m_Model.LoadPreplotLines();
    m_Model.LoadFullFoldPolygons();
    // No redraw here, as one follows at the end. The second argument ends the mode for good, so a
    // tool held by Shift does not start again on the new data.
    if (m_Data->Editor.IsEditing())
        ResetEditing(false, true);
    // A refresh ends a trim without applying it.
    if (IsToolButtonDown(PlotToolButton::TrimToContour) || m_TrimDialogOpen)
        EndTrimToContour(false);
    UpdateControls();
    // The survey type or the grid unit may have changed the rows.
    if (m_LineInfoOpen)
        m_View.SetUpLineInfoLabels(m_Model.project, m_Model.IsMetricGrid());
    // Must come before SurveyView, which asks the overlay and bin grid layers for their extents.
    // Those pointers are replaced here.
    BuildPlotters();
    const extent_struct survey = SurveyView();
    PlotImageSetup& transform = m_Frame->GetTransform();
    // While the view has never stood on a survey there is no view of the user's to keep, so a
    // refresh without the zoom request fits it too. SetExtent answers whether the extent could be
    // used, and that answer is remembered for the next refresh.
    if (zoomToSurvey || !m_ViewOnSurvey) {
        // A project opened or made anew replaces the last one's view, also before it
        // has anything to show (a curved survey before its lines are read or computed);
        // the view follows the survey once it has.
        m_ViewOnSurvey = transform.SetExtent(survey);
        if (!m_ViewOnSurvey)
            m_Frame->SetEmptyView();
    } else if (ViewLosesTheSurvey(transform.GetExtent(), transform.GetHomeExtent(), survey)) {
        // A survey that moved away from the view (a run or a reopened project over
        // inputs moved far) is shown where it now is.
        m_ViewOnSurvey = transform.SetExtent(survey);
    } else {
        // Zoom Extents goes to the survey as it is now (computed, edited); the view stays.
        transform.SetHomeExtent(survey);
    }
    // Rulers of a view on nothing only crowd made-up numbers.
    m_Frame->ShowScales(!m_Model.project.path.empty() && m_ViewOnSurvey);
    ReloadBookmarks();
    Redraw();
    // The lines' lengths are those of the lines just read (after a run, its own).
    ShowStatusTexts();
}

extent_struct PlotImageFormController::SurveyView()
{
    // The extent is gathered from the survey, the overlay files and the bin grid. The coastline
    // layer is left out, so Zoom Extents does not reach out to the coasts.
    Utils::CoordSeriesStats stats = m_Model.GetSurveyExtent();
    if (m_OverlayPlotter)
        m_OverlayPlotter->AddExtents(stats);
    // The bin grid's axis arrows and letters reach beyond the survey.
    if (m_BinGridPlotter)
        m_BinGridPlotter->AddExtents(stats);
    return PlottableExtent(stats);
}

void PlotImageFormController::Redraw()
{
    // FormShow lifts the suspension. Calls that come before it change the state but draw nothing,
    // and the first redraw there shows the result.
    if (m_RedrawSuspended)
        return;
    // Goes before the ticks are applied, since a rebuild makes new plotters that have not yet been
    // given them.
    RebuildIfStale();
    m_Tree->ApplyChecks();
    m_Frame->Redraw();
}

void PlotImageFormController::LockEditing()
{
    // The lock is kept in two places that must change together: here it stops clicks and disables
    // the tools, in the factory it stops the dragging handlers. With only one of them set, nodes
    // could still be moved one way or the other.
    m_EditingLocked = true;
    m_Factory->SetEditingLocked(true);
    UpdateControls();
}

void PlotImageFormController::UnlockEditing()
{
    m_EditingLocked = false;
    m_Factory->SetEditingLocked(false);
    UpdateControls();
}

void PlotImageFormController::RedrawPlotter(const std::string& name) { m_Frame->DrawOnDemand(name); }

PlotOptions PlotImageFormController::GetPlotOptions() const
{
    PlotOptions options = m_Data->Options;
    // The user can drag the panel wider or narrower at any time, so the width is read from the
    // view and not from the stored options.
    options.LayersPanelWidth = m_View.GetOptionsPanelWidth();
    return options;
}

void PlotImageFormController::GetLayerVisibility(Domain::PlotLayerFlags& flags)
{
    // A row missing from the tree leaves its flag as it was, so a survey type that does not show a
    // layer does not lose the setting for it.
    for (const LayerFlag& entry : CheckFlags) {
        if (!entry.child && m_Tree->HasParent(entry.parent))
            flags.*entry.flag = m_Tree->IsParentChecked(entry.parent);
        else if (entry.child && m_Tree->HasChild(entry.parent, entry.child))
            flags.*entry.flag = m_Tree->IsChildChecked(entry.parent, entry.child);
    }
    StoreExpandedGroups(*m_Tree, flags);
    if (!m_OverlayPlotter)
        return;
    // The ticks of the overlay files go into the project's own file records, whichever flags
    // object the caller passed in.
    for (Domain::GraphicsFileInfo& file : m_Model.project.graphics.graphics_files) {
        const std::string key = OverlayKey(m_Model.project, file.path);
        if (m_Tree->HasChild(Name::Import, key))
            file.plot = m_Tree->IsChildChecked(Name::Import, key);
    }
}

// ---------------------------------------------------------------------------
// Layers

void PlotImageFormController::BuildPlotters()
{
    const Domain::KorvatelProject& project = m_Model.project;
    // Groups the many changes to the tree into one update; EndUpdate at the bottom must be reached
    // on every way through.
    m_Tree->BeginUpdate();
    // The tree's groups were given the plotters they switch, so the rows go before the frame drops
    // those plotters.
    m_Tree->Clear();
    m_Frame->ClearPlotters();
    // These point to plotters the frame has just dropped. They are reset at once, since several
    // methods take a null pointer to mean that the layer is absent.
    m_OverlayPlotter = nullptr;
    m_CoastlinePlotter = nullptr;
    m_InteractivePlotter = nullptr;
    m_BinGridPlotter = nullptr;

    App::Coastlines::parms_struct parameters;
    m_CoastlineMessage.clear();
    // The answer and its message are kept: ApplyLayerFlags leaves the coastlines unticked without
    // parameters, and LayersNodeCheckedChanging shows the message when the user tries to tick
    // them.
    m_CoastlinesAvailable = m_Model.GetCoastlineParmsWithMessage(parameters, m_CoastlineMessage);
    // Remembers which geodetic set-up the layers were built with. RebuildIfStale compares this
    // number before a redraw.
    m_BuiltGeneration = m_Model.GetGeodeticGeneration();
    m_Built = true;
    m_CoastlinePlotter = static_cast<CoastlinesPlotter*>(
        m_Frame->AddPlotter(std::make_unique<CoastlinesPlotter>(parameters, m_ReadFailureReporter)));

    Plotter* binGrid = nullptr;
    if (project.UsesBinGrid())
        binGrid = m_Frame->AddPlotter(std::make_unique<BinGridPlotter>(&m_Model, m_Data.get()));
    m_BinGridPlotter = binGrid;
    Plotter* polygon = nullptr;
    if (HasPolygonLayer(project))
        polygon = m_Frame->AddPlotter(std::make_unique<PolygonPlotter>(&m_Model, m_Data.get()));
    Plotter* lines = m_Frame->AddPlotter(std::make_unique<LinePlotter>(&m_Model, m_Data.get()));
    m_InteractivePlotter = static_cast<InteractivePlotter*>(
        m_Frame->AddPlotter(std::make_unique<InteractivePlotter>(&m_Model, m_Data.get())));
    // Hidden at first, then ShowInteractiveLayers brings the layer back if a line direction or
    // segment nodes are being defined, so a rebuild in the middle of that does not lose its marks.
    m_InteractivePlotter->SetVisible(false);
    ShowInteractiveLayers();
    m_Frame->AddOnDemandPlotter(std::make_unique<DebugPlotter>(&m_Model, m_Data.get()));

    m_Tree->AddParent(Name::Preplot, lines, PreplotIcon);
    // A 4D base survey has forward and reverse rows in place of the single sail and CMP rows. Code
    // that asks whether sail lines are shown has to try all three names, as UpdateSnapTarget does.
    if (project.Is4DBaseSurvey()) {
        for (const char* child : {Name::SailLinesForward, Name::SailLinesReverse, Name::CMPLinesForward,
                                  Name::CMPLinesReverse})
            m_Tree->AddChild(Name::Preplot, child, {});
    } else {
        m_Tree->AddChild(Name::Preplot, Name::SailLines, {});
        if (project.HasCMPLines())
            m_Tree->AddChild(Name::Preplot, Name::CMPLines, {});
    }
    m_Tree->AddChild(Name::Preplot, Name::Labels, {});

    if (binGrid) {
        m_Tree->AddParent(Name::BinGrid, binGrid, BinGridIcon);
        for (const char* child : {Name::Outline, Name::GridLines, Name::Labels})
            m_Tree->AddChild(Name::BinGrid, child, {});
    }

    if (polygon) {
        m_Tree->AddParent(Name::Polygon, polygon, PolygonIcon);
        if (project.IsStreamer3D()) {
            m_Tree->AddChild(Name::Polygon, Name::SurveyPolygon, {});
            m_Tree->AddChild(Name::Polygon, Name::SurveyPolygonAdjusted, {});
        }
        // The layer itself needs only a file named in the project, but these rows need polygons
        // that were really read.
        if (project.UsesExclusionPolygons() && !m_Model.exclusionPolygons.empty()) {
            m_Tree->AddChild(Name::Polygon, Name::ExclusionPolygon, {});
            m_Tree->AddChild(Name::Polygon, Name::ExclusionPolygonAdjusted, {});
        }
        if (project.HasFullFoldPolygon()) {
            m_Tree->AddChild(Name::Polygon, Name::FFPolygon, {});
            if (!m_Model.fullFoldExclusionPolygons.empty())
                m_Tree->AddChild(Name::Polygon, Name::FFExclusionPolygon, {});
        }
        if (project.IsOBN()) {
            for (const char* child : {Name::SourcePolygon, Name::ReceiverPolygon, Name::OBNNodes})
                m_Tree->AddChild(Name::Polygon, child, {});
        }
    }
    m_Tree->AddParent(Name::Coastlines, m_CoastlinePlotter, CoastlinesIcon);

    // Has to come before the flags and colours are applied, since both also address the rows of
    // the Import group.
    RebuildImportLayer();
    // The distance bar names the grid unit shortly ("500 ft(US)"): the unit's whole
    // name left no room for the bar in a narrow window.
    const std::string unit = m_Model.GetGridUnitName();
    const Domain::EPSG::CoordRefSys* crs = m_Model.geodetics ? m_Model.geodetics->GetProjectCRS() : nullptr;
    // Three cases: a metric grid or a unit without a name gives "m"; with a projected system at
    // hand the unit's code and name give the short text; without one the name is used as it
    // stands.
    m_Frame->SetScaleUnit(m_Model.IsMetricGrid() || unit.empty() ? "m"
                          : crs                                ? LengthUnitText(crs->GetLinearUnitCode(), unit)
                                                               : unit);
    ApplyLayerFlags();
    ApplyPlotColours();
    m_Tree->EndUpdate();
}

void PlotImageFormController::RebuildImportLayer()
{
    // BuildPlotters arrives here with the pointer already null, so this branch serves a rebuild of
    // the overlay alone. The group goes before its plotter, because it was given that plotter to
    // switch.
    if (m_OverlayPlotter) {
        m_Tree->RemoveParent(Name::Import);
        m_Frame->RemovePlotter(m_OverlayPlotter);
        m_OverlayPlotter = nullptr;
    }
    const Domain::KorvatelProject& project = m_Model.project;
    // Without overlay files neither the layer nor the group is made, and m_OverlayPlotter stays
    // null.
    if (project.graphics.graphics_files.empty())
        return;
    // Starts with an empty list so that the group can be tied to the plotter first; the files
    // follow once the rows and attributes have been gathered in the loop.
    m_OverlayPlotter = static_cast<GraphicsFilePlotter*>(m_Frame->AddPlotter(
        std::make_unique<GraphicsFilePlotter>(std::vector<App::GraphicsFileAttributes>{}, m_ReadFailureReporter)));
    m_Tree->AddParent(Name::Import, m_OverlayPlotter, ImportIcon);
    std::vector<App::GraphicsFileAttributes> files;
    for (const Domain::GraphicsFileInfo& file : project.graphics.graphics_files) {
        const std::string key = OverlayKey(project, file.path);
        // The row is keyed by the whole path and labelled with the file name alone, so two files
        // of the same name in different folders remain separate rows.
        m_Tree->AddChild(Name::Import, key, std::filesystem::path(key).filename().string());
        m_Tree->SetChildChecked(Name::Import, key, file.plot);
        files.emplace_back(key, file.plot, file.colour, static_cast<int>(ColourWhite));
    }
    m_OverlayPlotter->SetFiles(files, false);
}

void PlotImageFormController::ApplyLayerFlags()
{
    const Flags& flags = m_Model.project.plot_layers;
    for (const LayerFlag& entry : CheckFlags) {
        // Without coastline parameters the box is shown empty, whatever the flag says. The
        // project's flag itself is not changed here.
        bool checked = flags.*entry.flag;
        if (entry.flag == &Flags::coastlines)
            checked = checked && m_CoastlinesAvailable;
        if (entry.child)
            m_Tree->SetChildChecked(entry.parent, entry.child, checked);
        else
            m_Tree->SetParentChecked(entry.parent, checked);
    }
    for (const LayerFlag& entry : ExpandFlags)
        m_Tree->SetParentExpanded(entry.parent, flags.*entry.flag);
}

// Runs at each build of the layers and after the options dialog. The background goes to the tree
// rows too, since their colour key is shown on it.
void PlotImageFormController::ApplyPlotColours()
{
    const PlotOptions& options = m_Data->Options;
    const auto background = static_cast<PlotColour>(options.BackgroundColour);
    m_Frame->SetBackgroundColour(background);
    m_Tree->SetParentColour(Name::BinGrid, static_cast<PlotColour>(options.BinGridColour));
    m_Tree->SetParentColour(Name::Coastlines, static_cast<PlotColour>(options.CoastlinesColour));
    // The tree's colour key: each row as it is drawn on the plot's background.
    for (const ColourKey& key : ColourKeys)
        m_Tree->SetChildColourKey(key.parent, key.child, static_cast<PlotColour>(options.*key.colour), background,
                                  key.penStyle);
    // An overlay file brings its own colour from the project instead of one from the plot options.
    for (const Domain::GraphicsFileInfo& file : m_Model.project.graphics.graphics_files)
        m_Tree->SetChildColourKey(Name::Import, OverlayKey(m_Model.project, file.path),
                                  static_cast<PlotColour>(file.colour), background);
}

void PlotImageFormController::UpdateControls()
{
    const Domain::KorvatelProject& project = m_Model.project;
    // Without a project there is no version to name.
    m_View.SetCaption(project.path.empty() ? "Korvatel Plot" : "Korvatel Plot - " + project.GetVersionTitle(false));

    // On a curved survey the node tools and the undo button are hidden with their panels. The
    // snap, action and attribute panels stay for each survey type.
    const bool curved = project.IsCurvedSurvey();
    SetPanelVisible(PlotToolPanel::EditButtons, !curved);
    SetPanelVisible(PlotToolPanel::UndoButton, !curved);
    SetPanelVisible(PlotToolPanel::Snap, true);
    SetPanelVisible(PlotToolPanel::ActionButtons, true);
    SetPanelVisible(PlotToolPanel::AttributesButton, true);
    for (PlotToolButton button : {PlotToolButton::NodeMove, PlotToolButton::NodeAdd, PlotToolButton::NodeDelete,
                                  PlotToolButton::UndoEdit, PlotToolButton::SnapToObject,
                                  PlotToolButton::LineAttributes})
        SetToolVisible(button, true);
    // Line tools and trimming belong to surveys with 2D geometry, the grid tools to surveys with a
    // bin grid. Visibility follows the kind of survey; whether a visible button can be pressed is
    // decided further down.
    SetToolVisible(PlotToolButton::LineAdd, project.Is2DGeometry());
    SetToolVisible(PlotToolButton::LineExtend, project.Is2DGeometry());
    SetToolVisible(PlotToolButton::AdjustToGrid, project.UsesBinGrid());
    SetToolVisible(PlotToolButton::SnapToGrid, project.UsesBinGrid());
    SetToolVisible(PlotToolButton::TrimToContour, project.Is2DGeometry());

    // False under the run lock or while there is nothing to edit, which greys out the edit tools
    // together with the adjustment to the grid.
    const bool editable = IsPreplotEditable();
    for (PlotToolButton button : EditTools)
        SetToolEnabled(button, editable);
    SetToolEnabled(PlotToolButton::AdjustToGrid, editable);
    ShowUndoState();
    for (PlotToolButton button :
         {PlotToolButton::SnapToGrid, PlotToolButton::SnapToObject, PlotToolButton::LineAttributes})
        SetToolEnabled(button, true);
    // Trimming needs a contour to trim to: an overlay or a coastline whose group is ticked. As
    // this depends on the ticks, LayersClick comes through here as well.
    const bool overlays = project.Is2DGeometry() && m_OverlayPlotter && m_Tree->HasParent(Name::Import) &&
                          m_Tree->IsParentChecked(Name::Import);
    const bool coastlines = m_CoastlinePlotter && m_Tree->HasParent(Name::Coastlines) &&
                            m_Tree->IsParentChecked(Name::Coastlines);
    SetToolEnabled(PlotToolButton::TrimToContour, overlays || coastlines);

    if (!m_Frame->IsShowHints())
        m_View.HideHint();
}

bool PlotImageFormController::IsPreplotEditable() const
{
    // A survey with 2D geometry counts as editable even before it has a line, since lines can be
    // added to it; other surveys need a survey polygon with nodes.
    return !m_EditingLocked && (!m_Model.surveyPolygon.nodes.empty() || m_Model.project.Is2DGeometry());
}

// ---------------------------------------------------------------------------
// Editing tools

void PlotImageFormController::SetToolDown(PlotToolButton button, bool down)
{
    // The state is recorded here as well as shown, so that the controller can ask for it without
    // the view. Setting one without the other would let the button and the active tool drift
    // apart.
    m_ToolDown[static_cast<int>(button)] = down;
    m_View.SetToolButtonDown(button, down);
}

void PlotImageFormController::SetToolVisible(PlotToolButton button, bool visible)
{
    m_ToolVisible[static_cast<int>(button)] = visible;
    m_View.SetToolButtonVisible(button, visible);
}

void PlotImageFormController::SetToolEnabled(PlotToolButton button, bool enabled)
{
    m_ToolEnabled[static_cast<int>(button)] = enabled;
    m_View.SetToolButtonEnabled(button, enabled);
}

void PlotImageFormController::SetPanelVisible(PlotToolPanel panel, bool visible)
{
    m_PanelVisible[static_cast<int>(panel)] = visible;
    m_View.SetToolPanelVisible(panel, visible);
}

void PlotImageFormController::ReleaseGroupOf(PlotToolButton button)
{
    // The table is indexed by the button's enum value, so its entries have to stand in the order
    // of the enum.
    const PlotToolButtonInfo& pressed = PlotToolButtons[static_cast<int>(button)];
    // Only buttons in the same panel and the same group go up. Tools in other groups are dealt
    // with in EditToolClick.
    for (const PlotToolButtonInfo& other : PlotToolButtons)
        if (other.button != button && other.panel == pressed.panel && other.group == pressed.group &&
            IsToolButtonDown(other.button))
            SetToolDown(other.button, false);
}

void PlotImageFormController::ToolButtonMouseDown(PlotToolButton button, bool shift)
{
    // Other buttons leave the sticky tool as it is, so switching a snap on does not end it.
    if (!IsEditTool(button))
        return;
    // Comes with the press, ahead of the click that starts the tool. Shift makes the tool sticky:
    // ResetEditing starts it again after each finished edit. A press without Shift takes that
    // back.
    m_Sticky = shift;
    m_HasStickyButton = shift;
    m_StickyButton = button;
}

void PlotImageFormController::ToolButtonClick(PlotToolButton button, bool down)
{
    // The new state is the one the click brought from the view, so only the record here is brought
    // into line.
    m_ToolDown[static_cast<int>(button)] = down;
    if (down)
        ReleaseGroupOf(button);
    switch (button) {
    case PlotToolButton::AdjustToGrid:
        AlignPolygonToGrid();
        break;
    case PlotToolButton::UndoEdit:
        // Undo acts once per click, so the button goes up straight away.
        SetToolDown(button, false);
        UndoLastEdit();
        break;
    case PlotToolButton::SnapToGrid:
    case PlotToolButton::SnapToObject:
        // Both flags are read again on either click, because pressing one button may have released
        // the other through its group.
        m_Data->SnapToGrid = IsToolButtonDown(PlotToolButton::SnapToGrid);
        m_Data->SnapToObject = IsToolButtonDown(PlotToolButton::SnapToObject);
        break;
    case PlotToolButton::TrimToContour:
        if (down)
            StartTrimToContour();
        else
            EndTrimToContour(false);
        break;
    case PlotToolButton::LineAttributes:
        ShowLineInfo(down);
        break;
    default:
        EditToolClick(button, down);
        break;
    }
    // Done last, when the click has settled which tools are down, since the choice between tool
    // and navigation goes by those states.
    ShowLeftButtonTool();
}

bool PlotImageFormController::HasLeftButtonTool() const
{
    for (PlotToolButton button : EditTools)
        if (IsToolButtonDown(button))
            return true;
    return IsToolButtonDown(PlotToolButton::TrimToContour);
}

void PlotImageFormController::ShowLeftButtonTool()
{
    // The left button serves either an edit tool or zoom and pan. With a tool down the navigation
    // buttons go up, and with none down the former one is pressed again.
    if (HasLeftButtonTool())
        m_Frame->ReleaseNavigationTools();
    else
        m_Frame->RestoreNavigationTool();
}

void PlotImageFormController::OnNavigationToolChosen()
{
    // The trim is ended first, with nothing applied. Its button is up afterwards, so the next test
    // finds only edit tools still in use.
    if (IsToolButtonDown(PlotToolButton::TrimToContour) || m_TrimDialogOpen)
        EndTrimToContour(false);
    if (m_Data->Editor.IsEditing() || HasLeftButtonTool())
        ResetEditing(true, true);
    ShowLeftButtonTool();
}

void PlotImageFormController::EditToolClick(PlotToolButton button, bool down)
{
    // Releasing the button by hand ends the mode and forgets that the tool was sticky.
    if (!down) {
        ResetEditing(true, true);
        return;
    }
    // One edit mode at a time: the node tools and the line tools sit in different
    // groups, so the others are released here.
    for (PlotToolButton other : EditTools)
        if (other != button && IsToolButtonDown(other))
            SetToolDown(other, false);
    StartEditMode(ModeOf(button));
}

void PlotImageFormController::StartEditMode(Domain::PlotEditMode mode)
{
    // A pick left over from the last tool would otherwise be taken for the new one's node.
    m_Data->Editor.ResetPick();
    m_Data->Editor.SetMode(mode);
    if (m_InteractivePlotter) {
        m_InteractivePlotter->SetVisible(true);
        m_InteractivePlotter->SetLayerVisible(Name::Editing, true);
    }
    // Within a redraw that already draws the new state.
    if (!m_InBeforeRedraw)
        Redraw();
}

// Puts the window back after an edit. With endMode the tool is stopped for good: the sticky state
// is forgotten and the editor's mode cleared. Without it only the single edit is over, and a tool
// pressed with Shift starts again at the end. The layers are rebuilt in both cases. A caller that
// is already inside a redraw, or is about to make one, passes redraw as false.
void PlotImageFormController::ResetEditing(bool redraw, bool endMode)
{
    if (endMode) {
        m_Sticky = false;
        m_HasStickyButton = false;
        m_Data->Editor.SetMode(Domain::PlotEditMode::None);
    }
    if (m_InteractivePlotter) {
        m_InteractivePlotter->SetVisible(false);
        m_InteractivePlotter->SetLayerVisible(Name::Editing, false);
    }
    BuildPlotters();
    UpdateControls();
    if (redraw)
        Redraw();
    // The buttons go up before the sticky one is pressed again, or that one would be released
    // along with the rest.
    for (PlotToolButton button : EditTools)
        SetToolDown(button, false);
    // The sticky state is left set here, so the tool returns after each edit until endMode clears
    // it. Under the run lock it does not return.
    if (m_Sticky && m_HasStickyButton && !m_EditingLocked) {
        SetToolDown(m_StickyButton, true);
        EditToolClick(m_StickyButton, true);
    }
    ShowLeftButtonTool();
}

void PlotImageFormController::TellPreplotEdited(unsigned before)
{
    // The editor counts its changes, so comparing with the count taken before the edit shows
    // whether anything really happened. A refused edit leaves the count alone and the observer is
    // not told.
    if (m_Data->Editor.GetChangeCount() != before)
        PreplotChanged();
}

void PlotImageFormController::PreplotChanged()
{
    // A hint of a node the edit moved or removed names it no more: the next move shows its own.
    m_View.HideHint();
    if (m_Observer)
        m_Observer->PreplotEdited();
    ShowUndoState();
}

void PlotImageFormController::ShowUndoState()
{
    SetToolEnabled(PlotToolButton::UndoEdit, IsPreplotEditable() && m_Data->Editor.CanUndo());
}

void PlotImageFormController::ApplyEditClick(double e, double n)
{
    // Serves the two modes that work by a click, deleting a node and extending a line. For the
    // other modes it returns without doing anything: moving and adding are done by the dragging
    // handlers of the factory.
    Domain::PlotEditor& editor = m_Data->Editor;
    const bool lines = m_Model.project.Is2DGeometry();
    const unsigned before = editor.GetChangeCount();
    if (editor.GetMode() == Domain::PlotEditMode::DeleteNode) {
        if (lines) {
            // Picking comes first; the edit then works on the node that was picked. The polygon
            // branch below keeps the same order.
            editor.PickLineNode(e, n);
            editor.ApplyLineEdit(e, n);
        } else {
            editor.PickPolygonNode(e, n);
            editor.ApplyPolygonEdit(e, n);
        }
    } else if (editor.GetMode() == Domain::PlotEditMode::ExtendLine && lines) {
        int lineNumber = 0;
        double sp = 0.0;
        // Only the shot point is used further on, as a value for the dialog.
        editor.GetLineNumberAndSPAt(e, n, lineNumber, sp);
        editor.PickLineNode(e, n);
        const std::vector<Domain::PreplotLine>& sailLines = m_Model.lines[Domain::LineType::SailLines];
        // The pick reports by index. Anything outside the list of sail lines, or a negative
        // segment, means that the click met no line.
        if (editor.pickedLine < 0 || editor.pickedLine >= static_cast<int>(sailLines.size()) ||
            editor.pickedSegment < 0) {
            ShowInformation("Click within line extents");
            return;
        }
        const Domain::PreplotLine& line = sailLines[editor.pickedLine];
        // A line of n segments has the nodes 0 to n. A segment's start node has the segment's own
        // index and its end node one more. With 3 segments, the end of segment 2 is node 3, the
        // line's end, and can be extended; the end of segment 0 is node 1, in mid-line, and is
        // refused.
        const int node = editor.pickedStartNode ? editor.pickedSegment : editor.pickedSegment + 1;
        if (node != 0 && node != static_cast<int>(line.segments.size())) {
            ShowInformation("Cannot extend from mid-line waypoint");
            return;
        }
        Domain::ExtendLineParms parms;
        // The bearing offered points away from the line at the chosen end. Cancelling changes
        // nothing and leaves the mode on, so another end can be clicked at once.
        if (!m_View.RunExtendLineDialog(Domain::GetOutwardBearingDegrees(line, node == 0), sp, line.name, parms))
            return;
        editor.ExtendPickedLine(parms);
    } else {
        return;
    }
    // Told before the redraw, which then shows what the main window derives from it.
    TellPreplotEdited(before);
    // An edit the editor refused keeps the tool active.
    if (!editor.IsEditing())
        ResetEditing(true, false);
}

void PlotImageFormController::MoveNodeByDialog(double e, double n)
{
    Domain::PlotEditor& editor = m_Data->Editor;
    // Right clicks arrive here whatever tool is active, and outside the move mode they do nothing.
    if (editor.GetMode() != Domain::PlotEditMode::MoveNode)
        return;
    const bool lines = m_Model.project.Is2DGeometry();
    // Stays -1 for lines, which have no polygon node number to show. Polygon nodes are counted
    // from 1 in the dialog.
    int number = -1;
    if (lines) {
        editor.PickLineNode(e, n);
    } else {
        editor.PickPolygonNode(e, n);
        number = editor.selectedNode + 1;
    }
    Domain::PointShift shift;
    if (!m_View.RunMoveNodeDialog(number, shift))
        return;
    // Taken after the dialog, right before the move, so that the comparison covers this move
    // alone.
    const unsigned before = editor.GetChangeCount();
    if (lines)
        editor.MoveLineNodeBy(shift);
    else
        editor.MovePolygonNodeBy(shift);
    TellPreplotEdited(before);
    if (!editor.IsEditing())
        ResetEditing(true, false);
}

void PlotImageFormController::UndoLastEdit()
{
    Domain::PlotEditor& editor = m_Data->Editor;
    const unsigned before = editor.GetChangeCount();
    if (m_Model.project.Is2DGeometry())
        editor.UndoLineEdit();
    else
        editor.UndoPolygonEdit();
    // The main window derives the bin grid from the polygon it is told of: told after
    // the redraw, the outline stayed at the undone extent until the next one.
    TellPreplotEdited(before);
    // The mode is not ended for good, so a sticky tool comes back after an undo too.
    ResetEditing(true, false);
}

void PlotImageFormController::AlignPolygonToGrid()
{
    // The adjustment reaches nodes the user did not pick, so it is made only after a yes.
    if (ShowInformation("All nodes will be adjusted to the nearest bin, are you sure?", ButtonsYesNo) == ResultYes) {
        const unsigned before = m_Data->Editor.GetChangeCount();
        m_Data->Editor.AdjustPolygonsToGrid();
        TellPreplotEdited(before);
        UpdateControls();
        Redraw();
    }
    // The button goes up on either answer, as the adjustment is a single action and not a mode.
    SetToolDown(PlotToolButton::AdjustToGrid, false);
}

void PlotImageFormController::UpdateSnapTarget(double e, double n)
{
    // One nearest value and one summary are passed through all three searches, so that each later
    // search starts from what the earlier ones found. Hidden layers are skipped: the cursor should
    // not snap to something that is not drawn.
    Utils::SeriesStats nearest;
    App::PlotObjectSummary summary;
    if (m_OverlayPlotter && m_OverlayPlotter->IsVisible())
        m_OverlayPlotter->GetObjectSummaryAt(e, n, nearest, summary);
    if (m_CoastlinePlotter && m_CoastlinePlotter->IsVisible())
        m_CoastlinePlotter->GetObjectSummaryAt(e, n, nearest, summary);
    bool sailLines = false;
    for (const char* child : {Name::SailLines, Name::SailLinesForward, Name::SailLinesReverse})
        if (m_Tree->HasChild(Name::Preplot, child) && m_Tree->IsChildChecked(Name::Preplot, child))
            sailLines = true;
    m_Data->Editor.FindSnapObject(e, n, sailLines, nearest, summary);
}

// ---------------------------------------------------------------------------
// Defining the line direction and the segment direction nodes

void PlotImageFormController::ShowInteractiveLayers()
{
    // The two defining flags are kept even when there is no plotter yet; BuildPlotters calls this
    // method again once it has made one.
    if (!m_InteractivePlotter)
        return;
    m_InteractivePlotter->SetLayerVisible(Name::DefiningLineDirection, m_DefiningLineDirection);
    m_InteractivePlotter->SetLayerVisible(Name::DefiningSegmentDirectionNodes, m_DefiningSegmentNodes);
    // The plotter carries three layers and must stay visible while one of them is in use, so the
    // editing layer is asked for before the plotter as a whole is switched.
    const bool editing = m_InteractivePlotter->IsLayerVisible(Name::Editing);
    m_InteractivePlotter->SetVisible(m_DefiningLineDirection || m_DefiningSegmentNodes || editing);
}

void PlotImageFormController::SetDefiningLineDirection(bool on)
{
    m_DefiningLineDirection = on;
    ShowInteractiveLayers();
    Redraw();
}

void PlotImageFormController::DefineLineDirectionAt(double e, double n)
{
    Domain::PlotEditor& editor = m_Data->Editor;
    editor.FindNearestPolygonEdge(e, n, false);
    const NodeVec& nodes = m_Model.surveyPolygon.nodes;
    const int count = static_cast<int>(nodes.size());
    // A click that meets no edge defines nothing; the definition goes on.
    if (editor.selectedNode < 0 || editor.selectedNode >= count || editor.edgeEnd < 0 || editor.edgeEnd >= count)
        return;
    const poly_node_struct& a = nodes[editor.selectedNode];
    const poly_node_struct& b = nodes[editor.edgeEnd];
    // Easting comes first in the arctangent, so the angle counts clockwise from north. An edge
    // running from (0, 0) to (100, 0) gives 90 degrees.
    double bearing = Utils::SafeAtan2(b.E - a.E, b.N - a.N) * 57.29577951308232;
    // The answer 'o' turns the direction round, so which side of the edge was clicked matters: the
    // 90 of the example becomes -90, and 270 after the next step.
    if (Utils::PointInPolygon(poly_node_struct::Make(e, n), nodes) == 'o')
        bearing -= 180.0;
    // One turn is enough: a bearing down to -180, less another 180, is no lower than -360.
    if (bearing < 0.0)
        bearing += 360.0;
    m_Model.project.geometry.line_direction = Utils::RoundTo(bearing, 8);
    // Cleared before the layers are set, so that the marks of the definition are gone in the
    // redraw below.
    m_DefiningLineDirection = false;
    ShowInteractiveLayers();
    if (m_Observer)
        m_Observer->LineDirectionChanged();
    Redraw();
}

void PlotImageFormController::SetDefiningSegmentDirectionNodes(bool on)
{
    if (!on) {
        // Without an open dialog there is no closing notice to wait for, so the layers are
        // switched off and redrawn right here.
        m_DefiningSegmentNodes = false;
        // Forgotten before it closes; its closing notice (false) ends the definition.
        if (m_SegmentDialogOpen) {
            m_SegmentDialogOpen = false;
            m_View.CloseSegmentDirectionDialog();
            return;
        }
        ShowInteractiveLayers();
        Redraw();
        return;
    }
    m_DefiningSegmentNodes = true;
    ShowInteractiveLayers();
    // Asking again while the dialog is open only brings it forward. The nodes clicked so far are
    // kept.
    if (m_SegmentDialogOpen) {
        m_View.RaiseSegmentDirectionDialog();
    } else {
        // The dialog and the clicks work on this copy. The project's own nodes change only when
        // the dialog is accepted.
        m_Data->SegmentDirections.SetFrom(m_Model.surveyPolygon, m_Model.project.geometry.segment_direction_nodes);
        // Set before the dialog opens, so that a notice arriving during the opening finds the
        // right state.
        m_SegmentDialogOpen = true;
        m_View.OpenSegmentDirectionDialog(*this);
    }
    m_View.ShowSegmentDirectionNodes();
    Redraw();
}

void PlotImageFormController::AddSegmentDirectionNode(double e, double n)
{
    Domain::PlotEditor& editor = m_Data->Editor;
    editor.FindNearestPolygonNode(e, n, false);
    // A negative index means that no node was found, and the click adds nothing.
    if (editor.selectedNode >= 0)
        m_Data->SegmentDirections.AddClickedNode(editor.selectedNode);
    if (m_SegmentDialogOpen)
        m_View.ShowSegmentDirectionNodes();
    Redraw();
}

void PlotImageFormController::SegmentNodesEdited() { Redraw(); }

void PlotImageFormController::SegmentDirectionDialogClosed(bool accepted)
{
    // Reached both when the user closes the dialog and when SetDefiningSegmentDirectionNodes
    // closes it, so the clean-up must not rely on the open flag still being set.
    m_SegmentDialogOpen = false;
    m_DefiningSegmentNodes = false;
    ShowInteractiveLayers();
    if (accepted)
        m_Model.project.geometry.segment_direction_nodes = m_Data->SegmentDirections.GetRun();
    // Told on cancel as well, with the answer, so that the observer learns in either case that the
    // definition is over.
    if (m_Observer)
        m_Observer->SegmentDirectionNodesChanged(accepted);
    Redraw();
}

// ---------------------------------------------------------------------------
// Trim to contour

void PlotImageFormController::StartTrimToContour()
{
    // Starts from a fresh trim, so that the first click chooses a contour instead of carrying on
    // with the last one.
    m_Data->Editor.ResetTrim();
    m_TrimDialogOpen = true;
    m_View.OpenTrimToContourDialog(*this);
}

void PlotImageFormController::TrimToContourClick(double e, double n)
{
    Domain::PlotEditor& editor = m_Data->Editor;
    // Stage 0 chooses the contour; at any other stage a click chooses the line to trim.
    if (editor.GetTrimStage() == 0) {
        // Every click chooses the contour again.
        GraphicsPlotterBase* chosen = nullptr;
        for (GraphicsPlotterBase* plotter :
             {static_cast<GraphicsPlotterBase*>(m_OverlayPlotter), static_cast<GraphicsPlotterBase*>(m_CoastlinePlotter)}) {
            if (!plotter)
                continue;
            // Cleared on both layers, not just the one that is found, so that no old choice stays
            // highlighted beside the new one.
            plotter->ClearSelection();
            // Made anew for each layer, so the finds are not compared by distance.
            // UpdateSnapTarget differs here: it shares one value between its searches.
            Utils::SeriesStats nearest;
            // The coastline's find, coming last, wins over the overlay's.
            if (plotter->IsVisible() && plotter->FindNearestObject(e, n, nearest))
                chosen = plotter;
        }
        // Stays empty when the click met nothing, and is handed to the editor all the same, so
        // that the contour there matches the cleared selection on the plot.
        std::vector<simple_line_struct> contour;
        if (chosen) {
            chosen->SelectFoundObject();
            chosen->GetSelectedSegments(contour);
        }
        editor.SetContourSegments(contour);
    } else {
        editor.SelectLineForTrim(e, n);
    }
    Redraw();
}

void PlotImageFormController::EndTrimToContour(bool apply)
{
    m_Data->Editor.FinishTrim(apply);
    // The button must be up before the next call, which would otherwise still count the trim as
    // the left button's tool.
    SetToolDown(PlotToolButton::TrimToContour, false);
    ShowLeftButtonTool();
    if (m_OverlayPlotter)
        m_OverlayPlotter->ClearSelection();
    if (m_CoastlinePlotter)
        m_CoastlinePlotter->ClearSelection();
    // Forgotten before it closes: its closing notice does not end the trim again.
    if (m_TrimDialogOpen) {
        m_TrimDialogOpen = false;
        m_View.CloseTrimToContourDialog();
    }
    // A cancelled trim is not reported. An applied one is told before the redraw, so that the
    // redraw shows what the observer makes of it.
    if (apply && m_Observer)
        m_Observer->LinesTrimmed();
    Redraw();
}

void PlotImageFormController::TrimToContourDialogClosed(bool accepted)
{
    // A notice caused by EndTrimToContour closing the dialog finds the flag already cleared and
    // stops here. Without this test an applied trim could be ended a second time as cancelled.
    if (!m_TrimDialogOpen)
        return;
    // The dialog is already closing, and with the flag cleared EndTrimToContour does not try to
    // close it again.
    m_TrimDialogOpen = false;
    EndTrimToContour(accepted);
}

// ---------------------------------------------------------------------------
// Line information window

void PlotImageFormController::ShowLineInfo(bool show)
{
    if (show) {
        // A second request brings the open window forward instead of opening another.
        if (m_LineInfoOpen) {
            m_View.RaiseLineInfoWindow();
            return;
        }
        m_LineInfoOpen = true;
        m_View.OpenLineInfoWindow(*this, m_Model.project, m_Model.IsMetricGrid());
        return;
    }
    // Forgotten before it closes.
    if (m_LineInfoOpen) {
        m_LineInfoOpen = false;
        m_View.CloseLineInfoWindow();
    }
}

void PlotImageFormController::LineInfoFormClosed()
{
    // Closing the window by its own close box has to release the tool button too, which is why
    // that is done in the notice.
    m_LineInfoOpen = false;
    SetToolDown(PlotToolButton::LineAttributes, false);
}

bool PlotImageFormController::RebuildIfStale()
{
    // Before the first build there is nothing stale. The result tells the caller whether new
    // layers exist that still need their ticks applied.
    if (!m_Built || m_Model.GetGeodeticGeneration() == m_BuiltGeneration)
        return false;
    BuildPlotters();
    return true;
}

void PlotImageFormController::ReloadBookmarks()
{
    m_Bookmarks->SetBookmarks(m_Model.GetPlotBookmarks());
}

// ---------------------------------------------------------------------------
// Form events

void PlotImageFormController::FormShow()
{
    // The suspension has to be lifted between these calls: a redraw before that would return at
    // once and the window would open without its plot.
    UpdateControls();
    m_RedrawSuspended = false;
    Redraw();
    m_Frame->SetShown();
}

void PlotImageFormController::FormClose()
{
    // The window is hidden and the observer told; the controller and its layers stay as they are.
    m_View.HideWindow();
    if (m_Observer)
        m_Observer->PlotWindowClosed();
}

void PlotImageFormController::PlotOptionsButtonClick()
{
    // The dialog works on a copy, so cancelling leaves the options untouched.
    PlotOptions options = m_Data->Options;
    if (!m_View.RunPlotOptionsDialog(options))
        return;
    // The panel width is carried round the dialog: whatever its copy holds, the stored width is
    // put back.
    const int width = m_Data->Options.LayersPanelWidth;
    m_Data->Options = options;
    m_Data->Options.LayersPanelWidth = width;
    ApplyPlotColours();
    Redraw();
    if (m_Observer)
        m_Observer->PlotOptionsChanged();
}

void PlotImageFormController::LayersClick()
{
    // The ticks go into the project first, then the controls follow, as the trim button depends on
    // them, and the redraw comes last.
    GetLayerVisibility(m_Model.project.plot_layers);
    UpdateControls();
    Redraw();
}

void PlotImageFormController::LayersExpandedChanged() { StoreExpandedGroups(*m_Tree, m_Model.project.plot_layers); }

bool PlotImageFormController::LayersNodeCheckedChanging(const PlotTreeNodeRef& node, bool checked)
{
    // Only ticking is refused. Unticking passes, and so do the other groups, whatever the state of
    // the coastlines.
    if (checked && !m_CoastlinesAvailable && m_Tree->IsParentNode(node, Name::Coastlines)) {
        ShowWarning(m_CoastlineMessage);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Notices of the plot frame and the bookmarks

void PlotImageFormController::OnMouseMove(int, int, double e, double n)
{
    // Before the mouse handler moves, so that its band snaps onto the new target.
    if (m_Data->SnapToObject)
        UpdateSnapTarget(e, n);
}

void PlotImageFormController::OnClick(int button, int, int, double e, double n)
{
    // Under the run lock no edit applies.
    if (m_EditingLocked)
        return;
    if (button == MouseButtonLeft) {
        // The order decides when several are on: segment nodes first, then the line direction,
        // then the edit mode, then the trim. A click serves one of them only.
        if (m_DefiningSegmentNodes)
            AddSegmentDirectionNode(e, n);
        else if (m_DefiningLineDirection)
            DefineLineDirectionAt(e, n);
        else if (m_Data->Editor.IsEditing())
            ApplyEditClick(e, n);
        else if (IsToolButtonDown(PlotToolButton::TrimToContour))
            TrimToContourClick(e, n);
    } else if (button == MouseButtonRight) {
        MoveNodeByDialog(e, n);
    }
}

void PlotImageFormController::OnMouseMoveDone(int x, int y, double e, double n, bool)
{
    UpdateCursorTexts(e, n);
    // The search for the nearest segment runs on each mouse move, so it is made only while the
    // window that shows the result is open.
    if (m_LineInfoOpen) {
        // Beyond every segment the window keeps what it showed.
        const Domain::LineSegmentPick pick = m_Data->Editor.FindNearestLineSegment(e, n);
        if (pick.IsFound())
            m_View.ShowLineInfo(m_Model.project, m_Model.IsMetricGrid(), m_Model.lines[Domain::LineType::SailLines],
                                pick.line, pick.segment);
    }
    if (m_Frame->IsShowHints())
        ShowHintAt(x, y, e, n);
    else
        m_View.HideHint();
}

void PlotImageFormController::OnMeasure(double startE, double currentE, double startN, double currentN)
{
    // The values come in pairs by axis, both eastings and then both northings, not point by point.
    // UpdateMeasureTexts takes them in the same order.
    UpdateMeasureTexts(startE, currentE, startN, currentN);
}

void PlotImageFormController::OnMouseLeave() { m_View.HideHint(); }

void PlotImageFormController::OnBeforeRedraw()
{
    // A redraw the frame starts itself (zoom, pan, resize) after the geodetic set-up
    // was reloaded must not draw with the old one's coastline parameters.
    bool rebuilt = RebuildIfStale();
    // A mouse handler applied its edit and cleared the editor's mode: the tools go
    // up, the layers are built again and a sticky tool starts once more.
    // A refresh between the edit and this redraw (the run an edit starts) builds the
    // layers anew and hid the editing marks: the tool stayed down while the left
    // button already dragged a zoom window.
    const bool marksShown = m_InteractivePlotter && m_InteractivePlotter->IsLayerVisible(Name::Editing);
    const bool toolShownDown = std::any_of(std::begin(EditTools), std::end(EditTools),
                                           [this](PlotToolButton button) { return IsToolButtonDown(button); });
    // No mode while marks or buttons still show one means that an edit has ended behind the tools'
    // back. Either sign alone is enough.
    if (!m_Data->Editor.IsEditing() && (marksShown || toolShownDown)) {
        // While this is set, StartEditMode does not ask for a redraw. A sticky tool starting again
        // from here would otherwise begin a redraw inside the running one.
        m_InBeforeRedraw = true;
        ResetEditing(false, false);
        m_InBeforeRedraw = false;
        rebuilt = true;
    }
    // A redraw started by the frame does not pass through Redraw, so newly built layers get their
    // ticks here.
    if (rebuilt)
        m_Tree->ApplyChecks();
}

void PlotImageFormController::OnAfterRedraw() { m_Bookmarks->ClearSelectionAfterRedraw(); }

void PlotImageFormController::OnBookmarksChanged()
{
    if (!m_Model.SavePlotBookmarks(m_Bookmarks->GetBookmarks()))
        ShowError("Cannot write file: " + m_Model.GetPreplotDBPath(true));
}

// ---------------------------------------------------------------------------
// Status texts and hover hint

void PlotImageFormController::ShowStatusTexts()
{
    const std::string unit = m_Model.IsMetricGrid() ? "km" : "kunit";
    // The grid length is in the grid unit, the ellipsoidal one in metres: both
    // are shown in thousands of the grid unit, as the label says.
    const double metresPerUnit = m_Model.GetGridUnitFactor();
    // With 0.3048 metres to the unit, 3048 metres become 10000 units and show as 10.000. A factor
    // that is zero, negative or not finite would spoil the text, so 1 is used in its place.
    const double ellipsoidalLength = m_Model.sailLineTotalEllipsoidalLength /
                                     (metresPerUnit > 0.0 && std::isfinite(metresPerUnit) ? metresPerUnit : 1.0);
    m_StatusText.GridLength = LabelledFixed("Grid " + unit + ": ", m_Model.sailLineTotalGridLength / 1000.0, 3);
    m_StatusText.EllipsoidalLength = LabelledFixed("Ellip " + unit + ": ", ellipsoidalLength / 1000.0, 3);

    const Domain::KorvatelProject& project = m_Model.project;
    // Pointers to the texts, so the two middle panels can be exchanged below without a second
    // list. The positions match the panels of the view.
    const std::string* panels[8] = {&m_StatusText.Easting, &m_StatusText.Northing, &m_StatusText.Latitude,
                                    &m_StatusText.Longitude, &m_StatusText.BinI,    &m_StatusText.BinJ,
                                    &m_StatusText.GridLength, &m_StatusText.EllipsoidalLength};
    // These surveys show the line number and shot point where the others show the bin.
    if (project.Is2DGeometry()) {
        panels[4] = &m_StatusText.LineNumber;
        panels[5] = &m_StatusText.ShotPoint;
    }
    for (int i = 0; i < 8; ++i)
        m_View.SetPositionText(i, *panels[i]);

    if (m_StatusText.HasMeasure()) {
        m_View.SetMeasureBarVisible(true);
        m_View.SetMeasureText(0, m_StatusText.MeasureDE);
        m_View.SetMeasureText(1, m_StatusText.MeasureDN);
        m_View.SetMeasureText(2, m_StatusText.MeasureDistance);
        m_View.SetMeasureText(3, m_StatusText.MeasureAzimuth);
    } else {
        m_View.SetMeasureBarVisible(false);
        // The text is emptied as well as the bar hidden, so no old value is there when the bar
        // next appears.
        m_View.SetMeasureText(0, {});
    }
}

void PlotImageFormController::UpdateCursorTexts(double e, double n)
{
    const Domain::KorvatelProject& project = m_Model.project;
    m_StatusText.Easting = LabelledFixed("E: ", e, 1);
    m_StatusText.Northing = LabelledFixed("N: ", n, 1);

    double latitude = 0.0;
    double longitude = 0.0;
    // If the position cannot be converted, the texts are emptied, so that an old latitude does not
    // stand beside the new easting.
    if (m_Model.GridToGeographic(e, n, latitude, longitude)) {
        Domain::FormatGeographicPair(latitude, longitude, project.output.dmm, m_StatusText.Latitude,
                                     m_StatusText.Longitude);
    } else {
        m_StatusText.Latitude.clear();
        m_StatusText.Longitude.clear();
    }

    double I = 0.0;
    double J = 0.0;
    // The conversion is tried only on surveys with a bin grid. If it fails, both texts are
    // emptied, for the same reason as above.
    if (project.UsesBinGrid() && m_Model.ProjectedToBinGrid(e, n, I, J)) {
        m_StatusText.BinI = LabelledFixed("I: ", I, 2);
        m_StatusText.BinJ = LabelledFixed("J: ", J, 2);
    } else {
        m_StatusText.BinI.clear();
        m_StatusText.BinJ.clear();
    }

    if (project.HasSailLines()) {
        m_StatusText.LineNumber.clear();
        m_StatusText.ShotPoint.clear();
    } else {
        int lineNumber = 0;
        double shotPoint = 0.0;
        m_Data->Editor.GetLineNumberAndSPAt(e, n, lineNumber, shotPoint);
        m_StatusText.LineNumber = "Line: " + Utils::IntToStr(lineNumber);
        m_StatusText.ShotPoint =
            LabelledFixed("SP: ", shotPoint, ClampShotPointDecimals(project.shot_points.ndp));
    }
    ShowStatusTexts();
}

void PlotImageFormController::UpdateMeasureTexts(double e1, double e2, double n1, double n2)
{
    // Equal start and end mean that nothing is measured, and the texts are cleared. Otherwise a
    // move of 3 east and 4 north gives a distance of 5.
    if (e1 != e2 || n1 != n2) {
        const double dE = e2 - e1;
        const double dN = n2 - n1;
        m_StatusText.MeasureDE = LabelledOneDecimal("dE: ", dE);
        m_StatusText.MeasureDN = LabelledOneDecimal("dN: ", dN);
        m_StatusText.MeasureDistance = LabelledOneDecimal("Dist: ", std::sqrt(dE * dE + dN * dN));
        m_StatusText.MeasureAzimuth = LabelledOneDecimal("Az: ", MeasureAzimuthDegrees(dE, dN));
    } else {
        m_StatusText.MeasureDE.clear();
        m_StatusText.MeasureDN.clear();
        m_StatusText.MeasureDistance.clear();
        m_StatusText.MeasureAzimuth.clear();
    }
    ShowStatusTexts();
}

void PlotImageFormController::ShowHintAt(int x, int y, double e, double n)
{
    // Ten pixels turned into grid units, so the reach round a node looks the same at any zoom. At
    // 2 units a pixel it is 20 units on each axis.
    const double tolerance = 10.0 * m_Frame->GetPixelSize();
    const Domain::KorvatelProject& project = m_Model.project;
    const App::PlotObjectSummary& target = m_Data->Editor.GetSnapObject();
    std::string hint;
    // A valid snap target takes the place of the node search altogether: when it lies too far from
    // the cursor no node is tried, and the hint is hidden.
    if (m_Data->SnapToObject && target.valid) {
        if (std::abs(target.point.x - e) < tolerance && std::abs(target.point.y - n) < tolerance)
            hint = target.description + "  " + Utils::FormatFloat(target.point.x, 3) + ", " +
                   Utils::FormatFloat(target.point.y, 3);
    } else if (project.IsOBN()) {
        // The survey polygon is asked first. The OBN nodes are tried only when it has no node near
        // the cursor.
        if (!FindNodeHint(m_Model.surveyPolygon.nodes, e, n, tolerance, hint))
            FindNodeHint(m_Model.obnNodes, e, n, tolerance, hint);
    } else if (project.HasSailLines()) {
        // The exclusion polygons are searched only when the survey polygon gave nothing, and the
        // first one with a node in reach ends the loop. The number in the hint counts within that
        // polygon.
        if (!FindNodeHint(m_Model.surveyPolygon.nodes, e, n, tolerance, hint))
            for (const Domain::PreplotPolygon& polygon : m_Model.exclusionPolygons)
                if (FindNodeHint(polygon.nodes, e, n, tolerance, hint))
                    break;
    }
    if (hint.empty())
        m_View.HideHint();
    else
        m_View.ShowHint(x, y, hint);
}

}  // namespace Gui
