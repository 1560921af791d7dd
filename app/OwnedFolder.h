#pragma once
// A folder this process makes for itself: a scratch copy's folder in the
// temporary folder, or the folder a run writes its output files into before they
// are moved beside it. Its name tells its owner,
// "<prefix><host>-<pid>.<boot>.<start>-XXXXXX" (the start of the system's boot
// id and the process's start time since that boot: a process id alone is
// reused after a reboot or a long time), so that the next run of the program
// removes the folders of processes that were killed before they could remove
// their own. Folders named "<prefix><host>-<pid>-XXXXXX" (without the marks)
// are judged by the process id alone.

#include <cstdint>
#include <string>
#include <vector>

namespace App {

class OwnedFolder {
public:
    // Made at once in parent (which must exist); see IsCreated and GetErrorText.
    OwnedFolder(const std::string& parent, const std::string& prefix);
    // Removes the folder with everything in it.
    ~OwnedFolder();
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;

    bool IsCreated() const { return !path.empty(); }
    const std::string& GetPath() const { return path; }
    // "Cannot create folder: <parent>/<prefix>…: <the system's reason>" when not created.
    const std::string& GetErrorText() const { return errorText; }

    // Every file of the folder renamed into target, one rename each, so that
    // each file appears there whole or not at all. A file whose name in target
    // is a folder stops the move before any file is moved. False, with the
    // error text naming the file in target, when a rename fails.
    bool MoveFilesInto(const std::string& target, std::string& error) const;
    // The folder and its files go now.
    void Remove();
    // The folder stays when this object goes: what it holds is still needed
    // (a run that could not put the previous files back leaves them to the next).
    void Keep() { path.clear(); }

    // The bytes of the file at path, or of the files under it (0 for a path that is not there).
    static std::uintmax_t BytesUnder(const std::string& path);
    // A folder of big files that a stopped run set aside (removing them one by
    // one takes about a second a gigabyte), noted to be removed after the run's
    // answer: by RemoveSetAside, else by the next run or opening of the project.
    static void RemoveAfterward(const std::string& path);
    // The folders noted so far, removed now; on a thread of its own when
    // asked (the window goes on meanwhile).
    static void RemoveSetAside(bool onThread);

    // The folders of parent named "<prefix><this host>-<pid>…" whose process no
    // longer runs, removed with their files.
    static void RemoveStale(const std::string& parent, const std::string& prefix);
    // Those folders, without removing them; with otherHosts also every folder of
    // the prefix that another host made (the caller knows by a lock that no
    // process of theirs runs any more).
    static std::vector<std::string> FindStale(const std::string& parent, const std::string& prefix,
                                              bool otherHosts = false);
    // The folders of parent of the name form without the marks,
    // "<prefix><host>-<pid>-XXXXXX", of any host and whatever process has that
    // id now: a process id alone cannot tell the folder's maker from a process
    // that took its id later, so the caller must know by a lock that no
    // process of theirs runs any more.
    static std::vector<std::string> FindUnmarked(const std::string& parent, const std::string& prefix);

private:
    std::string path;
    std::string errorText;
};

}  // namespace App
