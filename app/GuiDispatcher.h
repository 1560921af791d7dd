#pragma once
// Hand-over of work to the GUI thread. The core never calls the GUI toolkit: the GUI
// installs a dispatcher that runs each call on its own thread (a blocking queued
// call) and returns when it has run; without one, calls run at once on the caller's
// thread, which is what the tests and command-line tools want.

#include <functional>

namespace App {

class GuiDispatcher {
public:
    // Runs the call on the GUI thread and returns after it ran. Called on the GUI
    // thread itself, it must run the call at once (no queueing, or it deadlocks).
    virtual void Synchronize(const std::function<void()>& call) = 0;
    // Hands the call to the GUI thread and returns at once; the call runs later, after
    // the calls posted before it. Workers tell of things nobody waits for this way.
    virtual void Post(const std::function<void()>& call) = 0;

protected:
    ~GuiDispatcher() = default;
};

// Runs every call at once on the calling thread, posted ones included.
class SynchronousDispatcher final : public GuiDispatcher {
public:
    void Synchronize(const std::function<void()>& call) override { call(); }
    void Post(const std::function<void()>& call) override { call(); }
};

// The dispatcher in use for the whole process; null restores the synchronous one.
// The GUI installs its own before it creates any logger or worker thread and keeps
// it alive until the last of them is gone.
void SetGuiDispatcher(GuiDispatcher* dispatcher);
GuiDispatcher& GetGuiDispatcher();
// Shorthand for GetGuiDispatcher().Synchronize(call).
void Synchronize(const std::function<void()>& call);
// Shorthand for GetGuiDispatcher().Post(call).
void Post(const std::function<void()>& call);

}  // namespace App
