// Templates (".kvtmpl": the chosen sections of a project under their version-1
// names) and the maintenance of project files: the multi-user flag, relinking
// input files after unpacking, and the output folders of all versions.
// Paths read from these files are data: they are only ever used as file names.

#include "domain/project/model/KorvatelProjectManager.h"

#include "app/FileUtils.h"
#include "app/IniSettings.h"
#include "app/StringUtils.h"
#include "domain/project/model/InputPaths.h"
#include "domain/project/model/KorvatelProject.h"

#include <filesystem>
#include <system_error>

namespace Domain {

namespace {

const char* const MultiuserSection = "MULTIUSER";

bool IsExistingFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

bool IsIncluded(ProjectTemplate& projectTemplate, ProjectSection section)
{
    return projectTemplate.sections.try_emplace(section, false).first->second;
}

// Opens an existing template read-only and hands it to use: looking at a template never
// creates or changes one. False, with the reason added to errors, when it cannot be read.
template <typename Use>
bool UseExistingTemplate(App::ModuleErrorHandler& errors, const std::string& path, Use use)
{
    if (!IsExistingFile(path)) {
        errors.AddError("template not found: " + path);
        return false;
    }
    const App::IniSettings ini(path, true, App::IniSettings::DefaultMaxListLength);
    if (!ini.IsOk()) {
        errors.AddError("could not read the template " + path + ": " + ini.GetErrorText());
        return false;
    }
    use(ini);
    return true;
}

// Points a stored path into the input folder when its file name is the given name.
void Relink(std::string& stored, const std::string& givenName, const std::string& inputDir)
{
    const std::string storedName = Utils::GetFileName(stored);
    if (storedName.empty() || givenName.empty() || !Utils::SameText(storedName, givenName))
        return;
    stored = Utils::CombinePath(inputDir, Utils::MakeValidFileName(storedName));
}

}  // namespace

bool KorvatelProjectManager::WriteTemplate(const std::string& path, const KorvatelProject& project,
                                           ProjectTemplate& projectTemplate)
{
    App::IniSettings ini(path, false, App::IniSettings::DefaultMaxListLength);
    if (!ini.IsOk()) {
        AddError("could not save the template " + path + ": " + ini.GetErrorText());
        return false;
    }
    // The new template replaces the old one whole, but only when it has been written:
    // the settings file is saved through a temporary file, so a failed write keeps the old template.
    for (const std::string& section : ini.ReadSections())
        ini.EraseSection(section);
    SetVersion(1);
    for (ProjectSection section : GetAllProjectSections()) {
        if (IsIncluded(projectTemplate, section))
            WriteSection(ini, project, section);
    }
    if (!ini.UpdateFile()) {
        AddError("could not save the template " + path + ": " + ini.GetErrorText());
        return false;
    }
    return true;
}

bool KorvatelProjectManager::ReadTemplateSections(const std::string& path, ProjectTemplate& projectTemplate)
{
    return UseExistingTemplate(*this, path, [&](const App::IniSettings& ini) {
        SetVersion(1);
        for (ProjectSection section : GetAllProjectSections())
            projectTemplate.sections[section] = ini.SectionExists(GetSectionName(section));
    });
}

bool KorvatelProjectManager::ApplyTemplate(const std::string& path, KorvatelProject& project,
                                           ProjectTemplate& projectTemplate)
{
    return UseExistingTemplate(*this, path, [&](const App::IniSettings& ini) {
        SetVersion(1);
        for (ProjectSection section : GetAllProjectSections()) {
            if (IsIncluded(projectTemplate, section))
                ReadSection(ini, project, section);
        }
    });
}

bool KorvatelProjectManager::ReadMultiuserFlag(const std::string& path)
{
    if (!IsExistingFile(path))
        return false;
    const App::IniSettings ini(path, true, App::IniSettings::DefaultMaxListLength);
    return ini.IsOk() && ini.ReadBool(MultiuserSection, "multiuser", false);
}

bool KorvatelProjectManager::WriteMultiuserFlag(const KorvatelProject& project)
{
    // Only into an existing project file: a file holding nothing but the flag is no project.
    if (!IsExistingFile(project.path)) {
        AddError("could not save the project file " + project.path + ": file not found");
        return false;
    }
    App::IniSettings ini(project.path, false, App::IniSettings::DefaultMaxListLength);
    if (ReportOpenFailure(ini))
        return false;
    ini.WriteBool(MultiuserSection, "multiuser", project.multiuser);
    return Commit(ini);
}

bool KorvatelProjectManager::RewriteInputPaths(const std::string& path,
                                               const std::function<void(const KorvatelProject&, std::string&)>& rewrite)
{
    if (!IsExistingFile(path)) {
        AddError("project file not found: " + path);
        return false;
    }
    KorvatelProject project;
    if (!ReadProject(path, project))
        return false;
    const int currentVersion = project.current_version;
    bool ok = true;
    for (int version : GetVersionList(project)) {
        if (!SetCurrentVersion(project, version)) {
            ok = false;
            break;
        }
        ForEachInputPath(project, [&](std::string& stored) { rewrite(project, stored); });
        if (!WriteProject(project)) {
            ok = false;
            break;
        }
    }
    // Visiting the versions switched the file's open version; the user's stays open.
    if (project.current_version != currentVersion && !SetCurrentVersion(project, currentVersion))
        ok = false;
    return ok;
}

bool KorvatelProjectManager::RelinkInputFiles(const std::string& path, const std::vector<std::string>& files)
{
    std::vector<std::string> givenNames;
    for (const std::string& file : files)
        givenNames.push_back(Utils::GetFileName(file));
    return RewriteInputPaths(path, [&](const KorvatelProject& project, std::string& stored) {
        const std::string inputDir = project.GetInputDir();
        for (const std::string& name : givenNames)
            Relink(stored, name, inputDir);
    });
}

bool KorvatelProjectManager::RenameInputFiles(const std::string& path, const std::string& projectFolder,
                                              const std::map<std::string, std::string>& newNames)
{
    return RewriteInputPaths(path, [&](const KorvatelProject&, std::string& stored) {
        if (stored.empty())
            return;
        const std::string resolved =
            std::filesystem::path(ResolveInputPath(projectFolder, stored)).lexically_normal().string();
        const auto found = newNames.find(resolved);
        if (found == newNames.end())
            return;
        const std::string folder = Utils::GetDirectoryName(stored);
        stored = folder.empty() ? found->second : Utils::CombinePath(folder, found->second);
    });
}

std::vector<std::string> KorvatelProjectManager::GetVersionOutputDirs(const KorvatelProject& project)
{
    std::vector<std::string> folders;
    for (int version : GetVersionList(project))
        folders.push_back(project.GetOutputDirOfVersion(version));
    return folders;
}

}  // namespace Domain
