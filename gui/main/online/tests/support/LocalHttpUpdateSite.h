#pragma once
// The test programs' update site rule: their local server speaks plain http on
// 127.0.0.1, which the program itself never takes. A test turns it off to see
// the rule as the program has it.

#include <atomic>

namespace Testing {

extern std::atomic<bool> localHttpUpdateSite;

}  // namespace Testing
