#pragma once
// The project templates of the templates folder: one ".kvtmpl" file per template,
// named after the template, holding the template's sections as a project file of
// version 1 holds them. The manager lists, checks, writes, deletes and applies
// templates against the open project and tells its observer when a template was
// applied. A failed write, read or delete answers false and keeps its reason for
// the window to show. GUI thread only; no GUI toolkit.

#include "domain/project/model/ProjectSection.h"

#include <string>
#include <vector>

namespace Domain {

class KorvatelProject;
class TemplateManagerObserver;

class TemplateManager {
public:
    static constexpr const char* Extension = "kvtmpl";

    // None of the three is owned; the observer may be null.
    TemplateManager(KorvatelProject& project, std::string templatesFolder, TemplateManagerObserver* observer);

    // The folder + the name made a valid file name + ".kvtmpl".
    std::string GetTemplatePath(const std::string& name) const;
    // One per template file of the folder, sorted by name, each with the sections
    // its file holds; empty when the folder is missing.
    std::vector<ProjectTemplate> GetTemplates() const;
    // Whether a listed template has the name once made valid, letter case counting.
    bool TemplateExists(const std::string& name) const;
    // Writes the template's file anew from the project's sections as they are now.
    bool CreateTemplate(ProjectTemplate& projectTemplate);
    bool UpdateTemplate(ProjectTemplate& projectTemplate);
    // Writes the new template, then deletes the old one's file when it is another file.
    bool ReplaceTemplate(const ProjectTemplate& oldTemplate, ProjectTemplate& newTemplate);
    // Deletes the template's file when it exists.
    bool DeleteTemplate(const ProjectTemplate& projectTemplate);
    // Copies the template's sections into the project, once the observer agrees
    // (refused, nothing changes and nothing fails); the observer is told only
    // when the file was read.
    bool ApplyTemplate(ProjectTemplate& projectTemplate);

    // The reason of the last operation's failure; empty after a success.
    const std::string& GetErrorText() const { return errorText; }
    const std::string& GetTemplatesFolder() const { return templatesFolder; }

private:
    bool Fail(const std::string& text);

    KorvatelProject& project;
    std::string templatesFolder;
    TemplateManagerObserver* observer;
    std::string errorText;
};

}  // namespace Domain
