// pthread_create refused with EAGAIN, as under a process or memory limit, from
// its N-th call on (KORVATEL_TEST_REFUSE_THREADS_FROM=N; unset or 0: never).
// Loaded into the program by the thread tests with LD_PRELOAD.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>

typedef int (*ThreadCreate)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

static atomic_long calls;

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    static ThreadCreate next;
    if (!next)
        next = (ThreadCreate)dlsym(RTLD_NEXT, "pthread_create");
    const char* from = getenv("KORVATEL_TEST_REFUSE_THREADS_FROM");
    const long refusedFrom = from ? atol(from) : 0;
    const long call = atomic_fetch_add(&calls, 1) + 1;
    if (refusedFrom > 0 && call >= refusedFrom)
        return EAGAIN;
    return next(thread, attributes, start, argument);
}
