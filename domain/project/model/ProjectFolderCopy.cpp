#include "domain/project/model/ProjectFolderCopy.h"

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace Domain {

namespace {

namespace fs = std::filesystem;

bool SameContent(const fs::path& first, const fs::path& second)
{
    std::error_code error;
    if (fs::file_size(first, error) != fs::file_size(second, error) || error)
        return false;
    std::ifstream a(first, std::ios::binary);
    std::ifstream b(second, std::ios::binary);
    if (!a || !b)
        return false;
    return std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>());
}

// The file copied with its modification time, so that the copy reads as the
// file the project read. False, with the system's reason, when it could not be.
bool CopyWithTime(const fs::path& from, const fs::path& to, std::string& reason)
{
    std::error_code error;
    fs::create_directories(to.parent_path(), error);
    if (!error)
        fs::copy_file(from, to, fs::copy_options::none, error);
    if (!error) {
        const fs::file_time_type time = fs::last_write_time(from, error);
        if (!error)
            fs::last_write_time(to, time, error);
    }
    if (error)
        reason = error.message();
    return !error;
}

// The first of "name-2.ext", "name-3.ext" … that no file takes.
fs::path FreeNameBeside(const fs::path& taken)
{
    std::error_code error;
    for (int n = 2;; ++n) {
        fs::path free = taken;
        free.replace_filename(taken.stem().string() + "-" + std::to_string(n) + taken.extension().string());
        // A link that leads nowhere takes its name too.
        if (!fs::exists(fs::symlink_status(free, error)))
            return free;
    }
}

// What could not be copied, by the file's whole path: one line for each.
using CopyFailures = std::map<std::string, std::string>;

std::string CopyFailureText(const fs::path& source, const fs::path& target, const std::string& reason)
{
    return "Cannot copy file: " + source.string() + " to " + target.string() + ": " + reason;
}

// Something is at the path, a link (dangling too) counting as itself; the
// error set only when that cannot be told.
bool IsThere(const fs::path& path, std::error_code& error)
{
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::status_known(status))
        error.clear();
    return fs::exists(status);
}

// The project's old and new folders, whole and lexically normal.
struct CopyFolders {
    fs::path from;
    fs::path to;
    // The new project's folder, or its input folder: a folder of the original's
    // input folder when the copy is saved into it, never copied into itself.
    bool IsCopysOwn(const fs::path& folder) const
    {
        std::error_code error;
        return fs::equivalent(folder, to, error) || fs::equivalent(folder, to / "Input", error);
    }
};

// The place inside the old folder that a link leads to, relative to that
// folder ("." for the folder itself); empty for a place outside it.
fs::path LinkedPlaceInside(const fs::path& link, const fs::path& written, const CopyFolders& folders)
{
    std::error_code error;
    if (written.is_absolute()) {
        const fs::path normal = WithoutTrailingSeparator(written.lexically_normal());
        if (normal == folders.from || fs::equivalent(normal, folders.from, error))
            return ".";
        return PlaceInsideFolder(normal, folders.from);
    }
    const fs::path place = (link.parent_path().lexically_relative(folders.from) / written).lexically_normal();
    return place == "." || StaysInsideFolder(place) ? place : fs::path();
}

// Where a link of the old folder's input files leads in the copy: a link
// whose text stays inside the old folder (the folder itself included, a link
// "back" to ".." for one) keeps it, so that it leads to the same place of the
// copy and never to a copy of the copy; a link into the old folder by its
// whole path leads to the same place under the new one; one that leads outside
// (a shared data folder, a file elsewhere) leads there by its whole path.
fs::path CopiedLinkTarget(const fs::path& link, const fs::path& written, const CopyFolders& folders)
{
    const fs::path inside = LinkedPlaceInside(link, written, folders);
    if (written.is_absolute())
        return inside.empty() ? written : inside == "." ? folders.to : (folders.to / inside).lexically_normal();
    if (!inside.empty())
        return written;
    // The link's folder is a real one (links are never descended), so its ".." parts climb as the system's do.
    std::error_code error;
    const fs::path parent = fs::weakly_canonical(link.parent_path(), error);
    return ((error ? link.parent_path() : parent) / written).lexically_normal();
}

