/*
 * Runs a plot view: layers are drawn in list order through one shared screen transform, and the
 * button, mouse, wheel and resize events change that transform and lead to Redraw. A press asks
 * the factory for a mouse handler, moves feed it, and the release ends it, redraws if it asks for
 * that, and drops it. Redraw recomputes the transform, clears the image, plots the layers and
 * refreshes the scales, telling the observer before and after. Layers are held as raw pointers
 * that the frame owns and deletes.
 */
#include "gui/plot/PlotImageFrame.h"

#include <algorithm>
#include <limits>

#include "gui/plot/DefaultPlotImageReport.h"
#include "gui/plot/Plotter.h"

namespace Gui {

namespace {

// ZoomIn makes the view 0.6 times as wide and high, ZoomOut 1.4 times.
constexpr int FrameZoomDivisor = 5;
// A resize burst is over when the frame has been this long without one.
constexpr double ResizeQuietSeconds = 0.5;

// The button groups of the bar.
constexpr int ExtraButton1Group = 5;

}  // namespace

// The empty view must come before ShowScales, which asks the transform for world coordinates.
// Equal scale starts from the state the host's button already has, not from the options. Nothing
// is plotted yet; the image is only cleared.
TPlotImageFrame::TPlotImageFrame(PlotImageFrameHost& host, const PlotImageFrameOptions& options,
                                 std::unique_ptr<PlotImageMouseHandlerFactory> factory,
                                 PlotImageFrameObserver* observer, PlotSurfaceProvider* surfaceProvider)
    : m_Host(host),
      m_Options(options),
      m_Report(std::make_unique<DefaultPlotImageReport>(surfaceProvider)),
      m_Factory(std::move(factory)),
      m_Observer(observer),
      m_Transform(std::make_unique<PlotImageSetup>(&host))
{
    SetUpButtons();
    SetEmptyView();
    m_Transform->SetEqualScale(m_Host.IsButtonDown(PlotFrameButton::TrueScale));
    m_Transform->SetZoomDivisor(FrameZoomDivisor);
    ClearImage();
    ShowScales(m_Options.showScales);
}

TPlotImageFrame::~TPlotImageFrame()
{
    // Members are destroyed in reverse order of declaration, which would end m_Transform before
    // the handler that was given a pointer to it, so the handler goes first.
    m_ActiveHandler.reset();
    ClearPlotters();
}

void TPlotImageFrame::SetUpButtons()
{
    m_Host.SetPanelVisible(PlotFramePanel::OrientationButtons, m_Options.showOrientationButtons);
    const struct {
        PlotFrameButton button;
        bool show;
    } others[] = {{PlotFrameButton::PDF, m_Options.showPdfButton},
                  {PlotFrameButton::Print, m_Options.showPrintButton},
                  {PlotFrameButton::TrueScale, m_Options.showEqualScaleButton}};
    // With nothing to show the whole panel goes; otherwise it loses one button width for each
    // hidden button. Hiding PDF and Print but not equal scale narrows it by 2 * 30 = 60 pixels.
    if (std::none_of(std::begin(others), std::end(others), [](const auto& o) { return o.show; })) {
        m_Host.SetPanelVisible(PlotFramePanel::OtherButtons, false);
    } else {
        for (const auto& o : others) {
            m_Host.SetButtonVisible(o.button, o.show);
            if (!o.show)
                m_Host.NarrowPanel(PlotFramePanel::OtherButtons, PlotFrameButtonWidth);
        }
    }
    m_Host.SetButtonVisible(PlotFrameButton::ShowHints, m_Options.showHintsButton);
    m_Host.SetButtonDown(PlotFrameButton::ShowHints, m_Options.hintsOn);

    const struct {
        PlotFrameButton button;
        const PlotImageFrameButton& options;
    } extras[] = {{PlotFrameButton::Extra1, m_Options.extraButton1},
                  {PlotFrameButton::Extra2, m_Options.extraButton2},
                  {PlotFrameButton::Extra3, m_Options.extraButton3}};
    for (const auto& extra : extras) {
        const PlotImageFrameButton& o = extra.options;
        m_Host.SetButtonVisible(extra.button, o.visible);
        // A button without a hint passes showHint as false, and one that uses no image passes
        // glyph index -1, which makes the host show the caption.
        if (o.visible)
            m_Host.SetButtonFace(extra.button, o.caption, o.hint, !o.hint.empty(), o.useImage ? o.imageIndex : -1);
        else
            m_Host.NarrowPanel(PlotFramePanel::ExtraButtons, PlotFrameButtonWidth);
    }
    if (m_Options.groupExtraButtons12)
        m_Host.SetButtonGroup(PlotFrameButton::Extra2, ExtraButton1Group);
}

void TPlotImageFrame::ShowScales(bool show)
{
    m_ScalesShown = show;
    m_Host.ShowScales(show);
    if (show)
        ShowScaleRanges();
}

// Called when the scales are switched on and again at each redraw, since a zoom, pan or resize
// changes the world range between the same edges.
void TPlotImageFrame::ShowScaleRanges()
{
    if (!m_ScalesShown)
        return;
    if (m_Transform->GetRotation() != 0.0) {
        const double none = std::numeric_limits<double>::quiet_NaN();
        m_Host.SetScaleRanges(none, none, none, none);
        return;
    }
    // The view is the middle third of the image: its box's pixels from one box size on.
    const double left = m_Transform->GetImageWidth();
    const double top = m_Transform->GetImageHeight();
    // With a box 300 wide and 200 high the view covers pixels 300 to 600 across and 200 to 400
    // down. Pixel rows count downwards, so the smaller one gives the northern end.
    m_Host.SetScaleRanges(m_Transform->ScreenToWorldX(left), m_Transform->ScreenToWorldX(2 * left),
                          m_Transform->ScreenToWorldY(top), m_Transform->ScreenToWorldY(2 * top));
}

// Takes over the layer: the list keeps the raw pointer and the frame deletes it later. The
// returned pointer is for the caller's use only, and a null layer is not added.
Plotter* TPlotImageFrame::AppendLayer(std::vector<Plotter*>& list, std::unique_ptr<Plotter> layer)
{
    if (!layer)
        return nullptr;
    layer->SetTransform(m_Transform.get());
    list.push_back(layer.release());
    return list.back();
}

Plotter* TPlotImageFrame::AddPlotter(std::unique_ptr<Plotter> layer)
{
    return AppendLayer(m_Plotters, std::move(layer));
}

Plotter* TPlotImageFrame::AddOnDemandPlotter(std::unique_ptr<Plotter> layer)
{
    return AppendLayer(m_OnDemandPlotters, std::move(layer));
}

void TPlotImageFrame::RemovePlotter(Plotter* layer)
{
    if (!layer)
        return;
    std::erase(m_Plotters, layer);
    delete layer;
}

void TPlotImageFrame::ClearPlotters()
{
    for (Plotter* layer : m_Plotters)
        delete layer;
    for (Plotter* layer : m_OnDemandPlotters)
        delete layer;
    m_Plotters.clear();
    m_OnDemandPlotters.clear();
}

void TPlotImageFrame::SetBackgroundColour(PlotColour colour)
{
    for (Plotter* layer : m_Plotters)
        layer->SetBrushColour(colour);
    m_BackgroundColour = colour;
}

// Recomputes the view and draws it from scratch. The observer is told first, so a layer or view
// change it makes in OnBeforeRedraw is part of this redraw. Neither notification may call Redraw
// itself, because that would recurse without end.
void TPlotImageFrame::Redraw()
{
    if (!m_Transform)
        return;
    const int cursor = m_Host.GetScreenCursor();
    m_Host.SetScreenCursor(CursorHourGlass);
    if (m_Observer)
        m_Observer->OnBeforeRedraw();
    m_Transform->Recalculate();
    ClearImage();
    {
        // The block ends the surface before the scales are refreshed and OnAfterRedraw runs, so an
        // observer can call DrawOnDemand there without two painters being open on the image. In a
        // drawing mode other than 0 and 1 the image stays cleared, but the notifications still
        // come.
        std::unique_ptr<PlotterCanvas> surface;
        if (m_Options.drawingMode == 0 || m_Options.drawingMode == 1)
            surface = m_Host.CreateImageSurface();
        if (surface) {
            // The transform is set again at each redraw, so a layer that was given another one in
            // the meantime draws in this view.
            for (Plotter* layer : m_Plotters) {
                layer->SetTransform(m_Transform.get());
                layer->Plot(surface.get());
            }
        }
    }
    ShowScaleRanges();
    if (m_Observer)
        m_Observer->OnAfterRedraw();
    m_Host.SetScreenCursor(cursor);
}

// Paints over what is already on the image, without clearing it or telling the observer. Redraw
// leaves these layers out and wipes them, so the owner has to call this again after a redraw to
// keep them visible.
void TPlotImageFrame::DrawOnDemand(const std::string& layerName)
{
    if (!m_Transform || (m_Options.drawingMode != 0 && m_Options.drawingMode != 1))
        return;
    std::unique_ptr<PlotterCanvas> surface = m_Host.CreateImageSurface();
    if (!surface)
        return;
    for (Plotter* layer : m_OnDemandPlotters) {
        layer->SetTransform(m_Transform.get());
        // The name is set before Plot because it tells the layer what to draw this time; all
        // on-demand layers get the same one.
        layer->SetName(layerName);
        layer->Plot(surface.get());
    }
}

void TPlotImageFrame::ClearImage()
{
    m_Host.ClearImage(m_BackgroundColour);
}

void TPlotImageFrame::SetExtent(const extent_struct& extent)
{
    m_Transform->SetExtent(extent);
    Redraw();
}

void TPlotImageFrame::SetEmptyView()
{
    // A box not laid out yet can be 0 pixels wide or high, and the minimum of 1 keeps the extent
    // from having no size. A 400 by 300 box gives 0 to 400 east and 0 to 300 north.
    m_Transform->SetExtent(0, std::max(1, m_Host.GetBoxWidth()), 0, std::max(1, m_Host.GetBoxHeight()));
}

extent_struct TPlotImageFrame::GetView() const
{
    return m_Transform->GetExtent();
}

void TPlotImageFrame::SetView(const extent_struct& extent)
{
    if (extent.IsValid())
        m_Transform->ZoomToExtent(extent);
}

// Button and transform must change together, because TrueScaleButtonClick later takes the scale
// from the button's state. The caller redraws.
void TPlotImageFrame::SetEqualScale(bool equal)
{
    m_Host.SetButtonDown(PlotFrameButton::TrueScale, equal);
    m_Transform->SetEqualScale(equal);
}

bool TPlotImageFrame::IsEqualScale() const
{
    return m_Transform->IsEqualScale();
}

// Turns the view by the bearing stored at this moment; a later SetOrientationBearing has no effect
// until the orientation is set again. The two buttons follow only for the none, up and right
// kinds, and another kind leaves them as they are. The caller redraws.
void TPlotImageFrame::SetOrientation(int kind)
{
    m_Transform->SetOrientation(kind, m_OrientationBearing);
    if (kind == OrientNone || kind == OrientUp || kind == OrientRight) {
        m_Host.SetButtonDown(PlotFrameButton::OrientUp, kind == OrientUp);
        m_Host.SetButtonDown(PlotFrameButton::OrientRight, kind == OrientRight);
    }
    if (m_Observer)
        m_Observer->OnOrientationChanged(m_Transform->GetRotation());
}

int TPlotImageFrame::GetOrientation() const
{
    return m_Transform->GetOrientation();
}

double TPlotImageFrame::GetPixelSize() const
{
    return m_Transform->GetPixelSizeE();
}

PlotImageButtonStates TPlotImageFrame::GetButtonStates() const
{
    PlotImageButtonStates states;
    states.equalScale = m_Host.IsButtonDown(PlotFrameButton::TrueScale);
    states.pan = m_Host.IsButtonDown(PlotFrameButton::Pan);
    states.extraButton1 = m_Host.IsButtonDown(PlotFrameButton::Extra1);
    states.extraButton2 = m_Host.IsButtonDown(PlotFrameButton::Extra2);
    return states;
}

void TPlotImageFrame::ImageMouseDown(int button, int x, int y)
{
    m_PressX = x;
    m_PressY = y;
    m_ButtonDown = true;
    // The old handler ends before the factory makes the next one; assignment alone would keep both
    // alive for a moment.
    m_ActiveHandler.reset();
    m_ActiveHandler = CreateAttachedHandler(m_Factory.get(), button, GetButtonStates(), m_Transform.get());
    if (m_ActiveHandler)
        m_ActiveHandler->Begin(x, y);
    if (m_Observer)
        m_Observer->OnMouseDown();
}

// Needs an active handler, so ImageMouseUp calls it before dropping the handler. The observer gets
// both eastings first, then both northings, not two points.
void TPlotImageFrame::ReportMeasure()
{
    if (!m_Observer)
        return;
    const coord_struct start = m_Transform->ScreenToWorld(m_ActiveHandler->GetStartX(), m_ActiveHandler->GetStartY());
    const coord_struct current =
        m_Transform->ScreenToWorld(m_ActiveHandler->GetCurrentX(), m_ActiveHandler->GetCurrentY());
    m_Observer->OnMeasure(start.E, current.E, start.N, current.N);
}

void TPlotImageFrame::ImageMouseMove(int x, int y)
{
    // Taken before the handler acts, so both notifications of one move carry the same world
    // position.
    const coord_struct world = m_Transform->ScreenToWorld(x, y);
    if (m_Observer)
        m_Observer->OnMouseMove(x, y, world.E, world.N);
    if (m_ActiveHandler) {
        m_ActiveHandler->Move(x, y);
        if (m_ActiveHandler->ReportsLine())
            ReportMeasure();
    }
    if (m_Observer)
        m_Observer->OnMouseMoveDone(x, y, world.E, world.N, m_ButtonDown);
}

void TPlotImageFrame::ImageMouseUp(int button, int x, int y)
{
    // A release without a press on the image (the press went to another control)
    // must not be taken for a click at a stale press point.
    if (!m_ButtonDown)
        return;
    // The middle button always goes back to the home view; a handler the factory made for it is
    // dropped without its End.
    if (button == MouseButtonMiddle) {
        m_Transform->ZoomHome();
        Redraw();
    } else if (m_ActiveHandler) {
        // End comes first because it settles whether a redraw is needed, and the measure is
        // reported after that redraw.
        m_ActiveHandler->End();
        if (m_ActiveHandler->NeedsRedraw())
            Redraw();
        if (m_ActiveHandler->ReportsLine())
            ReportMeasure();
    }
    // The handler is gone before the observer hears of the release, so HasActiveHandler is false
    // in OnDragEnd and OnClick, while IsMouseButtonDown stays true until they return.
    m_ActiveHandler.reset();
    if (m_Observer) {
        // Only the exact press point counts as a click: a press at (10, 10) released at (11, 10)
        // is the end of a drag.
        if (x != m_PressX || y != m_PressY) {
            m_Observer->OnDragEnd();
        } else {
            const coord_struct world = m_Transform->ScreenToWorld(x, y);
            m_Observer->OnClick(button, x, y, world.E, world.N);
        }
    }
    m_ButtonDown = false;
}

void TPlotImageFrame::ImageMouseLeave()
{
    if (m_Observer)
        m_Observer->OnMouseLeave();
}

// Zooms about the cursor, whose position comes from the host because the wheel events bring none.
bool TPlotImageFrame::WheelZoom(bool outwards)
{
    int x = 0, y = 0;
    m_Host.GetCursorPosition(x, y);
    m_Transform->ZoomAt(x, y, outwards);
    Redraw();
    // The cursor stands still while the world moves under it, so no mouse move would follow to
    // refresh a coordinate display; this sends the new position.
    if (m_Observer) {
        const coord_struct world = m_Transform->ScreenToWorld(x, y);
        m_Observer->OnMouseMoveDone(x, y, world.E, world.N, m_ButtonDown);
    }
    return true;
}

bool TPlotImageFrame::ImageBaseMouseWheelDown()
{
    return WheelZoom(true);
}

bool TPlotImageFrame::ImageBaseMouseWheelUp()
{
    return WheelZoom(false);
}

void TPlotImageFrame::TrueScaleButtonClick()
{
    m_Transform->SetEqualScale(m_Host.IsButtonDown(PlotFrameButton::TrueScale));
    Redraw();
}

void TPlotImageFrame::ZoomInButtonClick()
{
    m_Transform->ZoomIn();
    Redraw();
}

void TPlotImageFrame::ZoomOutButtonClick()
{
    m_Transform->ZoomOut();
    Redraw();
}

void TPlotImageFrame::ZoomExtentsButtonClick()
{
    m_Transform->ZoomHome();
    Redraw();
}

// Reads the button after the host has toggled it: down turns the view to the kind, up returns it
// to no orientation. The observer hears the new rotation before the redraw.
void TPlotImageFrame::OrientButtonClick(PlotFrameButton button, int kind)
{
    if (m_Host.IsButtonDown(button))
        m_Transform->SetOrientation(kind, m_OrientationBearing);
    else
        m_Transform->SetOrientation(OrientNone, 0.0);
    if (m_Observer)
        m_Observer->OnOrientationChanged(m_Transform->GetRotation());
    Redraw();
}

void TPlotImageFrame::OrientUpButtonClick()
{
    OrientButtonClick(PlotFrameButton::OrientUp, OrientUp);
}

void TPlotImageFrame::OrientRightButtonClick()
{
    OrientButtonClick(PlotFrameButton::OrientRight, OrientRight);
}

// The observer comes first, so that layers it changes in response are already right in the redraw.
void TPlotImageFrame::ExtraButtonClick(int number, PlotFrameButton button)
{
    if (m_Observer)
        m_Observer->OnExtraButtonClick(number, m_Host.IsButtonDown(button));
    Redraw();
}

void TPlotImageFrame::NavigationButtonClick(PlotFrameButton button)
{
    m_NavigationTool = button;
    RestoreNavigationTool();
    if (m_Observer)
        m_Observer->OnNavigationToolChosen();
}

// Leaves m_NavigationTool alone, which is how RestoreNavigationTool can bring back the tool chosen
// last, or Zoom Window if none was chosen.
void TPlotImageFrame::ReleaseNavigationTools()
{
    m_Host.SetButtonDown(PlotFrameButton::Pan, false);
    m_Host.SetButtonDown(PlotFrameButton::ZoomWindow, false);
}

void TPlotImageFrame::RestoreNavigationTool()
{
    m_Host.SetButtonDown(m_NavigationTool, true);
    m_Host.SetButtonDown(
        m_NavigationTool == PlotFrameButton::Pan ? PlotFrameButton::ZoomWindow : PlotFrameButton::Pan, false);
}

// The view points to the frame's own transform, layers and report, so it is for use at once and
// must not outlive them.
PlotPrintView TPlotImageFrame::MakePrintView()
{
    PlotPrintView view;
    view.screenTransform = m_Transform.get();
    view.layers = m_Plotters;
    view.report = m_Report.get();
    view.orientationBearing = m_OrientationBearing;
    view.pdfFolder = m_Options.pdfFolder;
    view.headerTitle = m_Options.headerTitle;
    view.headerSubtitle = m_Options.headerSubtitle;
    view.pdfResolutionLevel = m_PdfResolutionLevel;
    return view;
}

void TPlotImageFrame::PDFButtonClick()
{
    // The host's defaults give no prompter and an empty maker, so on a host that does not supply
    // both the button does nothing. PrintButtonClick works the same way.
    PlotPrintPrompter* prompter = m_Host.GetPrompter();
    PdfWriterMaker maker = m_Host.GetPdfWriterMaker();
    if (prompter && maker)
        PrintToPdf(MakePrintView(), *prompter, maker);
}

void TPlotImageFrame::PrintButtonClick()
{
    PlotPrintPrompter* prompter = m_Host.GetPrompter();
    PrinterWriterMaker maker = m_Host.GetPrinterWriterMaker();
    if (prompter && maker)
        PrintToPrinter(MakePrintView(), *prompter, maker);
}

void TPlotImageFrame::FrameResize()
{
    // A measurement being dragged keeps its line on the image until the release.
    if ((m_ActiveHandler && m_ActiveHandler->ReportsLine()) || !m_Shown)
        return;
    // Each resize restarts the clock, so a burst leads to one redraw at its end instead of one per
    // step. Resizes before SetShown are ignored.
    m_ResizeStart = m_Host.NowSeconds();
    m_Host.SetResizeTimerEnabled(true);
}

void TPlotImageFrame::ResizeTimerTimer()
{
    const double elapsed = m_Host.NowSeconds() - m_ResizeStart;
    // Stopped first, so that no tick can arrive while a slow redraw runs.
    m_Host.SetResizeTimerEnabled(false);
    if (elapsed > ResizeQuietSeconds) {
        Redraw();
    } else {
        // Too early: with the last resize at 10.0 s, a tick at 10.3 s has seen only 0.3 s of
        // quiet. The wait starts over from 10.3 s, and a tick at 10.9 s then redraws.
        m_Host.SetResizeTimerEnabled(true);
        m_ResizeStart = m_Host.NowSeconds();
    }
}

}  // namespace Gui
