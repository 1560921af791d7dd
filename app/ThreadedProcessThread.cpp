#include "app/ThreadedProcessThread.h"

#include "app/GuiDispatcher.h"
#include "app/ThreadFallback.h"

#include <exception>
#include <pthread.h>

namespace App {

namespace {

// Thread names are limited to 15 bytes on Linux.
constexpr const char* WorkerThreadName = "Vorn threaded p";

bool IsRunningState(int state) { return state == StateRunning || state == StatePaused; }

}  // namespace

ThreadedProcessThread::ThreadedProcessThread(ThreadableProcess* process, bool ownsProcess)
    : process_(process), ownsProcess_(ownsProcess)
{
    if (process_ != nullptr) {
        process_->SetView(this);
    }
}

ThreadedProcessThread::~ThreadedProcessThread()
{
    if (worker_.joinable()) {
        terminated_ = true;
        Resume();
        worker_.join();
    }
    if (process_ != nullptr) {
        process_->SetView(nullptr);
        if (ownsProcess_) {
            delete process_;
        }
    }
}

void ThreadedProcessThread::SetClient(ThreadedProcessClient* client, bool reportProgress)
{
    client_ = client;
    reportProgress_ = reportProgress;
}

void ThreadedProcessThread::SetErrorDisplay(std::function<void(const std::string&)> display)
{
    errorDisplay_ = std::move(display);
}

void ThreadedProcessThread::Run()
{
    if (worker_.joinable() || state_.load() != StateCreated) {
        return;
    }
    // Active from here on, so that a cancel right after Run is not lost; the client
    // hears state 1 from the worker itself.
    state_ = StateRunning;
    try {
        worker_ = std::thread([this] { Execute(); });
    } catch (const std::exception& error) {
        // No thread to be had (a process or memory limit, or no memory for its
        // state): the process fails as a run, finished here, so that it still
        // puts back what it began.
        if (process_ != nullptr) {
            process_->AddError("Cannot start the run's thread: " + ThreadRefusalReason(error));
            process_->Finish();
        }
        std::uint64_t sequence = 0;
        {
            std::lock_guard<std::mutex> lock(stateLock_);
            state_ = StateFinished;
            sequence = ++stateSequence_;
        }
        // Heard after Run has returned, as from a worker: the caller ends its launch first.
        Post([this, sequence] { NotifyState(StateFinished, sequence); });
    }
}

void ThreadedProcessThread::Cancel()
{
    if (process_ == nullptr || !IsRunningState(state_.load())) {
        return;
    }
    if (!process_->CanCancel()) {
        return;
    }
    std::uint64_t sequence = 0;
    {
        std::lock_guard<std::mutex> lock(stateLock_);
        if (!IsRunningState(state_.load())) {
            return;
        }
        terminated_ = true;
        cancelled_ = true;
        process_->SetAborted();
        state_ = StateCancelled;
        sequence = ++stateSequence_;
    }
    // The client hears 4 before a paused worker wakes to run Finish and reach 5.
    NotifyState(StateCancelled, sequence);
    Resume();
}

void ThreadedProcessThread::SetPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(resumeLock_);
    paused_ = paused;
    if (paused) {
        resumeSignalled_ = false;
    }
}

void ThreadedProcessThread::Resume()
{
    {
        std::lock_guard<std::mutex> lock(resumeLock_);
        paused_ = false;
        resumeSignalled_ = true;
    }
    resumeEvent_.notify_all();
}

bool ThreadedProcessThread::IsActive() const
{
    const int state = state_.load();
    return state >= StateRunning && state <= StateCancelled;
}

void ThreadedProcessThread::Execute()
{
    pthread_setname_np(pthread_self(), WorkerThreadName);
    if (process_ == nullptr) {
        ChangeState(StateFinished, false);
        return;
    }
    // Run already stored state 1; the client hears it from here, unless a cancel came first.
    ChangeState(StateRunning, true);

    // Any exception ends the run: its text goes into the process's errors so that the
    // client, reading them at state 5, cannot take the run for a success.
    std::string failure;
    try {
        RunProcess();
    } catch (const std::exception& e) {
        failure = e.what();
        if (failure.empty()) {
            failure = "Unknown error in process.";
        }
    } catch (...) {
        failure = "Unknown error in process.";
    }
    if (!failure.empty()) {
        process_->AddError(failure);
        if (errorDisplay_) {
            Synchronize([this, failure] { errorDisplay_(failure); });
        }
    }
    ChangeState(StateFinished, false);
}

void ThreadedProcessThread::RunProcess()
{
    process_->Start();
    ReportProgress();
    if (process_->IsFinished()) {
        terminated_ = true;
    }
    while (!terminated_) {
        if (paused_) {
            ChangeState(StatePaused, true);
            WaitForResume();
            if (terminated_) {
                break;
            }
            ChangeState(StateRunning, true);
        }
        process_->Step();
        ReportProgress();
        if (process_->IsFinished()) {
            terminated_ = true;
        }
    }
    process_->Finish();
    ReportProgress();
}

void ThreadedProcessThread::WaitForResume()
{
    std::unique_lock<std::mutex> lock(resumeLock_);
    resumeEvent_.wait(lock, [this] { return resumeSignalled_ || terminated_.load(); });
}

void ThreadedProcessThread::ChangeState(int state, bool refuseAfterCancel)
{
    std::uint64_t sequence = 0;
    {
        std::lock_guard<std::mutex> lock(stateLock_);
        if (refuseAfterCancel && state_.load() == StateCancelled) {
            return;
        }
        state_ = state;
        sequence = ++stateSequence_;
    }
    NotifyState(state, sequence);
}

void ThreadedProcessThread::NotifyState(int state, std::uint64_t sequence)
{
    if (client_ == nullptr) {
        return;
    }
    // The state travels by value: the stored one may have moved on when the call runs.
    // A change older than one already delivered is dropped, so that the client never
    // hears 4 after 5 when the cancel's call and the worker's race (a dispatcher that
    // runs calls on the calling thread does not order them).
    Synchronize([this, state, sequence] {
        std::lock_guard<std::recursive_mutex> lock(deliveryLock_);
        if (sequence < deliveredSequence_) {
            return;
        }
        deliveredSequence_ = sequence;
        if (client_ != nullptr) {
            client_->StateChanged(state);
        }
    });
}

void ThreadedProcessThread::ReportProgress()
{
    if (!reportProgress_ || client_ == nullptr) {
        return;
    }
    Synchronize([this] {
        if (client_ == nullptr || process_ == nullptr) {
            return;
        }
        const ProcessProgress progress = process_->GetProgress();
        client_->ProgressChanged(progress.numbers[0], progress.numbers[1], progress.numbers[2],
                                 progress.numbers[3], progress.texts[0], progress.texts[1],
                                 progress.texts[2], progress.texts[3], progress.texts[4],
                                 progress.texts[5]);
    });
}

}  // namespace App
