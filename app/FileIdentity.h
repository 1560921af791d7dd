#pragma once
// What tells a file or folder from another put at its place since, or from a
// copy of it: its file system and inode, which a rename or move on the file
// system keeps, and, where the file system keeps one, its time of birth (a
// file that took the inode of one removed since was born later); with its
// size and time of change, what tells it unchanged. The one notion of a
// file's identity that the run's journal, its placed-files list and the
// project's locks keep; the text forms below are the ones they store.

#include <cstdint>
#include <string>

namespace App {

struct FileIdentity {
    enum class Kind { None, File, Folder, Other };
    Kind kind = Kind::None;
    // The file system as stat(2) numbers it, and its major and minor numbers.
    std::uint64_t device = 0;
    unsigned deviceMajor = 0;
    unsigned deviceMinor = 0;
    std::uint64_t inode = 0;
    bool hasBirth = false;
    std::int64_t birthSeconds = 0;
    std::uint32_t birthNanoseconds = 0;
    std::uint64_t size = 0;
    std::int64_t changeSeconds = 0;
    std::uint32_t changeNanoseconds = 0;

    // Of what is at the path (a link itself unless followLinks); Kind::None when nothing is.
    static FileIdentity Of(const std::string& path, bool followLinks);

    bool Exists() const { return kind != Kind::None; }
    // The same file: file system and inode, and the time of birth where both have one.
    bool IsSameFile(const FileIdentity& other) const;
    // The same file, unchanged since: its size and time of change too.
    bool IsUnchanged(const FileIdentity& other) const;

    // "<device>.<inode>" with ".<birth seconds>.<birth nanoseconds>" where the
    // file system keeps a birth time: a folder's mark. Empty for nothing there.
    std::string MarkText() const;
    // "<device>.<inode>.<size>.<seconds>.<nanoseconds>" of the time of change:
    // a placed file's identity in the journal. Empty for nothing there.
    std::string ChangeText() const;
    // "<major>:<minor>.<inode>.<birth seconds>.<birth nanoseconds>": a store's
    // identity. Empty without a birth time.
    std::string BirthText() const;
};

// Whether a mark kept (MarkText; one of an earlier form, "<device>.<inode>",
// by those two alone) names the file of the mark now. Never for an empty one.
bool IsSameMark(const std::string& kept, const std::string& now);

}  // namespace App
