#pragma once
// The plot window: a separate window, owned by the main window, that closes by
// hiding. On the left the options panel with "Plot Options", the layers tree and the
// bookmarks; a splitter; on the right the button bar (the plot frame's buttons and
// the panels of the editing tools), the plot and the measure and position bars. Its
// logic is Gui::PlotImageFormController's; this widget is its view.

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

#include "gui/plot/window/PlotImageFormController.h"
#include "gui/plot/window/qt/TLineInfoForm.h"
#include "gui/plot/window/qt/TSegmentDirectionDialog.h"
#include "gui/plot/window/qt/TTrimToContourDialog.h"

class QSplitter;
class QStatusBar;
class QToolButton;

namespace Gui {

class HintWindowMediator;
class QtPlotBookmarksFrame;
class QtPlotCheckTree;
class QtPlotImageFrame;
class StatusBarMediator;

class WinParmsMediator;

class TPlotImageForm : public QWidget, public PlotImageFormView {
public:
    static constexpr int ClientWidth = 984;
    static constexpr int ClientHeight = 761;

    // Observer and model are not owned and must outlive the window; the placement is
    // kept in the settings file at iniPath (empty: the application settings file).
    TPlotImageForm(QWidget* owner, PlotImageFormObserver* observer, const PlotOptions& options,
                   Domain::ModuleData& model, const std::string& iniPath = {});
    ~TPlotImageForm() override;

    PlotImageFormController& Controller() { return *m_Controller; }
    QtPlotImageFrame* PlotFrame() const { return m_Plot; }
    QtPlotCheckTree* Layers() const { return m_Layers; }
    QtPlotBookmarksFrame* BookmarksFrame() const { return m_Bookmarks; }
    QToolButton* PlotOptionsButton() const { return m_PlotOptionsButton; }
    QSplitter* Splitter() const { return m_Splitter; }
    QWidget* OptionsPanel() const { return m_OptionsPanel; }
    QStatusBar* PositionBar() const { return m_StatusBar; }
    QStatusBar* MeasureBar() const { return m_StatusBarMeasure; }
    HintWindowMediator& Hint() const { return *m_Hint; }
    // The panels of the editing tools, by their names ("EditButtonsPanel", ...).
    QWidget* CustomButtonsPanel() const { return m_CustomButtonsPanel; }
    QToolButton* ToolButton(PlotToolButton button) const { return m_ToolButtons[static_cast<int>(button)]; }
    // The button at the tool row's right end whose menu holds the tools the row has no room
    // for (shown only then), and those tools, left to right.
    QToolButton* ToolsOverflowButton() const { return m_ToolsOverflow; }
    std::vector<PlotToolButton> OverflowingTools() const;
    QWidget* ToolPanel(PlotToolPanel panel) const { return m_ToolPanels[static_cast<int>(panel)]; }

