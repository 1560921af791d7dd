#pragma once
// The run's placed-files list and the identities its journal keeps of files.
//
// A version folder keeps, under the hidden name ".korvatel-placed-<project
// file name>", the names of the files that project's last successful run
// placed there, with two marks of the project that a rename of its files keeps:
// the identity of its preplot database (file system, inode and birth time:
// kept by a rename or a move on the file system) and the last-run date the run
// wrote into its project file (kept by any copy of the folder, and by the
// project's saves, not by a Save As, which dates its copy as never run). By
// either mark the list is known again as the project's under a renamed project
// file, in its own folder or in a copy of it.
//
// A placed file's identity ("<device>.<inode>.<size>.<seconds>.<nanoseconds>"
// of its time of change, App::FileIdentity::ChangeText) tells it in the folder
// the run wrote; its digest tells a copy of it (other inodes, perhaps other times).

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Domain::RunFiles {

// Names and paths go one to a field: a tab, a line feed or a "%" in them is escaped.
std::string Escape(const std::string& text);
std::string Unescape(const std::string& text);

// Something is at the path (a link counts as itself), a folder, a plain file.
bool Exists(const std::filesystem::path& path);
bool IsFolder(const std::filesystem::path& path);
bool IsPlainFile(const std::filesystem::path& path);

// A placed file's identity (a link not followed); empty for no plain file.
std::string PlacedFileIdentity(const std::filesystem::path& path);
// A store's identity (file system, inode and birth time), which tells it from
// a file that took its inode since it was removed; empty where the file
// system keeps no birth time.
std::string StoreIdentity(const std::filesystem::path& path);
// Whether the two paths reach one file (links followed): file system, inode and birth time.
bool IsSameFile(const std::filesystem::path& first, const std::filesystem::path& second);
// What tells a store unwritten since: its size, time of change and inode, and
// SQLite's change counter (a committed write changes it), as the journal
// keeps it ("<size>.<seconds>.<nanoseconds>.<inode>.<b24>.<b25>.<b26>.<b27>");
// empty for nothing there.
std::string StoreStamp(const std::string& path);
// The digest text of the bytes of a file, empty when it cannot be read.
std::string DigestOf(const std::filesystem::path& path);
// Whether the plain file at the path is the one of the identity and digest:
// in the folder the run wrote (sameFolder), the same file; else (a copy of the
// folder, another inode, its times kept or not, or the same file touched
// since) one of the same size and bytes. Without a digest (journals of earlier
// forms) a copy's file is told by its size and time of change.
bool IsFileOf(const std::filesystem::path& path, const std::string& identity, const std::string& digest,
              bool sameFolder);

// The name of a project's list: ".korvatel-placed-<project file name>".
std::string PlacedListName(const std::string& projectFileName);
// Whether the name is one of a placed-files list, of any form (the first,
// ".korvatel-placed", before each project had its own, among them).
bool IsPlacedListName(const std::string& name);

// A project's list in a version folder: the names, and the project's marks when
// it was written (empty in lists of earlier runs).
struct PlacedList {
    std::vector<std::string> names;
    std::string store;    // StoreIdentity of the preplot database
    std::string runDate;  // the last-run date the run wrote into the project file
};
// Empty without one.
PlacedList ReadPlacedList(const std::filesystem::path& versionFolder, const std::string& listName);
std::string PlacedListText(const PlacedList& list);
// The lists of the other projects of a version folder, by their project file's name.
std::map<std::string, PlacedList> OtherPlacedLists(const std::filesystem::path& versionFolder,
                                                   const std::string& ownListName);
// Whether another name's list is the project's own under the name its files had
// before they were renamed (that project file gone from projectFolder): its
// preplot database the same file, or (a copy of the folder) the last-run date
// the project file holds the one the list's run wrote.
bool IsOwnRenamedList(const PlacedList& list, const std::string& listProjectName,
                      const std::filesystem::path& projectFolder, const std::string& store,
                      const std::string& runDate);

// What a placing finds of the lists in a version folder.
struct PlacedLists {
    // The project's own, with the names of its earlier names' lists.
    PlacedList previous;
    // The lists of its earlier names (their file names), which go with their files.
    std::vector<std::string> renamedLists;
    // The other projects' lists, by their project file's name.
    std::map<std::string, PlacedList> others;
    // What the log tells: the earlier names taken over, the files of a project
    // no longer in the folder that nothing tells to be this one's, which stay.
    std::vector<std::string> notes;
};
// store: the project's preplot database's StoreIdentity; runDate: the
// last-run date its project file holds for the version.
PlacedLists FindPlacedLists(const std::filesystem::path& versionFolder, const std::filesystem::path& projectFolder,
                            const std::string& projectFileName, const std::string& store,
                            const std::string& runDate);
// Why the files written may not be placed: one of their names is on another
// project's list, and a file of it is there (a run never removes another
// project's files), naming that project and what to do; empty when they may.
std::string OtherProjectsFault(const PlacedLists& lists, const std::vector<std::string>& written,
                               const std::filesystem::path& versionFolder,
                               const std::filesystem::path& projectFolder);
// The previous run's files there that the run does not write again and no
// other project placed: set aside with the files the run replaces.
std::vector<std::string> PreviousNotWritten(const PlacedLists& lists, const std::vector<std::string>& written,
                                            const std::filesystem::path& versionFolder);

}  // namespace Domain::RunFiles
