/*
 * Stands in for the plot window's form so that its controller can be tested without widgets. The
 * real plot and bookmark frames run over fake hosts, while the remaining calls go to logs and
 * fields. Modal dialogs answer at once from optional values, where an empty one means Cancel.
 * Modeless windows are kept as observer pointers, set on opening and dropped before the observer
 * is told of the closing, so one opening leads to at most one notice.
 */
#pragma once
// The plot window's widgets without widgets: the plot frame over the fake frame host,
// the bookmarks over a fake list, the layers tree as vectors, the status bars, the
// hint and the options dialog as fields the test reads and sets.

#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "domain/project/model/PreplotRecords.h"
#include "gui/plot/tests/FakePlotImageFrameHost.h"
#include "gui/plot/tests/FakePlotWidgets.h"
#include "gui/plot/preplot/PlotImageFormObserver.h"
#include "gui/plot/window/PlotImageFormController.h"

namespace Gui::Testing {

// The main window's side: the names of the notices, in order.
class RecordingPlotImageFormObserver : public Gui::PlotImageFormObserver {
public:
    void SegmentDirectionNodesChanged(bool accepted) override
    {
        calls.push_back(accepted ? "SegmentDirectionNodesChanged true" : "SegmentDirectionNodesChanged false");
    }
    void LineDirectionChanged() override { calls.push_back("LineDirectionChanged"); }
    void PlotWindowClosed() override { calls.push_back("PlotWindowClosed"); }
    // The entry is logged before the hook runs, so notices caused by the hook come after it in the
    // log.
    void PreplotEdited() override
    {
        calls.push_back("PreplotEdited");
        if (onPreplotEdited)
            onPreplotEdited();
    }
    void LinesTrimmed() override { calls.push_back("LinesTrimmed"); }
    void PlotOptionsChanged() override { calls.push_back("PlotOptionsChanged"); }
    std::vector<std::string> calls;
    // What the main window does when told (a run that ends in a refresh).
    std::function<void()> onPreplotEdited;
};

class FakePlotImageFormView : public PlotImageFormView {
public:
    // The real frame is built over the fake host and owned by the view. The returned reference
    // holds until this is called again, as happens when a test builds a second controller on the
    // same view.
    TPlotImageFrame& CreatePlotFrame(const PlotImageFrameOptions& options,
                                     std::unique_ptr<PlotImageMouseHandlerFactory> factory,
                                     PlotImageFrameObserver* observer) override
    {
        created.push_back("PlotFrame");
        frameOptions = options;
        frame = std::make_unique<TPlotImageFrame>(host, options, std::move(factory), observer);
        return *frame;
    }
    // The bookmarks frame is the real class too. It works on the plot frame, so a test that
    // replaces the plot frame needs new bookmarks as well.
    TPlotBookmarksFrame& CreateBookmarksFrame(TPlotImageFrame& plotFrame, std::vector<Domain::PlotBookmark> list,
                                              PlotBookmarksFrameObserver* observer) override
    {
        created.push_back("Bookmarks");
        bookmarks = std::make_unique<TPlotBookmarksFrame>(plotFrame, bookmarkList, bookmarkPrompter,
                                                          std::move(list), observer);
        return *bookmarks;
    }
    void CreatePlacement(const std::string& name) override { created.push_back("Placement " + name); }
    // The texts get one empty entry per width, which fixes the valid panel numbers. The measure
    // bar begins hidden.
    void CreateStatusBars(const std::vector<int>& position, const std::vector<int>& measure) override
    {
        created.push_back("StatusBars");
        positionWidths = position;
        measureWidths = measure;
        positionTexts.assign(position.size(), {});
        measureTexts.assign(measure.size(), {});
        measureVisible = false;
    }
    void SetUpToolButtons() override { created.push_back("ToolButtons"); }
    void SetOptionsPanelWidth(int pixels) override
    {
        created.push_back("OptionsPanelWidth");
        panelWidth = pixels;
    }
    PlotCheckTree& CreateLayersTree() override
    {
        created.push_back("LayersTree");
        return tree;
    }

