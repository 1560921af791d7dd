/*
 * Takes one snapshot of what is at a path and answers questions from that copy alone, without
 * going back to the disk. Comparison runs in two steps, same file first and unchanged second, and
 * the text forms let a snapshot be stored and compared in a later run. A snapshot of nothing
 * equals no other and gives empty texts, which IsSameMark in turn matches with nothing.
 */
#include "app/FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace App {

FileIdentity FileIdentity::Of(const std::string& path, bool followLinks)
{
    FileIdentity identity;
    struct statx status {};
    const int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    // Each failure of statx, a refused folder as well as a missing file, ends as Kind::None.
    if (path.empty() ||
        ::statx(AT_FDCWD, path.c_str(), flags, STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_BTIME,
                &status) != 0)
        return identity;
    const mode_t mode = status.stx_mode;
    identity.kind = S_ISREG(mode) ? Kind::File : S_ISDIR(mode) ? Kind::Folder : Kind::Other;
    identity.deviceMajor = status.stx_dev_major;
    identity.deviceMinor = status.stx_dev_minor;
    identity.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    identity.inode = status.stx_ino;
    // The kernel sets this bit only when the file system supplied a birth time; asking for it is
    // no promise.
    identity.hasBirth = (status.stx_mask & STATX_BTIME) != 0;
    if (identity.hasBirth) {
        identity.birthSeconds = status.stx_btime.tv_sec;
        identity.birthNanoseconds = status.stx_btime.tv_nsec;
    }
    identity.size = status.stx_size;
    identity.changeSeconds = status.stx_mtime.tv_sec;
    identity.changeNanoseconds = status.stx_mtime.tv_nsec;
    return identity;
}

bool FileIdentity::IsSameFile(const FileIdentity& other) const
{
    if (!Exists() || !other.Exists() || device != other.device || inode != other.inode)
        return false;
    // A birth time missing on either side proves nothing, so device and inode then decide alone.
    return !hasBirth || !other.hasBirth ||
           (birthSeconds == other.birthSeconds && birthNanoseconds == other.birthNanoseconds);
}

bool FileIdentity::IsUnchanged(const FileIdentity& other) const
{
    // The time compared is that of the last write to the content (mtime), so a rename or chmod
    // leaves a file unchanged.
    return IsSameFile(other) && size == other.size && changeSeconds == other.changeSeconds &&
           changeNanoseconds == other.changeNanoseconds;
}

std::string FileIdentity::MarkText() const
{
    if (!Exists())
        return std::string();
    // Device 8:1 is numbered 2049, so inode 77 gives "2049.77", followed by the birth time if
    // known.
    std::string text = std::to_string(device) + "." + std::to_string(inode);
    if (hasBirth)
        text += "." + std::to_string(birthSeconds) + "." + std::to_string(birthNanoseconds);
    return text;
}

std::string FileIdentity::ChangeText() const
{
    if (!Exists())
        return std::string();
    return std::to_string(device) + "." + std::to_string(inode) + "." + std::to_string(size) + "." +
           std::to_string(changeSeconds) + "." + std::to_string(changeNanoseconds);
}

std::string FileIdentity::BirthText() const
{
    if (!Exists() || !hasBirth)
        return std::string();
    return std::to_string(deviceMajor) + ":" + std::to_string(deviceMinor) + "." + std::to_string(inode) + "." +
           std::to_string(birthSeconds) + "." + std::to_string(birthNanoseconds);
}

bool IsSameMark(const std::string& kept, const std::string& now)
{
    if (kept.empty() || now.empty())
        return false;
    if (kept == now)
        return true;
    // An earlier mark, without the birth time: the file system and inode alone.
    const std::size_t device = kept.find('.');
    if (device == std::string::npos || kept.find('.', device + 1) != std::string::npos)
        return false;
    // The dot must follow at once: "2049.7" is the start of "2049.77.5.6" but names another inode.
    return now.size() > kept.size() && now.compare(0, kept.size(), kept) == 0 && now[kept.size()] == '.';
}

}  // namespace App
