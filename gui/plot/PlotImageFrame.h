#pragma once
// The plot view without its widgets: the ordered layer list and the screen transform,
// Redraw, the view commands, the routing of presses, drags, releases and the wheel to
// mouse handlers, and the resize timer. The widget frame implements
// PlotImageFrameHost (its buttons, scroll box, image, cursor, timer and dialogs) and
// forwards its events to the calls here; the owner hears through the observer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "gui/plot/PlotImageMouseHandler.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/PrintPlot.h"

namespace Gui {

class Plotter;
class PlotImageReport;
class PlotSurfaceProvider;

// One extra button of the bar.
struct PlotImageFrameButton {
    bool visible = false;
    std::string caption;  // shown when no image is used
    std::string hint;
    bool useImage = false;  // the glyph from the host's image list
    std::int32_t imageIndex = 0;
};

struct PlotImageFrameOptions {
    std::string headerTitle;  // the page header of printed and PDF plots
    std::string headerSubtitle;
    std::string pdfFolder;
    std::int32_t drawingMode = 0;  // 0 and 1 draw; any other value draws nothing
    bool showOrientationButtons = true;
    bool showPdfButton = true;
    bool showPrintButton = true;
    bool showEqualScaleButton = true;
    bool showHintsButton = true;
    bool hintsOn = false;
    PlotImageFrameButton extraButton1;
    PlotImageFrameButton extraButton2;
    PlotImageFrameButton extraButton3;
    bool groupExtraButtons12 = false;  // extra button 2 joins the group of button 1
    bool showScales = false;
};

// The owner's view of the frame; every notification does nothing here.
class PlotImageFrameObserver {
public:
    virtual ~PlotImageFrameObserver() = default;
    virtual void OnMouseDown() {}
    virtual void OnMouseMove(int x, int y, double e, double n) {}
    virtual void OnMouseMoveDone(int x, int y, double e, double n, bool buttonDown) {}
    virtual void OnMeasure(double startE, double currentE, double startN, double currentN) {}
    virtual void OnMouseLeave() {}
    virtual void OnDragEnd() {}
    virtual void OnClick(int button, int x, int y, double e, double n) {}
    virtual void OnBeforeRedraw() {}
    virtual void OnAfterRedraw() {}
    virtual void OnOrientationChanged(double rotation) {}
    virtual void OnExtraButtonClick(int number, bool down) {}
    // Pan or Zoom Window was chosen for the left button.
    virtual void OnNavigationToolChosen() {}
};

// The buttons of the bar, and its panels, as the frame names them to its host.
enum class PlotFrameButton {
    PDF, Print, TrueScale, Pan, ZoomWindow, ZoomIn, ZoomOut, ZoomExtents,
    OrientUp, OrientRight, ShowHints, Extra1, Extra2, Extra3
};
enum class PlotFramePanel { ButtonBar, OtherButtons, ZoomButtons, OrientationButtons, ExtraButtons };

// Every button of the bar is this wide.
constexpr int PlotFrameButtonWidth = 30;

class PlotImageFrameHost : public PlotImageHost {
public:
    virtual bool IsButtonDown(PlotFrameButton button) const = 0;
    virtual void SetButtonDown(PlotFrameButton button, bool down) = 0;
    virtual void SetButtonVisible(PlotFrameButton button, bool visible) {}
    // The hint shows only when showHint is set; a glyph index below 0 means the caption.
    virtual void SetButtonFace(PlotFrameButton button, const std::string& caption, const std::string& hint,
                               bool showHint, int glyphIndex) {}
    virtual void SetButtonGroup(PlotFrameButton button, int group) {}
    virtual void SetPanelVisible(PlotFramePanel panel, bool visible) {}
    virtual void NarrowPanel(PlotFramePanel panel, int pixels) {}
    // Shows or hides the four scale panels with their scales.
    virtual void ShowScales(bool show) {}
    // What the view shows, for the scale panels: eastings left to right along the top
    // and bottom, northings top to bottom down the sides. Not finite on a turned view,
    // whose edges follow neither.
    virtual void SetScaleRanges(double westE, double eastE, double northN, double southN) {}
    // The grid unit of the distance scale bar ("m", or a unit's name).
    virtual void SetScaleUnit(const std::string& unit) {}

    virtual void ClearImage(PlotColour colour) = 0;
    // The cursor's position in image pixels.
    virtual void GetCursorPosition(int& x, int& y) const = 0;
    virtual void ClientToScreen(int& x, int& y) const {}

    // The resize timer (500 ms) and the clock it is measured with, in seconds.
    virtual void SetResizeTimerEnabled(bool enabled) = 0;
    virtual double NowSeconds() const = 0;

    // The dialogs and the report writers of the Print to PDF and Print buttons.
    virtual PlotPrintPrompter* GetPrompter() { return nullptr; }
    virtual PdfWriterMaker GetPdfWriterMaker() { return {}; }
    virtual PrinterWriterMaker GetPrinterWriterMaker() { return {}; }
};

class TPlotImageFrame {
public:
    // The host, the surface provider of the report and the observer are not owned
    // (provider and observer may be null); the factory is owned and may be null.
    TPlotImageFrame(PlotImageFrameHost& host, const PlotImageFrameOptions& options,
                    std::unique_ptr<PlotImageMouseHandlerFactory> factory, PlotImageFrameObserver* observer,
                    PlotSurfaceProvider* surfaceProvider = nullptr);
    TPlotImageFrame(const TPlotImageFrame&) = delete;
    TPlotImageFrame& operator=(const TPlotImageFrame&) = delete;
    ~TPlotImageFrame();

