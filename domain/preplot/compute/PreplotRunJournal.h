#pragma once
// What a preplot run changes in its project, made all or nothing: the
// preplot database (lines, polygons, the stored input polygons), the
// geodetic file (the bin grid) and the version folder's output files.
//
// Before the run writes anything, SQLite's own copies of the two stores, a
// link to (or copy of) the project file and a small journal go into a hidden
// folder of the run's own beside the project file,
// ".korvatel-journal-<project tag>-<host>-<pid>.<boot>.<start>-XXXXXX" (the tag
// is drawn from the project file's name: two projects of one folder never
// take each other's journals). The run then stores its lines and writes its
// files into its writing folder (".korvatel-run-<project tag>-…" in the version
// folder, noted in the journal as soon as it is made); PlaceFiles moves them
// into the version folder, each previous file set aside first (into the
// writing folder), records every move in the journal before the first one,
// and last writes the project file's last-run date. On any failure Rollback
// puts the set-aside files back, takes the new ones out, writes the copies back
// into the stores and, when the run had begun to write it, the project file;
// Commit drops the copies and the set-aside files.
//
// Every place the journal names lies relative to the folder it is found in
// (a version folder outside the project's folder, a linked Output folder too,
// by its whole real path), so that a project folder copied or moved with a
// killed run's journal is recovered inside itself and never reaches the folder
// it came from; places outside it are changed only from the run's own journal
// folder (moved perhaps), never from a copy of it. A version folder
// renamed since (the writing folder inside it) is found beside its old name.
// A journal copied with its folder while its run went on is told from the
// run's own by the folder's mark (file system, inode and birth time,
// App::FileIdentity), which the journal keeps: the copy's recovery takes it
// as ended. A copy's recovery
// knows the run's placed files by their size and bytes (the journal keeps
// each one's digest; a copy has other inodes and perhaps other times), so
// that it takes out exactly those, whatever their names; a file of a placed
// name that is not the run's (changed since) is left and named in a note.
// The writing folder names the journal's folder it belongs to, so that a run
// of another folder sharing the version folder (a copy's linked Output) leaves
// it, and what the killed run placed, to that journal.
// The journal is read whole or not at all: it ends with a check line (its
// length and hash), and one that fails it, or holds a line of no known
// keyword, is refused and kept as it is; one of the earlier forms without the
// check line only when it holds every line its run wrote. The run writes its journal, moves
// its files and dates the project file only while its journal's folder is
// still the one it made at that place: a project folder moved away (a copy
// or an empty folder put at its old path) is never written at the old place.
//
// A run killed before its end leaves the folder behind. The next run or opening
// of the project (Recover) rolls it back, unless its journal says that every
// file was placed: then it completes it (removes the hidden folders; a run
// whose own removal failed, a folder read-only for a moment, keeps its journal
// for that). The project's three files renamed together after a kill, the
// journal under the earlier name is taken as this project's when its preplot
// database is the same file. A rollback takes the run's own files
// out first (each placed file told by its identity, kept in the journal), then
// writes the stores back in place, so that it needs no more room than the run
// found. The journal's states, in order:
// "stored" (the copies are taken), "placing" (with the list of moves),
// "placed" (every move made and the project file written), and "undoing" (a
// rollback after moves began).
//
// A version folder keeps, under the hidden name ".korvatel-placed-<project
// file name>", the names of the files that project's last successful run
// placed (PreplotPlacedFiles.h: with the marks by which the list is known again
// under a renamed project file, in its folder or a copy of it): a later run
// that does not write one of them (its names changed) sets it aside with the
// files it replaces, so the version never holds two runs' sets side by side,
// and a failure puts it back. No file the program did not place is ever
// removed, nor one another project of the folder placed: a placing that would
// replace one is refused, naming that project; the files of a project no
// longer in the folder, not known as this one's, are named in the run's log.
//
// From Begin until the journal is gone the run holds its project
// (App::ProjectChangeHold): the signals that end a batch run then wait for it
// to put the project back.

#include "app/ProjectChangeHold.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace App {
class OwnedFolder;
}

namespace Domain {

class PreplotRunJournal {
public:
    // "The project folder <folder> was moved or removed during the run: …".
    static std::string FolderMovedText(const std::string& projectFolder);
    // The hidden name of a version folder's list of the files the project
    // (its file's name) placed there.
    static std::string PlacedListName(const std::string& projectFileName);
    // The start of the name of a writing folder of the project (its file's
    // path or name) in the version folder.
    static std::string WritingFolderPrefix(const std::string& projectPath);

