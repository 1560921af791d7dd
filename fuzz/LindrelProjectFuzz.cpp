// Lindrel project files, imported into a new project in the fuzz folder. No
// geodetic file lies beside the input, so a code it names is only looked up in
// the project's own store (kept between runs: populating it once is enough).
#include "domain/project/data/LindrelProjectImporter.h"
#include "domain/project/model/KorvatelProject.h"
#include "fuzz/FuzzSupport.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Fuzz::WriteInput("sibling.lpj", data, size);
    Domain::KorvatelProject project;
    project.path = (Fuzz::Folder() / "survey.kvprj").string();
    std::error_code ignored;
    std::filesystem::remove(project.path, ignored);
    App::LindrelProjectImporter importer;
    importer.Import(path, project);
    return 0;
}
