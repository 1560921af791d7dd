#pragma once
// A small file system of a test's own: a tmpfs mounted on a folder (root only),
// its free space set to a number of bytes by a filler file, unmounted at the end.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace RunTestSupport {

class SmallDisk {
public:
    SmallDisk() = default;
    ~SmallDisk() { Unmount(); }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Mounts the tmpfs on the folder (made here); empty when done, else why not.
    std::string Mount(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        if (::geteuid() != 0)
            return "not root";
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=32m,mode=0755") != 0)
            return std::strerror(errno);
        path = folder;
        mounted = true;
        return {};
    }
    std::uintmax_t FreeBytes() const
    {
        struct statvfs status {};
        ::statvfs(path.c_str(), &status);
        return static_cast<std::uintmax_t>(status.f_bavail) * status.f_frsize;
    }
    // The disk filled but for the bytes given (to its pages); false when it cannot be.
    bool LeaveFree(std::uintmax_t bytes)
    {
        std::filesystem::remove(path / "filler");
        const std::uintmax_t available = FreeBytes();
        if (available <= bytes)
            return true;
        const int file = ::open((path / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const bool filled = file >= 0 && ::posix_fallocate(file, 0, static_cast<off_t>(available - bytes)) == 0;
        if (file >= 0)
            ::close(file);
        return filled;
    }
    void Unfill() { std::filesystem::remove(path / "filler"); }
    // Before the folder it is mounted on is removed.
    void Unmount()
    {
        if (mounted)
            ::umount2(path.c_str(), MNT_DETACH);
        mounted = false;
    }

    std::filesystem::path path;

private:
    bool mounted = false;
};

}  // namespace RunTestSupport
