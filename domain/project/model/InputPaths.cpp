/*
 * Turns the input file paths a project stores into whole paths and back. StoredInputPath is the
 * writing side: it makes the project folder absolute, completes the chosen path through
 * ResolveInputPath, and asks PlaceInsideFolder whether the result can be kept relative. That test
 * compares the path texts first and looks at the disk only when they do not settle it.
 */
#include "domain/project/model/InputPaths.h"

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "domain/project/model/KorvatelProject.h"

#include <filesystem>

namespace Domain {

std::string ResolveInputPath(const std::string& projectFolder, const std::string& storedPath)
{
    if (storedPath.empty())
        return storedPath;
    const std::filesystem::path path(Utils::ToForwardSlashes(storedPath));
    if (path.is_absolute() || projectFolder.empty())
        return path.string();
    // Normalizing is textual: "Input/../a.csv" in "/p" becomes "/p/a.csv".
    return (std::filesystem::path(projectFolder) / path).lexically_normal().string();
}

bool StaysInsideFolder(const std::filesystem::path& relative)
{
    // Normalized first, so that a hidden climb shows at the front: "a/../../b" becomes "../b" and
    // is refused, while "a/../b" becomes "b" and passes.
    const std::filesystem::path normal = relative.lexically_normal();
    return !normal.empty() && *normal.begin() != "..";
}

std::filesystem::path WithoutTrailingSeparator(const std::filesystem::path& folder)
{
    return folder.has_filename() || !folder.has_parent_path() ? folder : folder.parent_path();
}

std::filesystem::path PlaceInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const fs::path base = WithoutTrailingSeparator(folder.lexically_normal());
    const fs::path direct = path.lexically_normal().lexically_relative(base);
    // "." means the path is the folder itself, which is no place inside it.
    if (StaysInsideFolder(direct) && direct != ".")
        return direct;
    std::error_code error;
    // The part that exists has its links resolved and the rest is appended, so a file not yet
    // saved can be placed too. The error code makes a failure an empty result instead of an
    // exception.
    const fs::path realPath = fs::weakly_canonical(path, error);
    if (error)
        return {};
    const fs::path realFolder = fs::weakly_canonical(base, error);
    if (error)
        return {};
    const fs::path real = realPath.lexically_relative(realFolder);
    return StaysInsideFolder(real) && real != "." ? real : fs::path();
}

std::string StoredInputPath(const std::string& projectFolder, const std::string& chosenPath)
{
    namespace fs = std::filesystem;
    if (Utils::Trim(chosenPath).empty() || projectFolder.empty())
        return chosenPath;
    std::error_code error;
    const fs::path folder = fs::absolute(fs::path(projectFolder), error).lexically_normal();
    if (error)
        return chosenPath;
    const fs::path whole = fs::path(ResolveInputPath(folder.string(), chosenPath)).lexically_normal();
    const fs::path inside = PlaceInsideFolder(whole, folder);
    // With folder "/p", "/p/Input/a.csv" is stored as "Input/a.csv"; "../a.csv" becomes "/a.csv"
    // and, lying outside, is stored whole.
    return inside.empty() ? whole.string() : inside.generic_string();
}

void ForEachInputPath(KorvatelProject& project, const std::function<void(std::string&)>& visit)
{
    // The visitor gets references and may rewrite the paths in the project. Paths are visited
    // whatever the survey type, so it must also expect empty ones.
    visit(project.geometry.polyfile_parms.data_file_path);
    for (ExdatParms& exclusion : project.geometry.excl_polyfile_parms)
        visit(exclusion.data_file_path);
    visit(project.geometry.linefile_parms.data_file_path);
    visit(project.obn.nodefile_parms.data_file_path);
    visit(project.obn.poly_file);
}

}  // namespace Domain
