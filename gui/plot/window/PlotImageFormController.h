#pragma once
// The plot window without its widgets: it builds the plot data, the plot frame, the
// bookmarks and the layers tree through its view, rebuilds the layers and the stack
// of plot layers from the project, keeps the tree's ticks in the project's layer
// flags, answers the notices of the plot frame and the bookmarks, and fills the
// position and measure bars and the hover hint. Questions and messages go through
// the installed prompter. GUI thread only.
//
// The plot layer stack, bottom to top: coastlines; bin grid (surveys with a bin
// grid); polygons; sail and CMP lines; the editing marks (hidden); the overlay files
// (when the project lists any). The debug outline is drawn on demand only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/project/data/PlotOptions.h"
#include "gui/plot/PlotBookmarksFrame.h"
#include "gui/plot/PlotImageFrame.h"
#include "gui/plot/PlotTreeViewMediator.h"
#include "gui/plot/preplot/PlotImageFormObserver.h"
#include "gui/plot/window/LineInfoFormObserver.h"
#include "gui/plot/window/PlotPrompters.h"
#include "gui/plot/window/SegmentDirectionDialogObserver.h"
#include "gui/plot/window/StatusText.h"
#include "gui/plot/window/TrimToContourDialogObserver.h"

namespace Domain {
class KorvatelProject;
class ModuleData;
struct PreplotLine;
struct PlotLayerFlags;
struct PointShift;
struct ExtendLineParms;
enum class PlotEditMode : std::int32_t;
}  // namespace Domain

namespace Gui {

class CoastlinesPlotter;
class Plotter;
class GraphicsFilePlotter;
class InteractivePlotter;
class PlotCheckTree;
class PlotTreeViewMediator;
struct PlotData;

// The position bar's eight panel widths and the measure bar's four, in characters.
inline constexpr int PositionBarWidths[] = {12, 12, 14, 14, 10, 10, 14, 14};
inline constexpr int MeasureBarWidths[] = {12, 12, 12, 12};

class KorvatelPlotImageMouseHandlerFactory;

// The editing tool buttons, in the order they stand, and the panels that hold them.
enum class PlotToolButton {
    NodeMove, NodeAdd, NodeDelete, AdjustToGrid, LineAdd, LineExtend, UndoEdit, SnapToGrid, SnapToObject,
    TrimToContour, LineAttributes
};
enum class PlotToolPanel { EditButtons, UndoButton, Snap, ActionButtons, AttributesButton };
inline constexpr int PlotToolButtonCount = 11;
inline constexpr int PlotToolPanelCount = 5;

struct PlotToolButtonInfo {
    PlotToolButton button;
    PlotToolPanel panel;
    // Pressing a button releases the others of the same group in the same panel.
    int group;
    const char* hint;
    int glyph;
};

inline constexpr PlotToolButtonInfo PlotToolButtons[PlotToolButtonCount] = {
    {PlotToolButton::NodeMove, PlotToolPanel::EditButtons, 1, "Move Node", 0},
    {PlotToolButton::NodeAdd, PlotToolPanel::EditButtons, 1, "Add Node", 1},
    {PlotToolButton::NodeDelete, PlotToolPanel::EditButtons, 1, "Remove Node", 2},
    {PlotToolButton::AdjustToGrid, PlotToolPanel::EditButtons, 2, "Align Polygon To Grid", 9},
    {PlotToolButton::LineAdd, PlotToolPanel::EditButtons, 2, "Add Line", 3},
    {PlotToolButton::LineExtend, PlotToolPanel::EditButtons, 2, "Extend Line", 4},
    {PlotToolButton::UndoEdit, PlotToolPanel::UndoButton, 2, "Undo last edit", 7},
    {PlotToolButton::SnapToGrid, PlotToolPanel::Snap, 2, "Snap to Grid", 5},
    {PlotToolButton::SnapToObject, PlotToolPanel::Snap, 2, "Snap to Object", 6},
    {PlotToolButton::TrimToContour, PlotToolPanel::ActionButtons, 2, "Trim to contour", 8},
    {PlotToolButton::LineAttributes, PlotToolPanel::AttributesButton, 2, "Line Attributes", 10},
};

// The widgets of the window. The Create calls come once, in this order, from the
// controller's constructor; the parts they give stay the view's.
class PlotImageFormView {
public:
    virtual ~PlotImageFormView() = default;