    int GetOptionsPanelWidth() const override { return panelWidth; }
    void SetCaption(const std::string& text) override { caption = text; }
    // at() throws for a panel that CreateStatusBars did not make, so a wrong panel number fails
    // the test instead of writing out of range.
    void SetPositionText(int panel, const std::string& text) override { positionTexts.at(panel) = text; }
    void SetMeasureText(int panel, const std::string& text) override { measureTexts.at(panel) = text; }
    void SetMeasureBarVisible(bool visible) override { measureVisible = visible; }
    // The optional tells a hint with an empty text from no hint. HideHint resets the text alone,
    // so the last position stays readable.
    void ShowHint(int x, int y, const std::string& text) override
    {
        hint = text;
        hintX = x;
        hintY = y;
    }
    void HideHint() override { hint.reset(); }
    // The call is counted even when it is cancelled. With no answer set the options stay untouched
    // and false is returned.
    bool RunPlotOptionsDialog(PlotOptions& options) override
    {
        ++dialogs;
        if (!dialogAnswer)
            return false;
        options = *dialogAnswer;
        return true;
    }
    void HideWindow() override { hidden = true; }
    void SetToolButtonDown(PlotToolButton button, bool down) override
    {
        // The table is indexed by the enum's value, so its order must follow PlotToolButton. An
        // entry reads as the button's hint followed by "down" or "up".
        toolLog.push_back(std::string(PlotToolButtons[static_cast<int>(button)].hint) + (down ? " down" : " up"));
    }
    // The observer is kept by address and has to outlive the open dialog. A second opening
    // replaces the first without telling it.
    void OpenSegmentDirectionDialog(SegmentDirectionDialogObserver& observer) override
    {
        segmentLog.push_back("Open");
        segmentObserver = &observer;
    }
    void RaiseSegmentDirectionDialog() override { segmentLog.push_back("Raise"); }
    void ShowSegmentDirectionNodes() override { segmentLog.push_back("Show"); }
    // As the dialog does: closing tells the observer false when nothing was told yet.
    void CloseSegmentDirectionDialog() override
    {
        segmentLog.push_back("Close");
        // The pointer is cleared before the call because the observer may close the dialog again
        // from inside its notice. That second call then finds null and tells nothing.
        if (SegmentDirectionDialogObserver* told = segmentObserver) {
            segmentObserver = nullptr;
            told->SegmentDirectionDialogClosed(false);
        }
    }
    // The user closes the dialog with OK (true) or Cancel.
    void EndSegmentDirectionDialog(bool accepted)
    {
        // Nothing goes into segmentLog here, which lets a test distinguish a closing by the user
        // from one the controller asked for.
        if (SegmentDirectionDialogObserver* told = segmentObserver) {
            segmentObserver = nullptr;
            told->SegmentDirectionDialogClosed(accepted);
        }
    }
    void OpenTrimToContourDialog(TrimToContourDialogObserver& observer) override
    {
        trimLog.push_back("Open");
        trimObserver = &observer;
    }
    // As the dialog does: closing before the second OK tells the observer false.
    void CloseTrimToContourDialog() override
    {
        // The entry is written even when no dialog is open; the notice goes out only when there is
        // an observer left to tell.
        trimLog.push_back("Close");
        EndTrimDialog(false);
    }
    // This is the user's side: true stands for the second OK, false for Cancel. The fake does not
    // move the editor's trim stage, so tests advance it themselves.
    void EndTrimDialog(bool accepted)
    {
        if (TrimToContourDialogObserver* told = trimObserver) {
            trimObserver = nullptr;
            told->TrimToContourDialogClosed(accepted);
        }
    }
    void OpenLineInfoWindow(LineInfoFormObserver& observer, const Domain::KorvatelProject&, bool metric) override
    {
        lineInfoLog.push_back(metric ? "Open metric" : "Open");
        lineInfoObserver = &observer;
    }
    void RaiseLineInfoWindow() override { lineInfoLog.push_back("Raise"); }
    // The zero-based line and segment are logged and the rest is ignored: the second segment of
    // the first line reads "Show 0 1".
    void ShowLineInfo(const Domain::KorvatelProject&, bool, const std::vector<Domain::PreplotLine>&, int line,
                      int segment) override
    {
        lineInfoLog.push_back("Show " + std::to_string(line) + " " + std::to_string(segment));
    }
    // As the window does: closing tells the observer.
    void CloseLineInfoWindow() override
    {
        lineInfoLog.push_back("Close");
        CloseLineInfoBox();
    }
    // Called directly, this is the user closing the window and leaves no "Close" in the log.
    void CloseLineInfoBox()
    {
        if (LineInfoFormObserver* told = lineInfoObserver) {
            lineInfoObserver = nullptr;
            told->LineInfoFormClosed();
        }
    }
    // The node number is recorded before the answer is looked at, so a cancelled dialog still
    // shows that it was opened and for which node.
    bool RunMoveNodeDialog(int nodeNumber, Domain::PointShift& shift) override
    {
        moveNodeNumbers.push_back(nodeNumber);
        if (!moveAnswer)
            return false;
        shift = *moveAnswer;
        return true;
    }
    // The azimuths of successive calls are collected, while the SP and the line name are those of
    // the latest call.
    bool RunExtendLineDialog(double azimuth, double sp, const std::string& lineName,
                             Domain::ExtendLineParms& parms) override
    {
        extendAzimuths.push_back(azimuth);
        extendSP = sp;
        extendLineName = lineName;
        if (!extendAnswer)
            return false;
        parms = *extendAnswer;
        return true;
    }

