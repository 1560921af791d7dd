/*
 * Runs small scripted processes on a worker thread and checks the order of states the client
 * hears, the progress reports, the error texts and how often each process hook ran. The processes
 * count, throw or block on demand, and a recording client keeps what reaches it under a mutex.
 * Without a dispatcher installed the client is called on the worker, so a test simply waits for a
 * state. With the event-loop dispatcher installed the test's own thread has to run the queued
 * calls, or no state arrives. The last tests make thread starts fail and check that the work still
 * ends properly and that the refusal is noted for the right piece of work.
 */
#include "app/ThreadedProcessThread.h"

#include "app/GuiDispatcher.h"
#include "app/ThreadFallback.h"
#include "app/tests/ThreadsRefused.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Records what the client hears; the synchronous dispatcher calls it on the worker.
class RecordingClient final : public App::ThreadedProcessClient {
public:
    // Notifies at each state because WaitForState sleeps on the same condition variable.
    void StateChanged(int state) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        states.push_back(state);
        changed.notify_all();
    }
    // Keeps only the first number and the first text, the two that CountingProcess fills with its
    // step count. It wakes nobody, since WaitForState looks at states alone.
    void ProgressChanged(int n1, int, int, int, std::string t1, std::string, std::string, std::string,
                         std::string, std::string) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        progress.push_back(n1);
        progressTexts.push_back(t1);
    }
    // Compares only the latest state, so it suits states the run stays in: paused until resumed,
    // or finished. A state quickly followed by another can be missed. After 20 seconds it returns
    // false, so a stuck run fails the test instead of hanging it.
    bool WaitForState(int state)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] {
            return !states.empty() && states.back() == state;
        });
    }
    // Returns a copy made under the lock, so a test may look while the worker is still reporting.
    std::vector<int> States()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return states;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> states;
    std::vector<int> progress;
    std::vector<std::string> progressTexts;
};

// Behaves like the GUI's dispatcher: calls from other threads are queued for the
// test's own thread, which runs them in its event loop while the caller waits.
class EventLoopDispatcher final : public App::GuiDispatcher {
public:
    // The constructing thread becomes the GUI thread, so the object must be built on the thread
    // that later calls RunUntil. Tests declare it before the process thread, so it is destroyed
    // after it and stays installed while a worker may still call.
    EventLoopDispatcher() : guiThread_(std::this_thread::get_id()) { App::SetGuiDispatcher(this); }
    ~EventLoopDispatcher() { App::SetGuiDispatcher(nullptr); }

    void Synchronize(const std::function<void()>& call) override
    {
        // On the GUI thread the call runs at once; queued, it would wait for a loop that this same
        // thread is meant to run.
        if (std::this_thread::get_id() == guiThread_) {
            call();
            return;
        }
        bool done = false;
        std::unique_lock<std::mutex> lock(mutex_);
        // The queued function refers to call and done on this caller's stack. That holds because
        // the caller does not return before done is set.
        queue_.push_back([&] {
            call();
            // The lock is taken only after call has run, so call may itself post. Setting done
            // under the mutex keeps the waiting caller from missing the notification.
            std::lock_guard<std::mutex> doneLock(mutex_);
            done = true;
            changed_.notify_all();
        });
        changed_.notify_all();
        // Waiting releases the mutex, which lets RunUntil take the call from the queue. RunUntil
        // and the callers share this condition variable, hence notify_all throughout: a single
        // wake-up could reach the wrong waiter.
        changed_.wait(lock, [&] { return done; });
    }

    // Stores a copy, as the caller goes on without waiting; whatever the call refers to must live
    // until RunUntil has run it.
    void Post(const std::function<void()>& call) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(call);
        changed_.notify_all();
    }

    // Runs queued calls until the condition holds (checked between calls).
    bool RunUntil(const std::function<bool()>& condition)
    {
        // One deadline covers the whole loop rather than 20 seconds for each call; false comes
        // back when it passes with the queue empty.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // A condition that already holds returns true without running the calls still queued.
        while (!condition()) {
            std::function<void()> call;
            {
                // This block gives up the mutex before the call runs: a call queued by Synchronize
                // locks it again to set done, and would deadlock if it were still held.
                std::unique_lock<std::mutex> lock(mutex_);
                if (!changed_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) {
                    return false;
                }
                call = std::move(queue_.front());
                queue_.pop_front();
            }
            call();
        }
        return true;
    }