    virtual TPlotImageFrame& CreatePlotFrame(const PlotImageFrameOptions& options,
                                             std::unique_ptr<PlotImageMouseHandlerFactory> factory,
                                             PlotImageFrameObserver* observer) = 0;
    virtual TPlotBookmarksFrame& CreateBookmarksFrame(TPlotImageFrame& plotFrame,
                                                      std::vector<Domain::PlotBookmark> bookmarks,
                                                      PlotBookmarksFrameObserver* observer) = 0;
    // Restores the placement saved under the name.
    virtual void CreatePlacement(const std::string& name) = 0;
    // Widths in characters; the measure bar starts hidden.
    virtual void CreateStatusBars(const std::vector<int>& positionWidths, const std::vector<int>& measureWidths) = 0;
    // The glyphs and hints of the editing tool buttons.
    virtual void SetUpToolButtons() {}
    virtual void SetToolButtonDown(PlotToolButton button, bool down) {}
    virtual void SetToolButtonVisible(PlotToolButton button, bool visible) {}
    virtual void SetToolButtonEnabled(PlotToolButton button, bool enabled) {}
    virtual void SetToolPanelVisible(PlotToolPanel panel, bool visible) {}
    // The move node dialog, modal; true with OK and a shift that could be read.
    // The node number is counted from 1, or -1 for a sail line node.
    virtual bool RunMoveNodeDialog(int nodeNumber, Domain::PointShift& shift) { return false; }
    // The extend line dialog, modal, preset with the azimuth in degrees; true with OK.
    virtual bool RunExtendLineDialog(double azimuth, double sp, const std::string& lineName,
                                     Domain::ExtendLineParms& parms)
    {
        return false;
    }
    // The segment direction dialog over the plot data, centred over the window and
    // shown without blocking; it tells the observer of its edits and, once, of its
    // closing, also when closed by CloseSegmentDirectionDialog.
    virtual void OpenSegmentDirectionDialog(SegmentDirectionDialogObserver& observer) {}
    virtual void RaiseSegmentDirectionDialog() {}
    // The dialog shows the handler's run again.
    virtual void ShowSegmentDirectionNodes() {}
    virtual void CloseSegmentDirectionDialog() {}
    // The trim to contour dialog over the plot data, shown without blocking; it
    // tells the observer once of its closing, also when closed by
    // CloseTrimToContourDialog.
    virtual void OpenTrimToContourDialog(TrimToContourDialogObserver& observer) {}
    virtual void CloseTrimToContourDialog() {}
    // The line information window, shown without blocking and set up for the
    // project and the grid's unit; it tells the observer when it closes.
    virtual void OpenLineInfoWindow(LineInfoFormObserver& observer, const Domain::KorvatelProject& project,
                                    bool metric)
    {
    }
    virtual void RaiseLineInfoWindow() {}
    // The open window's rows and labels again, for a changed survey type or grid
    // unit; the values are emptied.
    virtual void SetUpLineInfoLabels(const Domain::KorvatelProject& project, bool metric) {}
    virtual void ShowLineInfo(const Domain::KorvatelProject& project, bool metric,
                              const std::vector<Domain::PreplotLine>& lines, int lineIndex, int segmentIndex)
    {
    }
    virtual void CloseLineInfoWindow() {}
    virtual void SetOptionsPanelWidth(int pixels) = 0;
    virtual PlotCheckTree& CreateLayersTree() = 0;