    // The top-level captions in order, and one group's child captions.
    std::vector<std::string> Groups() const
    {
        std::vector<std::string> names;
        for (const auto& node : tree.nodes)
            names.push_back(node.caption);
        return names;
    }
    // Groups that share a caption have their children joined in one list, and an unknown caption
    // gives an empty one.
    std::vector<std::string> Children(const std::string& group) const
    {
        std::vector<std::string> names;
        for (const auto& node : tree.nodes)
            if (node.caption == group)
                for (const auto& child : node.children)
                    names.push_back(child.caption);
        return names;
    }
    // A redraw is recognised by the clearing of the image. Tests compare the count before and
    // after an action instead of relying on its absolute value.
    int Redraws() const { return host.Count("ClearImage"); }

    std::vector<std::string> segmentLog;
    std::vector<std::string> trimLog;
    std::vector<std::string> lineInfoLog;
    LineInfoFormObserver* lineInfoObserver = nullptr;
    TrimToContourDialogObserver* trimObserver = nullptr;
    // Null means that no dialog is open.
    SegmentDirectionDialogObserver* segmentObserver = nullptr;
    // The host is declared before the frame that draws on it, and the frame before the bookmarks
    // that use it. Members are destroyed in reverse order, so each user goes before what it uses.
    FakePlotImageFrameHost host;
    std::unique_ptr<TPlotImageFrame> frame;
    PlotImageFrameOptions frameOptions;
    FakePlotBookmarkList bookmarkList;
    FakePlotBookmarksPrompter bookmarkPrompter;
    std::unique_ptr<TPlotBookmarksFrame> bookmarks;
    FakePlotCheckTree tree;
    std::vector<std::string> created;
    std::vector<int> positionWidths;
    std::vector<int> measureWidths;
    std::vector<std::string> positionTexts;
    std::vector<std::string> measureTexts;
    // It starts true, the opposite of what CreateStatusBars sets, so a false value shows that the
    // bars were set up or hidden.
    bool measureVisible = true;
    int panelWidth = 0;
    std::string caption;
    std::optional<std::string> hint;
    int hintX = 0;
    int hintY = 0;
    // An empty answer makes the options dialog behave as cancelled; moveAnswer and extendAnswer
    // work the same way.
    std::optional<PlotOptions> dialogAnswer;
    int dialogs = 0;
    bool hidden = false;
    std::vector<std::string> toolLog;
    std::vector<int> moveNodeNumbers;
    std::optional<Domain::PointShift> moveAnswer;
    std::vector<double> extendAzimuths;
    double extendSP = 0.0;
    std::string extendLineName;
    std::optional<Domain::ExtendLineParms> extendAnswer;
};

}  // namespace Gui::Testing
