#include "gui/plot/window/qt/QtPlotImageFrame.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include "domain/preplot/output/report/qt/ReportQtSupport.h"
#include "gui/common/qt/Printer.h"
#include "gui/plot/ScaleBarPlotter.h"
#include "gui/plot/ScalePlotter.h"
#include "gui/plot/qt/PlotterCanvasNormal.h"
#include "gui/plot/window/qt/PlotGlyphs.h"

namespace Gui {

namespace {

constexpr int ResizeTimerMilliseconds = 500;
// The scale panels: the top and bottom two lines of the frame's font high, the sides
// five lines wide; their labels in 10 points.
constexpr int ScaleAcrossLines = 2;
constexpr int ScaleSideWidthLines = 5;
// Narrower than two side scales and this, the frame shows the left scale only.
constexpr int LeastPlotWidthBetweenScales = 200;
constexpr int ScaleFontPoints = 10;
constexpr double SideLabelSpacing = 3.0;
// Pixels each side of the widest label of a side scale.
constexpr int SideLabelMargin = 4;
constexpr int DragRetryMilliseconds = 100;
// The groups of the toggles: a toggle down releases the others of its group.
constexpr int TrueScaleGroup = 1;
constexpr int OrientationGroup = 3;
constexpr int ShowHintsGroup = 4;

int MouseButtonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return MouseButtonLeft;
    case Qt::RightButton:
        return MouseButtonRight;
    case Qt::MiddleButton:
        return MouseButtonMiddle;
    default:
        return -1;
    }
}

// The plot image, shown at its position inside the image base; it paints only the
// part of the image Qt asks for.
class PlotImageWidget : public QWidget {
public:
    PlotImageWidget(QtPlotImageFrame& frame, QWidget* parent) : QWidget(parent), m_Frame(frame)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), m_Frame.Image(), event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const int button = MouseButtonNumber(event->button());
        if (button >= 0)
            m_Frame.ImageMousePress(button, event->position().toPoint().x(), event->position().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_Frame.ImageMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int button = MouseButtonNumber(event->button());
        if (button >= 0)
            m_Frame.ImageMouseRelease(button, event->position().toPoint().x(), event->position().toPoint().y());
    }
    void leaveEvent(QEvent*) override { m_Frame.Frame().ImageMouseLeave(); }
    void wheelEvent(QWheelEvent* event) override
    {
        event->accept();
        m_Frame.ImageWheel(event->angleDelta().y(), event->position().toPoint().x(), event->position().toPoint().y());
    }

private:
    QtPlotImageFrame& m_Frame;
};

// The image surface that remembers where it drew, so that the widget repaints only
// that part of the image (a rubber band changes a few pixels of a large image). Every
// surface over the image draws through the one painter the frame keeps open while
// any surface lives: a second painter on the image would fail to begin and draw
// nothing.
class ImageSurface : public PlotterCanvas {
public:
    ImageSurface(QtPlotImageFrame& frame, std::shared_ptr<QPainter> painter, const QImage& image)
        : m_Frame(frame),
          m_Painter(std::move(painter)),
          m_Canvas(m_Painter.get(), image.width(), image.height()),
          m_Bounds(0, 0, image.width(), image.height())
    {
        SetTargetBounds({0, 0, image.width(), image.height()});
        m_Canvas.SetTargetBounds(GetTargetBounds());
    }
    ~ImageSurface() override
    {
        if (!m_Changed.isNull())
            m_Frame.ImageChanged(m_Changed.intersected(m_Bounds));
    }