    // Why the project file's name is too long for the files a run keeps beside
    // it (its placed-files list ".korvatel-placed-<name>" the longest), naming
    // the name and the limit; empty when it is not.
    static std::string ProjectNameFault(const std::string& projectPath);
    // Recover, then the copies of the project's preplot database and geodetic
    // file and the journal in "stored". Null, with the reason, when a killed
    // run cannot be undone or a copy cannot be taken (nothing is written then).
    static std::unique_ptr<PreplotRunJournal> Begin(const std::string& projectPath, std::string& error);
    // Rolls back, or completes, every run of this project whose process ended
    // before its journal was resolved: on this host judged by the process, of
    // another host taken as ended (the caller holds the project's lock, so no
    // run of the project goes on); on this host also a run of the project under
    // the name its files had before all three were renamed (known by its preplot
    // database: file system, inode and birth time). False, with the reason, when one cannot be
    // (a journal that cannot be read is named): its folder stays, and the
    // project must not be run or written. projectFileRestored is set when a
    // rollback may have put back the project file (a run killed after it dated
    // it): what was read of the file before is then no longer what it holds.
    // notes gets what the user should know of a recovery that went through: a
    // file left in the version folder because it is not the one the killed run
    // placed there (changed since), a hidden folder that could not be removed
    // (the next recovery removes it), a run taken over from the earlier name.
    struct RecoveryNotes {
        std::vector<std::string> texts;
        // The files left of the first kind above, with their identities then.
        std::vector<std::pair<std::string, std::string>> leftFiles;
        // Whether one of those is still there as it was left (not replaced since, by a run, say).
        bool LeftFilesStay() const;
    };
    static bool Recover(const std::string& projectPath, std::string& error, bool* projectFileRestored = nullptr,
                        RecoveryNotes* notes = nullptr);

    // Rolled back unless it was resolved.
    ~PreplotRunJournal();
    PreplotRunJournal(const PreplotRunJournal&) = delete;
    PreplotRunJournal& operator=(const PreplotRunJournal&) = delete;

    // The version folder the run's writing folder goes into, noted before the
    // folder is made, and the writing folder, noted as soon as it is made (and
    // given the real path of the journal's folder): a run killed before it
    // placed anything has the folder removed by the next recovery (one killed
    // before its note, by its name's marks).
    bool NoteVersionFolder(const std::string& versionFolder, std::string& error);
    bool NoteWritingFolder(const std::string& writingFolder, std::string& error);
    // Removes the writing folders in versionFolder of the project's runs that
    // ended before they were complete; false, with the reason, when one is a
    // run's of another folder of the project, sharing the version folder
    // through a link, whose journal is there (or, its journal not to be found,
    // holds the previous files its run set aside), which only that folder's
    // recovery can put back, or when one cannot be removed: nothing is removed then.
    static bool ClearStaleWritingFolders(const std::string& versionFolder, const std::string& projectPath,
                                         std::string& error);
    // What writes the project file's last-run date: called by PlaceFiles after
    // the last move, inside the run's transaction (a failure rolls it back).
    void SetProjectFileWriter(std::function<bool(std::string& error)> writer) { projectWriter = std::move(writer); }
    // The last-run date the project file holds for the version before the run
    // (by which a copy's list of an earlier name is known as its own), and the
    // one the run writes (kept in the list), both as the project file writes them.
    void SetRunDates(std::string previous, std::string current)
    {
        previousRunDate = std::move(previous);
        runDate = std::move(current);
    }
    // What PlaceFiles found the user should know: the files of an earlier name
    // taken over, those of a project no longer in the folder left in place.
    std::vector<std::string> TakePlacingNotes() { return std::move(placingNotes); }

    // Every file of writingFolder into versionFolder, one rename each, after the
    // previous file of that name is set aside; the files of the previous run
    // not written this time are set aside too; then the project file is written
    // (SetProjectFileWriter). stop is asked before each move (and while the run
    // is held for the tests at the step "placing", or "placing-N" after the
    // N-th move, or "dated" after the project file is written). A name that is a folder in versionFolder stops it before any
    // move. False, with the reason naming the file, on any failure: the caller
    // rolls back.
    bool PlaceFiles(const std::string& writingFolder, const std::string& versionFolder,
                    const std::function<bool()>& stop, std::string& error);
    // Resolves the journal for good: the copies and set-aside files go. False,
    // with the reason, when a hidden folder of the run could not be removed:
    // the run's files are in place, and the journal stays (its state "placed")
    // for the next recovery to finish the clean-up.
    bool Commit(std::string& error);
    // Every file and store back as they were at Begin. False, with the reason,
    // when something could not be put back: the folder then stays for the next
    // Recover, which tries again.
    bool Rollback(std::string& error);
    // A run stopped by the user: its rollback sets its own big files aside at
    // once (renamed into the journal's folder, with the copies), to be removed
    // after the run's answer, rather than removing them one by one.
    void SetStopped() { stopped = true; }
    bool IsResolved() const { return resolved; }
    // The hidden folder of the copies and the journal.
    const std::string& GetFolder() const;

private:
    struct Store {
        std::string liveName;    // in the project folder
        std::string backupName;  // in the journal folder; empty: there was no file
        std::string stamp;       // what tells the file unchanged since the copy
        std::string identity;    // what tells the file from another (a renamed project's); empty in earlier forms
    };
    struct Move {
        std::string name;
        bool place = true;     // false: the previous run's file is only set aside
        std::string identity;  // of the placed file; empty in journals of earlier forms
        std::string digest;    // of the placed file's bytes; empty in journals of earlier forms
    };