private:
    std::thread::id guiThread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
};

// The test for RunUntil conditions. Blocking in WaitForState on the GUI thread would stop the very
// queue that delivers the states.
bool EndsWith(RecordingClient& client, int state)
{
    const std::vector<int> states = client.States();
    return !states.empty() && states.back() == state;
}

// Finishes in the given step (0: in Start); throws in the given step when asked.
class CountingProcess : public App::ThreadableProcess {
public:
    // Steps are counted from 1, so the default -1 never matches and no step throws; for the same
    // reason a finish in step 0 has to be handled in Start.
    CountingProcess(int finishInStep, int throwInStep = -1) : finishInStep_(finishInStep), throwInStep_(throwInStep)
    {
    }
    void Start() override
    {
        ++starts;
        if (finishInStep_ == 0) {
            SetFinished();
        }
    }
    void Step() override
    {
        ++steps;
        // Set before the step can throw or finish, so the third step leaves 3 and "step 3" for the
        // client.
        progress_.numbers[0] = steps;
        progress_.texts[0] = "step " + std::to_string(steps.load());
        if (steps == throwInStep_) {
            throw std::runtime_error("Grid file is truncated");
        }
        if (steps == finishInStep_) {
            SetFinished();
        }
    }
    void Finish() override { ++finishes; }

    // Atomic because the test's thread reads the counts while the worker may still be changing
    // them.
    std::atomic<int> starts{0};
    std::atomic<int> steps{0};
    std::atomic<int> finishes{0};

private:
    int finishInStep_;
    int throwInStep_;
};

TEST(ThreadedProcessThread, ProcessFinishingInThirdStepRunsThreeStepsAndFiveProgressReports)
{
    CountingProcess process(3);
    RecordingClient client;
    {
        // The block ends the thread object, whose destructor waits for the worker, so the client's
        // vectors can be read below without its lock.
        App::ThreadedProcessThread thread(&process, false);
        thread.SetClient(&client, true);
        thread.Run();
        ASSERT_TRUE(client.WaitForState(App::StateFinished));
    }
    EXPECT_EQ(process.starts, 1);
    EXPECT_EQ(process.steps, 3);
    EXPECT_EQ(process.finishes, 1);
    EXPECT_EQ(client.states, (std::vector<int>{1, 5}));
    // One report after Start (0), one after each step (1, 2, 3) and a closing one that repeats the
    // last values (3).
    EXPECT_EQ(client.progress, (std::vector<int>{0, 1, 2, 3, 3}));
    EXPECT_EQ(client.progressTexts.back(), "step 3");
    EXPECT_FALSE(process.HasErrors());
    EXPECT_FALSE(process.IsAborted());
}

TEST(ThreadedProcessThread, ProcessFinishedByStartRunsNoStepButFinishes)
{
    CountingProcess process(0);
    RecordingClient client;
    // Process and client are declared before the thread object, so they outlive it: the worker may
    // use them until its destructor has waited.
    App::ThreadedProcessThread thread(&process, false);
    thread.SetClient(&client, true);
    thread.Run();
    ASSERT_TRUE(client.WaitForState(App::StateFinished));
    EXPECT_EQ(process.steps, 0);
    EXPECT_EQ(process.finishes, 1);
    // The report after Start and the closing one; there is no step between them.
    EXPECT_EQ(client.progress.size(), 2u);
}

TEST(ThreadedProcessThread, ProgressOffStillReportsStates)
{
    CountingProcess process(2);
    RecordingClient client;
    App::ThreadedProcessThread thread(&process, false);
    // The second argument turns progress reports on or off; states are sent either way.
    thread.SetClient(&client, false);
    thread.Run();
    ASSERT_TRUE(client.WaitForState(App::StateFinished));
    EXPECT_TRUE(client.progress.empty());
    EXPECT_EQ(client.States(), (std::vector<int>{1, 5}));
}

