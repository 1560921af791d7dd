#include "gui/plot/window/qt/TPlotImageForm.h"

#include <QFont>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/HintWindowMediator.h"
#include "gui/common/qt/StatusBarMediator.h"
#include "gui/plot/PlotImageSetup.h"
#include "gui/plot/preplot/PlotData.h"
#include "domain/project/data/ModuleData.h"
#include "app/SeriesStats.h"
#include "gui/common/qt/WinParmsMediator.h"
#include "gui/plot/window/qt/QtPlotBookmarksFrame.h"
#include "gui/plot/window/qt/QtPlotCheckTree.h"
#include "gui/plot/window/qt/PlotGlyphs.h"
#include "gui/plot/window/qt/QtPlotImageFrame.h"
#include "gui/plot/window/qt/TExtendLineDialog.h"
#include "gui/plot/window/qt/TMoveNodeDialog.h"
#include "gui/plot/window/qt/TPlotOptionsForm.h"
#include "gui/plot/window/qt/TSegmentDirectionDialog.h"

namespace Gui {

namespace {

constexpr int OptionsButtonsHeight = 32;
constexpr int BookmarksPanelHeight = 250;
constexpr int ButtonsPanelHeight = 32;
constexpr int PlotButtonsPanelWidth = 273;
constexpr int StatusBarHeight = 19;
constexpr int ToolButtonSide = 30;
constexpr int OverflowButtonWidth = 22;
// The plot between its rulers keeps this width where the layers' least width leaves it.
constexpr int LeastPlotWidth = 80;

// A tool button that tells its press, with the keyboard modifiers, before its click.
class PressReportingToolButton : public QToolButton {
public:
    PressReportingToolButton(QWidget* parent, std::function<void(bool shift)> pressed)
        : QToolButton(parent), m_Pressed(std::move(pressed))
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_Pressed((event->modifiers() & Qt::ShiftModifier) != 0);
        QToolButton::mousePressEvent(event);
    }

private:
    std::function<void(bool shift)> m_Pressed;
};

QWidget* Panel(const char* name, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

// A layout of the panel with the margins and no spacing.
template <class Layout>
Layout* LayoutOf(QWidget* panel, int left = 0, int top = 0, int right = 0, int bottom = 0)
{
    auto* layout = new Layout(panel);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    return layout;
}

QStatusBar* StatusBar(const char* name, QWidget* parent)
{
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(name);
    bar->setFixedHeight(StatusBarHeight);
    bar->setSizeGripEnabled(false);
    // Its panels' widths never make the window wider: a window narrowed to stand
    // beside the main window shows the panels that fit.
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return bar;
}

}  // namespace

TPlotImageForm::TPlotImageForm(QWidget* owner, PlotImageFormObserver* observer, const PlotOptions& options,
                               Domain::ModuleData& model, const std::string& iniPath)
    : QWidget(owner, Qt::Window), m_IniPath(iniPath)
{
    setObjectName("PlotImageForm");
    setFont(QFont("DejaVu Sans", 8));
    resize(ClientWidth, ClientHeight);
    BuildPanels();
    m_Controller = std::make_unique<PlotImageFormController>(*this, observer, options, model);
    connect(m_PlotOptionsButton, &QToolButton::clicked, this, [this] { m_Controller->PlotOptionsButtonClick(); });
    m_Layers->SetCheckHandlers(
        [this](const PlotTreeNodeRef& node, bool checked) {
            return m_Controller->LayersNodeCheckedChanging(node, checked);
        },
        [this](const PlotTreeNodeRef&, bool) { m_Controller->LayersClick(); });
    m_Layers->SetExpandHandler([this](int, bool) { m_Controller->LayersExpandedChanged(); });
    m_Layers->SetRowsChangedHandler([this] { FitLayersPanel(); });
    connect(m_Splitter, &QSplitter::splitterMoved, this, [this] { m_OptionsPanelWidth = m_OptionsPanel->width(); });
}

TPlotImageForm::~TPlotImageForm()
{
    // The plot frame deletes its layers while the plot data they point into lives.
    m_Controller.reset();
}

void TPlotImageForm::BuildPanels()
{
    LayoutOf<QHBoxLayout>(this);
    m_Splitter = new QSplitter(Qt::Horizontal, this);
    m_Splitter->setObjectName("Splitter1");
    m_Splitter->setChildrenCollapsible(false);
    layout()->addWidget(m_Splitter);

    m_OptionsPanel = Panel("OptionsPanel", m_Splitter);
    auto* options = LayoutOf<QVBoxLayout>(m_OptionsPanel, 10, 0, 10, 19);
    auto* optionsButtons = Panel("OptionsButtonsPanel", m_OptionsPanel);
    optionsButtons->setFixedHeight(OptionsButtonsHeight);
    auto* optionsButtonsLayout = LayoutOf<QHBoxLayout>(optionsButtons, 0, 4, 0, 3);
    m_PlotOptionsButton = new QToolButton(optionsButtons);
    m_PlotOptionsButton->setObjectName("PlotOptionsButton");
    m_PlotOptionsButton->setText("Plot Options");
    m_PlotOptionsButton->setFixedSize(105, 25);
    optionsButtonsLayout->addWidget(m_PlotOptionsButton);
    optionsButtonsLayout->addStretch();
    options->addWidget(optionsButtons);
    m_LayersPanel = Panel("LayersPanel", m_OptionsPanel);
    m_Layers = new QtPlotCheckTree(m_LayersPanel);
    m_Layers->setObjectName("Layers");
    m_Layers->setIndentation(19);
    LayoutOf<QVBoxLayout>(m_LayersPanel, 0, 10)->addWidget(m_Layers);
    options->addWidget(m_LayersPanel, 1);
    m_PlotBookmarksPanel = Panel("PlotBookmarksPanel", m_OptionsPanel);
    m_PlotBookmarksPanel->setFixedHeight(BookmarksPanelHeight);
    LayoutOf<QVBoxLayout>(m_PlotBookmarksPanel, 0, 10);
    options->addWidget(m_PlotBookmarksPanel);

    auto* plotPanel = Panel("PlotPanel", m_Splitter);
    // A resized window resizes the plot; the layers keep their width. Shared
    // between the two, a window narrowed to stand beside the main window left
    // the plot a strip between its scales.
    m_Splitter->setStretchFactor(0, 0);
    m_Splitter->setStretchFactor(1, 1);
    auto* plot = LayoutOf<QVBoxLayout>(plotPanel);
    auto* buttons = Panel("ButtonsPanel", plotPanel);
    buttons->setFixedHeight(ButtonsPanelHeight);
    auto* buttonsLayout = LayoutOf<QHBoxLayout>(buttons);
    m_PlotButtonsPanel = Panel("PlotButtonsPanel", buttons);
    m_PlotButtonsPanel->setFixedWidth(PlotButtonsPanelWidth);
    LayoutOf<QHBoxLayout>(m_PlotButtonsPanel);
    buttonsLayout->addWidget(m_PlotButtonsPanel);
    // The editing tools' panels, left to right.
    m_CustomButtonsPanel = Panel("CustomButtonsFlowPanel", buttons);
    auto* custom = LayoutOf<QHBoxLayout>(m_CustomButtonsPanel);
    const std::pair<const char*, int> toolPanels[] = {{"EditButtonsPanel", 188},
                                                       {"UndoButtonPanel", 38},
                                                       {"SnapPanel", 68},
                                                       {"ActionButtonsPanel", 38},
                                                       {"AttributesButtonPanel", 38}};
    int panelIndex = 0;
    for (const auto& [name, width] : toolPanels) {
        QWidget* panel = Panel(name, m_CustomButtonsPanel);
        panel->setFixedWidth(width);
        LayoutOf<QHBoxLayout>(panel, 4, 1, 4, 1);
        custom->addWidget(panel);
        m_ToolPanels[panelIndex++] = panel;
    }
    custom->addStretch();
    buttonsLayout->addWidget(m_CustomButtonsPanel, 1);
    // A window narrower than its tool buttons (beside the main window on a small
    // screen, or at its 700 pixels there) keeps its width: the row shows the tools
    // that fit and an overflow button at its right end holds the others.
    m_ToolRow = Panel("ToolRow", plotPanel);
    m_ToolRow->setFixedHeight(ButtonsPanelHeight);
    auto* toolRow = LayoutOf<QHBoxLayout>(m_ToolRow);
    auto* buttonsScroll = new QScrollArea(m_ToolRow);
    buttonsScroll->setObjectName("ButtonsScroll");
    buttonsScroll->setFrameShape(QFrame::NoFrame);
    buttonsScroll->setWidgetResizable(true);
    buttonsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    buttonsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    buttonsScroll->setWidget(buttons);
    m_ToolRowButtons = buttons;
    toolRow->addWidget(buttonsScroll, 1);
    m_ToolsOverflow = new QToolButton(m_ToolRow);
    m_ToolsOverflow->setObjectName("ToolsOverflowButton");
    m_ToolsOverflow->setText(QString::fromUtf8("\u00BB"));
    m_ToolsOverflow->setToolTip("More tools");
    m_ToolsOverflow->setAutoRaise(true);
    m_ToolsOverflow->setFixedSize(OverflowButtonWidth, ToolButtonSide);
    m_ToolsOverflow->setPopupMode(QToolButton::InstantPopup);
    // As plain to see as the tool glyphs beside it: a large bold sign, without the
    // menu arrow that would leave it half the button.
    QFont overflowFont = m_ToolsOverflow->font();
    overflowFont.setBold(true);
    overflowFont.setPointSizeF(overflowFont.pointSizeF() * 1.6);
    m_ToolsOverflow->setFont(overflowFont);
    m_ToolsOverflow->setStyleSheet("QToolButton::menu-indicator { image: none; width: 0px; }");
    auto* overflowMenu = new QMenu(m_ToolsOverflow);
    overflowMenu->setObjectName("ToolsOverflowMenu");
    connect(overflowMenu, &QMenu::aboutToShow, this, [this] { FillToolsOverflowMenu(); });
    m_ToolsOverflow->setMenu(overflowMenu);
    m_ToolsOverflow->hide();
    toolRow->addWidget(m_ToolsOverflow);
    plot->addWidget(m_ToolRow);
    // The layers panel dragged wider narrows the row too.
    m_ToolRow->installEventFilter(this);
    m_PlotImagePanel = Panel("PlotImagePanel", plotPanel);
    LayoutOf<QVBoxLayout>(m_PlotImagePanel, 0, 0, 10, 0);
    plot->addWidget(m_PlotImagePanel, 1);
    m_StatusBarMeasure = StatusBar("StatusBarMeasure", plotPanel);
    plot->addWidget(m_StatusBarMeasure);
    m_StatusBar = StatusBar("StatusBar", plotPanel);
    plot->addWidget(m_StatusBar);

    m_Splitter->addWidget(m_OptionsPanel);
    m_Splitter->addWidget(plotPanel);
    m_Splitter->setStretchFactor(0, 0);
    m_Splitter->setStretchFactor(1, 1);
}

// ---------------------------------------------------------------------------
// PlotImageFormView

void TPlotImageForm::SetUpToolButtons()
{
    for (const PlotToolButtonInfo& info : PlotToolButtons) {
        const PlotToolButton id = info.button;
        auto* button = new PressReportingToolButton(m_ToolPanels[static_cast<int>(info.panel)], [this, id](bool shift) {
            m_Controller->ToolButtonMouseDown(id, shift);
        });
        button->setCheckable(true);
        button->setFixedSize(ToolButtonSide, ToolButtonSide);
        button->setToolTip(info.hint);
        button->setIcon(PlotToolGlyph(info.glyph));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, id](bool down) { m_Controller->ToolButtonClick(id, down); });
        m_ToolPanels[static_cast<int>(info.panel)]->layout()->addWidget(button);
        m_ToolButtons[static_cast<int>(id)] = button;
    }
    for (QWidget* panel : m_ToolPanels)
        static_cast<QHBoxLayout*>(panel->layout())->addStretch();
    ScheduleToolsOverflow();
}

