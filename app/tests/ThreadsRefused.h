#pragma once
// While one lives no thread of the process can be started: the default stack
// is made larger than the address space, so that pthread_create fails with
// EAGAIN, as under a process or memory limit (for root too).

#include <cstddef>

#include <pthread.h>

namespace TestSupport {

class ThreadsRefused {
public:
    ThreadsRefused()
    {
        pthread_getattr_default_np(&previous);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, std::size_t{1} << 47);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~ThreadsRefused()
    {
        pthread_setattr_default_np(&previous);
        pthread_attr_destroy(&previous);
    }
    ThreadsRefused(const ThreadsRefused&) = delete;
    ThreadsRefused& operator=(const ThreadsRefused&) = delete;

private:
    pthread_attr_t previous;
};

}  // namespace TestSupport
