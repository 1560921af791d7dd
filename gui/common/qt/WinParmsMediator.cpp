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

WinParms GetWinParms(const QWidget* form)
{
    WinParms parms;
    parms.visible = true;
    if (form == nullptr)
        return parms;
    const QRect bounds = form->isWindow() ? form->normalGeometry() : form->geometry();
    // A window never shown has no normal geometry yet.
    const QRect normal = bounds.isValid() ? bounds : form->geometry();
    // The client area, position and size, as SetWinParms puts it back: the frame
    // the window manager adds is not known before a window is framed, and a
    // frame position applied then would place the client area there (each start
    // a title bar higher).
    parms.top = normal.top();
    parms.left = normal.left();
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
    // The client area where it was saved; its frame (as far as one is known), title
    // bar included, on the available area of the screen it lands on (a client area
    // saved at the top of the screen, "Plot_Top=0", comes down by its title bar).
    const QMargins frame = KnownFrameMarginsOf(form);
    const QRect wanted = QRect(placed.left, placed.top, placed.width, placed.height).marginsAdded(frame);
    QScreen* target = QGuiApplication::screenAt(wanted.center());
    if (target == nullptr)
        target = screen;
    const QRect area = target->availableGeometry();
    const FormRect kept = KeptOnScreen(FormRect{wanted.left(), wanted.top(), wanted.width(), wanted.height()},
                                       FormRect{area.left(), area.top(), area.width(), area.height()});
    form->setGeometry(QRect(kept.Left, kept.Top, kept.Width, kept.Height).marginsRemoved(frame));
    // The frame of a window framed only after it maps (X11) is seen then.
    if (frame.isNull())
        KeepFormOnScreenOnceFramed(form);
}

class WinParmsMediator::EventFilter : public QObject {
public:
    explicit EventFilter(WinParmsMediator& mediator) : mediator(mediator) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (!mediator.shown) {
                mediator.Restore();
                mediator.shown = true;
            }
            mediator.hasHiddenPlace = false;
            break;
        case QEvent::Hide:
        case QEvent::Close:
            mediator.resizeTimer->stop();
            mediator.RememberHiddenPlace();
            mediator.Save();
            break;
        case QEvent::Resize:
        case QEvent::Move:
            // Written once the drag has settled, not at every step of it.
            if (mediator.shown)
                mediator.resizeTimer->start();
            // A close refused, the window that stays is moved on.
            if (mediator.form->isVisible())
                mediator.hasHiddenPlace = false;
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

void WinParmsMediator::Save()
{
    if (!form)
        return;
    WinParms parms = GetWinParms(form);
    // Hidden, a window is no longer where it stood: unmapped, it loses the window
    // manager's frame and reports the frame's corner as its own (X11), which the
    // next start took for the client area's: it is saved where it was last seen.
    if (!parms.visible && hasHiddenPlace) {
        parms = hiddenPlace;
        parms.visible = false;
    }
    App::IniSettings ini(iniPath, false, App::IniSettings::DefaultMaxListLength);
    ini.WriteWindowPlacement(PlacementSection, name, parms);
}

void WinParmsMediator::RememberHiddenPlace()
{
    // Once per hiding: its first notice still has the place where the window showed.
    if (form && !hasHiddenPlace) {
        hiddenPlace = GetWinParms(form);
        hasHiddenPlace = true;
    }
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