std::vector<PlotToolButton> TPlotImageForm::OverflowingTools() const
{
    // Of the tools the row shows, those whose right edge is beyond what the row leaves
    // them: all of its width, or what the overflow button leaves once it must show.
    std::vector<PlotToolButton> beyond;
    if (m_ToolRow == nullptr)
        return beyond;
    for (const int room : {m_ToolRow->width(), m_ToolRow->width() - OverflowButtonWidth}) {
        beyond.clear();
        for (const PlotToolButtonInfo& info : PlotToolButtons) {
            QToolButton* button = ToolButton(info.button);
            if (button == nullptr || !button->isVisibleTo(m_ToolRowButtons))
                continue;
            const int right = button->mapTo(m_ToolRowButtons, QPoint(button->width(), 0)).x();
            if (right > room)
                beyond.push_back(info.button);
        }
        if (beyond.empty())
            break;
    }
    return beyond;
}

void TPlotImageForm::ScheduleToolsOverflow()
{
    // After the layout that places the buttons.
    QTimer::singleShot(0, this, [this] { UpdateToolsOverflow(); });
}

void TPlotImageForm::UpdateToolsOverflow()
{
    if (m_ToolsOverflow != nullptr)
        m_ToolsOverflow->setVisible(!OverflowingTools().empty());
}

