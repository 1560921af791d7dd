/*
 * Edits the name and the included sections of one project template, either a new one or an
 * existing one. Both constructors go through Build, which makes one check box row for each project
 * section and fills in the existing template if there is one. OK runs FormCloseQuery, which checks
 * the input and also saves through the template manager, so the dialog is accepted only after the
 * manager reports success. Cancel does neither.
 */
#include "gui/main/admin/qt/TemplateEditForm.h"

#include "gui/common/Prompter.h"
#include "gui/common/qt/AdvStringGridMediator.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/main/admin/TemplateManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Gui {

namespace {

constexpr int ClientWidth = 391;
constexpr int ClientHeight = 514;
constexpr int ApplyColumnWidth = 100;
constexpr int ApplyColumn = 1;

}  // namespace

TTemplateEditForm::TTemplateEditForm(QWidget* owner, Domain::TemplateManager& manager)
    : QDialog(owner), manager(manager)
{
    Build(nullptr);
}

// Keeps a copy of the template as it was before editing: FormCloseQuery recognises a rename by its
// name and passes it to ReplaceTemplate together with the changed one.
TTemplateEditForm::TTemplateEditForm(QWidget* owner, const Domain::ProjectTemplate& projectTemplate,
                                     Domain::TemplateManager& manager)
    : QDialog(owner), manager(manager), editing(true), original(projectTemplate)
{
    Build(&original);
}

TTemplateEditForm::~TTemplateEditForm() = default;

// A null pointer means a new template: the name stays empty and no section is ticked.
void TTemplateEditForm::Build(const Domain::ProjectTemplate* existing)
{
    setWindowTitle("Edit Template");
    resize(ClientWidth, ClientHeight);

    auto* nameLabel = new QLabel("Template name:", this);
    TemplateName = new QLineEdit(this);
    nameLabel->setBuddy(TemplateName);
    TemplateSections = new QTableWidget(this);
    TemplateSections->setObjectName("TemplateSections");
    AllButton = new QPushButton("All", this);
    NoneButton = new QPushButton("None", this);
    OkButton = new QPushButton("OK", this);
    CancelButton = new QPushButton("Cancel", this);
    OkButton->setDefault(true);

    sectionsMediator = std::make_unique<AdvStringGridMediator>(TemplateSections, 2);
    sectionsMediator->AddColumn("Sections", 100);
    sectionsMediator->AddColumn("Apply", ApplyColumnWidth);
    sectionsMediator->SetStretchColumn(0);
    sectionsMediator->DisableEditing();
    sectionsMediator->SetShowSelection(false);
    sectionsMediator->HideFocusRect();
    TemplateSections->setSelectionMode(QAbstractItemView::NoSelection);
    const std::vector<Domain::ProjectSection> sections = Domain::GetAllProjectSections();
    // Row 0 holds the titles, so the section at index 0 sits in row 1. FormCloseQuery reads the
    // ticks back with the same offset and relies on GetAllProjectSections giving the same order
    // both times.
    sectionsMediator->SetRowCount(static_cast<int>(sections.size()) + 1);
    for (std::size_t index = 0; index < sections.size(); ++index) {
        const int row = static_cast<int>(index) + 1;
        const Domain::ProjectSection section = sections[index];
        sectionsMediator->SetCell(0, row, Domain::GetProjectSectionName(section));
        bool included = false;
        if (existing != nullptr) {
            // A section can be missing from the template's map or be stored as false; both leave
            // its box unticked.
            const auto found = existing->sections.find(section);
            included = found != existing->sections.end() && found->second;
        }
        sectionsMediator->AddCheckBox(ApplyColumn, row, included);
    }
    if (existing != nullptr)
        TemplateName->setText(QString::fromStdString(existing->name));

    auto* allNone = new QHBoxLayout;
    allNone->addWidget(AllButton);
    allNone->addWidget(NoneButton);
    allNone->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OkButton);
    bottom->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(TemplateName);
    layout->addWidget(TemplateSections, 1);
    layout->addLayout(allNone);
    layout->addLayout(bottom);

    connect(AllButton, &QPushButton::clicked, this, [this] { AllButtonClick(); });
    connect(NoneButton, &QPushButton::clicked, this, [this] { NoneButtonClick(); });
    // Runs the accept defined below, so checking and saving come before closing. Cancel goes
    // straight to QDialog's reject and drops the edits without a question.
    connect(OkButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });

    if (parentWidget() != nullptr)
        CentreFormOver(this, parentWidget(), 0, 0);
}

void TTemplateEditForm::CheckAll(bool checked)
{
    // Starts at 1 to leave out the title row; with five sections it sets rows 1 to 5.
    for (int row = 1; row < sectionsMediator->GetRowCount(); ++row)
        sectionsMediator->SetCheckBoxState(ApplyColumn, row, checked);
}

void TTemplateEditForm::AllButtonClick() { CheckAll(true); }

void TTemplateEditForm::NoneButtonClick() { CheckAll(false); }

bool TTemplateEditForm::FormCloseQuery()
{
    const std::string name = TemplateName->text().toStdString();
    // Asks only when the name belongs to another template. Editing "A" under its old name skips
    // the question, since the template found would be the edited one; renaming it to an existing
    // "B", or creating a second "B", asks. Any answer but Yes returns to the dialog with the edits
    // intact.
    if (!(editing && name == original.name) && manager.TemplateExists(name) &&
        ShowWarning("A template with the name \"" + name + "\" already exists, do you wish to overwrite it?",
                    ButtonsYesNo) != ResultYes)
        return false;

    Domain::ProjectTemplate changed;
    changed.name = name;
    const std::vector<Domain::ProjectSection> sections = Domain::GetAllProjectSections();
    // Every section gets an entry, false for an unticked one, so the size of the map says nothing
    // about the choice; that is why the included sections are counted below.
    for (std::size_t index = 0; index < sections.size(); ++index)
        changed.sections[sections[index]] = sectionsMediator->GetCheckBoxState(ApplyColumn, static_cast<int>(index) + 1);

    if (name.empty()) {
        ShowInformation("Please give the section a name.");
        return false;
    }
    if (changed.CountIncludedSections() == 0) {
        ShowInformation("Please select at least one section.");
        return false;
    }
    // Replacing needs the original too, because after a rename the new name alone does not tell
    // which template is meant. When saving fails, the false result keeps the dialog open, and the
    // user can try again.
    const bool saved = editing ? manager.ReplaceTemplate(original, changed) : manager.CreateTemplate(changed);
    if (!saved)
        ShowError(manager.GetErrorText());
    return saved;
}

// When FormCloseQuery refuses, QDialog::accept is not reached, so the dialog stays open and sets
// no result.
void TTemplateEditForm::accept()
{
    if (FormCloseQuery())
        QDialog::accept();
}

}  // namespace Gui
