/*
 * Runs calls on this object's thread through Qt's event queue.
 */
#include "gui/common/qt/QtGuiDispatcher.h"

#include <QMetaObject>
#include <QThread>

namespace Gui {

QtGuiDispatcher::QtGuiDispatcher() { App::SetGuiDispatcher(this); }

QtGuiDispatcher::~QtGuiDispatcher()
{
    if (&App::GetGuiDispatcher() == this)
        App::SetGuiDispatcher(nullptr);
}

void QtGuiDispatcher::Synchronize(const std::function<void()>& call)
{
    // A blocking queued call to one's own thread would deadlock.
    if (QThread::currentThread() == thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(this, [&call] { call(); }, Qt::BlockingQueuedConnection);
}

void QtGuiDispatcher::Post(const std::function<void()>& call)
{
    // Captured by copy, since the caller may have returned before it runs.
    QMetaObject::invokeMethod(this, [call] { call(); }, Qt::QueuedConnection);
}

}  // namespace Gui