void TPlotImageForm::FillToolsOverflowMenu()
{
    QMenu* menu = m_ToolsOverflow->menu();
    menu->clear();
    for (const PlotToolButton id : OverflowingTools()) {
        QToolButton* button = ToolButton(id);
        QAction* action = menu->addAction(button->icon(), button->toolTip());
        action->setCheckable(true);
        action->setChecked(button->isChecked());
        action->setEnabled(button->isEnabled());
        // As a click on the button does: its press, then its click.
        connect(action, &QAction::triggered, this, [this, id] {
            m_Controller->ToolButtonMouseDown(id, false);
            ToolButton(id)->click();
        });
    }
}

void TPlotImageForm::SetToolButtonDown(PlotToolButton button, bool down)
{
    ToolButton(button)->setChecked(down);
}

void TPlotImageForm::SetToolButtonVisible(PlotToolButton button, bool visible)
{
    ToolButton(button)->setVisible(visible);
    ScheduleToolsOverflow();
}

void TPlotImageForm::SetToolButtonEnabled(PlotToolButton button, bool enabled)
{
    ToolButton(button)->setEnabled(enabled);
}

void TPlotImageForm::SetToolPanelVisible(PlotToolPanel panel, bool visible)
{
    ToolPanel(panel)->setVisible(visible);
    ScheduleToolsOverflow();
}

