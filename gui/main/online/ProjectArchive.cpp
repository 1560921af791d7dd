/*
 * Packs a project into one zip archive and turns such an archive back into a project that can be
 * opened. Packing settles the input names first, copies every file into a temporary staging
 * folder, changes only the staged project file and zips that folder last. Unpacking extracts
 * within fixed bounds, finds the project file, links it to the extracted inputs, clears run dates
 * that nothing unpacked supports and lists inputs that lie outside the project folder. Pack and
 * Unpack both start by clearing the errors and results of the call before.
 */
#include "gui/main/online/ProjectArchive.h"

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "app/Zip.h"
#include "app/db/SQLite.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectFolderCopy.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace Gui {

namespace {

bool IsFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

// Goes by content, not extension. The length 16 is given because the header ends in a zero byte,
// which a plain literal would lose; a file shorter than that fails the read and gives false.
bool IsSQLiteFile(const std::string& path)
{
    static const std::string magic("SQLite format 3\0", 16);
    std::ifstream in(path, std::ios::binary);
    std::string head(magic.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return in && head == magic;
}

// A new folder of its own under the parent, so nothing of the user's is touched.
std::string MakeStagingFolder(const std::string& parent, const std::string& stem)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder = fs::path(parent) / (".staging-" + stem + "-" + std::to_string(random() % 1000000));
        std::error_code error;
        // create_directory is true only when it made the folder, so one that already exists leads
        // to another random number. After 100 failures the empty result tells the caller.
        if (fs::create_directory(folder, error))
            return folder.string();
    }
    return {};
}

