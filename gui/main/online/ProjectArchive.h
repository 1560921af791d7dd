#pragma once
// Packing an open project into one zip archive for the support server, and
// unpacking such an archive into a folder with its project pointed at the
// unpacked input files. The online services dialog drives both.

#include "app/ModuleErrorHandler.h"
#include "app/Zip.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Gui {

// What goes into a project's archive.
struct ProjectPackList {
    App::StringList ProjectFiles;   // at the root: the project file and its geodetic file
    App::StringList InputFiles;     // under "Input/"; relative ones taken from the project file's folder
    std::string DatabasePath;       // at the root; empty leaves the database out
    App::StringList OutputFolders;  // each folder's files under "Output/<folder name>/"; none leaves them out
};

// The archive's name: company + "_" + project + ".zip", made a valid file name
// whole (a '"' of the project name becomes '_' as the company's does).
std::string ProjectArchiveName(const std::string& companyName, const std::string& projectName);

class ProjectPacker : public App::ModuleErrorHandler {
public:
    explicit ProjectPacker(App::ZlibObserver* observer) : observer_(observer) {}

    // Copies the files into a new staging folder under the upload folder (SQLite
    // stores through the backup API, so a run writing them meanwhile does no harm),
    // packs them into the archive and removes the staging folder whatever happened.
    // Missing files are skipped. Input files go under "Input/" by their names; one
    // whose name (ignoring case) another input has gets "stem_2.ext" (the next free
    // number), and the packed project file names it so. False with the error
    // ("Cannot copy file: " + path, "Unable to create directory:\n\n" + path, an
    // input that cannot be given a name of its own, or the packer's), the archive
    // then not written.
    bool Pack(const ProjectPackList& files, const std::string& uploadFolder, const std::string& archivePath);
    // The entry names of the last Pack, in the archive's order.
    const App::StringList& GetEntries() const { return entries_; }
    // The last Pack failed writing the archive, not gathering its files.
    bool ArchiveFailed() const { return archiveFailed_; }

private:
    // The entry name of each input file, in order, and the renamed ones' new names.
    bool NameInputEntries(const std::vector<std::string>& paths, std::vector<std::string>& names,
                          std::map<std::string, std::string>& renamed);

    App::ZlibObserver* observer_;
    App::StringList entries_;
    bool archiveFailed_ = false;
};

// What unpacking a project archive may write: at most 16 GiB, and at most 200
// times the archive's size (a deflated project file, database or text output is
// far from that) but never less than 64 MiB; the disk's free space is checked
// first. At most 100,000 entries: a project with its inputs and the output files
// of many versions holds a few thousand.
inline constexpr std::uint64_t ProjectArchiveMaxBytes = 16ULL << 30;
inline constexpr std::uint64_t ProjectArchiveMaxRatio = 200;
inline constexpr std::uint64_t ProjectArchiveRatioFloorBytes = 64ULL << 20;
inline constexpr std::uint64_t ProjectArchiveMaxEntries = 100000;
App::ExtractBounds ProjectArchiveBounds();

// The box that names the input files an unpacked project reads from outside its folder.
std::string OutsideInputsText(const std::string& projectFolder, const App::StringList& names);

class ProjectUnpacker : public App::ModuleErrorHandler {
public:
    explicit ProjectUnpacker(App::ZlibObserver* observer) : observer_(observer) {}

    // How many of the archive's files already exist in the target folder (as
    // regular files, with no symbolic link at them or on their way).
    static int CountExistingFiles(const std::string& archivePath, const std::string& targetFolder);

    // Extracts the archive into the target folder through the extractor's safe
    // paths (entries that would leave the folder are skipped with its error) and
    // within the project archive's bounds (an archive over them, or one whose
    // unpacking the observer cancels, leaves nothing); the first entry with the
    // extension "kvprj" is the project, whose input paths are then pointed at the
    // unpacked files of the same names. A version whose output files or database
    // were not unpacked loses its last-run time: it has not been run here. False
    // when nothing could be extracted.
    bool Unpack(const std::string& archivePath, const std::string& targetFolder, bool overwrite);
    // The entries written, as relative paths.
    const App::StringList& GetExtractedNames() const { return extracted_; }
    // The unpacked project file; empty when the archive held none.
    const std::string& GetProjectFile() const { return projectFile_; }
    // The project's stored input paths (of every version: the preplot's inputs,
    // the report logos and the overlay graphics files) that name files outside its
    // folder, as stored: an absolute path or one that climbs out with "..".
    const App::StringList& GetOutsideInputs() const { return outsideInputs_; }

private:
    void ForgetRunsNotUnpacked();
    void FindOutsideInputs();

    App::ZlibObserver* observer_;
    App::StringList extracted_;
    std::string projectFile_;
    App::StringList outsideInputs_;
};

}  // namespace Gui
