/*
 * Takes the exclusive lock that keeps a project to one writer and words the outcome for the user.
 */
#include "domain/project/data/ProjectLock.h"

#include "app/FileLock.h"
#include "app/FileUtils.h"

namespace Domain {

std::string GetProjectLockPath(const std::string& projectPath)
{
    // The path is made canonical before the extension changes, so that two spellings of one
    // project path meet at the same lock file.
    return Utils::ChangeExtension(Utils::GetCanonicalPath(projectPath), "lock");
}

std::shared_ptr<App::FileLock> LockProject(const std::string& projectPath, std::string& message, bool* busy)
{
    App::FileLock::Result result = App::FileLock::Result::Failed;
    std::string error;
    std::shared_ptr<App::FileLock> lock = App::FileLock::Acquire(GetProjectLockPath(projectPath), result, error);
    if (busy)
        *busy = result == App::FileLock::Result::Busy;
    // A busy lock is told apart first, as it gets its own wording. On success message is left as
    // it was.
    if (result == App::FileLock::Result::Busy)
        message = "Project " + projectPath + " is in use by another run or window";
    else if (!lock)
        message = "Project " + projectPath + " cannot be locked: " + error;
    return lock;
}

}  // namespace Domain
