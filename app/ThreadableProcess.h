#pragma once
// A long job written as Start, repeated Step and Finish, run either by a
// ThreadedProcessThread on a worker thread or driven directly by its caller.

#include "app/ModuleErrorHandler.h"

#include <array>
#include <atomic>
#include <string>

class Logger;

namespace App {

// A copy of a process's progress; what the numbers and texts mean is the concrete
// process's business.
struct ProcessProgress {
    std::array<int, 4> numbers{};
    std::array<std::string, 6> texts;
};

// Lets a process have its current progress delivered to the client at any time.
class ThreadableProcessView {
public:
    virtual void UpdateProgress() = 0;

protected:
    ~ThreadableProcessView() = default;
};

class ThreadableProcess : public ModuleErrorHandler {
public:
    ThreadableProcess();
    virtual ~ThreadableProcess();
    ThreadableProcess(const ThreadableProcess&) = delete;
    ThreadableProcess& operator=(const ThreadableProcess&) = delete;

    virtual void Start() = 0;
    virtual void Step() = 0;
    virtual void Finish() = 0;
    // Asked on the GUI thread, possibly while Step runs on the worker: a process that
    // reacts here may only set flags its step polls.
    virtual bool CanCancel() { return true; }

    // Called once, before the run. An owned logger is deleted with the process.
    void SetLogger(Logger* logger, bool owns);
    Logger* GetLogger() const { return logger_; }
    void SetView(ThreadableProcessView* view) { view_ = view; }
    ThreadableProcessView* GetView() const { return view_; }

    // Once set it stays set.
    void SetFinished() { finished_ = true; }
    bool IsFinished() const { return finished_; }

    // Set by the worker thread when a cancel was accepted: the run did not complete,
    // whatever the error list holds, and must not count as a success.
    void SetAborted() { aborted_ = true; }
    bool IsAborted() const { return aborted_; }

    ProcessProgress GetProgress() const { return progress_; }

protected:
    ProcessProgress progress_;

private:
    Logger* logger_ = nullptr;
    std::atomic<bool> finished_{false};
    std::atomic<bool> aborted_{false};
    bool ownsLogger_ = false;
    ThreadableProcessView* view_ = nullptr;
};

}  // namespace App
