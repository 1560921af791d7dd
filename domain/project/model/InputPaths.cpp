#include "domain/project/model/InputPaths.h"

#include "app/FileUtils.h"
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
    return (std::filesystem::path(projectFolder) / path).lexically_normal().string();
}

void ForEachInputPath(KorvatelProject& project, const std::function<void(std::string&)>& visit)
{
    visit(project.geometry.polyfile_parms.data_file_path);
    for (ExdatParms& exclusion : project.geometry.excl_polyfile_parms)
        visit(exclusion.data_file_path);
    visit(project.geometry.linefile_parms.data_file_path);
    visit(project.obn.nodefile_parms.data_file_path);
    visit(project.obn.poly_file);
}

}  // namespace Domain