TEST(ThreadedProcessThread, RunsWithoutClient)
{
    // Allocated with new because the true below makes the thread object its owner; the other tests
    // pass false and keep the process on the stack.
    auto* process = new CountingProcess(4);
    {
        App::ThreadedProcessThread thread(process, true);
        thread.Run();
    }  // the destructor waits for the worker and deletes the owned process
    SUCCEED();
}

TEST(ThreadedProcessThread, NeverStartedThreadIsNotActiveAndIgnoresCancel)
{
    CountingProcess process(1);
    RecordingClient client;
    App::ThreadedProcessThread thread(&process, false);
    thread.SetClient(&client, true);
    EXPECT_FALSE(thread.IsActive());
    // Before Run there is nothing to cancel: no state is heard and the thread stays in its created
    // state.
    thread.Cancel();
    EXPECT_TRUE(client.states.empty());
    EXPECT_EQ(thread.GetState(), App::StateCreated);
}

// Exceptions of any kind end the run with their text in the process's errors, so the
// client cannot take the run for a success; Finish is skipped.
class ThrowingProcess final : public App::ThreadableProcess {
public:
    explicit ThrowingProcess(int kind) : kind_(kind) {}
    void Start() override {}
    void Step() override
    {
        if (kind_ == 0) {
            throw std::runtime_error("Grid file is truncated");
        }
        if (kind_ == 1) {
            // An int is no std::exception and carries no text, so the run has to supply the fixed
            // "Unknown error in process.".
            throw 42;
        }
        throw std::runtime_error("");
    }
    void Finish() override { finished = true; }
    bool finished = false;

private:
    int kind_;
};

TEST(ThreadedProcessThread, ExceptionInStepIsAddedToErrorsAndEndsRun)
{
    const struct {
        int kind;
        const char* error;
    } cases[] = {{0, "Grid file is truncated"}, {1, "Unknown error in process."}, {2, "Unknown error in process."}};
    for (const auto& c : cases) {
        ThrowingProcess process(c.kind);
        RecordingClient client;
        std::vector<std::string> shown;
        App::ThreadedProcessThread thread(&process, false);
        thread.SetClient(&client, true);
        thread.SetErrorDisplay([&shown](const std::string& text) { shown.push_back(text); });
        thread.Run();
        ASSERT_TRUE(client.WaitForState(App::StateFinished));
        EXPECT_EQ(process.GetErrors(), (App::StringList{c.error}));
        // Read as soon as state 5 is heard, so the error display must have been called before that
        // state.
        EXPECT_EQ(shown, (std::vector<std::string>{c.error}));
        EXPECT_FALSE(process.finished);
        EXPECT_EQ(client.States(), (std::vector<int>{1, 5}));
        // Only the report after Start reached the client.
        EXPECT_EQ(client.progress.size(), 1u);
    }
}

// Blocks its first step until released, so a cancel arrives while it runs.
class BlockingProcess final : public App::ThreadableProcess {
public:
    explicit BlockingProcess(bool allowCancel) : allowCancel_(allowCancel) {}
    void Start() override {}
    void Step() override
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Neither inStep nor released is ever reset, so only the first step blocks and later ones
        // run straight through.
        inStep = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
        // Counted after the wait, so steps is still 0 while the first step is blocked. A run left
        // alone finishes in its third step.
        ++steps;
        if (steps == 3) {
            SetFinished();
        }
    }
    void Finish() override { ++finishes; }
    bool CanCancel() override { return allowCancel_; }

    // Works whether the step has begun or not, since inStep stays true once set.
    void WaitUntilInStep()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return inStep; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool inStep = false;
    bool released = false;
    std::atomic<int> steps{0};
    std::atomic<int> finishes{0};

private:
    bool allowCancel_;
};

