/*
 * Keeps a process's logger and, when it is owned, deletes it on replacement or destruction.
 */
#include "app/ThreadableProcess.h"

#include "app/Logger.h"

namespace App {

ThreadableProcess::ThreadableProcess() = default;

ThreadableProcess::~ThreadableProcess()
{
    if (ownsLogger_) {
        delete logger_;
    }
}

void ThreadableProcess::SetLogger(Logger* logger, bool owns)
{
    // Setting the same logger again changes only its ownership.
    if (ownsLogger_ && logger_ != logger) {
        delete logger_;
    }
    logger_ = logger;
    ownsLogger_ = owns;
}

}  // namespace App
