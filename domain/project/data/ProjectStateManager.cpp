/*
 * Follows a project through the states 0 to 3 as the controller reports events, and works out the
 * command flags afresh from the state and three booleans at each request.
 */
#include "domain/project/data/ProjectStateManager.h"

bool ControlStates::operator[](int index) const
{
    // The array order is the index order callers use. The range test comes before the access, so
    // -1 or 8 gives false.
    const bool flags[] = {NoMultiuserProject, MultiuserEditableIdle, MultiuserProject, MultiuserModeEnabled,
                          MultiuserReadOnly,  FileLocked,            Saveable,         ProcessRunning};
    return index >= 0 && index < 8 && flags[index];
}

namespace App {

void ProjectStateManager::OnProjectOpened(bool isMultiuser)
{
    // A multi-user project starts read only, also when its flag is reported again while it was
    // read/write.
    state = isMultiuser ? MultiuserReadOnly : SingleUser;
    multiuser_project = isMultiuser;
}

void ProjectStateManager::SetEditMode(int mode)
{
    if (!multiuser_project)
        return;
    // A mode other than 0 or 1, or one already in force, changes nothing.
    if (mode == 1 && state == MultiuserReadOnly)
        state = MultiuserReadWrite;
    else if (mode == 0 && state == MultiuserReadWrite)
        state = MultiuserReadOnly;
}

void ProjectStateManager::OnProjectClosed()
{
    state = NoProject;
    multiuser_project = false;
    process_running = false;
}

ControlStates ProjectStateManager::GetControlStates() const
{
    ControlStates states;
    states.NoMultiuserProject = !IsMultiuserProjectOpen();
    states.MultiuserEditableIdle = state == MultiuserReadWrite && !process_running;
    states.MultiuserProject = IsMultiuserProjectOpen();
    states.MultiuserModeEnabled = multiuser_mode;
    states.MultiuserReadOnly = state == MultiuserReadOnly;
    states.FileLocked = file_locked;
    states.Saveable = state != MultiuserReadOnly;
    states.ProcessRunning = process_running;
    return states;
}

}  // namespace App