    void SetFontColor(PlotColour colour) override { m_Canvas.SetFontColor(colour); }
    void SetFontSize(int points) override { m_Canvas.SetFontSize(points); }
    void SetPenColor(PlotColour colour) override { m_Canvas.SetPenColor(colour); }
    void SetPenStyle(int style) override { m_Canvas.SetPenStyle(style); }
    void SetPenMode(int mode) override { m_Canvas.SetPenMode(mode); }
    PlotPen GetPen() const override { return m_Canvas.GetPen(); }
    void SetBrushColor(PlotColour colour) override { m_Canvas.SetBrushColor(colour); }
    void SetBrushStyle(int style) override { m_Canvas.SetBrushStyle(style); }
    void SetPenWidth(int width) override { m_Canvas.SetPenWidth(width); }
    double TextHeight(const std::string& text) override { return m_Canvas.TextHeight(text); }
    double TextWidth(const std::string& text) override { return m_Canvas.TextWidth(text); }
    void BeginDraw() override { m_Canvas.BeginDraw(); }
    void EndDraw() override { m_Canvas.EndDraw(); }
    void MoveTo(int x, int y) override { m_Canvas.MoveTo(x, y); }
    void LineTo(int x, int y) override
    {
        const PlotPoint from = m_Canvas.GetPenPos();
        Touch(from.x, from.y, x, y);
        m_Canvas.LineTo(x, y);
    }
    // Text reaches beyond its anchor by an amount only the font knows.
    void TextOut(int x, int y, const std::string& text, bool centred) override
    {
        m_Changed = m_Bounds;
        m_Canvas.TextOut(x, y, text, centred);
    }
    void TextOutRotated(int x, int y, const std::string& text, double angle) override
    {
        m_Changed = m_Bounds;
        m_Canvas.TextOutRotated(x, y, text, angle);
    }
    void Ellipse(int x1, int y1, int x2, int y2) override
    {
        Touch(x1, y1, x2, y2);
        m_Canvas.Ellipse(x1, y1, x2, y2);
    }
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override
    {
        Touch(x1, y1, x2, y2);
        m_Canvas.Arc(x1, y1, x2, y2, x3, y3, x4, y4);
    }
    void Polygon(std::span<const PlotPoint> points) override
    {
        TouchPoints(points);
        m_Canvas.Polygon(points);
    }
    void Polyline(std::span<const PlotPoint> points) override
    {
        TouchPoints(points);
        m_Canvas.Polyline(points);
    }
    using PlotterCanvas::Rectangle;
    void Rectangle(const PlotRect& rect) override
    {
        Touch(rect.left, rect.top, rect.right, rect.bottom);
        m_Canvas.Rectangle(rect);
    }
    void FillRect(const PlotRect& rect) override
    {
        Touch(rect.left, rect.top, rect.right, rect.bottom);
        m_Canvas.FillRect(rect);
    }
    void GradientFill(const PlotRect& rect, PlotColour start, PlotColour end) override
    {
        Touch(rect.left, rect.top, rect.right, rect.bottom);
        m_Canvas.GradientFill(rect, start, end);
    }
    PlotPoint GetPenPos() const override { return m_Canvas.GetPenPos(); }

private:
    void Touch(int x1, int y1, int x2, int y2)
    {
        // The pen's width and its antialiasing-free end pixels on every side.
        const int margin = std::max(1, m_Canvas.GetPen().width) + 1;
        const QRect rect = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
                               .adjusted(-margin, -margin, margin, margin);
        m_Changed = m_Changed.isNull() ? rect : m_Changed.united(rect);
    }
    void TouchPoints(std::span<const PlotPoint> points)
    {
        for (const PlotPoint& point : points)
            Touch(point.x, point.y, point.x, point.y);
    }

    QtPlotImageFrame& m_Frame;
    std::shared_ptr<QPainter> m_Painter;
    PlotterCanvasNormal m_Canvas;
    QRect m_Bounds;
    QRect m_Changed;
};

// One of the four scale panels round the plot: a scale of the view's eastings along
// the top, of its northings down the sides, and the distance scale bar below it. Each
// draws into its own image on every change, which only its paint event shows.
class ScalePanel : public QWidget {
public:
    // The panel waits to widen while the dragging says so: the plot's image must keep
    // its size under a drag's painter.
    ScalePanel(PlotScalePanel which, QWidget* parent, std::function<bool()> dragging)
        : QWidget(parent), m_Dragging(std::move(dragging))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        if (which == PlotScalePanel::Bottom) {
            m_Bar = std::make_unique<ScaleBarPlotter>();
            m_Bar->SetBrushColour(ColourBlack);
        } else {
            m_Scale = std::make_unique<ScalePlotter>(Options(which == PlotScalePanel::Top));
            m_Scale->SetEnabled(true);
        }
    }

    void SetRange(double start, double end)
    {
        if (m_Scale)
            m_Scale->SetRange(start, end);
        else
            m_Bar->SetRange(start, end);
        Render();
    }
    void SetUnit(const std::string& unit)
    {
        if (m_Bar) {
            m_Bar->SetUnit(unit);
            Render();
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        Render();
    }
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), m_Image, event->rect());
    }