// Removes the folder and all it holds on every way out of Pack, failures included. It cannot be
// copied, since a second owner would delete the folder while the first still uses it. Errors of
// the removal are ignored, and an empty path removes nothing.
class StagingFolder {
public:
    explicit StagingFolder(std::string path) : path_(std::move(path)) {}
    ~StagingFolder()
    {
        std::error_code error;
        if (!path_.empty())
            fs::remove_all(path_, error);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The input files to pack, each once, as whole normal paths; missing ones left out.
std::vector<std::string> ExistingInputFiles(const App::StringList& stored, const std::string& projectFolder)
{
    std::vector<std::string> paths;
    for (const std::string& entry : stored) {
        // The normal form lets "Input/../a.csv" and "a.csv" count as one file. The order of first
        // appearance is kept, and Pack pairs these paths with their entry names by index.
        const std::string path = fs::path(Domain::ResolveInputPath(projectFolder, entry)).lexically_normal().string();
        if (IsFile(path) && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
    return paths;
}

// Most numbered names tried for an input file whose name another one has.
constexpr int MaxNumberedInputNames = 1000;

// Whether the folder holds a file (at its top).
bool HoldsFiles(const std::string& folder)
{
    std::error_code error;
    // A folder that is missing or cannot be read ends the loop at once and counts as holding no
    // files.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            return true;
    return false;
}

// Whether the path lies inside the folder (both whole and normal).
bool IsInside(const fs::path& path, const fs::path& folder)
{
    // Compares whole path components, not characters: "/p/ab" is not inside "/p/a", though the
    // text begins alike. The folder counts as inside itself.
    const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    (void)unused;
    return end == folder.end();
}

}  // namespace

App::ExtractBounds ProjectArchiveBounds()
{
    App::ExtractBounds bounds;
    bounds.maxTotalBytes = ProjectArchiveMaxBytes;
    bounds.maxRatio = ProjectArchiveMaxRatio;
    bounds.ratioFloorBytes = ProjectArchiveRatioFloorBytes;
    bounds.checkFreeSpace = true;
    bounds.maxEntries = ProjectArchiveMaxEntries;
    return bounds;
}

std::string ProjectArchiveName(const std::string& companyName, const std::string& projectName)
{
    // Whole: a project name may hold what no file name or server takes.
    std::string name = Utils::MakeValidFileName(companyName + "_" + projectName + ".zip");
    // DEL is a control character too, so it is replaced here whatever the call above made of it.
    std::replace(name.begin(), name.end(), '\x7F', '_');
    return name;
}

// Fills names in the order of paths, while renamed holds only the changed ones, keyed by whole
// path. For "a/lines.csv", "b/Lines.csv" and "c/lines_2.csv" the first keeps its name, the second
// becomes "Lines_3.csv" because "lines_2.csv" is the third one's own, and the third keeps its
// name.
bool ProjectPacker::NameInputEntries(const std::vector<std::string>& paths, std::vector<std::string>& names,
                                     std::map<std::string, std::string>& renamed)
{
    // Names are compared as the unpacked project relinks them: ignoring case.
    std::set<std::string> given;
    // All original names are gathered before any is given out, so a numbered name cannot take one
    // that a later file brings along.
    for (const std::string& path : paths)
        given.insert(Utils::LowerCase(Utils::GetFileName(path)));
    std::set<std::string> used;
    for (const std::string& path : paths) {
        const std::string name = Utils::GetFileName(path);
        if (used.insert(Utils::LowerCase(name)).second) {
            names.push_back(name);
            continue;
        }
        const std::size_t dot = name.find_last_of('.');
        // Only the last dot splits the name: "a.tar.gz" becomes "a.tar_2.gz". A name whose only
        // dot leads, such as ".csv", has no extension and becomes ".csv_2".
        const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
        const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
        std::string distinct;
        for (int n = 2; n <= MaxNumberedInputNames && distinct.empty(); ++n) {
            const std::string candidate = stem + "_" + std::to_string(n) + extension;
            const std::string key = Utils::LowerCase(candidate);
            // The original names are tested first, so a candidate enters the used set only when it
            // is really given out.
            if (!given.count(key) && used.insert(key).second)
                distinct = candidate;
        }
        if (distinct.empty()) {
            AddError("The input file cannot be given a name of its own in the archive: " + path);
            return false;
        }
        names.push_back(distinct);
        renamed[path] = distinct;
    }
    return true;
}

// False at the first step that fails, with the reason among the errors. The archive is written
// only after every file has been staged.
bool ProjectPacker::Pack(const ProjectPackList& files, const std::string& uploadFolder, const std::string& archivePath)
{
    Clear();
    entries_.clear();
    archiveFailed_ = false;
    const std::string projectName =
        files.ProjectFiles.empty() ? std::string("project") : Utils::GetFileNameWithoutExtension(files.ProjectFiles[0]);
    const StagingFolder staging(MakeStagingFolder(uploadFolder, projectName));
    if (staging.path().empty()) {
        AddError("Unable to create directory:\n\n" + Utils::CombinePath(uploadFolder, ".staging-" + projectName));
        return false;
    }
    // Relative input paths are resolved against the folder of the first project file.
    const std::string projectFolder =
        files.ProjectFiles.empty() ? std::string() : Utils::GetDirectoryName(Utils::GetFullPath(files.ProjectFiles[0]));

    std::int64_t total = 0;
    // Copies the file to the entry's place in the staging folder; false stops the packing.
    auto stage = [&](const std::string& path, const std::string& entry) {
        // A missing file and an entry already staged are skipped without an error, so a database
        // that is also among the project files is packed once.
        if (!IsFile(path) || std::find(entries_.begin(), entries_.end(), entry) != entries_.end())
            return true;
        const fs::path target = fs::path(staging.path()) / entry;
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        // A plain copy of a database in use could catch it halfway through a change or miss what
        // still stands in its write-ahead log, so SQLite files go through the database backup
        // instead.
        const bool copied = IsSQLiteFile(path)
            ? DB::BackupDatabase(path, target.string())
            : fs::copy_file(path, target, fs::copy_options::overwrite_existing, error);
        if (!copied) {
            AddError("Cannot copy file: " + path);
            return false;
        }
        // The entry keeps the file's own time, not the packing's: unpacked, an
        // input no newer than the project's last run still reads as run.
        const fs::file_time_type modified = fs::last_write_time(path, error);
        if (!error)
            fs::last_write_time(target, modified, error);
        entries_.push_back(entry);
        // The staged copy is measured, not the source, since a database backup can differ in size
        // from its original.
        total += Utils::GetFileSize(target.string());
        return true;
    };

    // Two inputs of one name (a line file and an exclusion polygon both
    // "lines.csv") get entries of their own, and the packed project file names
    // the renamed one by its entry's name; all settled before the archive is written.
    const std::vector<std::string> inputs = ExistingInputFiles(files.InputFiles, projectFolder);
    std::vector<std::string> inputNames;
    std::map<std::string, std::string> renamed;
    if (!NameInputEntries(inputs, inputNames, renamed))
        return false;
    const auto projectFile = std::find_if(files.ProjectFiles.begin(), files.ProjectFiles.end(), [](const std::string& path) {
        return fs::path(path).extension().string() == ".kvprj";
    });
    // A renamed input is of use only when the project file can be made to name it, so this stops
    // before anything is copied.
    if (!renamed.empty() && (projectFile == files.ProjectFiles.end() || !IsFile(*projectFile))) {
        AddError("The input file cannot be given a name of its own in the archive without its project file: " +
                 renamed.begin()->first);
        return false;
    }

    for (const std::string& path : files.ProjectFiles)
        if (!stage(path, Utils::GetFileName(path)))
            return false;
    if (!renamed.empty()) {
        Domain::KorvatelProjectManager manager;
        const std::string staged = (fs::path(staging.path()) / Utils::GetFileName(*projectFile)).string();
        // Works on the staged copy, so the user's own project file stays as it is. The original
        // folder goes along because the keys in renamed are whole paths resolved against it.
        if (!manager.RenameInputFiles(staged, projectFolder, renamed)) {
            AddErrors(manager.GetErrors());
            return false;
        }
        // Rewriting the staged project file can change its size. Only the project files are in the
        // list by now, and the inputs staged below add their own sizes to the new sum.
        total = 0;
        for (const std::string& entry : entries_)
            total += Utils::GetFileSize((fs::path(staging.path()) / entry).string());
    }
    // The "Input/" prefix is what Unpack looks for when it relinks the project, so the two must
    // stay alike.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (!stage(inputs[i], "Input/" + inputNames[i]))
            return false;
    if (!files.DatabasePath.empty() && !stage(files.DatabasePath, Utils::GetFileName(files.DatabasePath)))
        return false;
    for (const std::string& folder : files.OutputFolders) {
        // A path with a trailing slash has an empty last component: "/p/V1/" and "/p/V1" both give
        // "V1".
        const std::string name = fs::path(folder).filename().empty() ? fs::path(folder).parent_path().filename().string()
                                                                      : fs::path(folder).filename().string();
        std::error_code error;
        std::vector<std::string> names;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file(error))
                names.push_back(it->path().filename().string());
        // A directory is read in no defined order; sorting gives the same entry order each time.
        // Subfolders are not packed, and a folder that cannot be opened adds nothing.
        std::sort(names.begin(), names.end());
        for (const std::string& file : names)
            if (!stage((fs::path(folder) / file).string(), "Output/" + name + "/" + file))
                return false;
    }

    App::ZLibWriter writer(observer_);
    if (!writer.Pack(archivePath, entries_, total, staging.path())) {
        // Set only when writing the archive fails, which tells this case from a failure while
        // staging.
        archiveFailed_ = true;
        AddErrors(writer.GetErrors());
        return false;
    }
    return true;
}

namespace {

// A file of the target's own at the entry's place: a regular file, no link at
// it or on the way (what stands there otherwise stops the unpacking).
bool IsTargetFile(const std::string& targetFolder, const std::string& relative)
{
    fs::path current(targetFolder);
    std::error_code error;
    // For "Input/a.csv" this looks at "Input" and then at "Input/a.csv", each without following a
    // link. The target folder itself is not examined.
    for (const auto& part : fs::path(relative)) {
        current /= part;
        const fs::file_status status = fs::symlink_status(current, error);
        if (fs::is_symlink(status) || !fs::exists(status))
            return false;
    }
    return fs::is_regular_file(fs::symlink_status(current, error));
}

}  // namespace

// Changes nothing on disk. An entry for which MakeSafeEntryPath gives an empty path is not
// counted.
int ProjectUnpacker::CountExistingFiles(const std::string& archivePath, const std::string& targetFolder)
{
    int count = 0;
    for (const std::string& entry : App::ListZipEntries(archivePath)) {
        const std::string relative = App::MakeSafeEntryPath(entry);
        if (!relative.empty() && IsTargetFile(targetFolder, relative))
            ++count;
    }
    return count;
}

// True when files were extracted or a project file was already there, even if a later step added
// errors, so a caller should look at the errors after a success too.
bool ProjectUnpacker::Unpack(const std::string& archivePath, const std::string& targetFolder, bool overwrite)
{
    Clear();
    extracted_.clear();
    projectFile_.clear();
    outsideInputs_.clear();
    App::ZLibExtractor extractor(observer_);
    extractor.SetBounds(ProjectArchiveBounds());
    const bool ok = extractor.Extract(archivePath, targetFolder, overwrite);
    AddErrors(extractor.GetErrors());
    // Taken before the result is tested, so that after a failure the caller can still see which
    // files were written.
    extracted_ = extractor.GetExtractedNames();
    if (!ok)
        return false;
    auto isProject = [](const std::string& name) { return fs::path(name).extension().string() == ".kvprj"; };
    const auto project = std::find_if(extracted_.begin(), extracted_.end(), isProject);
    if (project == extracted_.end()) {
        // A project file the user chose to keep is opened as it is, not relinked.
        for (const std::string& entry : App::ListZipEntries(archivePath)) {
            const std::string relative = App::MakeSafeEntryPath(entry);
            if (!relative.empty() && isProject(relative) && IsFile(Utils::CombinePath(targetFolder, relative))) {
                projectFile_ = Utils::CombinePath(targetFolder, relative);
                break;
            }
        }
        if (!projectFile_.empty())
            FindOutsideInputs();
        // Files without any project file still count as a success; only an archive that gave
        // neither makes this false.
        return !extracted_.empty() || !projectFile_.empty();
    }
    projectFile_ = Utils::CombinePath(targetFolder, *project);
    std::vector<std::string> inputs;
    // Matches at the very start only, so "Output/Input/a.csv" is not taken for an input.
    for (const std::string& name : extracted_)
        if (name.rfind("Input/", 0) == 0)
            inputs.push_back(Utils::CombinePath(targetFolder, name));
    Domain::KorvatelProjectManager manager;
    // A failed relink does not undo the unpacking: its errors are added and the steps below still
    // run.
    if (!inputs.empty() && !manager.RelinkInputFiles(projectFile_, inputs))
        AddErrors(manager.GetErrors());
    // Both steps read the project file from disk again, so they must come after the relinking.
    ForgetRunsNotUnpacked();
    FindOutsideInputs();
    return true;
}

// The run date and output folder are those of the project's current version, so each version is
// made current in turn and the first one restored at the end.
void ProjectUnpacker::ForgetRunsNotUnpacked()
{
    // A version's last run is told by its lines in the database and its output
    // files: unpacked without either, the version has not been run here.
    Domain::KorvatelProjectManager manager;
    Domain::KorvatelProject project;
    if (!manager.ReadProject(projectFile_, project)) {
        AddErrors(manager.GetErrors());
        return;
    }
    const int currentVersion = project.current_version;
    const bool hasDatabase = IsFile(project.GetPreplotDBPath());
    for (int version : manager.GetVersionList(project)) {
        if (!manager.SetCurrentVersion(project, version))
            break;
        // A date of 0 means never run, and such a version is not written again. One with a date
        // keeps it only if the database exists and its output folder holds a file: with the
        // database there but that folder empty, the date goes back to 0.
        if (project.preplot_last_run_date == 0.0 || (hasDatabase && HoldsFiles(project.GetVersionOutputDir())))
            continue;
        project.preplot_last_run_date = 0.0;
        if (!manager.WriteProject(project))
            break;
    }
    if (project.current_version != currentVersion)
        (void)manager.SetCurrentVersion(project, currentVersion);
    // Comes last so that it also gathers the errors of a loop that broke off and of the switch
    // back.
    AddErrors(manager.GetErrors());
}

// Collects the paths as the project stores them, each once over all versions. If the project
// cannot be read, the list stays as it was.
void ProjectUnpacker::FindOutsideInputs()
{
    Domain::KorvatelProjectManager manager;
    Domain::KorvatelProject project;
    if (!manager.ReadProject(projectFile_, project))
        return;
    const int currentVersion = project.current_version;
    std::error_code error;
    // Links are resolved here and for each input below, so both sides compare by their real
    // places. The weak form also accepts a path whose last parts do not exist, so a missing input
    // is still judged.
    const fs::path folder = fs::weakly_canonical(fs::absolute(project.GetProjectDir(), error), error);
    const std::string projectFolder = project.GetProjectDir();
    for (int version : manager.GetVersionList(project)) {
        // The version that was read is already loaded and needs no switch.
        if (version != project.current_version && !manager.SetCurrentVersion(project, version))
            break;
        Domain::ForEachProjectFilePath(project, [&](std::string& stored) {
            // An empty setting names no file; resolved, it would stand for some folder instead.
            if (Utils::Trim(stored).empty())
                return;
            std::error_code failed;
            const fs::path resolved = fs::weakly_canonical(
                fs::absolute(Domain::ResolveInputPath(projectFolder, stored), failed).lexically_normal(), failed);
            // In a project at "/p/new", the stored "../old/a.csv" resolves to "/p/old/a.csv",
            // which differs at "old" and is listed.
            if (!IsInside(resolved, folder) &&
                std::find(outsideInputs_.begin(), outsideInputs_.end(), stored) == outsideInputs_.end())
                outsideInputs_.push_back(stored);
        });
    }
    if (project.current_version != currentVersion)
        (void)manager.SetCurrentVersion(project, currentVersion);
}

// Meant for a list that is not empty, since the opening sentence is written in any case. Each name
// gets an indented line of its own.
std::string OutsideInputsText(const std::string& projectFolder, const App::StringList& names)
{
    std::string text = "The unpacked project reads input files outside its folder " + projectFolder + ":\n";
    for (const std::string& name : names)
        text += "\n    " + name;
    return text + "\n\nCopy them into the project's Input folder and point the project at them there, or check "
                  "that these are the files meant, before a run.";
}

}  // namespace Gui
