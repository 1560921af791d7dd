#include "gui/common/qt/FormUtils.h"

#include "gui/common/FormPlacement.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTimer>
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

// The screen under the window's middle, where it will show.
QScreen* ScreenUnder(const QWidget* form)
{
    QScreen* screen = QGuiApplication::screenAt(form->frameGeometry().center());
    return screen != nullptr ? screen : ScreenOf(form);
}

// A frame as large as the common desktops draw it: a title bar and thin borders.
constexpr QMargins EstimatedX11Frame(4, 36, 4, 4);

QMargins KnownFrameMargins(const QWidget* form)
{
    const QRect frame = form->frameGeometry();
    const QRect client = form->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// How often, and how far apart, a shown window is looked at for the frame the
// window manager puts around it after it maps the window.
constexpr int FramedChecks = 20;
constexpr int FramedCheckMilliseconds = 50;

// Once more when the frame the window manager adds is known (a title bar above
// the screen can then be seen), or at the last of the checks.
void KeepOnScreenOnceFramed(QWidget* widget, int checksLeft)
{
    QTimer::singleShot(checksLeft == FramedChecks ? 0 : FramedCheckMilliseconds, widget, [widget, checksLeft] {
        if (!widget->isVisible())
            return;
        if (!KnownFrameMargins(widget).isNull() || checksLeft <= 1)
            KeepFormOnScreen(widget);
        else
            KeepOnScreenOnceFramed(widget, checksLeft - 1);
    });
}

// Keeps every window on the screen as it shows.
class ScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::WindowType type = widget->windowType();
            if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
                type != Qt::Desktop) {
                KeepFormOnScreen(widget);
                KeepFormOnScreenOnceFramed(widget);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QMargins KnownFrameMarginsOf(const QWidget* form)
{
    if (form != nullptr && form->isWindow()) {
        const QMargins own = KnownFrameMargins(form);
        if (!own.isNull())
            return own;
    }
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window != form && window->isVisible() && window->windowType() == Qt::Window) {
            const QMargins other = KnownFrameMargins(window);
            if (!other.isNull())
                return other;
        }
    }
    return {};
}

QMargins FrameMarginsOf(const QWidget* form)
{
    const QMargins known = KnownFrameMarginsOf(form);
    // Platforms without a window manager's frames keep the estimate too: a little room
    // to spare beats a title bar out of reach where a frame is drawn after all.
    return known.isNull() ? EstimatedX11Frame : known;
}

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

void KeepFormOnScreenOnceFramed(QWidget* form)
{
    if (form != nullptr)
        KeepOnScreenOnceFramed(form, FramedChecks);
}

void KeepFormOnScreen(QWidget* form)
{
    QScreen* screen = form != nullptr ? ScreenUnder(form) : nullptr;
    if (screen == nullptr)
        return;
    const QMargins margins = KnownFrameMarginsOf(form);
    const QRect client = form->geometry();
    const FormRect frame = RectOf(client.marginsAdded(margins));
    const FormRect kept = KeptOnScreen(frame, RectOf(screen->availableGeometry()));
    if (kept == frame)
        return;
    const QRect placed = QRect(kept.Left, kept.Top, kept.Width, kept.Height).marginsRemoved(margins);
    // The frame shrinks by what the area lacks, the client area with it, also below a
    // least size laid out for a larger screen: cramped beats out of reach.
    if (placed.size() != client.size())
        form->setMinimumSize(form->minimumSize().boundedTo(placed.size()));
    form->setGeometry(placed);
}

void PlaceFormBeside(QWidget* form, const QWidget* owner, const QRect& keepClear)
{
    QScreen* screen = owner != nullptr ? ScreenUnder(owner) : nullptr;
    if (form == nullptr || screen == nullptr)
        return;
    // Its frame counts: made now, the platform tells how wide it is.
    form->winId();
    MoveTo(form, PlacedBeside(FrameOf(form), FrameOf(owner), RectOf(keepClear), RectOf(screen->availableGeometry())));
}

void KeepWindowsOnScreen()
{
    static QPointer<ScreenKeeper> keeper;
    if (keeper || QCoreApplication::instance() == nullptr)
        return;
    keeper = new ScreenKeeper(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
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
