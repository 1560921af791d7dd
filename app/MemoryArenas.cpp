/*
 * Raises glibc's malloc thresholds for the whole process; built against another C library, the
 * call does nothing.
 */
#include "app/MemoryArenas.h"

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Utils {

void KeepFreedMemoryInArenas()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
#endif
}

}  // namespace Utils
