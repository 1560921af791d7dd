/*
 * Builds the window that lists project templates and runs the commands on them. The vector
 * templates holds what the manager last returned, and a row of the name grid is tied to it by
 * position alone, so SelectedTemplate can turn the selected row into a pointer into that vector.
 * Commands that change a template use this pointer first and call Refresh last, because Refresh
 * replaces the vector and leaves the pointer dangling. ShowDetails fills the second grid from the
 * selected template, both after a refresh and whenever the selection changes.
 */
#include "gui/main/admin/qt/TemplateManagerForm.h"

#include "gui/common/Prompter.h"
#include "gui/common/qt/AdvStringGridMediator.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/WinParmsMediator.h"
#include "gui/main/admin/TemplateManager.h"
#include "gui/main/admin/qt/TemplateEditForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace Gui {

namespace {

constexpr int ClientWidth = 852;
constexpr int ClientHeight = 411;
// The button column and the details have fixed widths and the list takes the rest: at the opening
// width that is 852 - 185 - 219 = 448 pixels, less margins and spacing.
constexpr int ButtonColumnWidth = 185;
constexpr int DetailsWidth = 219;

QPushButton* Button(QWidget* parent, const char* caption, const char* hint)
{
    auto* button = new QPushButton(caption, parent);
    // A null hint leaves the button without a tool tip, as for Close.
    if (hint != nullptr)
        button->setToolTip(hint);
    return button;
}

// A read-only grid of one column under a fixed header, without focus rectangle.
std::unique_ptr<AdvStringGridMediator> OneColumnGrid(QTableWidget* grid, const char* title)
{
    auto mediator = std::make_unique<AdvStringGridMediator>(grid, 1);
    mediator->AddColumn(title, 100);
    mediator->DisableEditing();
    mediator->HideFocusRect();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return mediator;
}

}  // namespace

