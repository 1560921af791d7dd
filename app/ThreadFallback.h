#pragma once
// Threads a task starts for its own work, and what it does when the system
// refuses one (EAGAIN under a process or memory limit, or no memory for the
// thread's state): the work is done without that thread, never given up, and a
// note tells so for the log of the work (the run) that started it.

#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace App {

// The notes of one piece of work (a run) on the threads the system refused it.
class ThreadNotes {
public:
    // Once each: a pass of many files refuses the same way each time.
    void Add(const std::string& note);
    // The notes since the last call, oldest first.
    std::vector<std::string> Take();

private:
    std::mutex mutex;
    std::vector<std::string> notes;
};

// While it lives, what the calling thread notes goes to notes (null: nowhere),
// and so does what the threads it starts through AsyncOrDeferred, ThreadGroup
// and RunOnThreads note: they belong to the same work. Scopes nest.
class ThreadNotesScope {
public:
    explicit ThreadNotesScope(ThreadNotes* notes);
    ~ThreadNotesScope();
    ThreadNotesScope(const ThreadNotesScope&) = delete;
    ThreadNotesScope& operator=(const ThreadNotesScope&) = delete;

private:
    ThreadNotes* previous;
};

// The notes of the calling thread's work; null outside every scope.
ThreadNotes* CurrentThreadNotes();

// Why a thread could not be started: the system's reason, or "not enough
// memory" for a std::bad_alloc.
std::string ThreadRefusalReason(const std::exception& error);
// Noted, from any thread, for the calling thread's work, when a thread for work
// (a few words: "the zip deflating") could not be started and the work went on
// as fallback says: "Could not start a thread for <work> (<reason>): <fallback>."
// Outside every scope nothing is kept.
void NoteThreadRefused(const std::string& work, const std::exception& error, const std::string& fallback);

// fn on a thread of its own; when none can be started, fn runs where its
// result is asked for (the future's get).
template <typename Function>
std::future<std::invoke_result_t<std::decay_t<Function>>> AsyncOrDeferred(const std::string& work, Function&& fn)
{
    try {
        return std::async(std::launch::async, [notes = CurrentThreadNotes(), fn]() mutable {
            const ThreadNotesScope scope(notes);
            return fn();
        });
    } catch (const std::exception& error) {
        NoteThreadRefused(work, error, "it is done on the thread that waits for it");
        return std::async(std::launch::deferred, std::forward<Function>(fn));
    }
}

// Threads that work together or not at all (each hands its work to the
// others): every one waits until all are started. When one cannot be, those
// started end without working, Start notes it and returns false, and the
// caller does the work another way.
class ThreadGroup {
public:
    ThreadGroup() = default;
    // Waits for the threads.
    ~ThreadGroup() { Join(); }
    ThreadGroup(const ThreadGroup&) = delete;
    ThreadGroup& operator=(const ThreadGroup&) = delete;

    // work(k) for k from 0 to count - 1, each on a thread of its own.
    bool Start(std::size_t count, const std::function<void(std::size_t)>& work, const std::string& what,
               const std::string& fallback);
    void Join();

private:
    std::vector<std::thread> threads;
};

// fn(k) for k from 0 to runs - 1, each on a thread of its own but the first,
// which is the caller's; a run whose thread cannot start is done here (noted as
// work, done as fallback says). The first exception of a run is thrown here
// once every thread has ended.
template <typename Function>
void RunOnThreads(int runs, const Function& fn, const std::string& work, const std::string& fallback)
{
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(runs > 0 ? runs : 0));
    ThreadNotes* notes = CurrentThreadNotes();
    const auto run = [&fn, &failures](int k) {
        try {
            fn(k);
        } catch (...) {
            failures[static_cast<std::size_t>(k)] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    for (int k = 1; k < runs; ++k) {
        try {
            workers.emplace_back([&run, notes, k] {
                const ThreadNotesScope scope(notes);
                run(k);
            });
        } catch (const std::exception& error) {
            NoteThreadRefused(work, error, fallback);
            run(k);
        }
    }
    if (runs > 0)
        run(0);
    for (std::thread& worker : workers)
        worker.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

}  // namespace App
