#include "app/ThreadFallback.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace App {

namespace {

std::mutex notesLock;
std::vector<std::string>& Notes()
{
    static std::vector<std::string> notes;
    return notes;
}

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

void NoteThreadRefused(const std::string& work, const std::system_error& error, const std::string& fallback)
{
    const std::string note =
        "Could not start a thread for " + work + " (" + error.code().message() + "): " + fallback + ".";
    const std::lock_guard<std::mutex> lock(notesLock);
    // One note per kind of work: a pass of many files refuses the same way each time.
    for (const std::string& noted : Notes())
        if (noted == note)
            return;
    Notes().push_back(note);
}

std::vector<std::string> TakeThreadRefusedNotes()
{
    const std::lock_guard<std::mutex> lock(notesLock);
    std::vector<std::string> taken;
    taken.swap(Notes());
    return taken;
}

bool ThreadGroup::Start(std::size_t count, const std::function<void(std::size_t)>& work, const std::string& what,
                        const std::string& fallback)
{
    Join();
    const auto gate = std::make_shared<Gate>();
    // Kept by the threads: the caller's function may be a temporary.
    const auto shared = std::make_shared<const std::function<void(std::size_t)>>(work);
    threads.reserve(count);
    try {
        for (std::size_t k = 0; k < count; ++k)
            threads.emplace_back([gate, shared, k] {
                if (gate->Wait())
                    (*shared)(k);
            });
    } catch (const std::system_error& error) {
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
    threads.clear();
}

}  // namespace App
