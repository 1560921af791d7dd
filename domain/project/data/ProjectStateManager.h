#pragma once
// Whether a project is open, single- or multi-user, read-only or read/write,
// whether this user holds its file lock and whether a run is active, and the
// eight control states the main window enables its commands from. No file or
// database work: the controller takes and releases locks and reports here.

// The eight enable flags, all false when constructed.
struct ControlStates {
    bool operator==(const ControlStates&) const = default;
    // By index 0 to 7, in field order; false outside.
    bool operator[](int index) const;

    bool NoMultiuserProject = false;     // 0: state 0 or 1
    bool MultiuserEditableIdle = false;  // 1: state 3 and no run
    bool MultiuserProject = false;       // 2: state 2 or 3
    bool MultiuserModeEnabled = false;   // 3
    bool MultiuserReadOnly = false;      // 4: state 2
    bool FileLocked = false;             // 5
    bool Saveable = false;               // 6: state not 2
    bool ProcessRunning = false;         // 7
};

namespace App {

class ProjectStateManager {
public:
    enum State : int { NoProject = 0, SingleUser = 1, MultiuserReadOnly = 2, MultiuserReadWrite = 3 };

    ProjectStateManager() = default;

    void SetMultiuserMode(bool on) { multiuser_mode = on; }
    void OnProjectOpened(bool isMultiuser);
    void OnMultiuserFlagChanged(bool isMultiuser) { OnProjectOpened(isMultiuser); }
    // 1 read/write, 0 read only; only a multi-user project moves between 2 and 3.
    void SetEditMode(int mode);
    void SetFileLocked(bool locked) { file_locked = locked; }
    void SetProcessRunning(bool running) { process_running = running; }
    // Multi-user mode and the file lock flag stay as they are.
    void OnProjectClosed();

    bool CanOpenProject(bool isMultiuser) const { return multiuser_mode || !isMultiuser; }
    bool IsMultiuserProjectOpen() const { return state == MultiuserReadOnly || state == MultiuserReadWrite; }
    ControlStates GetControlStates() const;
    int GetState() const { return state; }

private:
    int state = NoProject;
    bool multiuser_mode = false;
    bool multiuser_project = false;
    bool process_running = false;
    bool file_locked = false;
};

}  // namespace App
