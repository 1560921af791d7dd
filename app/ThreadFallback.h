#pragma once
// Threads a task starts for its own work, and what it does when the system
// refuses one (EAGAIN under a process or memory limit): the work is done
// without that thread, never given up, and a note tells so for the run's log.

#include <cstddef>
#include <functional>
#include <future>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace App {

// Noted, from any thread, when a thread for work (a few words: "the zip
// deflating") could not be started and the work went on as fallback says.
void NoteThreadRefused(const std::string& work, const std::system_error& error, const std::string& fallback);
// The notes since the last call, oldest first: "Could not start a thread for
// <work> (<the system's reason>): <fallback>."
std::vector<std::string> TakeThreadRefusedNotes();

// fn on a thread of its own; when none can be started, fn runs where its
// result is asked for (the future's get).
template <typename Function>
std::future<std::invoke_result_t<std::decay_t<Function>>> AsyncOrDeferred(const std::string& work, Function&& fn)
{
    try {
        return std::async(std::launch::async, fn);
    } catch (const std::system_error& error) {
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

}  // namespace App
