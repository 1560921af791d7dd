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
        auto* label = new QLabel(bar);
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
    if (QLabel* panel = GetPanel(index))
        panel->setFixedWidth(pixels);
}

void StatusBarMediator::SetPanelWidthChars(int index, int characters)
{
    QLabel* panel = GetPanel(index);
    if (panel == nullptr)
        return;
    const QFont font = bar->font();
    const int pixelHeight = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    panel->setFixedWidth(GetPanelWidthForChars(characters, pixelHeight));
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
