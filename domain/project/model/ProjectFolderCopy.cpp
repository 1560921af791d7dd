#include "domain/project/model/ProjectFolderCopy.h"

#include "app/FileUtils.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/KorvatelProject.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// A relative path that stays inside its folder: not "..", nor through it.
bool StaysInside(const fs::path& relative)
{
    const fs::path normal = relative.lexically_normal();
    return !normal.empty() && *normal.begin() != "..";
}

void CopyInputFolder(const fs::path& oldFolder, const fs::path& newFolder)
{
    const fs::path from = oldFolder / "Input";
    std::error_code error;
    if (!fs::is_directory(from, error))
        return;
    for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        const fs::path to = newFolder / "Input" / fs::relative(it->path(), from, error);
        std::error_code exists;
        std::string reason;
        // A file already there stays: a path that names it finds the clash below.
        if (!error && !fs::exists(to, exists))
            (void)CopyWithTime(it->path(), to, reason);
    }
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

void CarryInputFiles(KorvatelProject& project, const std::string& oldFolder, const std::string& newFolder,
                     std::vector<std::string>& notes)
{
    if (oldFolder.empty() || newFolder.empty() || Utils::IsSameFile(oldFolder, newFolder))
        return;
    const fs::path from = fs::absolute(oldFolder).lexically_normal();
    const fs::path to = fs::absolute(newFolder).lexically_normal();
    CopyInputFolder(from, to);
    ForEachProjectFilePath(project, [&](std::string& stored) {
        if (stored.empty())
            return;
        const fs::path relative(Utils::ToForwardSlashes(stored));
        if (relative.is_absolute())
            return;
        const fs::path source = (from / relative).lexically_normal();
        std::error_code error;
        if (!fs::exists(source, error))
            return;
        if (!StaysInside(relative)) {
            stored = source.string();
            return;
        }
        const fs::path target = (to / relative).lexically_normal();
        std::string reason;
        if (fs::exists(target, error)) {
            if (SameContent(source, target))
                return;
            reason = "another file of that name is there";
        } else if (CopyWithTime(source, target, reason)) {
            return;
        }
        notes.push_back("Cannot copy file: " + source.string() + " to " + target.string() + ": " + reason +
                        "; the project reads it from where it is");
        stored = source.string();
    });
}

}  // namespace Domain