bool TPlotImageForm::RunMoveNodeDialog(int nodeNumber, Domain::PointShift& shift)
{
    TMoveNodeDialog dialog(this, nodeNumber);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    shift = dialog.GetShift();
    return true;
}

bool TPlotImageForm::RunExtendLineDialog(double azimuth, double sp, const std::string& lineName,
                                         Domain::ExtendLineParms& parms)
{
    TExtendLineDialog dialog(this, azimuth, sp, lineName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    parms = dialog.GetParms();
    return true;
}

void TPlotImageForm::OpenSegmentDirectionDialog(SegmentDirectionDialogObserver& observer)
{
    m_SegmentDialog = new TSegmentDirectionDialog(this, &observer, m_Controller->GetPlotData());
    // Beside the plot, so that the nodes it asks for stay in view.
    m_SegmentDialog->adjustSize();
    PlaceFormBeside(m_SegmentDialog, this, SurveyOnScreen());
    m_SegmentDialog->show();
}

QRect TPlotImageForm::SurveyOnScreen() const
{
    const extent_struct extent = m_Controller->GetPlotData().Model->GetSurveyExtent().GetExtent();
    if (!extent.IsValid())
        return {};
    const PlotImageSetup& transform = m_Controller->GetPlotFrame().GetTransform();
    QRect onImage;
    for (const double e : {extent.Emin, extent.Emax})
        for (const double n : {extent.Nmin, extent.Nmax}) {
            const PlotCoord point = transform.WorldToScreen(e, n);
            const QRect corner(static_cast<int>(point.x), static_cast<int>(point.y), 1, 1);
            onImage = onImage.isNull() ? corner : onImage.united(corner);
        }
    QWidget* base = m_Plot->ImageBase();
    const QRect shown(m_Plot->ImageWidget()->mapTo(base, onImage.topLeft()), onImage.size());
    const QRect visible = shown.intersected(base->rect());
    return QRect(base->mapToGlobal(visible.topLeft()), visible.size());
}

void TPlotImageForm::RaiseSegmentDirectionDialog()
{
    if (m_SegmentDialog) {
        m_SegmentDialog->raise();
        m_SegmentDialog->activateWindow();
    }
}

void TPlotImageForm::ShowSegmentDirectionNodes()
{
    if (m_SegmentDialog)
        m_SegmentDialog->ShowHandlerNodes();
}

void TPlotImageForm::CloseSegmentDirectionDialog()
{
    // Forgotten first: its closing notice must not find it again.
    TSegmentDirectionDialog* dialog = m_SegmentDialog;
    m_SegmentDialog = nullptr;
    if (dialog)
        dialog->reject();
}

void TPlotImageForm::OpenTrimToContourDialog(TrimToContourDialogObserver& observer)
{
    m_TrimDialog = new TTrimToContourDialog(this, &observer, m_Controller->GetPlotData());
    // Beside the plot, clear of the contour and the lines to pick.
    PlaceFormBeside(m_TrimDialog, this, SurveyOnScreen());
    m_TrimDialog->show();
}

void TPlotImageForm::CloseTrimToContourDialog()
{
    TTrimToContourDialog* dialog = m_TrimDialog;
    m_TrimDialog = nullptr;
    if (dialog)
        dialog->reject();
}

void TPlotImageForm::OpenLineInfoWindow(LineInfoFormObserver& observer, const Domain::KorvatelProject& project,
                                        bool metric)
{
    m_LineInfo = new TLineInfoForm(this, &observer, m_IniPath);
    m_LineInfo->SetUpLabels(project, metric);
    m_LineInfo->show();
}

void TPlotImageForm::RaiseLineInfoWindow()
{
    if (m_LineInfo)
        m_LineInfo->raise();
}

void TPlotImageForm::SetUpLineInfoLabels(const Domain::KorvatelProject& project, bool metric)
{
    if (m_LineInfo)
        m_LineInfo->SetUpLabels(project, metric);
}

void TPlotImageForm::ShowLineInfo(const Domain::KorvatelProject& project, bool metric,
                                  const std::vector<Domain::PreplotLine>& lines, int lineIndex, int segmentIndex)
{
    if (m_LineInfo)
        m_LineInfo->ShowLine(project, metric, lines, lineIndex, segmentIndex);
}

void TPlotImageForm::CloseLineInfoWindow()
{
    TLineInfoForm* window = m_LineInfo;
    m_LineInfo = nullptr;
    if (window)
        window->close();
}

TPlotImageFrame& TPlotImageForm::CreatePlotFrame(const PlotImageFrameOptions& options,
                                                 std::unique_ptr<PlotImageMouseHandlerFactory> factory,
                                                 PlotImageFrameObserver* observer)
{
    m_Plot = new QtPlotImageFrame(options, std::move(factory), observer, m_PlotImagePanel);
    m_PlotImagePanel->layout()->addWidget(m_Plot);
    m_PlotButtonsPanel->layout()->addWidget(m_Plot->ButtonBar());
    // The rulers show with a project (after the window, at a start on one).
    for (PlotScalePanel side : {PlotScalePanel::Left, PlotScalePanel::Right})
        m_Plot->ScalePanelWidget(side)->installEventFilter(this);
    return m_Plot->Frame();
}

TPlotBookmarksFrame& TPlotImageForm::CreateBookmarksFrame(TPlotImageFrame& plotFrame,
                                                          std::vector<Domain::PlotBookmark> bookmarks,
                                                          PlotBookmarksFrameObserver* observer)
{
    m_Bookmarks = new QtPlotBookmarksFrame(plotFrame, std::move(bookmarks), observer, m_PlotBookmarksPanel);
    m_PlotBookmarksPanel->layout()->addWidget(m_Bookmarks);
    return m_Bookmarks->Frame();
}

void TPlotImageForm::CreatePlacement(const std::string& name)
{
    m_Placement = std::make_unique<WinParmsMediator>(this, name, m_IniPath);
}

void TPlotImageForm::CreateStatusBars(const std::vector<int>& positionWidths, const std::vector<int>& measureWidths)
{
    // Beside the main window on a small screen the window is narrow: the texts that
    // have room show whole ("Grid k" and "Ellip k" were cut), the others wait for it.
    m_PositionBar = std::make_unique<StatusBarMediator>(m_StatusBar, static_cast<int>(positionWidths.size()));
    m_PositionBar->SetWholePanelsOnly(true);
    for (std::size_t i = 0; i < positionWidths.size(); ++i)
        m_PositionBar->SetPanelWidthChars(static_cast<int>(i), positionWidths[i]);
    m_MeasureBar = std::make_unique<StatusBarMediator>(m_StatusBarMeasure, static_cast<int>(measureWidths.size()));
    m_MeasureBar->SetWholePanelsOnly(true);
    for (std::size_t i = 0; i < measureWidths.size(); ++i)
        m_MeasureBar->SetPanelWidthChars(static_cast<int>(i), measureWidths[i]);
    m_MeasureBar->SetVisible(false);
    m_Hint = std::make_unique<HintWindowMediator>(m_PlotImagePanel);
}

void TPlotImageForm::SetOptionsPanelWidth(int pixels)
{
    m_OptionsPanelWidth = pixels;
    m_Splitter->setSizes({pixels, std::max(1, width() - pixels)});
}

PlotCheckTree& TPlotImageForm::CreateLayersTree() { return *m_Layers; }

int TPlotImageForm::GetOptionsPanelWidth() const
{
    return isVisible() ? m_OptionsPanel->width() : m_OptionsPanelWidth;
}

void TPlotImageForm::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void TPlotImageForm::SetPositionText(int panel, const std::string& text) { m_PositionBar->SetPanelText(panel, text); }

void TPlotImageForm::SetMeasureText(int panel, const std::string& text) { m_MeasureBar->SetPanelText(panel, text); }

void TPlotImageForm::SetMeasureBarVisible(bool visible) { m_MeasureBar->SetVisible(visible); }

void TPlotImageForm::ShowHint(int x, int y, const std::string& text)
{
    m_Plot->ClientToScreen(x, y);
    m_Hint->ShowText(QPoint(x, y), text);
}

void TPlotImageForm::HideHint() { m_Hint->Hide(); }

bool TPlotImageForm::RunPlotOptionsDialog(PlotOptions& options)
{
    TPlotOptionsForm dialog(this, options);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    options = dialog.GetOptions();
    return true;
}

// ---------------------------------------------------------------------------
// Events

void TPlotImageForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_Controller->FormShow();
    ScheduleToolsOverflow();
    // Once laid out, with the tree's style in place.
    QTimer::singleShot(0, this, [this] { FitLayersPanel(); });
}