TEST(ThreadedProcessThread, CancelDuringStepIsHeardAtOnceAndRunEndsAfterFinish)
{
    BlockingProcess process(true);
    RecordingClient client;
    App::ThreadedProcessThread thread(&process, false);
    thread.SetClient(&client, false);
    thread.Run();
    process.WaitUntilInStep();
    thread.Cancel();
    // The worker is still blocked in its step, so state 4 must have been delivered before Cancel
    // returned, without the worker's help. The run stays active until Finish is done.
    EXPECT_EQ(client.States(), (std::vector<int>{1, 4}));
    EXPECT_TRUE(thread.IsActive());
    process.Release();
    ASSERT_TRUE(client.WaitForState(App::StateFinished));
    // The step under way is completed, no second one begins, and Finish still runs.
    EXPECT_EQ(process.steps, 1);
    EXPECT_EQ(process.finishes, 1);
    EXPECT_TRUE(process.IsAborted());
    EXPECT_TRUE(thread.WasCancelled());
    EXPECT_EQ(client.States(), (std::vector<int>{1, 4, 5}));

    thread.Cancel();  // after state 5: nothing
    EXPECT_FALSE(thread.IsActive());
    EXPECT_EQ(client.States(), (std::vector<int>{1, 4, 5}));
}

TEST(ThreadedProcessThread, RefusedCancelLetsRunEndNormally)
{
    BlockingProcess process(false);
    RecordingClient client;
    App::ThreadedProcessThread thread(&process, false);
    thread.SetClient(&client, false);
    thread.Run();
    process.WaitUntilInStep();
    thread.Cancel();
    process.Release();
    ASSERT_TRUE(client.WaitForState(App::StateFinished));
    // When CanCancel says no, the cancel leaves no trace: all three steps run, and state 4 is not
    // heard.
    EXPECT_EQ(process.steps, 3);
    EXPECT_FALSE(process.IsAborted());
    EXPECT_EQ(client.States(), (std::vector<int>{1, 5}));
}

TEST(ThreadedProcessThread, PausedWorkerWaitsUntilResumed)
{
    CountingProcess process(2);
    RecordingClient client;
    App::ThreadedProcessThread thread(&process, false);
    thread.SetClient(&client, false);
    // Paused before Run, so the worker reports state 1 and then 2 before any step; Resume brings a
    // second 1.
    thread.SetPaused(true);
    thread.Run();
    ASSERT_TRUE(client.WaitForState(App::StatePaused));
    EXPECT_EQ(process.steps, 0);
    thread.Resume();
    ASSERT_TRUE(client.WaitForState(App::StateFinished));
    EXPECT_EQ(process.steps, 2);
    EXPECT_EQ(client.States(), (std::vector<int>{1, 2, 1, 5}));
}

TEST(ThreadedProcessThread, CancelWakesPausedWorkerWithoutFurtherStep)
{
    EventLoopDispatcher gui;
    CountingProcess process(5);
    RecordingClient client;
    App::ThreadedProcessThread thread(&process, false);
    thread.SetClient(&client, true);
    thread.SetPaused(true);
    thread.Run();
    ASSERT_TRUE(gui.RunUntil([&] { return EndsWith(client, App::StatePaused); }));
    thread.Cancel();
    ASSERT_TRUE(gui.RunUntil([&] { return EndsWith(client, App::StateFinished); }));
    // The cancelled worker goes from its pause straight to Finish, so the states are 1, 2, 4, 5
    // with no second 1.
    EXPECT_EQ(process.steps, 0);
    EXPECT_EQ(process.finishes, 1);
    EXPECT_EQ(client.States(), (std::vector<int>{1, 2, 4, 5}));
}

// With calls handed to the GUI thread as the program does, a cancel is heard before
// state 5 and every run ends with 5.
TEST(ThreadedProcessThread, CancelThroughEventLoopIsHeardBeforeFinished)
{
    EventLoopDispatcher gui;
    for (int run = 0; run < 100; ++run) {
        // Far more steps than a run gets through before its cancel, so the process does not finish
        // by itself first.
        CountingProcess process(1000000);
        RecordingClient client;
        App::ThreadedProcessThread thread(&process, false);
        thread.SetClient(&client, true);
        thread.Run();
        // Varies the moment of the cancel from 0 to 4 steps; run 7 waits for 2. With 0 the
        // condition holds at once, so the cancel can come before state 1 is heard, which gives 4,
        // 5.
        ASSERT_TRUE(gui.RunUntil([&] { return process.steps >= run % 5; }));
        thread.Cancel();
        ASSERT_TRUE(gui.RunUntil([&] { return EndsWith(client, App::StateFinished); }));
        const std::vector<int> states = client.States();
        ASSERT_TRUE(states == (std::vector<int>{1, 4, 5}) || states == (std::vector<int>{4, 5})) << "run " << run;
        ASSERT_EQ(process.finishes, 1);
        ASSERT_TRUE(process.IsAborted());
    }
}

