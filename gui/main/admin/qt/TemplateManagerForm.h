#pragma once
// "Project Templates": the templates of the templates folder, the sections the
// selected one includes, and the commands that create, update, edit, delete and
// apply them. A window beside the main window that owns its template manager and
// frees itself when closed.

#include "domain/project/model/ProjectSection.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

namespace Domain {
class KorvatelProject;
class TemplateManager;
class TemplateManagerObserver;
}  // namespace Domain

namespace Gui {

class AdvStringGridMediator;
class WinParmsMediator;

class TTemplateManagerForm : public QWidget {
public:
    TTemplateManagerForm(QWidget* owner, std::unique_ptr<Domain::TemplateManager> manager);
    ~TTemplateManagerForm() override;

    void NewTemplateButtonClick();
    void UpdateTemplateButtonClick();
    void EditTemplateButtonClick();
    void DeleteTemplateButtonClick();
    void ApplyTemplateButtonClick();
    void TemplatesListClick();
    void TemplatesListDblClick();
    void CloseButtonClick();

    // Reads the list again; the selected name stays selected while it is listed,
    // else row 1 is selected.
    void Refresh();
    const std::vector<Domain::ProjectTemplate>& GetTemplates() const { return templates; }

    QPushButton* NewTemplateButton = nullptr;
    QPushButton* UpdateTemplateButton = nullptr;
    QPushButton* EditTemplateButton = nullptr;
    QPushButton* DeleteTemplateButton = nullptr;
    QPushButton* ApplyTemplateButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QTableWidget* TemplatesList = nullptr;
    QTableWidget* TemplateDetails = nullptr;

private:
    // The selected template; null when no listed template is selected.
    Domain::ProjectTemplate* SelectedTemplate();
    void ShowDetails();
    void EditTemplate(Domain::ProjectTemplate* projectTemplate);
    void SelectName(const std::string& name);

    std::unique_ptr<Domain::TemplateManager> manager;
    std::vector<Domain::ProjectTemplate> templates;
    std::unique_ptr<WinParmsMediator> placement;
    std::unique_ptr<AdvStringGridMediator> listMediator;
    std::unique_ptr<AdvStringGridMediator> detailsMediator;
};

// Creates the window with a template manager on the project, the templates folder
// and the observer, owned by the owner, places it right of the owner and shows it
// without waiting.
TTemplateManagerForm* ShowTemplateManager(QWidget* owner, Domain::KorvatelProject& project,
                                          const std::string& templatesFolder,
                                          Domain::TemplateManagerObserver* observer);

}  // namespace Gui
