#include "domain/epsg/operations/NadconNTv2GridPath.h"

#include <filesystem>
#include <system_error>

#include "app/FileUtils.h"
#include "app/StringUtils.h"

namespace Domain::EPSG {

std::string FindGridFile(const std::string& folder, const std::string& fileReference)
{
    const std::string name = Utils::GetFileName(Utils::Trim(fileReference));
    if (folder.empty() || name.empty() || name == "." || name == "..")
        return {};
    const std::string path = Utils::CombinePath(folder, name);
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::path(Utils::ToForwardSlashes(path)), error))
        return path;
    for (const std::string& candidate : Utils::ListFiles(folder, "*")) {
        if (Utils::SameText(candidate, name)) {
            const std::string found = Utils::CombinePath(folder, candidate);
            if (std::filesystem::is_regular_file(std::filesystem::path(Utils::ToForwardSlashes(found)), error))
                return found;
        }
    }
    return path;
}

}  // namespace Domain::EPSG