    PreplotRunJournal() = default;
    static std::unique_ptr<PreplotRunJournal> Read(const std::string& folder, std::string& error);
    // A killed run read by a recovery completed (its folders removed) or rolled back.
    bool Resolve(bool* projectFileRestored, RecoveryNotes* notes, std::string& error);
    // The journal of a run of the project under the name its files had before
    // they were renamed to newName (its preplot database the same file, or for
    // a first run its project file), taken on with the new names; false when it
    // cannot be told to be this project's.
    bool TakeRenamedProject(const std::string& newName);
    // A journal folder that is not the one its run made (a copy of it), told by
    // the mark the journal keeps of its folder.
    static bool IsCopiedFolder(const std::string& folder);
    // What a journal of a form without the check line lacks of the lines its
    // run wrote (cut at a line's end), else empty.
    std::string MissingLineOfEarlierForm() const;
    // A place as the journal keeps it (by its real path, relative to the
    // project's folder when in it) and back.
    std::string Kept(const std::string& path) const;
    std::string Resolved(const std::string& kept) const;
    // The journal's folder is the one its run made (moved perhaps), not a copy.
    bool IsOwnFolder() const;
    // Whether the version folder holds the file this placing move put there,
    // told by its identity (in a copy, by its size and time of change).
    bool HoldsPlacedFile(const Move& move) const;
    // The run's journal folder is still at the place it was made (its project's
    // folder not moved away, nor replaced by a copy): true for a journal read
    // by a recovery.
    bool FolderStays() const;
    std::string FolderMovedText() const;
    // Whether the recovery may change the place: one outside the project's
    // folder (by its real path) only from the run's own journal folder.
    bool MayChange(const std::string& place) const;
    // The whole paths of a journal of the first form, found in another folder
    // than the one it names, taken inside the folder it is found in.
    void TakeWholePathsInside();
    // The run's own files in its writing folder go (the whole folder once
    // every previous file is back in the version folder).
    void RemoveWrittenFiles(bool allMovedBack) const;
    // The journal's folder (and the project's with it) moved during the run:
    // its places taken where it is now. False when it was removed.
    bool FollowMovedFolder();
    // A version folder renamed since the run (its writing folder inside it,
    // not where the journal says): found beside its old name.
    void FindRenamedVersionFolder();
    // A stopped run's files and the copies, when large: the files placed back
    // into the writing folder before the moves are undone, then the writing
    // folder into the journal's folder. True when set aside (the journal's
    // folder then goes afterward).
    bool IsLargeToRemove() const;
    // Whether it moved any file out of the version folder.
    bool SetAsidePlacedFiles() const;
    bool SetAsideWritingFolder();
    bool RestoreProjectFile(std::string& error) const;
    bool WriteJournal(std::string& error) const;
    // resumed: an undo cut short before (files of placed names may be the previous ones put back).
    // The version folder is synced where the undo or the set-aside before it changed it.
    bool UndoMoves(bool resumed, bool placedSetAside, std::string& error);
    bool RestoreStores(std::string& error) const;
    // The writing folder and the journal's folder go; of a complete run the
    // journal's only once the writing folder is gone. False, with what is left
    // ("the hidden folder <path> could not be removed (<reason>)"), when one stays.
    bool RemoveFolders(std::string* failure = nullptr, bool complete = false);
    // The folders of a run that placed every file, resolving it; false, with
    // what is left, when one stays: its journal then stays, and a later recovery
    // in this process takes it too (the process runs, so it is no killed run's).
    bool RemoveFoldersOfCompleteRun(std::string& failure);
    std::string ProjectFolder() const;

    std::unique_ptr<App::OwnedFolder> folder;  // empty path after a Read (recovery)
    std::string folderPath;
    std::string folderMark;   // of the folder the run made: a copy has another
    int folderDescriptor = -1;  // of the folder the run made, wherever it is moved
    std::string projectName;  // the project file's name
    // Its name when the run began, which the run's hidden folders are named
    // after; empty: projectName (the files not renamed since).
    std::string folderProjectName;
    // Files of placed names a rollback left in the version folder, and the notes telling of them.
    std::vector<std::pair<std::string, std::string>> leftFiles;
    std::vector<std::string> leftNotes;
    std::string state;
    std::vector<Store> stores;
    std::string writingFolder;
    std::string versionFolder;
    std::vector<Move> moves;
    std::string projectCopy;  // in the journal folder; empty: none taken
    bool dated = false;       // the project file's writing began
    std::function<bool(std::string&)> projectWriter;
    std::string previousRunDate;
    std::string runDate;
    std::vector<std::string> placingNotes;
    std::unique_ptr<App::ProjectChangeHold> hold;  // from Begin on
    bool resolved = false;
    bool stopped = false;
    bool removeAfterward = false;  // the journal's folder goes after the run's answer
};

}  // namespace Domain
