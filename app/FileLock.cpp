#include "app/FileLock.h"

#include "app/FileUtils.h"

#include <cerrno>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace App {

namespace {

// Tries at taking the file that the path names while others remove or
// replace it between our open and our lock.
constexpr int MaxLockAttempts = 8;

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

// Opened without waiting: a pipe in the lock file's place never holds the program.
int OpenLockFile(const std::string& path, int& reason)
{
    constexpr int Flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | Flags, 0666);
    reason = errno;
    // A project in a folder the user may only read still locks through its
    // existing lock file: flock needs no write access.
    if (descriptor < 0 && (reason == EACCES || reason == EROFS))
        descriptor = ::open(path.c_str(), O_RDONLY | Flags);
    return descriptor;
}

// Whether the path names the file open at the descriptor (not removed, not replaced).
bool NamesOpenFile(const std::string& path, int descriptor)
{
    struct stat named {};
    struct stat open {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(descriptor, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

// The locked descriptor of the file the path names, or -1 with the result
// (Busy, Failed) and, for a failure, its text naming the lock file.
int TakeLock(const std::string& path, FileLock::Result& result, std::string& errorText)
{
    for (int attempt = 0; attempt < MaxLockAttempts; ++attempt) {
        int reason = 0;
        const int descriptor = OpenLockFile(path, reason);
        if (descriptor < 0) {
            result = FileLock::Result::Failed;
            errorText = Utils::FileFailureText("Cannot create file", path, reason);
            return -1;
        }
        // Only a file locks the project: a directory, a pipe or a device in
        // its place is nobody's lock, and locking it would shut nobody out.
        struct stat status {};
        if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(descriptor);
            result = FileLock::Result::Failed;
            errorText = "Cannot lock file: " + path + ": not a regular file";
            return -1;
        }
        int locked = 0;
        do
            locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int lockReason = errno;
            ::close(descriptor);
            result = lockReason == EWOULDBLOCK ? FileLock::Result::Busy : FileLock::Result::Failed;
            if (result == FileLock::Result::Failed)
                errorText = Utils::FileFailureText("Cannot lock file", path, lockReason);
            return -1;
        }
        // Removed or replaced between the open and the lock: the lock is on a
        // file nobody else will open. The file there now is taken instead.
        if (NamesOpenFile(path, descriptor)) {
            result = FileLock::Result::Locked;
            return descriptor;
        }
        ::close(descriptor);
    }
    result = FileLock::Result::Failed;
    errorText = "Cannot lock file: " + path + ": it is removed or replaced as it is taken";
    return -1;
}

// The file system and inode of the folder holding the path; empty when there is none.
std::string FolderIdentityOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return Utils::GetFolderIdentity(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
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
    const std::string folderIdentity = FolderIdentityOf(path);
    const int descriptor = TakeLock(path, result, errorText);
    if (descriptor < 0)
        return nullptr;
    std::shared_ptr<FileLock> lock(new FileLock(path, descriptor, folderIdentity));
    held = lock;
    return lock;
}

bool FileLock::Keep(std::string& errorText)
{
    std::lock_guard<std::mutex> guard(HeldLocksMutex());
    if (NamesOpenFile(path, descriptor))
        return true;
    // The folder moved away, another (a copy, an empty one) at its path: the
    // lock went with the folder, and nothing is made at the old place.
    if (!FolderStays()) {
        errorText = "The lock file " + path + " is no longer in the folder it was taken in: that folder was moved "
                    "or removed";
        return false;
    }
    Result result = Result::Failed;
    const int replacement = TakeLock(path, result, errorText);
    if (replacement < 0) {
        if (result == Result::Busy)
            errorText = "The lock file " + path + " was removed and is now held by another run or window";
        return false;
    }
    ::close(descriptor);
    descriptor = replacement;
    return true;
}

bool FileLock::FolderStays() const
{
    return folderIdentity.empty() || FolderIdentityOf(path) == folderIdentity;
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