// Many short runs with a cancel racing the worker: every run ends in state 5 heard
// last, and nothing hangs.
TEST(ThreadedProcessThread, RepeatedRunsWithRacingCancelAlwaysEndFinished)
{
    for (int run = 0; run < 300; ++run) {
        // From 1 to 7 steps (run 13 gives 7), so the cancel of the even runs meets the worker at
        // different points, its end included.
        CountingProcess process(1 + run % 7);
        RecordingClient client;
        {
            App::ThreadedProcessThread thread(&process, false);
            thread.SetClient(&client, true);
            thread.Run();
            if (run % 2 == 0) {
                thread.Cancel();
            }
            ASSERT_TRUE(client.WaitForState(App::StateFinished)) << "run " << run;
        }
        // A cancel before the worker began is heard instead of its state 1; a cancel
        // whose call lost the race to state 5 is not heard at all (both at once: 5 alone).
        const std::vector<int> states = client.States();
        ASSERT_TRUE(states == (std::vector<int>{1, 5}) || states == (std::vector<int>{1, 4, 5}) ||
                    states == (std::vector<int>{4, 5}) || (run % 2 == 0 && states == (std::vector<int>{5})))
            << "run " << run << ", states heard: " << ::testing::PrintToString(states);
        ASSERT_EQ(process.finishes, 1);
    }
}

}  // namespace

using TestSupport::ThreadsRefused;

TEST(ThreadedProcessThread, ProcessWhoseThreadCannotStartFailsAndFinishesHeardAfterTheLaunch)
{
    EventLoopDispatcher dispatcher;
    CountingProcess process(3);
    RecordingClient client;
    App::ThreadedProcessThread thread(&process, false);
    thread.SetClient(&client, true);
    {
        // Thread starts fail only while this object lives, here just for Run.
        const ThreadsRefused refused;
        thread.Run();
    }
    // Not heard inside Run: the launcher ends its launch first.
    EXPECT_TRUE(client.States().empty());
    EXPECT_FALSE(thread.IsActive());
    // Run was called on the GUI thread, where Synchronize would have called the client at once.
    // The state is still unheard after Run because it was posted, and only this loop delivers it.
    ASSERT_TRUE(dispatcher.RunUntil([&] { return EndsWith(client, App::StateFinished); }));
    EXPECT_EQ(client.States(), std::vector<int>{App::StateFinished});
    // Start never ran, yet Finish did, once; the client hears state 5 with no state 1 before it.
    EXPECT_EQ(process.starts, 0);
    EXPECT_EQ(process.finishes, 1);
    EXPECT_EQ(process.GetErrorText(), "Cannot start the run's thread: Resource temporarily unavailable\n");
}

TEST(ThreadGroups, WorkTogetherOrNotAtAllAndTheRefusalIsNoted)
{
    App::ThreadNotes notes;
    const App::ThreadNotesScope scope(&notes);
    std::atomic<int> worked{0};
    {
        // The group's end waits for its threads, so worked is final after this block.
        App::ThreadGroup group;
        ASSERT_TRUE(group.Start(3, [&](std::size_t) { ++worked; }, "the test's work", "done otherwise"));
    }
    EXPECT_EQ(worked, 3);
    EXPECT_TRUE(notes.Take().empty());
    App::ThreadGroup group;
    {
        const ThreadsRefused refused;
        EXPECT_FALSE(group.Start(3, [&](std::size_t) { ++worked; }, "the test's work", "done otherwise"));
        std::future<int> deferred = App::AsyncOrDeferred("the test's answer", [] { return 42; });
        // A deferred future reports itself as such without running; get then computes the answer
        // on this thread.
        EXPECT_EQ(deferred.wait_for(std::chrono::seconds(0)), std::future_status::deferred);
        EXPECT_EQ(deferred.get(), 42);
    }
    // Still 3 from the first group: the refused one did none of its parts.
    EXPECT_EQ(worked, 3);
    EXPECT_EQ(notes.Take(),
              (std::vector<std::string>{"Could not start a thread for the test's work (Resource temporarily "
                                        "unavailable): done otherwise.",
                                        "Could not start a thread for the test's answer (Resource temporarily "
                                        "unavailable): it is done on the thread that waits for it."}));
}

