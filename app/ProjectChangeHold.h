#pragma once
// While a run has its project changed and not yet settled (its journal open:
// the stores written, files placed, or being put back), it holds the project:
// the signals that end a batch run then only ask it to stop, however many and
// however close, and the run puts the project back before it ends. Holds are
// counted, so that one process may hold several projects.

namespace App {

class ProjectChangeHold {
public:
    ProjectChangeHold();
    ~ProjectChangeHold();
    ProjectChangeHold(const ProjectChangeHold&) = delete;
    ProjectChangeHold& operator=(const ProjectChangeHold&) = delete;
};

// Whether a hold is taken; safe to ask in a signal handler.
bool IsProjectChangeHeld();

}  // namespace App
