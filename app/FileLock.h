#pragma once
// An exclusive advisory lock (flock) on a lock file. The kernel releases it when
// the process ends, however it ends, so a killed holder never leaves it taken.
// Within one process every holder of the same file shares one lock: a second
// Acquire of a file the process holds succeeds and the lock lasts until its last
// holder goes, so that the parts of one program never shut each other out.

#include <memory>
#include <string>

namespace App {

class FileLock {
public:
    enum class Result {
        Locked,  // held now
        Busy,    // held by another process
        Failed,  // the lock file cannot be opened or created; see the error text
    };

    // The lock on the file at path, created when missing; null unless the
    // result is Locked. The error text names the file and gives the system's
    // reason; a directory, a pipe or a device in the file's place fails.
    static std::shared_ptr<FileLock> Acquire(const std::string& path, Result& result, std::string& errorText);

    // Whether the lock still holds the file its path names. A lock file
    // removed (or replaced) while held locks nobody out any more: a new one is
    // made and locked in its place. False, with the text naming the lock file,
    // when that cannot be done (another process took the new file first): the
    // holder has lost its lock. Never made again in another folder than the
    // one it was taken in (that folder moved away, another put at its path):
    // false then too, see FolderStays.
    bool Keep(std::string& errorText);
    // Whether the folder at the lock file's folder path is still the one the
    // lock was taken in (its file system and inode).
    bool FolderStays() const;

    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    const std::string& GetPath() const { return path; }

private:
    FileLock(std::string path, int descriptor, std::string folderIdentity)
        : path(std::move(path)), descriptor(descriptor), folderIdentity(std::move(folderIdentity))
    {
    }

    std::string path;  // canonical
    int descriptor;
    std::string folderIdentity;  // of the folder the lock file was taken in

};

}  // namespace App
