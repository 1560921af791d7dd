// Project files (.kvprj) and templates (.kvtmpl): read, list and switch versions,
// read and apply as a template. Nothing but the input file is written.
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"
#include "domain/project/model/ProjectSection.h"
#include "fuzz/FuzzSupport.h"

using Domain::KorvatelProject;
using Domain::KorvatelProjectManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Fuzz::WriteInput("survey.kvprj", data, size);
    KorvatelProjectManager manager;
    KorvatelProject project;
    if (manager.ReadProject(path, project)) {
        manager.GetVersionList(project);
        manager.GetVersionOutputDirs(project);
        KorvatelProjectManager::ReadMultiuserFlag(path);
    }
    const std::string templatePath = Fuzz::WriteInput("survey.kvtmpl", data, size);
    Domain::ProjectTemplate projectTemplate;
    KorvatelProjectManager templates;
    if (templates.ReadTemplateSections(templatePath, projectTemplate)) {
        KorvatelProject target;
        Domain::ProjectTemplate applied;
        templates.ApplyTemplate(templatePath, target, applied);
    }
    return 0;
}
