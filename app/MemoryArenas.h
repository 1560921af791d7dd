#pragma once
// How much freed memory the program keeps for its next allocations.

namespace Utils {

// By default glibc hands the free memory at the top of an arena back to the system as soon
// as 128 KB lie there, and gives blocks from 128 KB up pages of their own, handed back when
// freed; each hand-back makes every core running the program flush its address
// translations, and the memory is faulted in again page by page when next asked for. Work
// that makes and frees megabytes many times over (the records of a file read on workers, the
// edge index of a detailed polygon, a run's lines and points) pays for that again and again:
// on a virtual machine about as much as the work itself. Once per process, from the first
// call: the arenas keep up to 64 MB free, and blocks of up to 32 MB (the most glibc's own
// adaptive threshold reaches) come from them.
void KeepFreedMemoryInArenas();

}  // namespace Utils
