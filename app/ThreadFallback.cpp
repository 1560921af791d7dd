/*
 * Runs groups of threads that either all work or all end idle, and gathers notes on refused
 * threads. A thread-local pointer names the current work's notes; ThreadGroup::Start hands it to
 * each new thread, so their notes reach the same mutex-guarded list.
 */
#include "app/ThreadFallback.h"

#include <condition_variable>
#include <memory>
#include <new>
#include <system_error>

namespace App {

namespace {

thread_local ThreadNotes* currentNotes = nullptr;

// Opened once, for work or for none.
class Gate {
public:
    void Open(bool work)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            state = work ? Working : Cancelled;
        }
        opened.notify_all();
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate lets a thread that arrives after Open pass at once instead of sleeping
        // through a notification already sent.
        opened.wait(lock, [this] { return state != Closed; });
        return state == Working;
    }

private:
    enum State { Closed, Working, Cancelled };
    std::mutex mutex;
    std::condition_variable opened;
    State state = Closed;
};

}  // namespace

void ThreadNotes::Add(const std::string& note)
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& noted : notes)
        if (noted == note)
            return;
    notes.push_back(note);
}

std::vector<std::string> ThreadNotes::Take()
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> taken;
    // The swap empties the list under the lock, so a note already taken can be added again later.
    taken.swap(notes);
    return taken;
}

ThreadNotesScope::ThreadNotesScope(ThreadNotes* notes) : previous(currentNotes) { currentNotes = notes; }

ThreadNotesScope::~ThreadNotesScope() { currentNotes = previous; }

ThreadNotes* CurrentThreadNotes() { return currentNotes; }

std::string ThreadRefusalReason(const std::exception& error)
{
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return system->code().message();
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return "not enough memory";
    return error.what();
}

void NoteThreadRefused(const std::string& work, const std::exception& error, const std::string& fallback)
{
    if (currentNotes != nullptr)
        currentNotes->Add("Could not start a thread for " + work + " (" + ThreadRefusalReason(error) +
                          "): " + fallback + ".");
}

bool ThreadGroup::Start(std::size_t count, const std::function<void(std::size_t)>& work, const std::string& what,
                        const std::string& fallback)
{
    // A second Start waits for the previous group, so the vector holds one group at a time.
    Join();
    // A thread may be refused at any one of them (EAGAIN, or no memory for its
    // state): those started then end without working, and the caller is told.
    std::shared_ptr<Gate> gate;
    try {
        gate = std::make_shared<Gate>();
        // Kept by the threads: the caller's function may be a temporary.
        const auto shared = std::make_shared<const std::function<void(std::size_t)>>(work);
        // Room is made before any thread runs, so the loop never has to move started threads.
        threads.reserve(count);
        for (std::size_t k = 0; k < count; ++k)
            threads.emplace_back([gate, shared, k, notes = CurrentThreadNotes()] {
                const ThreadNotesScope scope(notes);
                if (gate->Wait())
                    (*shared)(k);
            });
    } catch (const std::exception& error) {
        // The gate must open before Join, or the started threads would wait forever and Join with
        // them. If the third of four is refused, two wake, see Cancelled and end. A null gate
        // means no thread was started.
        if (gate)
            gate->Open(false);
        Join();
        NoteThreadRefused(what, error, fallback);
        return false;
    }
    gate->Open(true);
    return true;
}

void ThreadGroup::Join()
{
    for (std::thread& thread : threads)
        if (thread.joinable())
            thread.join();
    // Clearing makes a repeated Join, such as the destructor's, do nothing.
    threads.clear();
}

}  // namespace App
