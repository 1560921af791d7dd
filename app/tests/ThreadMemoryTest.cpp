// A thread refused for want of memory (std::bad_alloc from its start, at any
// allocation the start makes) is a refused thread like any other: the threads
// already started end, the work is done without it, and the work's notes or
// the run's error say so. This program fails the allocation of its choice on
// the test's thread through a replaced global operator new.

#include "app/ThreadFallback.h"
#include "app/ThreadedProcessThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

// On this thread only: the allocations let through before one fails (-1: none fails).
thread_local long failAfter = -1;
// The allocations made on this thread.
thread_local long allocated = 0;

}  // namespace

void* operator new(std::size_t size)
{
    ++allocated;
    if (failAfter == 0) {
        failAfter = -1;
        throw std::bad_alloc();
    }
    if (failAfter > 0)
        --failAfter;
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

// How many allocations the call makes on this thread.
long AllocationsOnThisThread(const std::function<void()>& call)
{
    const long before = allocated;
    call();
    return allocated - before;
}

class OneStepProcess final : public App::ThreadableProcess {
public:
    void Start() override { ++starts; }
    void Step() override { SetFinished(); }
    void Finish() override { ++finishes; }
    int starts = 0;
    int finishes = 0;
};

}  // namespace

// Every allocation a start of three threads makes, failed in turn: the start
// returns false with its note, and the threads already started end without
// working (a start that waited for ever would not return).
TEST(ThreadMemory, AGroupWhoseThreadFindsNoMemoryEndsTheStartedOnesAndSaysSo)
{
    std::atomic<int> worked{0};
    const std::function<void(std::size_t)> work = [&](std::size_t) { ++worked; };
    const std::string what = "the writers";
    const std::string fallback = "one after the other";
    const long allocations = AllocationsOnThisThread([&] {
        App::ThreadGroup group;
        ASSERT_TRUE(group.Start(3, work, what, fallback));
    });
    ASSERT_GE(allocations, 3);
    ASSERT_EQ(worked, 3);
    for (long n = 0; n < allocations; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        worked = 0;
        App::ThreadNotes notes;
        const App::ThreadNotesScope scope(&notes);
        App::ThreadGroup group;
        failAfter = n;
        EXPECT_FALSE(group.Start(3, work, what, fallback));
        failAfter = -1;
        EXPECT_EQ(worked, 0);
        EXPECT_EQ(notes.Take(), std::vector<std::string>{"Could not start a thread for the writers (not enough "
                                                         "memory): one after the other."});
    }
}

// The same of the other ways work starts threads: each allocation failed in
// turn, the work is done all the same and the note says how.
TEST(ThreadMemory, WorkWhoseThreadFindsNoMemoryIsDoneWithoutItAndNoted)
{
    const struct {
        const char* what;
        std::function<bool()> work;  // true when the work was done whole
        std::string note;
    } cases[] = {
        {"AsyncOrDeferred",
         [] { return App::AsyncOrDeferred("the zip deflating", [] { return 42; }).get() == 42; },
         "Could not start a thread for the zip deflating (not enough memory): it is done on the thread that waits "
         "for it."},
        {"RunOnThreads",
         [] {
             std::atomic<int> parts{0};
             App::RunOnThreads(
                 3, [&](int k) { parts += 1 << k; }, "the node spacing", "its part is done on the calling thread");
             return parts == 7;
         },
         "Could not start a thread for the node spacing (not enough memory): its part is done on the calling "
         "thread."},
    };
    for (const auto& c : cases) {
        bool done = false;
        const long allocations = AllocationsOnThisThread([&] { done = c.work(); });
        ASSERT_TRUE(done) << c.what;
        for (long n = 0; n < allocations; ++n) {
            SCOPED_TRACE(std::string(c.what) + ", allocation " + std::to_string(n));
            App::ThreadNotes notes;
            const App::ThreadNotesScope scope(&notes);
            failAfter = n;
            bool whole = false;
            try {
                whole = c.work();
            } catch (const std::bad_alloc&) {
                // An allocation of the work's own, not of a thread's start: not this test's case.
                failAfter = -1;
                continue;
            }
            failAfter = -1;
            EXPECT_TRUE(whole);
            const std::vector<std::string> taken = notes.Take();
            EXPECT_LE(taken.size(), 1u);
            if (!taken.empty())
                EXPECT_EQ(taken[0], c.note);
        }
    }
}

// A run whose own thread finds no memory fails as a run, finished, never left
// running.
TEST(ThreadMemory, ARunWhoseThreadFindsNoMemoryFailsAndFinishes)
{
    const long allocations = AllocationsOnThisThread([] {
        OneStepProcess process;
        App::ThreadedProcessThread thread(&process, false);
        thread.Run();
    });
    int refused = 0;
    for (long n = 0; n < allocations; ++n) {
        OneStepProcess process;
        App::ThreadedProcessThread thread(&process, false);
        failAfter = n;
        thread.Run();
        failAfter = -1;
        if (process.starts == 0) {
            ++refused;
            EXPECT_FALSE(thread.IsActive()) << n;
            EXPECT_EQ(process.finishes, 1) << n;
            EXPECT_EQ(process.GetErrorText(), "Cannot start the run's thread: not enough memory\n") << n;
        }
    }
    EXPECT_GE(refused, 1);
}