    virtual int GetOptionsPanelWidth() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetPositionText(int panel, const std::string& text) = 0;
    virtual void SetMeasureText(int panel, const std::string& text) = 0;
    virtual void SetMeasureBarVisible(bool visible) = 0;
    // At the image pixel (x, y).
    virtual void ShowHint(int x, int y, const std::string& text) = 0;
    virtual void HideHint() = 0;
    // The plot options dialog, modal, on a copy; true with OK, the result in options.
    virtual bool RunPlotOptionsDialog(PlotOptions& options) = 0;
    virtual void HideWindow() = 0;
};

class PlotImageFormController : public PlotImageFrameObserver,
                                public PlotBookmarksFrameObserver,
                                public SegmentDirectionDialogObserver,
                                public TrimToContourDialogObserver,
                                public LineInfoFormObserver {
public:
    // Construction steps 1 to 10; view, observer and model are not owned and must
    // outlive the controller (the observer may be null). No layer exists until the
    // first ReloadAll or RefreshFromProject.
    PlotImageFormController(PlotImageFormView& view, PlotImageFormObserver* observer, const PlotOptions& options,
                            Domain::ModuleData& model);
    ~PlotImageFormController() override;
    PlotImageFormController(const PlotImageFormController&) = delete;
    PlotImageFormController& operator=(const PlotImageFormController&) = delete;

    // What the main window calls. ReloadAll (a project, a version or a copy
    // opened) forgets the edit history too: it points into the model it was made on.
    void ReloadAll();
    // The project's polygons or lines read from another file (or their file
    // again) in place of those edited: the last edit can no longer be undone.
    void ForgetEditHistory();
    void RefreshFromProject(bool zoomToSurvey);
    void Redraw();
    void LockEditing();
    void UnlockEditing();
    void RedrawPlotter(const std::string& name);
    PlotOptions GetPlotOptions() const;
    // The tree's ticks into the flags (flags of missing nodes keep their values) and
    // the "Import" children's ticks into the project's overlay files.
    void GetLayerVisibility(Domain::PlotLayerFlags& flags);

    // The layers and the plot layer stack.
    void BuildPlotters();
    void RebuildImportLayer();
    void ApplyLayerFlags();
    void ApplyPlotColours();
    void UpdateControls();

    // Form events.
    void FormShow();
    void FormClose();
    void PlotOptionsButtonClick();
    void LayersClick();
    // A group expanded or collapsed by the user: its state goes into the project's layer
    // flags at once, which every rebuild of the tree applies.
    void LayersExpandedChanged();
    // False refuses the change of the node's tick.
    bool LayersNodeCheckedChanging(const PlotTreeNodeRef& node, bool checked);

    // The editing tools. The press tells whether Shift was held (a sticky tool);
    // the click gives the button's state after it.
    void ToolButtonMouseDown(PlotToolButton button, bool shift);
    void ToolButtonClick(PlotToolButton button, bool down);
    bool IsToolButtonDown(PlotToolButton button) const { return m_ToolDown[static_cast<int>(button)]; }
    bool IsToolButtonVisible(PlotToolButton button) const { return m_ToolVisible[static_cast<int>(button)]; }
    bool IsToolButtonEnabled(PlotToolButton button) const { return m_ToolEnabled[static_cast<int>(button)]; }
    bool IsToolPanelVisible(PlotToolPanel panel) const { return m_PanelVisible[static_cast<int>(panel)]; }
    bool IsPreplotEditable() const;
    void StartEditMode(Domain::PlotEditMode mode);
    void ResetEditing(bool redraw, bool endMode);
    void ApplyEditClick(double e, double n);
    void MoveNodeByDialog(double e, double n);
    void UndoLastEdit();
    void AlignPolygonToGrid();
    void UpdateSnapTarget(double e, double n);

    // Defining the line direction and the segment direction nodes on the plot.
    void SetDefiningLineDirection(bool on);
    void DefineLineDirectionAt(double e, double n);
    void SetDefiningSegmentDirectionNodes(bool on);
    void AddSegmentDirectionNode(double e, double n);
    bool IsDefiningLineDirection() const { return m_DefiningLineDirection; }
    bool IsDefiningSegmentDirectionNodes() const { return m_DefiningSegmentNodes; }
    bool IsSegmentDirectionDialogOpen() const { return m_SegmentDialogOpen; }
    // SegmentDirectionDialogObserver
    void SegmentNodesEdited() override;
    void SegmentDirectionDialogClosed(bool accepted) override;

    // Trim to contour (2D geometry): the button starts it, clicks pick the contour
    // and then the lines, the dialog's second OK applies it.
    void StartTrimToContour();
    void TrimToContourClick(double e, double n);
    void EndTrimToContour(bool apply);
    bool IsTrimDialogOpen() const { return m_TrimDialogOpen; }
    // TrimToContourDialogObserver
    void TrimToContourDialogClosed(bool accepted) override;

    // The line information window: opened and closed with the "Line Attributes"
    // button, fed with the line under the cursor.
    void ShowLineInfo(bool show);
    bool IsLineInfoOpen() const { return m_LineInfoOpen; }
    // LineInfoFormObserver
    void LineInfoFormClosed() override;

    // Status texts and hover hint.
    void ShowStatusTexts();
    void UpdateCursorTexts(double e, double n);
    void UpdateMeasureTexts(double e1, double e2, double n1, double n2);
    void ShowHintAt(int x, int y, double e, double n);
    const StatusText& GetStatusText() const { return m_StatusText; }

    // PlotImageFrameObserver
    void OnMouseMove(int x, int y, double e, double n) override;
    void OnMouseMoveDone(int x, int y, double e, double n, bool buttonDown) override;
    void OnClick(int button, int x, int y, double e, double n) override;
    void OnMeasure(double startE, double currentE, double startN, double currentN) override;
    void OnMouseLeave() override;
    void OnBeforeRedraw() override;
    void OnAfterRedraw() override;
    // Pan or Zoom Window chosen: an edit tool or a trim that had the left button ends.
    void OnNavigationToolChosen() override;
    // PlotBookmarksFrameObserver
    void OnBookmarksChanged() override;

    PlotData& GetPlotData() { return *m_Data; }
    TPlotImageFrame& GetPlotFrame() { return *m_Frame; }
    TPlotBookmarksFrame& GetBookmarksFrame() { return *m_Bookmarks; }
    PlotTreeViewMediator& GetLayersTree() { return *m_Tree; }
    GraphicsFilePlotter* GetOverlayPlotter() const { return m_OverlayPlotter; }
    CoastlinesPlotter* GetCoastlinePlotter() const { return m_CoastlinePlotter; }
    InteractivePlotter* GetInteractivePlotter() const { return m_InteractivePlotter; }
    bool AreCoastlinesAvailable() const { return m_CoastlinesAvailable; }
    bool IsRedrawSuspended() const { return m_RedrawSuspended; }
    bool IsEditingLocked() const { return m_EditingLocked; }
    // Where the overlay and coastline layers tell what they could not read.
    void SetReadFailureReporter(PlotReadFailureReporter* reporter) { m_ReadFailureReporter = reporter; }

private:
    // What the plot opens on: the survey with the overlay files and the bin grid's
    // marks; not valid while there is nothing to show.
    extent_struct SurveyView();
    // Builds the layers again when the model's geodetic set-up changed since the last
    // build; true when it did.
    bool RebuildIfStale();
    void SetToolDown(PlotToolButton button, bool down);
    void SetToolVisible(PlotToolButton button, bool visible);
    void SetToolEnabled(PlotToolButton button, bool enabled);
    void SetPanelVisible(PlotToolPanel panel, bool visible);
    // Releases the buttons that share the group and panel of the button pressed.
    void ReleaseGroupOf(PlotToolButton button);
    // One tool has the left button: the frame's Pan and Zoom Window are up while an
    // edit tool or a trim is down, and the one chosen last is down otherwise.
    bool HasLeftButtonTool() const;
    void ShowLeftButtonTool();
    void EditToolClick(PlotToolButton button, bool down);
    // Tells the main window when the editor's change count moved past before.
    void TellPreplotEdited(unsigned before);
    // An edit or undo changed the preplot: the main window is told (it may start a
    // run, which locks editing), then the Undo button shows whether there is an
    // edit to undo, as the edit ends and not at the next redraw.
    void PreplotChanged();
    void ShowUndoState();

    // The mouse handlers' notices pass through the plot window on their way to the
    // main window, so that a drag's edit sets the Undo button as it ends.
    class HandlerNotices final : public PlotImageFormObserver {
    public:
        explicit HandlerNotices(PlotImageFormController& controller) : m_Controller(controller) {}
        void SegmentDirectionNodesChanged(bool accepted) override
        {
            Forward(&PlotImageFormObserver::SegmentDirectionNodesChanged, accepted);
        }
        void LineDirectionChanged() override { Forward(&PlotImageFormObserver::LineDirectionChanged); }
        void PlotWindowClosed() override { Forward(&PlotImageFormObserver::PlotWindowClosed); }
        void PreplotEdited() override { m_Controller.PreplotChanged(); }
        void LinesTrimmed() override { Forward(&PlotImageFormObserver::LinesTrimmed); }
        void PlotOptionsChanged() override { Forward(&PlotImageFormObserver::PlotOptionsChanged); }

    private:
        template <class... Args>
        void Forward(void (PlotImageFormObserver::*notice)(Args...), Args... args)
        {
            if (m_Controller.m_Observer)
                (m_Controller.m_Observer->*notice)(args...);
        }

        PlotImageFormController& m_Controller;
    };
    void ReloadBookmarks();
    // The interactive plotter shows the editing marks or a definition's sub-layer.
    void ShowInteractiveLayers();

    PlotImageFormView& m_View;
    PlotImageFormObserver* m_Observer;
    Domain::ModuleData& m_Model;
    StatusText m_StatusText;
    bool m_RedrawSuspended = true;
    // The view was set on the open project's survey (else on nothing, or on the last project's).
    bool m_ViewOnSurvey = false;
    bool m_EditingLocked = false;
    bool m_InBeforeRedraw = false;
    bool m_DefiningLineDirection = false;
    bool m_DefiningSegmentNodes = false;
    bool m_SegmentDialogOpen = false;
    bool m_TrimDialogOpen = false;
    bool m_LineInfoOpen = false;
    bool m_Sticky = false;
    bool m_HasStickyButton = false;
    PlotToolButton m_StickyButton = PlotToolButton::NodeMove;
    bool m_ToolDown[PlotToolButtonCount] = {};
    bool m_ToolVisible[PlotToolButtonCount] = {};
    bool m_ToolEnabled[PlotToolButtonCount] = {};
    bool m_PanelVisible[PlotToolPanelCount] = {};
    KorvatelPlotImageMouseHandlerFactory* m_Factory = nullptr;
    HandlerNotices m_HandlerNotices{*this};
    std::unique_ptr<PlotData> m_Data;
    TPlotImageFrame* m_Frame = nullptr;
    TPlotBookmarksFrame* m_Bookmarks = nullptr;
    std::unique_ptr<PlotTreeViewMediator> m_Tree;
    GraphicsFilePlotter* m_OverlayPlotter = nullptr;
    CoastlinesPlotter* m_CoastlinePlotter = nullptr;
    InteractivePlotter* m_InteractivePlotter = nullptr;
    Plotter* m_BinGridPlotter = nullptr;
    bool m_CoastlinesAvailable = false;
    std::string m_CoastlineMessage;
    bool m_Built = false;
    unsigned m_BuiltGeneration = 0;
    PromptedReadFailureReporter m_PromptedReporter;
    PlotReadFailureReporter* m_ReadFailureReporter = &m_PromptedReporter;
};

}  // namespace Gui
