#include "gui/main/online/tests/support/LocalHttpUpdateSite.h"

#include "gui/main/online/UpdateAddress.h"

namespace Testing {

std::atomic<bool> localHttpUpdateSite{true};

}  // namespace Testing

namespace App {

// Replaces the program's definition, which never takes plain http.
bool AcceptsLocalHttpUpdateSite() { return Testing::localHttpUpdateSite; }

}  // namespace App
