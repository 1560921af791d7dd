#pragma once
// Zip packing and extraction on minizip, with progress for the caller's dialog.
// Neither class changes the process's current folder.

#include "app/DateTime.h"
#include "app/ModuleErrorHandler.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace App {

class ZlibObserver {
public:
    virtual void OnProgress(int percent) = 0;
    // The work ended successfully.
    virtual void OnFinished() = 0;
    // Asked between the pieces an extraction writes: true stops it, leaving nothing.
    virtual bool IsCancelled() { return false; }

protected:
    ~ZlibObserver() = default;
};

// The names of the archive's file entries (not its folder entries), in archive order;
// empty when the archive does not open.
StringList ListZipEntries(const std::string& archivePath);

// The entry name as a path relative to the target folder: "\" becomes "/", empty and
// "." parts are dropped. Empty when the name would leave the folder (a leading "/",
// a drive or any ":", a ".." part) or names no file.
std::string MakeSafeEntryPath(const std::string& entryName);

// What an extraction may write. The bound is the smaller of the total and the
// ratio times the archive's size (never below the floor); 0 leaves either out.
struct ExtractBounds {
    std::uint64_t maxTotalBytes = 0;
    std::uint64_t maxRatio = 0;
    std::uint64_t ratioFloorBytes = 0;
    // The entries' declared sizes must fit the disk's free space.
    bool checkFreeSpace = false;
    // The most entries (files and folders) an archive may hold; 0: no bound.
    std::uint64_t maxEntries = 0;
};

class ZLibExtractor : public ModuleErrorHandler {
public:
    explicit ZLibExtractor(ZlibObserver* observer = nullptr);

    void SetBounds(const ExtractBounds& bounds) { bounds_ = bounds; }

    // Extracts every file entry into the destination folder (created when missing).
    // False when the archive does not open or holds no entries, when it holds more
    // entries than the bound, when the sizes its entries declare pass the bound or
    // the free space, when a file entry's name is the folder of another's, when two
    // entries name one file, or when an entry is encrypted or compressed by a
    // method other than deflate (each refused before anything is written, the
    // error naming the entry and the bound), or when the extraction stops part
    // way: an entry bringing more than it declares or than the bound, an entry
    // that is damaged (its data or checksum fails) or cannot be written where it
    // belongs (its folder, its file or its name; a symbolic link or a file where
    // it needs a folder; a link, a folder or a special file at its file's name),
    // or the observer's cancel. Every entry is written
    // into a hidden staging folder of the destination whose name no entry of the
    // archive has (".unpacking", else ".unpacking-2" ...), under its number in
    // the archive, and takes its name once all are written, so a stopped
    // extraction leaves nothing (the folders it made included) and no entry's
    // name can be another's temporary name. Entries whose names would leave the
    // folder are skipped with an error and the result stays true. An entry whose
    // file exists (a regular file) is
    // skipped unless overwrite is set; a file it replaces is set aside in the
    // staging folder until every entry has its name, and put back when one
    // cannot take it. Progress is i * 100 / n as entry i (from 0)
    // begins, so it never reaches 100, with steps within an entry of a megabyte or
    // more. The time taken grows with the entries' number and sizes, never with
    // the square of their number.
    bool Extract(const std::string& archivePath, const std::string& destinationFolder, bool overwrite = false);
    // The safe relative paths the last Extract wrote, in archive order.
    StringList GetExtractedNames() const { return extractedNames_; }

private:
    enum class EntryOutcome { Written, Skipped, Stopped };
    // One extraction's running state.
    struct Run {
        std::uint64_t bound = 0;
        std::string boundText;
        std::uint64_t written = 0;
        int first = 0;
        int last = 0;
        int lastPercent = -1;
        std::filesystem::path root;
        std::filesystem::path staging;
        // Each written entry: its staged file, its relative path and its name.
        struct Pending {
            std::filesystem::path staged;
            std::string relative;
            std::string entryName;
        };
        std::vector<Pending> pending;
        std::vector<std::string> madeFolders;
    };
    // info: the entry's record, as the archive's walk read it.
    EntryOutcome ExtractEntry(void* archive, const std::string& entryName, const unz_file_info64& info,
                              const std::string& relativePath, std::size_t number, bool overwrite, Run& run);
    // Every written entry under its name, or none: a name that cannot be taken
    // puts back what was placed and the files it replaced. False then.
    bool PlaceEntries(Run& run);
    // Removes the staging folder and the folders the run made (deepest first,
    // when nothing else is in them).
    static void RemoveRunFolders(Run& run);
    std::uint64_t BoundFor(std::uint64_t archiveBytes) const;
    std::string BoundText(std::uint64_t bound, std::uint64_t archiveBytes) const;

    ZlibObserver* observer_;
    ExtractBounds bounds_;
    StringList extractedNames_;
};

class ZLibWriter : public ModuleErrorHandler {
public:
    explicit ZLibWriter(ZlibObserver* observer = nullptr);

    // A new archive with one deflated entry per path, named as the list holds it (a
    // folder becomes an empty entry). Relative paths are read from baseFolder (the
    // current folder when it is empty). total is the sum of the file sizes, the base of
    // the percentages; 0 reports none. False, with an error, when the archive cannot
    // be created, a file cannot be opened (the entries so far are kept), or a write
    // fails (the broken archive is deleted).
    bool Pack(const std::string& archivePath, const StringList& paths, std::int64_t total,
              const std::string& baseFolder = {});

private:
    ZlibObserver* observer_;
};

// Starts a deflated entry at the default level. Names are UTF-8; a name beyond ASCII
// is marked as such (general-purpose flag bit 11) so other tools read it right. A raw entry
// takes data deflated already (ParallelDeflate) and is closed with zipCloseFileInZipRaw64.
int OpenNewZipEntry(zipFile archive, const std::string& entryName, const zip_fileinfo& info, bool zip64,
                    bool raw = false);

// The entry record minizip stores: date and time in whole seconds (minizip keeps
// them in two-second steps), month 0-11, full year; DOS date and attributes 0.
zip_fileinfo ZipInfoFromDateTime(TDateTime value);
// The file's last-write time; now when it cannot be read.
zip_fileinfo ZipInfoFromFile(const std::string& path);

}  // namespace App
