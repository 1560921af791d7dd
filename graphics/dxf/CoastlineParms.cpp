/*
 * Maps a resolution number to its shoreline file and looks for that file in several folders.
 * CoastlineFolders builds the ordered search list, FindCoastlineFile returns the first hit on it,
 * and CoastlineFileMissingText prints the same list for the user, so search and message agree.
 * FirstTellingThisSession keeps the only shared state, the texts already told.
 */
#include "graphics/dxf/CoastlineParms.h"

#include "app/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

namespace App::Coastlines {

parms_struct::parms_struct() : databasesFolder(App::DefaultDatabasesFolder()), programFolder(Utils::GetProgramFolder()) {}

std::string CoastlineFileName(int resolution)
{
    switch (resolution) {
    case 0: return "GSHHS_i_L1.shp";
    case 1: return "GSHHS_h_L1.shp";
    case 2: return "GSHHS_f_L1.shp";
    default: return {};
    }
}

std::string CoastlinePackage(int resolution)
{
    switch (resolution) {
    case 0: return "gmt-gshhg-low";
    case 1: return "gmt-gshhg-high";
    case 2: return "gmt-gshhg-full";
    default: return {};
    }
}

std::string CoastlineFilePath(const parms_struct& parms)
{
    const std::string name = CoastlineFileName(parms.resolution);
    if (name.empty())
        return {};
    return Utils::CombinePath(Utils::CombinePath(parms.databasesFolder, "Maps"), name);
}

std::vector<std::string> CoastlineFolders(const std::string& databasesFolder, const std::string& programFolder)
{
    namespace fs = std::filesystem;
    // The user's folder comes first, so a file there is preferred to a shared one.
    std::vector<std::string> folders{Utils::CombinePath(databasesFolder, "Maps")};
    if (programFolder.empty())
        return folders;
    const fs::path program(programFolder);
    std::vector<fs::path> candidates{program / "Maps", program.parent_path() / "share" / "korvatel" / "Maps"};
    // A program in a build tree: the tree's share/korvatel, as the documents.
    constexpr int BuildTreeLevels = 4;
    // Starts at the program's own folder and climbs at most three levels: for /b/src/app/bin it
    // tests that folder, /b/src/app, /b/src and /b. The nearest CMakeCache.txt wins.
    fs::path folder = program;
    for (int level = 0; level < BuildTreeLevels && folder.has_parent_path() && folder != folder.root_path(); ++level) {
        // With an error_code the test does not throw; a folder that cannot be examined counts as
        // having no cache file.
        std::error_code ignored;
        if (fs::is_regular_file(folder / "CMakeCache.txt", ignored)) {
            candidates.push_back(folder / "share" / "korvatel" / "Maps");
            break;
        }
        folder = folder.parent_path();
    }
    for (const fs::path& candidate : candidates) {
        // Normalised paths can be compared as text. With the program in /b/bin and the cache file
        // in /b, the installed and the build-tree candidates are both /b/share/korvatel/Maps and
        // are listed once.
        const std::string text = candidate.lexically_normal().string();
        if (std::find(folders.begin(), folders.end(), text) == folders.end())
            folders.push_back(text);
    }
    return folders;
}

std::string FindCoastlineFile(const parms_struct& parms)
{
    const std::string name = CoastlineFileName(parms.resolution);
    if (name.empty())
        return {};
    for (const std::string& folder : CoastlineFolders(parms.databasesFolder, parms.programFolder)) {
        const std::string path = Utils::CombinePath(folder, name);
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored))
            return path;
    }
    return {};
}

std::string CoastlineFileMissingText(const parms_struct& parms)
{
    const std::string name = CoastlineFileName(parms.resolution);
    std::string folders;
    for (const std::string& folder : CoastlineFolders(parms.databasesFolder, parms.programFolder))
        folders += "\n" + folder;
    return "Coastline file not found: " + name + ", looked for in" + folders + "\n\nCopy " + name +
           " with its .shx, .dbf and .prj files (the GSHHS shorelines) into one of these folders, or switch the "
           "coastlines off.";
}

bool FirstTellingThisSession(const std::string& text)
{
    static std::mutex lock;
    static std::set<std::string> told;
    const std::lock_guard<std::mutex> guard(lock);
    // insert reports true only for a text not yet in the set. The whole text is the key, so
    // another file name or folder list counts as new; the mutex lets several threads ask.
    return told.insert(text).second;
}

}  // namespace App::Coastlines
