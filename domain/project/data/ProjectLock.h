#pragma once
// One run or window at a time writes a project: whoever writes its files (a
// window with the project open for writing, a batch run) holds an exclusive
// lock on "<name>.lock" beside the project file. The kernel releases it when
// the holder ends, also when it is killed.

#include <memory>
#include <string>

namespace App {
class FileLock;
}

namespace Domain {

// "/p/survey3d.kvprj" gives "/p/survey3d.lock" (the project's canonical path).
std::string GetProjectLockPath(const std::string& projectPath);

// The project's lock for this process (shared with the other holders in it);
// null when it cannot be had, with the message: "Project <path> is in use by
// another run or window" when another process holds it, else "Project <path>
// cannot be locked: " and why, naming the lock file (a directory in its
// place, a folder that cannot hold it). busy, when given, tells the first case.
std::shared_ptr<App::FileLock> LockProject(const std::string& projectPath, std::string& message,
                                           bool* busy = nullptr);

}  // namespace Domain
