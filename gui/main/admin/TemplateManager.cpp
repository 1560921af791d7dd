/*
 * Maps template names to files in one folder. Reading, writing and applying go through a
 * KorvatelProjectManager made for that call, and GetTemplatePath is where a name becomes a path.
 * The writing, deleting and applying operations clear errorText first and set it through Fail, so
 * the text belongs to the latest of them.
 */
#include "gui/main/admin/TemplateManager.h"

#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "domain/project/data/TemplateManagerObserver.h"
#include "domain/project/model/KorvatelProject.h"
#include "domain/project/model/KorvatelProjectManager.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace Domain {

namespace {

// The error code overload does not throw: a missing or unreachable path simply counts as no file.
bool IsFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(Utils::ToForwardSlashes(path), error);
}

}  // namespace

TemplateManager::TemplateManager(KorvatelProject& project, std::string templatesFolder,
                                 TemplateManagerObserver* observer)
    : project(project), templatesFolder(std::move(templatesFolder)), observer(observer)
{
}

std::string TemplateManager::GetTemplatePath(const std::string& name) const
{
    return Utils::CombinePath(templatesFolder, Utils::MakeValidFileName(name) + "." + Extension);
}

std::vector<ProjectTemplate> TemplateManager::GetTemplates() const
{
    std::vector<ProjectTemplate> templates;
    for (const std::string& entry : Utils::ListFiles(templatesFolder, std::string("*.") + Extension)) {
        // The listing ignores letter case and lists folders too: only the files that
        // GetTemplatePath names are templates.
        if (Utils::GetExtension(entry) != Extension || !IsFile(Utils::CombinePath(templatesFolder, entry)))
            continue;
        ProjectTemplate projectTemplate;
        projectTemplate.name = Utils::GetFileNameWithoutExtension(entry);
        // A hidden ".kvtmpl" has no name to show or to give.
        if (projectTemplate.name.empty())
            continue;
        KorvatelProjectManager manager;
        // An unreadable template stays in the list without sections, so its name still counts as
        // taken in TemplateExists.
        if (!manager.ReadTemplateSections(GetTemplatePath(projectTemplate.name), projectTemplate))
            projectTemplate.sections.clear();
        projectTemplate.CountIncludedSections();
        templates.push_back(std::move(projectTemplate));
    }
    return templates;
}

// Searches the listing, so a call reads the template files of the whole folder. The name is made
// valid first because the listed names come from file names.
bool TemplateManager::TemplateExists(const std::string& name) const
{
    const std::string validName = Utils::MakeValidFileName(name);
    for (const ProjectTemplate& listed : GetTemplates()) {
        if (listed.name == validName)
            return true;
    }
    return false;
}

bool TemplateManager::CreateTemplate(ProjectTemplate& projectTemplate)
{
    errorText.clear();
    Utils::EnsureFolder(templatesFolder);
    KorvatelProjectManager manager;
    if (!manager.WriteTemplate(GetTemplatePath(projectTemplate.name), project, projectTemplate))
        return Fail(Utils::Join(manager.GetErrors(), "\n"));
    return true;
}

bool TemplateManager::UpdateTemplate(ProjectTemplate& projectTemplate) { return CreateTemplate(projectTemplate); }

// When only the deletion fails the result is false although the new template is written, and both
// files then exist.
bool TemplateManager::ReplaceTemplate(const ProjectTemplate& oldTemplate, ProjectTemplate& newTemplate)
{
    // The old file goes only once the new one is written: a failed write keeps it.
    if (!CreateTemplate(newTemplate))
        return false;
    // Two names can lead to one file, for example after both are made valid; deleting the old one
    // would then remove what was just written.
    if (Utils::IsSameFile(GetTemplatePath(oldTemplate.name), GetTemplatePath(newTemplate.name)))
        return true;
    return DeleteTemplate(oldTemplate);
}

bool TemplateManager::DeleteTemplate(const ProjectTemplate& projectTemplate)
{
    errorText.clear();
    const std::string path = GetTemplatePath(projectTemplate.name);
    // A file that is already gone counts as deleted.
    if (!IsFile(path))
        return true;
    std::error_code error;
    std::filesystem::remove(Utils::ToForwardSlashes(path), error);
    if (error)
        return Fail("could not delete the template " + path + ": " + error.message());
    return true;
}

bool TemplateManager::ApplyTemplate(ProjectTemplate& projectTemplate)
{
    errorText.clear();
    // A refusal returns true with an empty error text, so the result alone does not tell a caller
    // whether the template was applied.
    if (observer != nullptr && !observer->TemplateApplying())
        return true;
    KorvatelProjectManager manager;
    if (!manager.ApplyTemplate(GetTemplatePath(projectTemplate.name), project, projectTemplate))
        return Fail(Utils::Join(manager.GetErrors(), "\n"));
    if (observer != nullptr)
        observer->TemplateApplied();
    return true;
}

// Returns false so that an operation can record its reason and leave in one statement.
bool TemplateManager::Fail(const std::string& text)
{
    errorText = text;
    return false;
}

}  // namespace Domain