// Links on the way to a link's target carried at most this deep (a chain of
// links, a folder linked into itself).
constexpr int MaxLinkDepth = 16;

void CopyFolderFiles(const fs::path& from, const fs::path& to, const CopyFolders& folders, CopyFailures& failures,
                     int depth = 0);

void CopyLink(const fs::path& source, const fs::path& target, const CopyFolders& folders, CopyFailures& failures,
              int depth = 0);

// What a link inside the old folder leads to, into the same place of the
// copy, so that the copied link (which leads there) reads the copy's own
// file and never the original's: each folder on the way, a link on the way as
// a link (its own target carried in turn), the file or the folder's files at
// the end. The old folder itself (and the copy's own folder) is never copied
// into the copy, nor its output files; what is already there stays; a place
// that leads nowhere in the original too is left so.
void CarryLinkedPlace(const fs::path& place, const CopyFolders& folders, CopyFailures& failures, int depth)
{
    // The copy takes no output files (it has not run): a link into them leads to its own.
    if (place.empty() || place == "." || depth > MaxLinkDepth || *place.begin() == "Output")
        return;
    fs::path walked;
    for (auto part = place.begin(); part != place.end(); ++part) {
        walked /= *part;
        const fs::path source = folders.from / walked;
        const fs::path target = folders.to / walked;
        const bool last = std::next(part) == place.end();
        std::error_code error;
        const fs::file_status status = fs::symlink_status(source, error);
        std::error_code exists;
        const bool there = fs::exists(fs::symlink_status(target, exists));
        if (fs::is_symlink(status)) {
            // The rest of the way lies through the link, carried with its target.
            if (!there)
                CopyLink(source, target, folders, failures, depth + 1);
            return;
        }
        if (fs::is_directory(status)) {
            if (folders.IsCopysOwn(source))
                return;
            if (last)
                CopyFolderFiles(source, target, folders, failures, depth + 1);
            continue;
        }
        if (last && fs::is_regular_file(status) && !there) {
            std::string reason;
            if (!CopyWithTime(source, target, reason))
                failures.emplace(source.string(), CopyFailureText(source, target, reason));
        }
        return;
    }
}

// The link copied as a link (see CopiedLinkTarget), whatever it leads to: a
// folder, a file, nothing, or round to itself; never followed. One that leads
// to a place inside the old folder leads to the same place of the copy, where
// what it led to is carried (CarryLinkedPlace).
void CopyLink(const fs::path& source, const fs::path& target, const CopyFolders& folders, CopyFailures& failures,
              int depth)
{
    std::error_code error;
    const fs::path written = fs::read_symlink(source, error);
    if (!error)
        fs::create_directories(target.parent_path(), error);
    if (!error)
        fs::create_symlink(CopiedLinkTarget(source, written, folders), target, error);
    if (error) {
        failures.emplace(source.string(), CopyFailureText(source, target, error.message()) + " (a link, not followed)");
        return;
    }
    CarryLinkedPlace(LinkedPlaceInside(source, written, folders), folders, failures, depth);
}

