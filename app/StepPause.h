#pragma once
// A hold at a named step of a run, for the tests that must end the program at a
// point they choose (a kill while output files are written, a second run while
// the first holds the project). Inert unless the environment variable
// KORVATEL_PAUSE_AT names the step: the program then writes
// "korvatel: paused at <step>" and a line feed to standard error and waits
// until a line or the end of input comes on standard input, or until stop()
// answers true (the run was aborted).

#include <functional>

namespace App {

void PauseAtStep(const char* step, const std::function<bool()>& stop);

}  // namespace App