void TPlotImageForm::FitLayersPanel()
{
    // The layers' names whole ("Exclusion Polygon (adjusted)" was cut): the panel
    // grows to them, up to half the window and as far as the plot's side leaves room;
    // in a window narrowed beside the main window it gives way to half of it, and
    // below that as far as the plot needs (LayersRoom).
    const QMargins margins = m_OptionsPanel->layout()->contentsMargins();
    const int needed = m_Layers->WidthForWholeRows() + margins.left() + margins.right();
    const int current = isVisible() ? m_OptionsPanel->width() : m_OptionsPanelWidth;
    const int most = std::min(width() / 2, LayersRoom());
    const int wanted = std::min(needed, most);
    if (wanted > current || current > most)
        SetOptionsPanelWidth(std::min(std::max(wanted, current), most));
}

int TPlotImageForm::LayersRoom() const
{
    // The plot between its rulers keeps LeastPlotWidth while the layers' least width
    // leaves it: at half a window beside the main window it was a strip between them.
    const int plotSide = m_Splitter->handleWidth() + PlotPanelMargins() + RulersWidth() + LeastPlotWidth;
    return std::max(m_OptionsPanel->minimumSizeHint().width(), width() - plotSide);
}

int TPlotImageForm::RulersWidth() const
{
    int rulers = 0;
    if (m_Plot != nullptr)
        for (PlotScalePanel side : {PlotScalePanel::Left, PlotScalePanel::Right})
            if (const QWidget* ruler = m_Plot->ScalePanelWidget(side); ruler != nullptr && !ruler->isHidden())
                rulers += ruler->minimumWidth();  // their fixed width, laid out or not
    return rulers;
}