private:
    static ScaleOptions Options(bool horizontal)
    {
        // Grey and black blocks with white labels; down the sides the labels stand
        // further apart than the text's height alone asks.
        ScaleOptions options;
        options.horizontal = horizontal ? 1 : 0;
        options.fontSize = ScaleFontPoints;
        options.blockColourA = ColourBlack;
        options.blockColourB = ColourGrey;
        options.textColourA = options.textColourB = options.penColour = ColourWhite;
        if (!horizontal)
            options.labelSpacing = SideLabelSpacing;
        return options;
    }

    void Render()
    {
        if (width() <= 0 || height() <= 0)
            return;
        if (m_Image.size() != size())
            m_Image = QImage(size(), QImage::Format_RGB32);
        m_Image.fill(Qt::black);
        Plotter& layer = m_Scale ? static_cast<Plotter&>(*m_Scale) : static_cast<Plotter&>(*m_Bar);
        if (m_Scale)
            m_Scale->SetSize(width(), height());
        else
            m_Bar->SetSize(width(), height());
        {
            PlotterCanvasNormal canvas(&m_Image);
            layer.Plot(&canvas);
        }
        update();
        // Once the redraw under way is done: a panel resized in its midst moved the
        // plot's image under the painter drawing on it.
        if (m_Scale && m_Scale->GetOptions().horizontal == 0)
            QueueFit(0);
    }

    // One fit waits at a time: the redraws of a drag do not each start their own.
    void QueueFit(int milliseconds)
    {
        if (m_FitQueued)
            return;
        m_FitQueued = true;
        QTimer::singleShot(milliseconds, this, [this] {
            m_FitQueued = false;
            FitWidthToLabels();
        });
    }

    // A side panel is at least its base width, and wide enough for its widest label
    // with a margin each side: northings of eight digits and more ("13529000" of a
    // state plane in US survey feet) left the panels blank.
    void FitWidthToLabels()
    {
        if (!m_Scale || m_Scale->GetOptions().horizontal != 0 || m_BaseWidth <= 0)
            return;
        if (m_Dragging && m_Dragging()) {
            QueueFit(DragRetryMilliseconds);
            return;
        }
        QImage probe(1, 1, QImage::Format_RGB32);
        PlotterCanvasNormal canvas(&probe);
        const double widest = m_Scale->WidestLabel(canvas);
        const int wanted = std::max(m_BaseWidth, static_cast<int>(std::ceil(widest)) + 2 * SideLabelMargin);
        if (wanted != minimumWidth())
            setFixedWidth(wanted);
    }

public:
    // The side panel's width when its labels need no more.
    void SetBaseWidth(int width)
    {
        m_BaseWidth = width;
        setFixedWidth(width);
        FitWidthToLabels();
    }

private:
    int m_BaseWidth = 0;
    bool m_FitQueued = false;
    std::function<bool()> m_Dragging;

    QImage m_Image;
    std::unique_ptr<ScalePlotter> m_Scale;
    std::unique_ptr<ScaleBarPlotter> m_Bar;
};

}  // namespace

