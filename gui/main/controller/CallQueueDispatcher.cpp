/*
 * Carries functions over to the thread that built the object, with one mutex guarding the queue
 * and one condition variable signalling both a new call and a finished one. Synchronize queues a
 * wrapper and blocks until it has run, while Post leaves a copy and returns at once. Both serving
 * loops take their calls through RunNext.
 */
#include "gui/main/controller/CallQueueDispatcher.h"

namespace Gui {

CallQueueDispatcher::CallQueueDispatcher() : owner(std::this_thread::get_id()) { App::SetGuiDispatcher(this); }

CallQueueDispatcher::~CallQueueDispatcher()
{
    App::SetGuiDispatcher(nullptr);
    // Calls still queued are run, so that no caller waits for ever.
    ServePending();
}

void CallQueueDispatcher::Synchronize(const std::function<void()>& call)
{
    // The owner serves the queue, so waiting here for its own call would never end.
    if (std::this_thread::get_id() == owner) {
        call();
        return;
    }
    bool done = false;
    std::unique_lock<std::mutex> lock(mutex);
    queue.push_back([&] {
        call();
        std::lock_guard<std::mutex> doneLock(mutex);
        done = true;
        changed.notify_all();
    });
    changed.notify_all();
    changed.wait(lock, [&] { return done; });
}

void CallQueueDispatcher::Post(const std::function<void()>& call)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(call);
    }
    changed.notify_all();
}

bool CallQueueDispatcher::RunNext(std::unique_lock<std::mutex>& lock)
{
    if (queue.empty())
        return false;
    std::function<void()> call = std::move(queue.front());
    queue.pop_front();
    // The mutex is free while the call runs: the call may Post, and the wrapper made by
    // Synchronize locks the mutex itself to report that it is done.
    lock.unlock();
    call();
    lock.lock();
    return true;
}

bool CallQueueDispatcher::ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds pollInterval,
                                     std::chrono::steady_clock::duration timeout)
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        if (RunNext(lock))
            continue;
        lock.unlock();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() - start >= timeout)
            return false;
        lock.lock();
        changed.wait_for(lock, pollInterval, [this] { return !queue.empty(); });
    }
}

int CallQueueDispatcher::ServePending()
{
    int count = 0;
    std::unique_lock<std::mutex> lock(mutex);
    while (RunNext(lock))
        ++count;
    return count;
}

}  // namespace Gui