// A note belongs to the work whose thread made it, or whose thread started the
// one that made it: work outside it (before, beside, or on another thread with
// notes of its own) never lands in its notes.
TEST(ThreadGroups, ANoteBelongsToTheWorkWhoseThreadsMadeIt)
{
    // Carries the same system text as a real refusal, so notes made by hand read like those of a
    // failed start.
    const std::system_error refusal(std::make_error_code(std::errc::resource_unavailable_try_again));
    // Other work, with no notes of its own, before the run: kept nowhere.
    App::NoteThreadRefused("other work", refusal, "done otherwise");
    App::ThreadNotes run;
    App::ThreadNotes beside;
    {
        const App::ThreadNotesScope scope(&run);
        // A thread of the run's, and a thread that thread starts, note for the run.
        std::mutex mutex;
        // What the group's thread uses is declared before the group, so it outlives that thread.
        std::condition_variable woken;
        bool refusing = false;
        std::future<int> inner;
        App::ThreadGroup group;
        ASSERT_TRUE(group.Start(1,
                                [&](std::size_t) {
                                    std::unique_lock<std::mutex> lock(mutex);
                                    // The thread must start while starts are allowed but try its
                                    // own start only once they are refused, so it waits here. The
                                    // condition also covers a notification sent before the wait
                                    // begins.
                                    woken.wait(lock, [&] { return refusing; });
                                    inner = App::AsyncOrDeferred("the writer's zip", [] { return 7; });
                                },
                                "the writers", "one after the other"));
        // Another piece of work on a thread of its own at the same time.
        std::thread other([&] {
            const App::ThreadNotesScope own(&beside);
            App::NoteThreadRefused("the other work", refusal, "done otherwise");
        });
        // Started and ended before the refusal begins, as its own start would fail too.
        other.join();
        {
            const ThreadsRefused refused;
            {
                // Released before Join: the group's thread needs this mutex to leave its wait, and
                // Join would otherwise never return.
                const std::lock_guard<std::mutex> lock(mutex);
                refusing = true;
            }
            woken.notify_all();
            // Joined while starts are still refused, so the inner start surely meets the refusal.
            // It also makes inner ready to be read by this thread.
            group.Join();
            std::atomic<int> parts{0};
            App::RunOnThreads(
                2, [&](int) { ++parts; }, "the node spacing", "its part is done on the calling thread");
            // The refused part is done by the calling thread, so both parts are counted.
            EXPECT_EQ(parts, 2);
        }
        // No thread was had for it, so the 7 is computed here, inside get.
        EXPECT_EQ(inner.get(), 7);
    }
    App::NoteThreadRefused("other work after the run", refusal, "done otherwise");
    // The zip's note comes first because Join returns before RunOnThreads begins. The notes made
    // before, beside and after the run are absent.
    EXPECT_EQ(run.Take(), (std::vector<std::string>{
                              "Could not start a thread for the writer's zip (Resource temporarily unavailable): it "
                              "is done on the thread that waits for it.",
                              "Could not start a thread for the node spacing (Resource temporarily unavailable): its "
                              "part is done on the calling thread."}));
    EXPECT_EQ(beside.Take(), std::vector<std::string>{"Could not start a thread for the other work (Resource "
                                                      "temporarily unavailable): done otherwise."});
    // With the scope gone, this thread is back to having no notes.
    EXPECT_EQ(App::CurrentThreadNotes(), nullptr);
}
