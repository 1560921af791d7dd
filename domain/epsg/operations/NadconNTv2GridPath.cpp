/*
 * Resolves stored grid file names to paths inside one folder and checks names against the
 * reversed-grid list. FindGridFile does the matching, GridFilePath adds a fallback path to it, and
 * both lookups rely on GridFileExists to accept regular files only.
 */
#include "domain/epsg/operations/NadconNTv2GridPath.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/FileUtils.h"
#include "app/StringUtils.h"

namespace Domain::EPSG {

std::string FindGridFile(const std::string& folder, const std::string& fileReference)
{
    const std::string name = Utils::GetFileName(Utils::Trim(fileReference));
    // The dot names would refer to the folder itself or its parent.
    if (folder.empty() || name.empty() || name == "." || name == "..")
        return {};
    const std::string path = Utils::CombinePath(folder, name);
    if (GridFileExists(path))
        return path;
    // The folder is listed only after the exact name has failed. A directory with a matching name
    // is passed over and the search goes on.
    for (const std::string& candidate : Utils::ListFiles(folder, "*")) {
        if (Utils::SameText(candidate, name)) {
            const std::string found = Utils::CombinePath(folder, candidate);
            if (GridFileExists(found))
                return found;
        }
    }
    return path;
}

std::string GridFilePath(const std::string& folder, const std::string& fileReference)
{
    const std::string found = FindGridFile(folder, fileReference);
    return found.empty() ? Utils::CombinePath(folder, Utils::GetFileName(fileReference)) : found;
}

bool GridFileExists(const std::string& path)
{
    std::error_code error;
    return !path.empty() &&
           std::filesystem::is_regular_file(std::filesystem::path(Utils::ToForwardSlashes(path)), error);
}

bool IsGridListedReversed(const std::string& folder, const std::string& fileReference)
{
    const std::string name = Utils::GetFileName(Utils::Trim(fileReference));
    if (folder.empty() || name.empty())
        return false;
    // A list that cannot be opened yields no lines, so nothing counts as reversed.
    std::ifstream list(std::filesystem::path(Utils::ToForwardSlashes(Utils::CombinePath(folder, ReversedGridListName))));
    std::string line;
    while (std::getline(list, line)) {
        // Trimmed first, so an indented # still marks a comment.
        const std::string listed = Utils::Trim(line);
        if (!listed.empty() && listed[0] != '#' && Utils::SameText(listed, name))
            return true;
    }
    return false;
}

}  // namespace Domain::EPSG
