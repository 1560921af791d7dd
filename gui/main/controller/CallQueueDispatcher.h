#pragma once
// A GUI dispatcher without a toolkit: calls from other threads wait in a queue
// until the thread that made the dispatcher serves it, which runs them in order.
// The batch command serves it while it waits for a run, so that the run's
// notices reach the controller on one thread, as in the window; the tests do the
// same. Installed for the object's lifetime.

#include "app/GuiDispatcher.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Gui {

class CallQueueDispatcher final : public App::GuiDispatcher {
public:
    CallQueueDispatcher();
    ~CallQueueDispatcher();
    CallQueueDispatcher(const CallQueueDispatcher&) = delete;
    CallQueueDispatcher& operator=(const CallQueueDispatcher&) = delete;

    void Synchronize(const std::function<void()>& call) override;
    void Post(const std::function<void()>& call) override;

    // On the owning thread: runs queued calls until done() holds (tested before
    // each wait), waiting at most pollInterval at a time so that done() may
    // follow something no call reports (a signal's flag). False when the
    // deadline passed first.
    bool ServeUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds pollInterval = std::chrono::milliseconds(50),
                    std::chrono::steady_clock::duration timeout = std::chrono::steady_clock::duration::max());
    // Runs the calls queued now; the count run.
    int ServePending();

private:
    bool RunNext(std::unique_lock<std::mutex>& lock);

    std::thread::id owner;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> queue;
};

}  // namespace Gui
