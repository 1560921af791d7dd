#include "gui/common/qt/StatusBarMediator.h"

#include "gui/common/WindowGeometry.h"

#include <QColor>
#include <QFontInfo>
#include <QLabel>
#include <QPalette>
#include <QStatusBar>

namespace Gui {

namespace {

// Marks the labels that are this mediator's panels, so that a new mediator over the
// same bar replaces them.
constexpr const char* PanelProperty = "korvatelStatusPanel";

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

    QSize sizeHint() const override
    {
        const QSize hint = QLabel::sizeHint();
        return panelWidth >= 0 ? QSize(panelWidth, hint.height()) : hint;
    }

    QSize minimumSizeHint() const override
    {
        return panelWidth >= 0 ? QSize(0, QLabel::minimumSizeHint().height()) : QLabel::minimumSizeHint();
    }

private:
    int panelWidth = -1;
};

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
    if (auto* panel = static_cast<PanelLabel*>(GetPanel(index)))
        panel->SetPanelWidth(pixels);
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
    if (QLabel* panel = GetPanel(index))
        panel->setText(QString::fromStdString(text));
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
