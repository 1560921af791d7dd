#pragma once
// Runs one ThreadableProcess on one worker thread and reports its state and progress
// to a client on the GUI thread, through the process-wide GuiDispatcher.

#include "app/ThreadableProcess.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace App {

enum ThreadedProcessThreadState : int {
    StateCreated = 0,
    StateRunning = 1,
    StatePaused = 2,
    StateCancelled = 4,  // a cancel was accepted, the worker has not ended yet
    StateFinished = 5,   // the worker has ended: normally, after a cancel or after an exception
};

// Receives the thread's state changes and progress snapshots, on the GUI thread only.
class ThreadedProcessClient {
public:
    virtual void StateChanged(int state) = 0;
    virtual void ProgressChanged(int n1, int n2, int n3, int n4, std::string t1, std::string t2,
                                 std::string t3, std::string t4, std::string t5, std::string t6) = 0;

protected:
    ~ThreadedProcessClient() = default;
};

class ThreadedProcessThread final : public ThreadableProcessView {
public:
    // The worker does not start until Run. With ownsProcess the process is deleted
    // with the thread.
    ThreadedProcessThread(ThreadableProcess* process, bool ownsProcess);
    // Asks the worker to stop after its current step and waits for it to end.
    ~ThreadedProcessThread();
    ThreadedProcessThread(const ThreadedProcessThread&) = delete;
    ThreadedProcessThread& operator=(const ThreadedProcessThread&) = delete;

    // Before Run.
    void SetClient(ThreadedProcessClient* client, bool reportProgress);
    // Shows the text of an exception that ended a run, on the GUI thread (the GUI
    // passes its error box). The text is also added to the process's errors.
    void SetErrorDisplay(std::function<void(const std::string&)> display);

    void Run();
    // GUI thread. Takes effect between two steps; the client hears state 4 at once.
    void Cancel();
    void SetPaused(bool paused);
    void Resume();

    bool IsActive() const;
    int GetState() const { return state_.load(); }
    // True once a cancel was accepted.
    bool WasCancelled() const { return cancelled_.load(); }
    ThreadableProcess* GetProcess() const { return process_; }

    // ThreadableProcessView: delivers the current progress as ReportProgress does.
    void UpdateProgress() override { ReportProgress(); }

private:
    void Execute();
    void RunProcess();
    // Stores the state and tells the client; with refuseAfterCancel nothing happens
    // once a cancel stored state 4.
    void ChangeState(int state, bool refuseAfterCancel);
    void NotifyState(int state, std::uint64_t sequence);
    void ReportProgress();
    void WaitForResume();

    ThreadableProcess* process_;
    ThreadedProcessClient* client_ = nullptr;
    bool ownsProcess_;
    std::atomic<int> state_{StateCreated};
    std::mutex stateLock_;
    std::uint64_t stateSequence_ = 0;
    std::recursive_mutex deliveryLock_;
    std::uint64_t deliveredSequence_ = 0;
    std::mutex resumeLock_;
    std::condition_variable resumeEvent_;
    bool resumeSignalled_ = false;
    std::atomic<bool> paused_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> cancelled_{false};
    bool reportProgress_ = false;
    std::function<void(const std::string&)> errorDisplay_;
    std::thread worker_;
};

}  // namespace App
