#include "gui/common/qt/StatusBarMediator.h"

#include "gui/common/WindowGeometry.h"

#include <algorithm>

#include <QColor>
#include <QEvent>
#include <QStyle>
#include <QFontInfo>
#include <QLabel>
#include <QPalette>
#include <QStatusBar>

namespace Gui {

namespace {

// Marks the labels that are this mediator's panels, so that a new mediator over the
// same bar replaces them.
constexpr const char* PanelProperty = "korvatelStatusPanel";
// Room kept at each end of the bar and between its panels where the style gives none.
constexpr int PanelBarMargin = 4;

// A panel as wide as it was given while the bar has room; in a narrower bar
// the panels shrink together, each clipping its text, never laid over each other.
class PanelLabel : public QLabel {
public:
    using QLabel::QLabel;

    void SetPanelWidth(int pixels)
    {
        panelWidth = pixels;
        setMaximumWidth(pixels);
        updateGeometry();
    }

    void SetWholeOnly(bool whole)
    {
        wholeOnly = whole;
        setMaximumWidth(whole || panelWidth < 0 ? QWIDGETSIZE_MAX : panelWidth);
        updateGeometry();
    }

    // Its given width, or its text's where that is wider.
    int WholeWidth() const
    {
        const QMargins margins = contentsMargins();
        const int text = fontMetrics().horizontalAdvance(this->text()) + margins.left() + margins.right() +
                         2 * (frameWidth() + margin()) + 4;
        return std::max(panelWidth, text);
    }

    QSize sizeHint() const override
    {
        const QSize hint = QLabel::sizeHint();
        if (wholeOnly)
            return QSize(WholeWidth(), hint.height());
        return panelWidth >= 0 ? QSize(panelWidth, hint.height()) : hint;
    }

    QSize minimumSizeHint() const override
    {
        // Whole panels that lack room are hidden rather than squeezed (FitWholePanels).
        return panelWidth >= 0 ? QSize(0, QLabel::minimumSizeHint().height()) : QLabel::minimumSizeHint();
    }

private:
    int panelWidth = -1;
    bool wholeOnly = false;
};

}  // namespace

// Fits the panels to the bar again whenever it is resized.
class StatusBarMediator::ResizeWatcher : public QObject {
public:
    ResizeWatcher(StatusBarMediator& mediator, QObject* parent) : QObject(parent), mediator(mediator) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            mediator.FitWholePanels();
        return QObject::eventFilter(watched, event);
    }

private:
    StatusBarMediator& mediator;
};

namespace {

}  // namespace

StatusBarMediator::StatusBarMediator(QStatusBar* bar, int panelCount) : bar(bar)
{
    if (bar == nullptr)
        return;
    bar->clearMessage();
    for (QLabel* label : bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->property(PanelProperty).toBool()) {
            bar->removeWidget(label);
            delete label;
        }
    }
    for (int i = 0; i < panelCount; ++i) {
        auto* label = new PanelLabel(bar);
        label->setProperty(PanelProperty, true);
        label->setTextFormat(Qt::PlainText);
        bar->addWidget(label);
        panels.emplace_back(label);
    }
}

StatusBarMediator::~StatusBarMediator() = default;

QLabel* StatusBarMediator::GetPanel(int index) const
{
    if (!bar || index < 0 || index >= GetPanelCount())
        return nullptr;
    return panels[static_cast<std::size_t>(index)].data();
}

void StatusBarMediator::SetPanelWidth(int index, int pixels)
{
    // Fixed widths in a bar too narrow for them were laid over each other
    // ("Grid km:" over "Ellip km:").
    if (auto* panel = static_cast<PanelLabel*>(GetPanel(index))) {
        panel->SetPanelWidth(pixels);
        if (wholePanels)
            panel->SetWholeOnly(true);
    }
    FitWholePanels();
}

void StatusBarMediator::SetWholePanelsOnly(bool whole)
{
    wholePanels = whole;
    for (int i = 0; i < GetPanelCount(); ++i)
        if (auto* panel = static_cast<PanelLabel*>(GetPanel(i))) {
            panel->SetWholeOnly(whole);
            panel->setVisible(true);
        }
    if (bar && whole && !watcher) {
        watcher = new ResizeWatcher(*this, bar);
        bar->installEventFilter(watcher);
    }
    FitWholePanels();
}

void StatusBarMediator::FitWholePanels()
{
    if (!bar || !wholePanels)
        return;
    // The bar's own margins and the room between its panels, as the style lays them out.
    const QMargins margins = bar->contentsMargins();
    const int spacing = bar->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    int room = bar->width() - margins.left() - margins.right() - 2 * PanelBarMargin;
    for (int i = 0; i < GetPanelCount(); ++i) {
        auto* panel = static_cast<PanelLabel*>(GetPanel(i));
        if (panel == nullptr)
            continue;
        const int needed = panel->WholeWidth() + std::max(spacing, PanelBarMargin);
        const bool shown = !panel->text().isEmpty() && needed <= room;
        if (shown)
            room -= needed;
        if (panel->isVisibleTo(bar) != shown)
            panel->setVisible(shown);
    }
}

void StatusBarMediator::SetPanelWidthChars(int index, int characters)
{
    QLabel* panel = GetPanel(index);
    if (panel == nullptr)
        return;
    const QFont font = bar->font();
    const int pixelHeight = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    SetPanelWidth(index, GetPanelWidthForChars(characters, pixelHeight));
}

void StatusBarMediator::SetPanelText(int index, const std::string& text)
{
    if (QLabel* panel = GetPanel(index)) {
        const QString shown = QString::fromStdString(text);
        if (panel->text() == shown)
            return;
        panel->setText(shown);
        FitWholePanels();
    }
}

void StatusBarMediator::SetVisible(bool visible)
{
    if (bar)
        bar->setVisible(visible);
}

void StatusBarMediator::SetPanelColour(int index, const QColor& colour)
{
    QLabel* panel = GetPanel(index);
    if (panel == nullptr)
        return;
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, colour);
    panel->setPalette(palette);
}

void StatusBarMediator::SetPanelColour(int index, int colour)
{
    SetPanelColour(index, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
}

}  // namespace Gui
