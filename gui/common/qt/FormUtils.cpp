#include "gui/common/qt/FormUtils.h"

#include "gui/common/FormPlacement.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace Gui {

namespace {

QPointer<QWidget> mainForm;

FormRect RectOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

FormRect FrameOf(const QWidget* form) { return RectOf(form->frameGeometry()); }

void MoveTo(QWidget* form, const FormRect& placed) { form->move(placed.Left, placed.Top); }

QScreen* ScreenOf(const QWidget* widget)
{
    QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

void SetMainForm(QWidget* form) { mainForm = form; }

QWidget* GetMainForm() { return mainForm.data(); }

void PlaceFormInWorkArea(QWidget* form, int x, int y)
{
    QScreen* screen = ScreenOf(form);
    if (form == nullptr || screen == nullptr)
        return;
    MoveTo(form, PlacedInWorkArea(FrameOf(form), RectOf(screen->availableGeometry()), x, y));
}

void PlaceFormRelativeTo(QWidget* form, const QWidget* other, int dx, int dy)
{
    if (form != nullptr && other != nullptr)
        MoveTo(form, PlacedRelativeTo(FrameOf(form), FrameOf(other), dx, dy));
}

void PlaceFormNearMainForm(QWidget* form, int dx, int dy) { PlaceFormRelativeTo(form, GetMainForm(), dx, dy); }

void PlaceFormRightOf(QWidget* form, const QWidget* other, int dx, int dy)
{
    QScreen* screen = ScreenOf(other);
    if (form == nullptr || other == nullptr || screen == nullptr)
        return;
    MoveTo(form, PlacedRightOf(FrameOf(form), FrameOf(other), dx, dy, RectOf(screen->virtualGeometry())));
}

void PlaceFormRightOfMainForm(QWidget* form, int dx, int dy) { PlaceFormRightOf(form, GetMainForm(), dx, dy); }

void CentreFormOver(QWidget* form, const QWidget* other, int dx, int dy)
{
    if (form != nullptr && other != nullptr)
        MoveTo(form, CentredOver(FrameOf(form), FrameOf(other), dx, dy));
}

void FillPanel(QWidget* panel, QWidget* frame)
{
    if (panel == nullptr || frame == nullptr)
        return;
    QLayout* layout = panel->layout();
    if (layout == nullptr) {
        layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(frame);
}

void ClearImage(QImage& image, std::uint32_t colour)
{
    image.fill(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
}

int GetPixelsPerInch(const QWidget* control)
{
    const QWidget* window = control != nullptr ? control->window() : nullptr;
    QScreen* screen = ScreenOf(window);
    return screen != nullptr ? static_cast<int>(screen->logicalDotsPerInch() + 0.5) : 96;
}

void ScaleControlToDpi(QWidget*) {}

void ScaleFontToDpi(QWidget*) {}

}  // namespace Gui
