#include "domain/project/model/InputPaths.h"

#include "app/FileUtils.h"

#include <filesystem>

namespace Domain {

std::string ResolveInputPath(const std::string& projectFolder, const std::string& storedPath)
{
    if (storedPath.empty())
        return storedPath;
    const std::filesystem::path path(Utils::ToForwardSlashes(storedPath));
    if (path.is_absolute() || projectFolder.empty())
        return path.string();
    return (std::filesystem::path(projectFolder) / path).lexically_normal().string();
}

}  // namespace Domain
