#include "app/FileLock.h"

#include "app/FileUtils.h"

#include <cerrno>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace App {

namespace {

// The locks this process holds, by canonical path. The mutex also covers a
// lock's release, so that a new Acquire never meets a descriptor still closing.
std::mutex& HeldLocksMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::weak_ptr<FileLock>>& HeldLocks()
{
    static std::map<std::string, std::weak_ptr<FileLock>> locks;
    return locks;
}

int OpenLockFile(const std::string& path)
{
    int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A project in a folder the user may only read still locks through its
    // existing lock file: flock needs no write access.
    if (descriptor < 0 && (errno == EACCES || errno == EROFS))
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return descriptor;
}

}  // namespace

std::shared_ptr<FileLock> FileLock::Acquire(const std::string& givenPath, Result& result, std::string& errorText)
{
    const std::string path = Utils::GetCanonicalPath(givenPath);
    std::lock_guard<std::mutex> guard(HeldLocksMutex());
    std::weak_ptr<FileLock>& held = HeldLocks()[path];
    if (std::shared_ptr<FileLock> shared = held.lock()) {
        result = Result::Locked;
        return shared;
    }
    const int descriptor = OpenLockFile(path);
    if (descriptor < 0) {
        result = Result::Failed;
        errorText = Utils::FileFailureText("Cannot create file", path, errno);
        return nullptr;
    }
    int locked = 0;
    do
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int reason = errno;
        ::close(descriptor);
        if (reason == EWOULDBLOCK) {
            result = Result::Busy;
            return nullptr;
        }
        result = Result::Failed;
        errorText = Utils::FileFailureText("Cannot lock file", path, reason);
        return nullptr;
    }
    std::shared_ptr<FileLock> lock(new FileLock(path, descriptor));
    held = lock;
    result = Result::Locked;
    return lock;
}

FileLock::~FileLock()
{
    std::lock_guard<std::mutex> guard(HeldLocksMutex());
    ::close(descriptor);
    auto entry = HeldLocks().find(path);
    if (entry != HeldLocks().end() && entry->second.expired())
        HeldLocks().erase(entry);
}

}  // namespace App
