#pragma once
// The GUI's App::GuiDispatcher: calls from worker threads run on the thread that
// made the dispatcher (the GUI thread), a synchronised one while its caller waits,
// a posted one later, in the order they were posted. A call made on the GUI thread
// itself is synchronised at once.

#include "app/GuiDispatcher.h"

#include <QObject>

namespace Gui {

class QtGuiDispatcher final : public QObject, public App::GuiDispatcher {
public:
    // Made on the GUI thread, and installed with App::SetGuiDispatcher until it goes.
    QtGuiDispatcher();
    ~QtGuiDispatcher() override;

    void Synchronize(const std::function<void()>& call) override;
    void Post(const std::function<void()>& call) override;
};

}  // namespace Gui
