#pragma once
// What a preplot run changes in its project, made all or nothing: the
// preplot database (lines, polygons, the stored input polygons), the
// geodetic file (the bin grid) and the version folder's output files.
//
// Before the run writes anything, SQLite's own copies of the two stores and a
// small journal go into a hidden folder of the run's own beside the project
// file, ".korvatel-journal-<host>-<pid>-XXXXXX". The run then stores its lines
// and writes its files into its writing folder; PlaceFiles moves them into the
// version folder, each previous file set aside first (into the writing folder),
// and records every move in the journal before the first one. On any failure
// Rollback puts the set-aside files back, takes the new ones out and writes the
// copies back into the stores; Commit drops the copies and the set-aside files.
//
// A run killed before its end leaves the folder behind. The next run or opening
// of the project (Recover) rolls it back, unless its journal says that every
// file was placed: then it completes it. The journal's states, in order:
// "stored" (the copies are taken), "placing" (with the list of moves),
// "placed" (every move made), and "undoing" (a rollback after moves began).
//
// A version folder keeps, under the hidden name ".korvatel-placed", the names of
// the files its last successful run placed: a later run that does not write one
// of them (its names changed) sets it aside with the files it replaces, so the
// version never holds two runs' sets side by side, and a failure puts it back.
// No file the program did not place is ever removed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace App {
class OwnedFolder;
}

namespace Domain {

class PreplotRunJournal {
public:
    // The hidden name of a version folder's list of placed files.
    static constexpr const char* PlacedListName = ".korvatel-placed";

    // Recover, then the copies of the project's preplot database and geodetic
    // file and the journal in "stored". Null, with the reason, when a killed
    // run cannot be undone or a copy cannot be taken (nothing is written then).
    static std::unique_ptr<PreplotRunJournal> Begin(const std::string& projectPath, std::string& error);
    // Rolls back, or completes, every run of this project on this host whose
    // process ended before its journal was resolved. False, with the reason,
    // when one cannot be: its folder stays, and the project must not be run.
    static bool Recover(const std::string& projectPath, std::string& error);

    // Rolled back unless it was resolved.
    ~PreplotRunJournal();
    PreplotRunJournal(const PreplotRunJournal&) = delete;
    PreplotRunJournal& operator=(const PreplotRunJournal&) = delete;

    // Every file of writingFolder into versionFolder, one rename each, after the
    // previous file of that name is set aside; the files of the previous run
    // not written this time are set aside too. stop is asked before each move
    // (and while the run is held at the step "placing" for the tests). A name
    // that is a folder in versionFolder stops it before any move. False, with
    // the reason naming the file, on any failure: the caller rolls back.
    bool PlaceFiles(const std::string& writingFolder, const std::string& versionFolder,
                    const std::function<bool()>& stop, std::string& error);
    // Resolves the journal for good: the copies and set-aside files go.
    bool Commit(std::string& error);
    // Every file and store back as they were at Begin. False, with the reason,
    // when something could not be put back: the folder then stays for the next
    // Recover, which tries again.
    bool Rollback(std::string& error);
    bool IsResolved() const { return resolved; }
    // The hidden folder of the copies and the journal.
    const std::string& GetFolder() const;

private:
    struct Store {
        std::string liveName;    // in the project folder
        std::string backupName;  // in the journal folder; empty: there was no file
        std::string stamp;       // what tells the file unchanged since the copy
    };
    struct Move {
        std::string name;
        bool place = true;  // false: the previous run's file is only set aside
    };

    PreplotRunJournal() = default;
    static std::unique_ptr<PreplotRunJournal> Read(const std::string& folder, std::string& error);
    bool WriteJournal(std::string& error) const;
    bool UndoMoves(std::string& error) const;
    bool RestoreStores(std::string& error) const;
    void RemoveFolders();
    std::string ProjectFolder() const;

    std::unique_ptr<App::OwnedFolder> folder;  // empty path after a Read (recovery)
    std::string folderPath;
    std::string projectName;  // the project file's name
    std::string state;
    std::vector<Store> stores;
    std::string writingFolder;
    std::string versionFolder;
    std::vector<Move> moves;
    bool resolved = false;
};

}  // namespace Domain