QtPlotImageFrame::QtPlotImageFrame(const PlotImageFrameOptions& options,
                                   std::unique_ptr<PlotImageMouseHandlerFactory> factory,
                                   PlotImageFrameObserver* observer, QWidget* parent, std::vector<QIcon> extraImages)
    : QWidget(parent),
      m_ExtraImages(std::move(extraImages)),
      m_PrintPrompter([this] {
          if (!CheckPrinterInstalled())
              return false;
          QPrintDialog dialog(&GetPrinter(), this);
          return dialog.exec() == QDialog::Accepted;
      })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MakeButtonBar();
    layout->addWidget(m_ButtonBar);

    // The image base with the four scale panels round it (hidden until shown).
    auto* scaled = new QWidget(this);
    auto* grid = new QGridLayout(scaled);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_ImageBase = new QWidget(scaled);
    m_ImageBase->setObjectName("ImageBase");
    m_ImageBase->setAutoFillBackground(true);
    QPalette palette = m_ImageBase->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_ImageBase->setPalette(palette);
    m_ImageBase->installEventFilter(this);
    grid->addWidget(m_ImageBase, 1, 1);
    const int fontHeight = fontMetrics().height();
    const struct {
        PlotScalePanel which;
        const char* name;
        int row;
        int column;
    } panels[] = {{PlotScalePanel::Left, "LeftScalePanel", 1, 0},
                  {PlotScalePanel::Right, "RightScalePanel", 1, 2},
                  {PlotScalePanel::Top, "TopScalePanel", 0, 1},
                  {PlotScalePanel::Bottom, "BottomScalePanel", 2, 1}};
    for (const auto& panel : panels) {
        const bool horizontal = panel.which == PlotScalePanel::Top || panel.which == PlotScalePanel::Bottom;
        auto* widget = new ScalePanel(panel.which, scaled, [this] { return m_Frame && m_Frame->IsMouseButtonDown(); });
        widget->setObjectName(panel.name);
        if (horizontal)
            widget->setFixedHeight(ScaleAcrossLines * fontHeight);
        else
            widget->SetBaseWidth(ScaleSideWidthLines * fontHeight);
        widget->hide();
        grid->addWidget(widget, panel.row, panel.column);
        m_ScalePanels[static_cast<int>(panel.which)] = widget;
    }
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(scaled, 1);
    m_ImageWidget = new PlotImageWidget(*this, m_ImageBase);
    m_ImageWidget->setObjectName("Image");

    m_ResizeTimer = new QTimer(this);
    m_ResizeTimer->setInterval(ResizeTimerMilliseconds);
    // A coarse timer may fire up to 5 % early: every tick would then find less than
    // the quiet half second since the last re-arm, and the redraw would never come.
    m_ResizeTimer->setTimerType(Qt::PreciseTimer);
    connect(m_ResizeTimer, &QTimer::timeout, this, [this] { m_Frame->ResizeTimerTimer(); });
    m_Clock.start();

    m_Frame = std::make_unique<TPlotImageFrame>(*this, options, std::move(factory), observer, &m_SurfaceProvider);
}

QtPlotImageFrame::~QtPlotImageFrame()
{
    // The core's layers and handler may draw on the image while they go.
    m_Frame.reset();
}

QToolButton* QtPlotImageFrame::AddButton(QWidget* panel, PlotFrameButton button, const char* hint, bool toggle)
{
    auto* toolButton = new QToolButton(panel);
    toolButton->setFixedSize(PlotFrameButtonWidth, PlotFrameButtonWidth);
    toolButton->setToolTip(hint);
    toolButton->setIcon(PlotButtonGlyph(button));
    toolButton->setAutoRaise(true);
    toolButton->setCheckable(toggle);
    panel->layout()->addWidget(toolButton);
    m_Buttons[button] = toolButton;
    connect(toolButton, &QToolButton::clicked, this, [this, button] { ButtonClicked(button); });
    return toolButton;
}

