/*
 * Keeps one process-wide count, raised on construction and lowered on destruction; being
 * lock-free, it can be read from a signal handler.
 */
#include "app/ProjectChangeHold.h"

#include <atomic>

namespace App {

namespace {

std::atomic<int> holds{0};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

ProjectChangeHold::ProjectChangeHold() { holds.fetch_add(1); }

ProjectChangeHold::~ProjectChangeHold() { holds.fetch_sub(1); }

bool IsProjectChangeHeld() { return holds.load() > 0; }

}  // namespace App