    // PlotImageFormView
    TPlotImageFrame& CreatePlotFrame(const PlotImageFrameOptions& options,
                                     std::unique_ptr<PlotImageMouseHandlerFactory> factory,
                                     PlotImageFrameObserver* observer) override;
    TPlotBookmarksFrame& CreateBookmarksFrame(TPlotImageFrame& plotFrame, std::vector<Domain::PlotBookmark> bookmarks,
                                              PlotBookmarksFrameObserver* observer) override;
    void CreatePlacement(const std::string& name) override;
    void CreateStatusBars(const std::vector<int>& positionWidths, const std::vector<int>& measureWidths) override;
    void SetOptionsPanelWidth(int pixels) override;
    PlotCheckTree& CreateLayersTree() override;
    int GetOptionsPanelWidth() const override;
    void SetCaption(const std::string& caption) override;
    void SetPositionText(int panel, const std::string& text) override;
    void SetMeasureText(int panel, const std::string& text) override;
    void SetMeasureBarVisible(bool visible) override;
    void ShowHint(int x, int y, const std::string& text) override;
    void HideHint() override;
    bool RunPlotOptionsDialog(PlotOptions& options) override;
    void HideWindow() override { hide(); }
    void SetUpToolButtons() override;
    void SetToolButtonDown(PlotToolButton button, bool down) override;
    void SetToolButtonVisible(PlotToolButton button, bool visible) override;
    void SetToolButtonEnabled(PlotToolButton button, bool enabled) override;
    void SetToolPanelVisible(PlotToolPanel panel, bool visible) override;
    bool RunMoveNodeDialog(int nodeNumber, Domain::PointShift& shift) override;
    bool RunExtendLineDialog(double azimuth, double sp, const std::string& lineName,
                             Domain::ExtendLineParms& parms) override;
    void OpenSegmentDirectionDialog(SegmentDirectionDialogObserver& observer) override;
    void RaiseSegmentDirectionDialog() override;
    void ShowSegmentDirectionNodes() override;
    void CloseSegmentDirectionDialog() override;
    void OpenTrimToContourDialog(TrimToContourDialogObserver& observer) override;
    void CloseTrimToContourDialog() override;
    TTrimToContourDialog* TrimToContourDialog() const { return m_TrimDialog; }
    void OpenLineInfoWindow(LineInfoFormObserver& observer, const Domain::KorvatelProject& project,
                            bool metric) override;
    void RaiseLineInfoWindow() override;
    void SetUpLineInfoLabels(const Domain::KorvatelProject& project, bool metric) override;
    void ShowLineInfo(const Domain::KorvatelProject& project, bool metric,
                      const std::vector<Domain::PreplotLine>& lines, int lineIndex, int segmentIndex) override;
    void CloseLineInfoWindow() override;
    TLineInfoForm* LineInfoWindow() const { return m_LineInfo; }
    // The open segment direction dialog, or null.
    TSegmentDirectionDialog* SegmentDirectionDialog() const { return m_SegmentDialog; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPanels();
    void FitLayersPanel();
    // The overflow button shown when a tool is beyond the row's right edge; once laid out.
    void UpdateToolsOverflow();
    void ScheduleToolsOverflow();
    void FillToolsOverflowMenu();
    // The layers panel's most width that leaves the plot its least.
    int LayersRoom() const;
    // The widths of the rulers left and right of the plot that show.
    int RulersWidth() const;
    // The plot image panel's margins left and right.
    int PlotPanelMargins() const;
    // The survey's part of the plot in screen pixels, for placing dialogs clear of it.
    QRect SurveyOnScreen() const;

    std::string m_IniPath;
    QSplitter* m_Splitter = nullptr;
    QWidget* m_OptionsPanel = nullptr;
    QToolButton* m_PlotOptionsButton = nullptr;
    QWidget* m_LayersPanel = nullptr;
    QWidget* m_PlotBookmarksPanel = nullptr;
    QWidget* m_PlotButtonsPanel = nullptr;
    QWidget* m_CustomButtonsPanel = nullptr;
    QWidget* m_ToolRow = nullptr;
    QWidget* m_ToolRowButtons = nullptr;
    QToolButton* m_ToolsOverflow = nullptr;
    QWidget* m_ToolPanels[PlotToolPanelCount] = {};
    QToolButton* m_ToolButtons[PlotToolButtonCount] = {};
    QWidget* m_PlotImagePanel = nullptr;
    QPointer<TSegmentDirectionDialog> m_SegmentDialog;
    QPointer<TTrimToContourDialog> m_TrimDialog;
    QPointer<TLineInfoForm> m_LineInfo;
    QStatusBar* m_StatusBarMeasure = nullptr;
    QStatusBar* m_StatusBar = nullptr;
    QtPlotImageFrame* m_Plot = nullptr;
    QtPlotBookmarksFrame* m_Bookmarks = nullptr;
    QtPlotCheckTree* m_Layers = nullptr;
    int m_OptionsPanelWidth = 0;
    std::unique_ptr<WinParmsMediator> m_Placement;
    std::unique_ptr<StatusBarMediator> m_PositionBar;
    std::unique_ptr<StatusBarMediator> m_MeasureBar;
    std::unique_ptr<HintWindowMediator> m_Hint;
    std::unique_ptr<PlotImageFormController> m_Controller;
};

}  // namespace Gui