// Both mediators are made before the signals are connected, since a selection change runs
// ShowDetails, which uses the two of them. The first Refresh follows the connections and fills the
// grids.
TTemplateManagerForm::TTemplateManagerForm(QWidget* owner, std::unique_ptr<Domain::TemplateManager> manager)
    : QWidget(owner, Qt::Window), manager(std::move(manager))
{
    // Qt deletes the window once it accepts the close, so it has to be created with new, and a
    // plain pointer to it must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Project Templates");
    resize(ClientWidth, ClientHeight);

    auto* buttons = new QWidget(this);
    buttons->setFixedWidth(ButtonColumnWidth);
    NewTemplateButton = Button(buttons, "New", "Create a new template");
    UpdateTemplateButton = Button(buttons, "Update", "Update the selected template from the current project");
    EditTemplateButton = Button(buttons, "Edit", "Edit the selected template");
    DeleteTemplateButton = Button(buttons, "Delete", "Delete the selected template");
    ApplyTemplateButton = Button(buttons, "Apply to Project", "Apply the selected template to the current project");
    auto* buttonColumn = new QVBoxLayout(buttons);
    for (QPushButton* button : {NewTemplateButton, UpdateTemplateButton, EditTemplateButton, DeleteTemplateButton})
        buttonColumn->addWidget(button);
    buttonColumn->addSpacing(30);
    buttonColumn->addWidget(ApplyTemplateButton);
    buttonColumn->addStretch(1);

    TemplatesList = new QTableWidget(this);
    TemplatesList->setObjectName("TemplatesList");
    TemplateDetails = new QTableWidget(this);
    TemplateDetails->setObjectName("TemplateDetails");
    TemplateDetails->setFixedWidth(DetailsWidth);
    listMediator = OneColumnGrid(TemplatesList, "Name");
    detailsMediator = OneColumnGrid(TemplateDetails, "Sections Applied");
    detailsMediator->SetShowSelection(false);
    // Replaces the single selection that OneColumnGrid has just set: the section names are there
    // to be read, and no command acts on them.
    TemplateDetails->setSelectionMode(QAbstractItemView::NoSelection);

    CloseButton = Button(this, "Close", nullptr);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);
    auto* middle = new QHBoxLayout;
    middle->addWidget(buttons);
    middle->addWidget(TemplatesList, 1);
    middle->addWidget(TemplateDetails);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    connect(NewTemplateButton, &QPushButton::clicked, this, [this] { NewTemplateButtonClick(); });
    connect(UpdateTemplateButton, &QPushButton::clicked, this, [this] { UpdateTemplateButtonClick(); });
    connect(EditTemplateButton, &QPushButton::clicked, this, [this] { EditTemplateButtonClick(); });
    connect(DeleteTemplateButton, &QPushButton::clicked, this, [this] { DeleteTemplateButtonClick(); });
    connect(ApplyTemplateButton, &QPushButton::clicked, this, [this] { ApplyTemplateButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
    connect(TemplatesList, &QTableWidget::itemSelectionChanged, this, [this] { TemplatesListClick(); });
    connect(TemplatesList, &QTableWidget::cellDoubleClicked, this, [this] { TemplatesListDblClick(); });

    placement = std::make_unique<WinParmsMediator>(this, "TemplateManager");
    Refresh();
    listMediator->SelectRow(1);
    ShowDetails();
}

TTemplateManagerForm::~TTemplateManagerForm() = default;

void TTemplateManagerForm::Refresh()
{
    const Domain::ProjectTemplate* selected = SelectedTemplate();
    // The name is copied because selected points into templates, which the next statement
    // replaces. On the first call templates is empty, so the name is empty too and SelectName
    // falls back to row 1.
    const std::string selectedName = selected != nullptr ? selected->name : std::string();
    templates = manager->GetTemplates();
    listMediator->BeginUpdate();
    listMediator->ClearRowSelect();
    // Row 0 is the header, so three templates need 4 rows. An empty list still gets 2, the header
    // and one blank row.
    listMediator->SetRowCount(static_cast<int>(templates.size()) + 1 + (templates.empty() ? 1 : 0));
    listMediator->ClearRows(1, listMediator->GetRowCount() - 1);
    for (std::size_t index = 0; index < templates.size(); ++index)
        listMediator->SetCell(0, static_cast<int>(index) + 1, templates[index].name);
    listMediator->EndUpdate();
    SelectName(selectedName);
    // Called directly because Qt signals a selection only when it changes, while the sections of a
    // template may have changed with its row still selected.
    ShowDetails();
}

// Takes the first template whose name is exactly equal. An empty name stands for no earlier
// selection and goes straight to row 1.
void TTemplateManagerForm::SelectName(const std::string& name)
{
    for (std::size_t index = 0; index < templates.size(); ++index) {
        if (!name.empty() && templates[index].name == name) {
            listMediator->SelectRow(static_cast<int>(index) + 1);
            return;
        }
    }
    listMediator->SelectRow(1);
}

Domain::ProjectTemplate* TTemplateManagerForm::SelectedTemplate()
{
    if (listMediator == nullptr || listMediator->GetSelectedRowCount() == 0)
        return nullptr;
    // Row 1 is templates[0]. When the list is empty the blank row 1 can still be selected; it
    // gives index 0, which the bound 0 >= 0 turns into null.
    const int index = listMediator->GetFirstSelectedRow() - 1;
    if (index < 0 || index >= static_cast<int>(templates.size()))
        return nullptr;
    return &templates[static_cast<std::size_t>(index)];
}

void TTemplateManagerForm::ShowDetails()
{
    std::vector<std::string> names;
    if (Domain::ProjectTemplate* selected = SelectedTemplate()) {
        // The names follow the order of GetAllProjectSections. With no template selected the list
        // stays empty and the grid shows one blank row.
        for (Domain::ProjectSection section : Domain::GetAllProjectSections()) {
            if (selected->sections[section])
                names.push_back(Domain::GetProjectSectionName(section));
        }
    }
    detailsMediator->BeginUpdate();
    detailsMediator->SetRowCount(static_cast<int>(names.size()) + 1 + (names.empty() ? 1 : 0));
    detailsMediator->ClearRows(1, detailsMediator->GetRowCount() - 1);
    for (std::size_t index = 0; index < names.size(); ++index)
        detailsMediator->SetCell(0, static_cast<int>(index) + 1, names[index]);
    detailsMediator->EndUpdate();
}

void TTemplateManagerForm::NewTemplateButtonClick() { EditTemplate(nullptr); }

void TTemplateManagerForm::UpdateTemplateButtonClick()
{
    Domain::ProjectTemplate* selected = SelectedTemplate();
    if (selected == nullptr)
        return;
    if (ShowWarning("The template \"" + selected->name +
                        "\" will be updated with the current project settings, are you sure?",
                    ButtonsYesNo) != ResultYes)
        return;
    // A failure is reported and the list is read again all the same, so the grid shows what the
    // manager now returns.
    if (!manager->UpdateTemplate(*selected))
        ShowError(manager->GetErrorText());
    Refresh();
}

void TTemplateManagerForm::EditTemplateButtonClick()
{
    if (Domain::ProjectTemplate* selected = SelectedTemplate())
        EditTemplate(selected);
}

// Null opens the dialog for a new template, anything else for the given one, which must be an
// element of templates or outlive the dialog.
void TTemplateManagerForm::EditTemplate(Domain::ProjectTemplate* projectTemplate)
{
    std::unique_ptr<TTemplateEditForm> form =
        projectTemplate != nullptr ? std::make_unique<TTemplateEditForm>(this, *projectTemplate, *manager)
                                   : std::make_unique<TTemplateEditForm>(this, *manager);
    if (projectTemplate == nullptr)
        form->setWindowTitle("New Template");
    form->exec();
    // The dialog was given a reference into templates, so it is destroyed before Refresh replaces
    // them. The list is read again after Cancel too, as the result of exec is not looked at.
    form.reset();
    Refresh();
}

void TTemplateManagerForm::DeleteTemplateButtonClick()
{
    Domain::ProjectTemplate* selected = SelectedTemplate();
    if (selected == nullptr)
        return;
    if (ShowWarning("The template \"" + selected->name + "\" will be deleted, are you sure?", ButtonsYesNo) !=
        ResultYes)
        return;
    // A refused deletion leaves the list and the selection as they were.
    if (!manager->DeleteTemplate(*selected)) {
        ShowError(manager->GetErrorText());
        return;
    }
    // With the selection gone, Refresh has no name to look for and the first remaining template is
    // selected.
    listMediator->ClearRowSelect();
    Refresh();
    listMediator->SelectRow(1);
    ShowDetails();
}

// Applying leaves the template list as it is, so there is no Refresh. Without a selection nothing
// happens.
void TTemplateManagerForm::ApplyTemplateButtonClick()
{
    Domain::ProjectTemplate* selected = SelectedTemplate();
    if (selected != nullptr && !manager->ApplyTemplate(*selected))
        ShowError(manager->GetErrorText());
}

void TTemplateManagerForm::TemplatesListClick() { ShowDetails(); }

// Acts on the selected row, so a double click on the blank row of an empty list does nothing.
void TTemplateManagerForm::TemplatesListDblClick() { EditTemplateButtonClick(); }

void TTemplateManagerForm::CloseButtonClick() { close(); }

TTemplateManagerForm* ShowTemplateManager(QWidget* owner, Domain::KorvatelProject& project,
                                          const std::string& templatesFolder,
                                          Domain::TemplateManagerObserver* observer)
{
    // No one deletes the form here: it goes when it is closed or with its owner, whichever comes
    // first.
    auto* form = new TTemplateManagerForm(
        owner, std::make_unique<Domain::TemplateManager>(project, templatesFolder, observer));
    PlaceFormRightOf(form, owner, 0, 0);
    form->show();
    return form;
}

}  // namespace Gui
