#pragma once
// What the template manager tells its owner, the main window controller, without
// linking it.

namespace Domain {

class TemplateManagerObserver {
public:
    // Before a template's sections are copied into the open project: false keeps
    // the project as it is.
    virtual bool TemplateApplying() { return true; }
    // A template's sections were copied into the open project.
    virtual void TemplateApplied() = 0;

protected:
    ~TemplateManagerObserver() = default;
};

}  // namespace Domain