// The regular files of the folder and of the folders in it into the same
// places under to, and its links as links; something already there stays. A
// folder that is the copy's own (Save As into the input folder) is not copied
// into itself. An entry that cannot be looked at, related or copied is noted
// and the others go on.
void CopyFolderFiles(const fs::path& from, const fs::path& to, const CopyFolders& folders, CopyFailures& failures,
                     int depth)
{
    std::error_code error;
    fs::directory_iterator it(from, error);
    if (error) {
        failures.emplace(from.string(), CopyFailureText(from, to, error.message()));
        return;
    }
    for (const fs::directory_iterator end; it != end;) {
        const fs::path source = it->path();
        const fs::path target = to / source.filename();
        std::error_code kind;
        // A file already there stays: a path that names it finds the clash later.
        std::error_code exists;
        const bool there = IsThere(target, exists);
        if (it->is_symlink(kind)) {
            if (!there)
                CopyLink(source, target, folders, failures, depth);
        } else if (it->is_directory(kind)) {
            if (!folders.IsCopysOwn(source))
                CopyFolderFiles(source, target, folders, failures, depth);
        } else if (it->is_regular_file(kind)) {
            std::string reason;
            if (exists)
                failures.emplace(source.string(), CopyFailureText(source, target, exists.message()));
            else if (!there && !CopyWithTime(source, target, reason))
                failures.emplace(source.string(), CopyFailureText(source, target, reason));
        } else if (kind) {
            failures.emplace(source.string(), CopyFailureText(source, target, kind.message()));
        }
        it.increment(error);
        if (error) {
            failures.emplace(from.string(), CopyFailureText(from, to, error.message()));
            return;
        }
    }
}

void CopyInputFolder(const CopyFolders& folders, CopyFailures& failures)
{
    const fs::path from = folders.from / "Input";
    const fs::path to = folders.to / "Input";
    std::error_code error;
    const fs::file_status status = fs::symlink_status(from, error);
    if (fs::is_symlink(status)) {
        std::error_code exists;
        if (!IsThere(to, exists))
            CopyLink(from, to, folders, failures);
    } else if (fs::is_directory(status)) {
        CopyFolderFiles(from, to, folders, failures);
    }
}

// One stored path of CarryInputFiles.
void CarryInputFile(std::string& stored, const fs::path& from, const fs::path& to, const std::set<std::string>& taken,
                    CopyFailures& failures)
{
    const fs::path written(Utils::ToForwardSlashes(stored));
    // A path typed or browsed to whole names a file of the old folder as
    // much as a relative one: the copy reads (and writes) its own.
    const bool absolute = written.is_absolute();
    const fs::path relative = absolute ? PlaceInsideFolder(written, from) : written;
    if (absolute && relative.empty())
        return;
    const fs::path source = (from / relative).lexically_normal();
    std::error_code error;
    if (!absolute && !StaysInsideFolder(relative)) {
        if (fs::exists(source, error))
            stored = source.string();
        return;
    }
    const fs::path place = (to / relative).lexically_normal();
    fs::path target = place;
    std::string reason;
    bool carried = !fs::exists(source, error);
    // A file not there yet that another project would write ("Save Poly
    // File"): the copy names a free place of its own.
    if (carried && taken.count(TakenFileKey(place.string())) != 0)
        target = FreeNameBeside(place);
    // A link at the copy's place that leads nowhere (what it led to could not
    // be carried): the copy takes a free name beside it.
    if (!carried && !fs::exists(target, error) && fs::is_symlink(fs::symlink_status(target, error))) {
        target = FreeNameBeside(target);
        carried = CopyWithTime(source, target, reason);
    } else if (!carried && fs::exists(target, error)) {
        carried = SameContent(source, target) && taken.count(TakenFileKey(target.string())) == 0;
        // Another project's file of that name stays; the copy takes a free name beside it.
        if (!carried) {
            target = FreeNameBeside(target);
            carried = CopyWithTime(source, target, reason);
        }
    } else if (!carried) {
        carried = CopyWithTime(source, target, reason);
    }
    if (!carried) {
        failures[source.string()] = CopyFailureText(source, target, reason) + "; the project reads it from where it is";
        stored = source.string();
        return;
    }
    failures.erase(source.string());
    if (absolute)
        stored = target.string();
    else if (target != place)
        stored = target.lexically_relative(to).generic_string();
}

}  // namespace

