/*
 * Checks how calls reach the GUI thread through App::Synchronize, which waits for the call, and
 * App::Post, which does not. A QtGuiDispatcher puts itself in force while it lives, and the test
 * thread plays the GUI thread. Calls from a worker run only while that thread processes events, so
 * the tests pump events with RunUntil.
 */
#include "gui/common/qt/QtGuiDispatcher.h"

#include "gui/common/qt/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class QtGuiDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { QtTestSupport::Application(); }

    // Processes events until the condition holds or 5 s have passed.
    static bool RunUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer timer;
        timer.start();
        // Events are handled in short passes so that the condition is looked at often; it is
        // tested once more after the loop, so a timeout gives false.
        while (!condition() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }
};

TEST_F(QtGuiDispatcherTest, InstallsItselfWhileAlive)
{
    {
        // The inner block ends the dispatcher's life before the check that it is no longer
        // installed.
        Gui::QtGuiDispatcher dispatcher;
        EXPECT_EQ(&App::GetGuiDispatcher(), &dispatcher);
    }
    EXPECT_EQ(dynamic_cast<Gui::QtGuiDispatcher*>(&App::GetGuiDispatcher()), nullptr);
}

TEST_F(QtGuiDispatcherTest, CallOnTheGuiThreadRunsAtOnce)
{
    Gui::QtGuiDispatcher dispatcher;
    bool ran = false;
    // A call queued here and waited for would never finish, since the waiting thread is the one
    // that has to run it.
    App::Synchronize([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(QtGuiDispatcherTest, WorkerCallRunsOnTheGuiThreadAndReturnsAfterIt)
{
    Gui::QtGuiDispatcher dispatcher;
    QThread* guiThread = QThread::currentThread();
    std::atomic<bool> returned{false};
    // Plain variables will do here because they are read after join(); only the flag polled
    // meanwhile has to be atomic.
    QThread* ranOn = nullptr;
    bool ranBeforeReturn = false;
    std::thread worker([&] {
        bool ran = false;
        App::Synchronize([&] {
            ranOn = QThread::currentThread();
            ran = true;
        });
        ranBeforeReturn = ran;
        returned = true;
    });
    // Events must be pumped before join(): the worker waits for this thread, so joining first
    // would block both.
    EXPECT_TRUE(RunUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(ranOn, guiThread);
    EXPECT_TRUE(ranBeforeReturn);
}

TEST_F(QtGuiDispatcherTest, PostedCallsRunLaterOnTheGuiThreadInOrder)
{
    Gui::QtGuiDispatcher dispatcher;
    QThread* guiThread = QThread::currentThread();
    std::mutex mutex;
    std::vector<int> order;
    std::vector<QThread*> threads;
    std::atomic<bool> posted{false};
    std::atomic<int> ranBeforePostReturned{0};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            // The index is copied because the call runs after the loop has moved on; the rest is
            // shared by reference and guarded by the mutex.
            App::Post([&, i] {
                std::lock_guard<std::mutex> lock(mutex);
                order.push_back(i);
                threads.push_back(QThread::currentThread());
            });
        }
        std::lock_guard<std::mutex> lock(mutex);
        ranBeforePostReturned = static_cast<int>(order.size());
        posted = true;
    });
    worker.join();
    EXPECT_TRUE(posted);
    // The GUI thread was busy joining: nothing could have run yet.
    EXPECT_EQ(ranBeforePostReturned, 0);
    EXPECT_TRUE(RunUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return order.size() == 20;
    }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
    for (QThread* thread : threads)
        EXPECT_EQ(thread, guiThread);
}

TEST_F(QtGuiDispatcherTest, PostOnTheGuiThreadRunsAfterTheCurrentWork)
{
    Gui::QtGuiDispatcher dispatcher;
    bool ran = false;
    App::Post([&ran] { ran = true; });
    // Unlike Synchronize, Post queues the call even when it is made on the GUI thread.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(RunUntil([&ran] { return ran; }));
}

TEST(SynchronousDispatcherTest, PostRunsAtOnce)
{
    // Used directly, without being installed, and with no event loop: here Post is a plain call.
    App::SynchronousDispatcher dispatcher;
    bool ran = false;
    dispatcher.Post([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