void QtPlotImageFrame::MakeButtonBar()
{
    m_ButtonBar = new QWidget(this);
    m_ButtonBar->setObjectName("ImageControlButtonsFlowPanel");
    auto* barLayout = new QHBoxLayout(m_ButtonBar);
    barLayout->setContentsMargins(2, 2, 2, 2);
    barLayout->setSpacing(6);
    m_Panels[PlotFramePanel::ButtonBar] = m_ButtonBar;
    const auto addPanel = [&](PlotFramePanel kind, const char* name) {
        auto* panel = new QWidget(m_ButtonBar);
        panel->setObjectName(name);
        auto* layout = new QHBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        barLayout->addWidget(panel);
        m_Panels[kind] = panel;
        return panel;
    };
    QWidget* other = addPanel(PlotFramePanel::OtherButtons, "OtherButtonsPanel");
    AddButton(other, PlotFrameButton::PDF, "Print to PDF", false);
    AddButton(other, PlotFrameButton::Print, "Print", false);
    AddButton(other, PlotFrameButton::TrueScale, "Both axes same scale", true)->setChecked(true);
    QWidget* zoom = addPanel(PlotFramePanel::ZoomButtons, "ZoomButtonsPanel");
    AddButton(zoom, PlotFrameButton::Pan, "Pan", true);
    // Zoom Window is down at first; the core keeps one of the two down while the left
    // button navigates, none while an editing tool has it.
    AddButton(zoom, PlotFrameButton::ZoomWindow, "Zoom Window", true)->setChecked(true);
    AddButton(zoom, PlotFrameButton::ZoomIn, "Zoom In", false);
    AddButton(zoom, PlotFrameButton::ZoomOut, "Zoom Out", false);
    AddButton(zoom, PlotFrameButton::ZoomExtents, "Zoom Extents", false);
    QWidget* orientation = addPanel(PlotFramePanel::OrientationButtons, "OrientationButtonsPanel");
    AddButton(orientation, PlotFrameButton::OrientUp, "Orient Up", true);
    AddButton(orientation, PlotFrameButton::OrientRight, "Orient Right", true);
    QWidget* extra = addPanel(PlotFramePanel::ExtraButtons, "ExtraButtonsPanel");
    AddButton(extra, PlotFrameButton::ShowHints, "Show hints", true);
    AddButton(extra, PlotFrameButton::Extra1, "", true);
    AddButton(extra, PlotFrameButton::Extra2, "", true);
    AddButton(extra, PlotFrameButton::Extra3, "", true);
    barLayout->addStretch(1);

    for (auto& [kind, panel] : m_Panels) {
        if (kind == PlotFramePanel::ButtonBar)
            continue;
        m_PanelWidths[kind] = panel->layout()->count() * PlotFrameButtonWidth;
        panel->setFixedSize(m_PanelWidths[kind], PlotFrameButtonWidth);
    }
    m_Groups = {{PlotFrameButton::TrueScale, TrueScaleGroup}, {PlotFrameButton::OrientUp, OrientationGroup},
                {PlotFrameButton::OrientRight, OrientationGroup}, {PlotFrameButton::ShowHints, ShowHintsGroup},
                {PlotFrameButton::Extra1, 5}, {PlotFrameButton::Extra2, 6}, {PlotFrameButton::Extra3, 7}};
}

void QtPlotImageFrame::ButtonClicked(PlotFrameButton button)
{
    // A toggle that went down releases the others of its group; a second click
    // releases it again.
    const auto group = m_Groups.find(button);
    if (group != m_Groups.end() && m_Buttons[button]->isChecked()) {
        for (const auto& [other, number] : m_Groups) {
            if (other != button && number == group->second)
                m_Buttons[other]->setChecked(false);
        }
    }
    switch (button) {
    case PlotFrameButton::PDF:
        m_Frame->PDFButtonClick();
        break;
    case PlotFrameButton::Print:
        m_Frame->PrintButtonClick();
        break;
    case PlotFrameButton::TrueScale:
        m_Frame->TrueScaleButtonClick();
        break;
    case PlotFrameButton::ZoomIn:
        m_Frame->ZoomInButtonClick();
        break;
    case PlotFrameButton::ZoomOut:
        m_Frame->ZoomOutButtonClick();
        break;
    case PlotFrameButton::ZoomExtents:
        m_Frame->ZoomExtentsButtonClick();
        break;
    case PlotFrameButton::OrientUp:
        m_Frame->OrientUpButtonClick();
        break;
    case PlotFrameButton::OrientRight:
        m_Frame->OrientRightButtonClick();
        break;
    case PlotFrameButton::Extra1:
        m_Frame->ExtraButton1Click();
        break;
    case PlotFrameButton::Extra2:
        m_Frame->ExtraButton2Click();
        break;
    case PlotFrameButton::Extra3:
        m_Frame->ExtraButton3Click();
        break;
    case PlotFrameButton::Pan:
        m_Frame->PanButtonClick();
        break;
    case PlotFrameButton::ZoomWindow:
        m_Frame->ZoomWindowButtonClick();
        break;
    case PlotFrameButton::ShowHints:
        // Read by the owner when it shows a hint.
        break;
    }
}

QWidget* QtPlotImageFrame::Panel(PlotFramePanel panel) const
{
    return m_Panels.at(panel);
}

QToolButton* QtPlotImageFrame::Button(PlotFrameButton button) const
{
    return m_Buttons.at(button);
}

int QtPlotImageFrame::GetBoxWidth() const
{
    return m_ImageBase->width();
}

int QtPlotImageFrame::GetBoxHeight() const
{
    return m_ImageBase->height();
}