void ForEachProjectFilePath(KorvatelProject& project, const std::function<void(std::string&)>& visit)
{
    ForEachInputPath(project, visit);
    visit(project.output.logo_file_path_1);
    visit(project.output.logo_file_path_2);
    for (GraphicsFileInfo& file : project.graphics.graphics_files)
        visit(file.path);
}

std::string TakenFileKey(const std::string& path)
{
    std::error_code error;
    const fs::path whole = fs::absolute(fs::path(path), error).lexically_normal();
    const fs::path real = fs::weakly_canonical(whole, error);
    return (error ? whole : real).string();
}

void AddProjectUse(KorvatelProject project, ProjectsUse& use)
{
    const std::string folder = project.GetProjectDir();
    ForEachProjectFilePath(project, [&](std::string& stored) {
        if (!Utils::Trim(stored).empty())
            use.files.insert(TakenFileKey(ResolveInputPath(folder, stored)));
    });
    use.rootNames.push_back(project.output.root_file_name);
}

ProjectsUse ReadProjectsOfFolder(const std::string& folder, const std::string& exceptPath)
{
    ProjectsUse use;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        std::error_code kind;
        if (!it->is_regular_file(kind) || !Utils::SameText(path.extension().string(), ".kvprj") ||
            (!exceptPath.empty() && Utils::IsSameFile(path.string(), exceptPath)))
            continue;
        std::vector<KorvatelProject> versions;
        KorvatelProjectManager manager;
        if (!manager.ReadProjectVersions(path.string(), versions))
            continue;
        for (const KorvatelProject& version : versions)
            AddProjectUse(version, use);
    }
    return use;
}

std::string FreeRootFileName(const std::string& rootName, const std::string& projectName, const ProjectsUse& use)
{
    const auto taken = [&use](const std::string& name) {
        return std::any_of(use.rootNames.begin(), use.rootNames.end(), [&name](const std::string& other) {
            return Utils::SameTextUnicode(Utils::Trim(other), Utils::Trim(name));
        });
    };
    if (!taken(rootName))
        return rootName;
    if (!taken(projectName))
        return projectName;
    for (int n = 2;; ++n) {
        const std::string name = projectName + "-" + std::to_string(n);
        if (!taken(name))
            return name;
    }
}

void CarryInputFiles(KorvatelProject& project, const std::string& oldFolder, const std::string& newFolder,
                     std::vector<std::string>& notes, const std::set<std::string>& taken)
{
    CarryInputFiles(std::span<KorvatelProject>(&project, 1), oldFolder, newFolder, notes, taken);
}

void CarryInputFiles(std::span<KorvatelProject> versions, const std::string& oldFolder, const std::string& newFolder,
                     std::vector<std::string>& notes, const std::set<std::string>& taken)
{
    if (oldFolder.empty() || newFolder.empty())
        return;
    const bool oneFolder = Utils::IsSameFile(oldFolder, newFolder);
    if (oneFolder && taken.empty())
        return;
    const fs::path from = WithoutTrailingSeparator(fs::absolute(oldFolder).lexically_normal());
    const fs::path to = oneFolder ? from : WithoutTrailingSeparator(fs::absolute(newFolder).lexically_normal());
    CopyFailures failures;
    if (!oneFolder)
        CopyInputFolder({from, to}, failures);
    // What each path named became: a file named twice is copied once.
    std::map<std::string, std::string> carriedPaths;
    for (KorvatelProject& project : versions) {
        ForEachProjectFilePath(project, [&](std::string& stored) {
            if (stored.empty())
                return;
            const auto done = carriedPaths.find(stored);
            if (done != carriedPaths.end()) {
                stored = done->second;
                return;
            }
            const std::string given = stored;
            CarryInputFile(stored, from, to, taken, failures);
            carriedPaths.emplace(given, stored);
        });
    }
    for (const auto& [source, failure] : failures)
        notes.push_back(failure);
}

}  // namespace Domain