    void SetDrawingMode(int mode) { m_Options.drawingMode = mode; }
    void SetPdfFolder(const std::string& folder) { m_Options.pdfFolder = folder; }
    void SetShown() { m_Shown = true; }
    // The scale panels, given the range of the view at every redraw.
    void ShowScales(bool show);
    void SetScaleUnit(const std::string& unit) { m_Host.SetScaleUnit(unit); }
    const PlotImageFrameOptions& GetOptions() const { return m_Options; }

    // Layers are owned by the frame; the list order is the drawing order.
    Plotter* AddPlotter(std::unique_ptr<Plotter> layer);
    Plotter* AddOnDemandPlotter(std::unique_ptr<Plotter> layer);
    // Removes every occurrence and deletes the layer, also one not in the list.
    void RemovePlotter(Plotter* layer);
    void ClearPlotters();
    const std::vector<Plotter*>& GetPlotters() const { return m_Plotters; }
    // Every layer's brush and the background; no redraw.
    void SetBackgroundColour(PlotColour colour);
    PlotColour GetBackgroundColour() const { return m_BackgroundColour; }

    void Redraw();
    // The on-demand layers over the current image, named for what they draw.
    void DrawOnDemand(const std::string& layerName);
    void ClearImage();

    // Only SetExtent redraws.
    void SetExtent(const extent_struct& extent);
    // The view on nothing the frame starts with, its box's pixels as world units;
    // no redraw.
    void SetEmptyView();
    extent_struct GetView() const;
    // An invalid extent is ignored.
    void SetView(const extent_struct& extent);
    void SetEqualScale(bool equal);
    bool IsEqualScale() const;
    void SetOrientation(int kind);
    int GetOrientation() const;
    void SetOrientationBearing(double bearing) { m_OrientationBearing = bearing; }
    double GetPixelSize() const;
    void ClientToScreen(int& x, int& y) const { m_Host.ClientToScreen(x, y); }
    bool IsShowHints() const { return m_Host.IsButtonDown(PlotFrameButton::ShowHints); }
    // A mouse button went down on the image and has not come up yet.
    bool IsMouseButtonDown() const { return m_ButtonDown; }
    PlotImageButtonStates GetButtonStates() const;
    PlotImageSetup& GetTransform() { return *m_Transform; }
    PlotImageReport& GetReport() { return *m_Report; }

    // Events of the widgets.
    void ImageMouseDown(int button, int x, int y);
    void ImageMouseMove(int x, int y);
    void ImageMouseUp(int button, int x, int y);
    void ImageMouseLeave();
    // Both mark the event handled (true).
    bool ImageBaseMouseWheelDown();
    bool ImageBaseMouseWheelUp();
    void TrueScaleButtonClick();
    void ZoomInButtonClick();
    void ZoomOutButtonClick();
    void ZoomExtentsButtonClick();
    void OrientUpButtonClick();
    void OrientRightButtonClick();
    void ExtraButton1Click() { ExtraButtonClick(1, PlotFrameButton::Extra1); }
    void ExtraButton2Click() { ExtraButtonClick(2, PlotFrameButton::Extra2); }
    void ExtraButton3Click() { ExtraButtonClick(3, PlotFrameButton::Extra3); }
    void PDFButtonClick();
    void PrintButtonClick();
    // Pan and Zoom Window: one of them is down while the left button navigates; the
    // owner releases both while another tool has the left button and restores the
    // one chosen last when that tool ends.
    void PanButtonClick() { NavigationButtonClick(PlotFrameButton::Pan); }
    void ZoomWindowButtonClick() { NavigationButtonClick(PlotFrameButton::ZoomWindow); }
    void ReleaseNavigationTools();
    void RestoreNavigationTool();
    void FrameResize();
    void ResizeTimerTimer();

    bool HasActiveHandler() const { return m_ActiveHandler != nullptr; }

private:
    void SetUpButtons();
    Plotter* AppendLayer(std::vector<Plotter*>& list, std::unique_ptr<Plotter> layer);
    void OrientButtonClick(PlotFrameButton button, int kind);
    void ExtraButtonClick(int number, PlotFrameButton button);
    void NavigationButtonClick(PlotFrameButton button);
    bool WheelZoom(bool outwards);
    void ReportMeasure();
    PlotPrintView MakePrintView();
    void ShowScaleRanges();

    PlotImageFrameHost& m_Host;
    PlotImageFrameOptions m_Options;
    PlotColour m_BackgroundColour = ColourBlack;
    std::unique_ptr<PlotImageReport> m_Report;
    std::vector<Plotter*> m_Plotters;
    std::vector<Plotter*> m_OnDemandPlotters;
    std::unique_ptr<PlotImageMouseHandlerFactory> m_Factory;
    std::unique_ptr<PlotImageMouseHandler> m_ActiveHandler;
    PlotImageFrameObserver* m_Observer = nullptr;
    std::unique_ptr<PlotImageSetup> m_Transform;
    double m_OrientationBearing = 0.0;
    int m_PdfResolutionLevel = 2;
    double m_ResizeStart = 0.0;
    bool m_Shown = false;
    bool m_ScalesShown = false;
    int m_PressX = 0;
    int m_PressY = 0;
    bool m_ButtonDown = false;
    PlotFrameButton m_NavigationTool = PlotFrameButton::ZoomWindow;
};

}  // namespace Gui