int QtPlotImageFrame::GetImageLeft() const
{
    return m_ImageWidget->x();
}

int QtPlotImageFrame::GetImageTop() const
{
    return m_ImageWidget->y();
}

void QtPlotImageFrame::SetImagePosition(int left, int top)
{
    m_ImageWidget->move(left, top);
}

void QtPlotImageFrame::SetImageSize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (m_Image.width() != width || m_Image.height() != height)
        m_Image = QImage(width, height, QImage::Format_RGB32);
    m_ImageWidget->resize(width, height);
}

std::unique_ptr<PlotterCanvas> QtPlotImageFrame::CreateImageSurface()
{
    if (m_Image.isNull())
        return nullptr;
    std::shared_ptr<QPainter> painter = m_Painter.lock();
    if (!painter) {
        painter = std::make_shared<QPainter>();
        if (!painter->begin(&m_Image))
            return nullptr;
        m_Painter = painter;
    }
    return std::make_unique<ImageSurface>(*this, std::move(painter), m_Image);
}

void QtPlotImageFrame::ImageChanged(const QRect& rect)
{
    m_ImageWidget->update(rect);
}

void QtPlotImageFrame::SetScreenCursor(int cursor)
{
    m_Cursor = cursor;
    switch (cursor) {
    case CursorHourGlass:
        m_ImageWidget->setCursor(Qt::WaitCursor);
        break;
    case CursorSizeAll:
        m_ImageWidget->setCursor(Qt::SizeAllCursor);
        break;
    default:
        m_ImageWidget->unsetCursor();
        break;
    }
}

bool QtPlotImageFrame::IsButtonDown(PlotFrameButton button) const
{
    return m_Buttons.at(button)->isChecked();
}

void QtPlotImageFrame::SetButtonDown(PlotFrameButton button, bool down)
{
    m_Buttons.at(button)->setChecked(down);
}

void QtPlotImageFrame::SetButtonVisible(PlotFrameButton button, bool visible)
{
    m_Buttons.at(button)->setVisible(visible);
}

void QtPlotImageFrame::SetButtonFace(PlotFrameButton button, const std::string& caption, const std::string& hint,
                                     bool showHint, int glyphIndex)
{
    QToolButton* toolButton = m_Buttons.at(button);
    if (glyphIndex >= 0 && glyphIndex < static_cast<int>(m_ExtraImages.size())) {
        toolButton->setIcon(m_ExtraImages[glyphIndex]);
    } else {
        toolButton->setIcon(QIcon());
        toolButton->setText(QString::fromStdString(caption));
    }
    toolButton->setToolTip(showHint ? QString::fromStdString(hint) : QString());
}

void QtPlotImageFrame::SetButtonGroup(PlotFrameButton button, int group)
{
    m_Groups[button] = group;
}

QWidget* QtPlotImageFrame::ScalePanelWidget(PlotScalePanel panel) const
{
    return m_ScalePanels[static_cast<int>(panel)];
}

void QtPlotImageFrame::ShowScales(bool show)
{
    m_ScalesShown = show;
    ShowScalePanels();
}

void QtPlotImageFrame::ShowScalePanels()
{
    // In a narrow frame (beside the main window on a small screen) the right scale,
    // which repeats the left one, gives its room to the plot.
    const int side = m_ScalePanels[static_cast<int>(PlotScalePanel::Left)]->minimumWidth();
    const bool roomForBoth = width() >= 2 * side + LeastPlotWidthBetweenScales;
    for (PlotScalePanel panel : {PlotScalePanel::Left, PlotScalePanel::Right, PlotScalePanel::Top,
                                 PlotScalePanel::Bottom}) {
        const bool shown = m_ScalesShown && (panel != PlotScalePanel::Right || roomForBoth);
        QWidget* widget = m_ScalePanels[static_cast<int>(panel)];
        if (widget->isHidden() == shown)
            widget->setVisible(shown);
    }
}

void QtPlotImageFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Once the layout that resized the frame is done: a scale shown or hidden in its
    // midst, and the window fitting its panels to it, left the layout's other parts at
    // their old width (at 870 pixels the right scale ran past the window's edge).
    QTimer::singleShot(0, this, [this] { ShowScalePanels(); });
}

