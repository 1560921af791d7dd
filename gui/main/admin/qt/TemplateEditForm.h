#pragma once
// "Edit Template": a template's name and its sections, for a new template or an
// existing one. Shown modally; OK saves through the template manager and closes
// only when the name and sections are complete and the user agreed to replace a
// template of the same name.

#include "domain/project/model/ProjectSection.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace Domain {
class TemplateManager;
}

namespace Gui {

class AdvStringGridMediator;

class TTemplateEditForm : public QDialog {
public:
    // A new template.
    TTemplateEditForm(QWidget* owner, Domain::TemplateManager& manager);
    // An existing template.
    TTemplateEditForm(QWidget* owner, const Domain::ProjectTemplate& projectTemplate,
                      Domain::TemplateManager& manager);
    ~TTemplateEditForm() override;

    void AllButtonClick();
    void NoneButtonClick();
    // The checks of OK; true when the template was saved and the window may close.
    bool FormCloseQuery();

    void accept() override;

    QLineEdit* TemplateName = nullptr;
    QTableWidget* TemplateSections = nullptr;
    QPushButton* AllButton = nullptr;
    QPushButton* NoneButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void Build(const Domain::ProjectTemplate* existing);
    void CheckAll(bool checked);

    Domain::TemplateManager& manager;
    bool editing = false;
    Domain::ProjectTemplate original;
    std::unique_ptr<AdvStringGridMediator> sectionsMediator;
};

}  // namespace Gui
