#include "gui/common/qt/WinParmsMediator.h"

#include "app/IniSettings.h"
#include "gui/common/FormPlacement.h"
#include "gui/common/qt/FormUtils.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace Gui {

namespace {

constexpr const char* PlacementSection = "Window";

enum WindowStateCode : int { StateNormal = 0, StateMinimised = 1, StateMaximised = 2 };

}  // namespace

WinParms GetWinParms(const QWidget* form) { return GetWinParms(form, QMargins()); }

WinParms GetWinParms(const QWidget* form, const QMargins& lastFrame)
{
    WinParms parms;
    parms.visible = true;
    if (form == nullptr)
        return parms;
    const QRect bounds = form->isWindow() ? form->normalGeometry() : form->geometry();
    // A window never shown has no normal geometry yet.
    const QRect normal = bounds.isValid() ? bounds : form->geometry();
    // Top and left are those of the frame, as the window manager places it; height
    // and width those of the client area. Restored the same way, the title bar comes
    // back where it was, never above the screen.
    // A hidden window may have lost its frame already: the last one it had counts.
    const bool framed = form->isWindow() && form->frameGeometry() != form->geometry();
    const QMargins frame = framed ? FrameMarginsOf(form) : form->isWindow() ? lastFrame : QMargins();
    parms.top = normal.top() - frame.top();
    parms.left = normal.left() - frame.left();
    parms.height = normal.height();
    parms.width = normal.width();
    const Qt::WindowStates state = form->windowState();
    parms.state = state.testFlag(Qt::WindowMaximized) || state.testFlag(Qt::WindowFullScreen) ? StateMaximised
                  : state.testFlag(Qt::WindowMinimized)                                       ? StateMinimised
                                                                                              : StateNormal;
    parms.visible = form->isVisible();
    return parms;
}

bool IsOnMonitor(const QWidget* form)
{
    if (form == nullptr)
        return false;
    const QRect bounds = form->frameGeometry();
    for (const QPoint& point : {bounds.center(), bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(),
                                bounds.bottomRight()}) {
        if (QGuiApplication::screenAt(point) != nullptr)
            return true;
    }
    return false;
}

void SetWinParms(QWidget* form, const WinParms& parms)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (form == nullptr || screen == nullptr)
        return;
    const QRect workArea = screen->availableGeometry();
    WinParms placed;
    if (!ClampWinParms(parms, workArea.width(), workArea.height(), screen->virtualGeometry().width(), placed))
        return;
    // The saved top left is the frame's: the whole frame, title bar included, goes on
    // the available area of the screen it lands on (a placement saved with the frame
    // above the screen, "Plot_Top=0" of a client area at the top, comes down).
    const QMargins frame = FrameMarginsOf(form);
    const FormRect wanted{placed.left, placed.top, placed.width + frame.left() + frame.right(),
                          placed.height + frame.top() + frame.bottom()};
    QScreen* target = QGuiApplication::screenAt(QPoint(wanted.Left + wanted.Width / 2, wanted.Top + wanted.Height / 2));
    if (target == nullptr)
        target = screen;
    const QRect area = target->availableGeometry();
    const FormRect kept = KeptOnScreen(wanted, FormRect{area.left(), area.top(), area.width(), area.height()});
    form->resize(kept.Width - frame.left() - frame.right(), kept.Height - frame.top() - frame.bottom());
    form->move(kept.Left, kept.Top);
}

class WinParmsMediator::EventFilter : public QObject {
public:
    explicit EventFilter(WinParmsMediator& mediator) : mediator(mediator) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            mediator.NoteFrame();
            if (!mediator.shown) {
                mediator.Restore();
                mediator.shown = true;
            }
            break;
        case QEvent::Hide:
        case QEvent::Close:
            mediator.resizeTimer->stop();
            mediator.Save();
            break;
        case QEvent::Resize:
        case QEvent::Move:
            mediator.NoteFrame();
            [[fallthrough]];
            // Written once the drag has settled, not at every step of it.
            if (mediator.shown)
                mediator.resizeTimer->start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    WinParmsMediator& mediator;
};

WinParmsMediator::WinParmsMediator(QWidget* form, const std::string& name, const std::string& iniPath)
    : form(form), name(name), iniPath(iniPath), filter(std::make_unique<EventFilter>(*this)),
      resizeTimer(std::make_unique<QTimer>())
{
    resizeTimer->setSingleShot(true);
    resizeTimer->setInterval(ResizeSettleMilliseconds);
    QObject::connect(resizeTimer.get(), &QTimer::timeout, resizeTimer.get(), [this] { Save(); });
    if (form != nullptr)
        form->installEventFilter(filter.get());
}

WinParmsMediator::~WinParmsMediator()
{
    resizeTimer->stop();
    if (form) {
        Save();
        form->removeEventFilter(filter.get());
    }
}

void WinParmsMediator::SetMinimumSizeToCurrent()
{
    if (form)
        form->setMinimumSize(form->size());
}

void WinParmsMediator::NoteFrame()
{
    if (form && form->frameGeometry() != form->geometry())
        lastFrame = FrameMarginsOf(form);
}

void WinParmsMediator::Save()
{
    if (!form)
        return;
    NoteFrame();
    App::IniSettings ini(iniPath, false, App::IniSettings::DefaultMaxListLength);
    ini.WriteWindowPlacement(PlacementSection, name, GetWinParms(form, lastFrame));
}

void WinParmsMediator::Restore()
{
    if (!form)
        return;
    const App::IniSettings ini(iniPath, true, App::IniSettings::DefaultMaxListLength);
    WinParms defaults;
    defaults.visible = true;
    SetWinParms(form, ini.ReadWindowPlacement(PlacementSection, name, defaults));
}

}  // namespace Gui
