#pragma once
// The plot view on Qt: a widget that hosts the plot view core (Gui::TPlotImageFrame)
// and forwards its events to it. Above, the button bar of 30 x 30 tool buttons in
// four panels; below, the image base, a black widget without scroll bars showing the
// middle third of the plot image (the core draws on the image through the QPainter
// surface and moves the image while a pan is dragged). Presses, moves, releases,
// leaving, the wheel and resizes go to the core; the Print to PDF and Print buttons
// ask through the installed toolkit prompter and write with the Qt report back ends.
//
// The owner keeps the core through Frame(): it adds the layers, sets the extent and
// calls SetShown when its window first shows. The button bar may be moved into
// another widget of the owner's (ButtonBar()). When the owner shows scales, the panels
// round the image base show the view's eastings (top) and northings (sides) and the
// distance scale bar (bottom).

#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "gui/plot/PlotImageFrame.h"
#include "gui/plot/qt/QtPlotSurfaceProvider.h"
#include "gui/plot/window/PlotPrompters.h"

class QPainter;
class QTimer;
class QToolButton;

namespace Gui {

// One wheel notch in Qt's angle units (eighths of a degree).
constexpr int WheelNotch = 120;

enum class PlotScalePanel { Left, Right, Top, Bottom };

class QtPlotImageFrame : public QWidget, public PlotImageFrameHost {
public:
    // The factory is owned by the core, the observer is not owned (both may be null).
    // extraImages is the image list of the extra buttons' glyphs.
    QtPlotImageFrame(const PlotImageFrameOptions& options, std::unique_ptr<PlotImageMouseHandlerFactory> factory,
                     PlotImageFrameObserver* observer, QWidget* parent = nullptr,
                     std::vector<QIcon> extraImages = {});
    ~QtPlotImageFrame() override;

    TPlotImageFrame& Frame() { return *m_Frame; }
    QWidget* ButtonBar() const { return m_ButtonBar; }
    QWidget* Panel(PlotFramePanel panel) const;
    QToolButton* Button(PlotFrameButton button) const;
    // The widget the plot image is shown in; its pixels are the image's.
    QWidget* ImageWidget() const { return m_ImageWidget; }
    QWidget* ImageBase() const { return m_ImageBase; }
    // The scale panel round the image base.
    QWidget* ScalePanelWidget(PlotScalePanel panel) const;
    const QImage& Image() const { return m_Image; }

    // PlotImageHost
    int GetBoxWidth() const override;
    int GetBoxHeight() const override;
    int GetImageLeft() const override;
    int GetImageTop() const override;
    void SetImagePosition(int left, int top) override;
    void SetImageSize(int width, int height) override;
    std::unique_ptr<PlotterCanvas> CreateImageSurface() override;
    int GetScreenCursor() const override { return m_Cursor; }
    void SetScreenCursor(int cursor) override;

    // PlotImageFrameHost
    bool IsButtonDown(PlotFrameButton button) const override;
    void SetButtonDown(PlotFrameButton button, bool down) override;
    void SetButtonVisible(PlotFrameButton button, bool visible) override;
    void SetButtonFace(PlotFrameButton button, const std::string& caption, const std::string& hint, bool showHint,
                       int glyphIndex) override;
    void SetButtonGroup(PlotFrameButton button, int group) override;
    void SetPanelVisible(PlotFramePanel panel, bool visible) override;
    void ShowScales(bool show) override;
    void SetScaleRanges(double westE, double eastE, double northN, double southN) override;
    void SetScaleUnit(const std::string& unit) override;
    void NarrowPanel(PlotFramePanel panel, int pixels) override;
    void ClearImage(PlotColour colour) override;
    void GetCursorPosition(int& x, int& y) const override;
    void ClientToScreen(int& x, int& y) const override;
    void SetResizeTimerEnabled(bool enabled) override;
    double NowSeconds() const override;
    PlotPrintPrompter* GetPrompter() override { return &m_PrintPrompter; }
    PdfWriterMaker GetPdfWriterMaker() override;
    PrinterWriterMaker GetPrinterWriterMaker() override;

    // For the image widget.
    void ImageMousePress(int button, int x, int y);
    void ImageMouseMove(int x, int y);
    void ImageMouseRelease(int button, int x, int y);
    void ImageWheel(int angleDelta, int x, int y);
    // The part of the image a surface drew on, in image pixels.
    void ImageChanged(const QRect& rect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The scales shown or hidden as asked, the right one only where the frame has room.
    void ShowScalePanels();
    void MakeButtonBar();
    QToolButton* AddButton(QWidget* panel, PlotFrameButton button, const char* hint, bool toggle);
    void ButtonClicked(PlotFrameButton button);

    std::vector<QIcon> m_ExtraImages;
    PromptedPlotPrintPrompter m_PrintPrompter;
    QtPlotSurfaceProvider m_SurfaceProvider;
    QWidget* m_ButtonBar = nullptr;
    std::map<PlotFramePanel, QWidget*> m_Panels;
    std::map<PlotFramePanel, int> m_PanelWidths;
    std::map<PlotFrameButton, QToolButton*> m_Buttons;
    std::map<PlotFrameButton, int> m_Groups;
    QWidget* m_ImageBase = nullptr;
    QWidget* m_ScalePanels[4] = {};
    bool m_ScalesShown = false;
    QWidget* m_ImageWidget = nullptr;
    QImage m_Image;
    // The painter of the live image surfaces; it ends with the last of them.
    std::weak_ptr<QPainter> m_Painter;
    QTimer* m_ResizeTimer = nullptr;
    QElapsedTimer m_Clock;
    int m_Cursor = 0;
    int m_CursorX = 0;
    int m_CursorY = 0;
    int m_WheelRemainder = 0;
    std::unique_ptr<TPlotImageFrame> m_Frame;
};

}  // namespace Gui
