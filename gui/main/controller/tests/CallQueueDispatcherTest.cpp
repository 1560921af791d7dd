/*
 * Checks that calls handed over by another thread run in order on the thread that serves the
 * dispatcher, and that serving gives up at its time limit. The worker posts one call and
 * synchronizes a second, while the test thread serves until the atomic flag is set.
 */
#include "gui/main/controller/CallQueueDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(CallQueueDispatcherTest, OtherThreadsCallsRunInOrderOnTheServingThread)
{
    Gui::CallQueueDispatcher dispatcher;
    const std::thread::id owner = std::this_thread::get_id();
    std::vector<int> order;
    std::vector<bool> onOwner;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        App::Post([&] {
            order.push_back(1);
            onOwner.push_back(std::this_thread::get_id() == owner);
        });
        // Returns only after the call ran.
        App::Synchronize([&] {
            order.push_back(2);
            onOwner.push_back(std::this_thread::get_id() == owner);
        });
        done = true;
    });
    // Serving has to come before the join: the worker's Synchronize returns only once this thread
    // has run its call, so joining first would wait for ever.
    EXPECT_TRUE(dispatcher.ServeUntil([&] { return done.load(); }, std::chrono::milliseconds(5),
                                      std::chrono::seconds(20)));
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(onOwner, (std::vector<bool>{true, true}));

    // On the serving thread a call runs at once.
    bool ran = false;
    App::Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(CallQueueDispatcherTest, ServingStopsAtTheTimeOut)
{
    Gui::CallQueueDispatcher dispatcher;
    EXPECT_FALSE(dispatcher.ServeUntil([] { return false; }, std::chrono::milliseconds(1),
                                       std::chrono::milliseconds(20)));
    int count = 0;
    App::Post([&] { ++count; });
    App::Post([&] { ++count; });
    // Nothing serves between the posts, so both increments are still queued here.
    EXPECT_EQ(dispatcher.ServePending(), 2);
    EXPECT_EQ(count, 2);
}

}  // namespace