int TPlotImageForm::PlotPanelMargins() const
{
    const QMargins margins = m_PlotImagePanel->layout()->contentsMargins();
    return margins.left() + margins.right();
}

bool TPlotImageForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_ToolRow && type == QEvent::Resize)
        UpdateToolsOverflow();
    if ((type == QEvent::Show || type == QEvent::Resize) && m_Plot != nullptr && isVisible() &&
        (watched == m_Plot->ScalePanelWidget(PlotScalePanel::Left) ||
         watched == m_Plot->ScalePanelWidget(PlotScalePanel::Right))) {
        if (type == QEvent::Show) {
            // The plot beside rulers that came keeps its least width: at once, so that a
            // zoom to the survey that follows fits it into that width.
            FitLayersPanel();
        } else {
            // A ruler widened to its labels (northings of eight digits) after the layout
            // that sized it: the layers give way once that layout is done.
            QTimer::singleShot(0, this, [this] { FitLayersPanel(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPlotImageForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ScheduleToolsOverflow();
    // A resized window resizes the plot and the layers keep their width, unless
    // the window is narrowed (placed beside the main window, dragged) below the
    // plot's least width.
    if (isVisible() && m_OptionsPanel->width() > LayersRoom())
        SetOptionsPanelWidth(LayersRoom());
}

void TPlotImageForm::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Z, wherever in the window no box took it for its own text, acts as the Undo
    // button while that is usable.
    if (event->matches(QKeySequence::Undo)) {
        QToolButton* button = ToolButton(PlotToolButton::UndoEdit);
        if (button != nullptr && button->isVisibleTo(this) && button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TPlotImageForm::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window.
    event->ignore();
    m_Controller->FormClose();
}

}  // namespace Gui