void QtPlotImageFrame::SetScaleUnit(const std::string& unit)
{
    static_cast<ScalePanel*>(ScalePanelWidget(PlotScalePanel::Bottom))->SetUnit(unit);
}

void QtPlotImageFrame::SetScaleRanges(double westE, double eastE, double northN, double southN)
{
    for (PlotScalePanel panel : {PlotScalePanel::Top, PlotScalePanel::Bottom})
        static_cast<ScalePanel*>(ScalePanelWidget(panel))->SetRange(westE, eastE);
    for (PlotScalePanel panel : {PlotScalePanel::Left, PlotScalePanel::Right})
        static_cast<ScalePanel*>(ScalePanelWidget(panel))->SetRange(northN, southN);
}

void QtPlotImageFrame::SetPanelVisible(PlotFramePanel panel, bool visible)
{
    m_Panels.at(panel)->setVisible(visible);
}

void QtPlotImageFrame::NarrowPanel(PlotFramePanel panel, int pixels)
{
    if (panel == PlotFramePanel::ButtonBar)
        return;
    m_PanelWidths[panel] = std::max(0, m_PanelWidths[panel] - pixels);
    m_Panels.at(panel)->setFixedWidth(m_PanelWidths[panel]);
}

void QtPlotImageFrame::ClearImage(PlotColour colour)
{
    if (m_Image.isNull())
        SetImageSize(std::max(GetBoxWidth(), 1), std::max(GetBoxHeight(), 1));
    const QColor fill = App::ReportColour(static_cast<int>(colour));
    if (const std::shared_ptr<QPainter> painter = m_Painter.lock()) {
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillRect(m_Image.rect(), fill);
        painter->restore();
    } else {
        m_Image.fill(fill);
    }
    m_ImageWidget->update();
}

void QtPlotImageFrame::GetCursorPosition(int& x, int& y) const
{
    x = m_CursorX;
    y = m_CursorY;
}

void QtPlotImageFrame::ClientToScreen(int& x, int& y) const
{
    const QPoint global = m_ImageWidget->mapToGlobal(QPoint(x, y));
    x = global.x();
    y = global.y();
}

void QtPlotImageFrame::SetResizeTimerEnabled(bool enabled)
{
    if (enabled)
        m_ResizeTimer->start();
    else
        m_ResizeTimer->stop();
}

double QtPlotImageFrame::NowSeconds() const
{
    return m_Clock.nsecsElapsed() / 1e9;
}

PdfWriterMaker QtPlotImageFrame::GetPdfWriterMaker()
{
    return [](const std::string& path) { return App::ReportWriterFactory::CreateTMSPDFWriter(path); };
}

PrinterWriterMaker QtPlotImageFrame::GetPrinterWriterMaker()
{
    return [] { return App::ReportWriterFactory::CreatePrinterReportWriter(GetPrinter()); };
}

void QtPlotImageFrame::ImageMousePress(int button, int x, int y)
{
    m_CursorX = x;
    m_CursorY = y;
    m_Frame->ImageMouseDown(button, x, y);
}

void QtPlotImageFrame::ImageMouseMove(int x, int y)
{
    m_CursorX = x;
    m_CursorY = y;
    m_Frame->ImageMouseMove(x, y);
}

void QtPlotImageFrame::ImageMouseRelease(int button, int x, int y)
{
    m_CursorX = x;
    m_CursorY = y;
    m_Frame->ImageMouseUp(button, x, y);
}

void QtPlotImageFrame::ImageWheel(int angleDelta, int x, int y)
{
    m_CursorX = x;
    m_CursorY = y;
    // A touchpad scrolls in many small steps: they add up to whole notches, each of
    // which zooms once.
    m_WheelRemainder += angleDelta;
    while (m_WheelRemainder >= WheelNotch) {
        m_WheelRemainder -= WheelNotch;
        m_Frame->ImageBaseMouseWheelUp();
    }
    while (m_WheelRemainder <= -WheelNotch) {
        m_WheelRemainder += WheelNotch;
        m_Frame->ImageBaseMouseWheelDown();
    }
}

bool QtPlotImageFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ImageBase && event->type() == QEvent::Resize && m_Frame)
        m_Frame->FrameResize();
    return QWidget::eventFilter(watched, event);
}

}  // namespace Gui
