/*
 * Builds the change log window: the version choices on the left, the grid of changes beside them.
 * A change of the choices ends in Refresh, which reads them through GetVersions, has the change
 * manager fetch the matching changes into the member changes and copies those into the grid. The
 * report button writes that same member without reading again, so the PDF is made from what the
 * grid shows. The choices are filled before the signals are connected, and the constructor then
 * calls Refresh once itself.
 */
#include "gui/main/admin/qt/ChangeManagerForm.h"

#include "app/AppUtils.h"
#include "app/FileUtils.h"
#include "app/StringUtils.h"
#include "domain/preplot/output/report/ReportWriter.h"
#include "domain/preplot/output/report/qt/QtReportWriterFactory.h"
#include "domain/project/data/ChangeManager.h"
#include "domain/project/model/ProjectSection.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/AdvStringGridMediator.h"
#include "gui/common/qt/ComboMediators.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/WinParmsMediator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace Gui {

namespace {

constexpr int ClientWidth = 984;
constexpr int ClientHeight = 561;
constexpr int LeftColumnWidth = 185;
constexpr int StartColumnWidth = 100;

}  // namespace

TChangeManagerForm::TChangeManagerForm(QWidget* owner, const std::vector<int>& versions, std::string reportsFolder,
                                       const std::string& preplotDBPath, std::string projectName)
    : QWidget(owner, Qt::Window), projectName(std::move(projectName)), reportsFolder(std::move(reportsFolder)),
      changeManager(std::make_unique<Domain::ChangeManager>(preplotDBPath))
{
    // The window deletes itself on close, so it must be created with new, as ShowChangeLog does,
    // and a pointer to it kept by a caller is no longer valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Change Log");
    resize(ClientWidth, ClientHeight);

    // The parameter of the same name hides the member and was moved from in the initialiser list,
    // so the member has to be named through this.
    Header = new QLabel(QString::fromStdString("Project: " + this->projectName), this);
    Header->setAlignment(Qt::AlignCenter);
    auto* left = new QWidget(this);
    left->setFixedWidth(LeftColumnWidth);
    VersionLabel = new QLabel("Show changes from version:", left);
    Version = new QComboBox(left);
    ShowVersion2 = new QCheckBox("Show changes to version:", left);
    Version2 = new QComboBox(left);
    ReportsButton = new QPushButton("Create Report", left);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(VersionLabel);
    leftColumn->addWidget(Version);
    leftColumn->addSpacing(10);
    leftColumn->addWidget(ShowVersion2);
    leftColumn->addWidget(Version2);
    leftColumn->addSpacing(20);
    leftColumn->addWidget(ReportsButton);
    leftColumn->addStretch(1);

    ChangesGrid = new QTableWidget(this);
    ChangesGrid->setObjectName("ChangesGrid");
    CloseButton = new QPushButton("Close", this);
    auto* middle = new QHBoxLayout;
    middle->addWidget(left);
    middle->addWidget(ChangesGrid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Header);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    versionMediator = std::make_unique<SingleColumnComboMediator>(Version);
    version2Mediator = std::make_unique<SingleColumnComboMediator>(Version2);
    // Each entry carries its version number as the tag that GetVersions reads back: the list 5, 4,
    // 3 puts "Version 5" with tag 5 at index 0. With the highest version first, both boxes start
    // at the highest.
    for (SingleColumnComboMediator* mediator : {versionMediator.get(), version2Mediator.get()}) {
        mediator->BeginUpdate();
        for (int version : versions)
            mediator->AddItem("Version " + std::to_string(version), version);
        mediator->SetItemIndex(0);
        mediator->EndUpdate();
    }
    // Matches the check box, which starts unticked; ShowVersion2Click keeps the two in step from
    // then on.
    Version2->setEnabled(false);

    gridMediator = std::make_unique<AdvStringGridMediator>(ChangesGrid, ChangeColumnCount);
    for (const std::string& title : GetChangeColumnHeaders())
        gridMediator->AddColumn(title, StartColumnWidth);
    gridMediator->ShareWidthByContents();
    gridMediator->DisableEditing();
    gridMediator->SetShowSelection(false);
    gridMediator->HideFocusRect();
    ChangesGrid->setSelectionMode(QAbstractItemView::NoSelection);
    ChangesGrid->setWordWrap(false);

    // Connected only now, because currentIndexChanged is also emitted for changes made by code:
    // filling the boxes above would otherwise run Refresh before the grid mediator exists.
    connect(Version, &QComboBox::currentIndexChanged, this, [this] { VersionChange(); });
    connect(Version2, &QComboBox::currentIndexChanged, this, [this] { Version2Change(); });
    connect(ShowVersion2, &QCheckBox::clicked, this, [this] { ShowVersion2Click(); });
    connect(ReportsButton, &QPushButton::clicked, this, [this] { ReportsButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });

    placement = std::make_unique<WinParmsMediator>(this, "ChangeManager");
    Refresh();
}

// Defined here because the unique_ptr members need their classes complete to delete them, and the
// header only declares those classes.
TChangeManagerForm::~TChangeManagerForm() = default;

// The second version is read even while its box is disabled; Refresh uses it only when showSecond
// is set.
ChangeVersions TChangeManagerForm::GetVersions() const
{
    ChangeVersions versions;
    versions.first = versionMediator->GetSelectedTag();
    versions.showSecond = ShowVersion2->isChecked();
    versions.second = version2Mediator->GetSelectedTag();
    return versions;
}

void TChangeManagerForm::Refresh()
{
    const ChangeVersions versions = GetVersions();
    changes = versions.showSecond ? changeManager->GetChangesOfVersionRange(versions.first, versions.second)
                                  : changeManager->GetChangesOfVersion(versions.first);
    if (changeManager->HasErrors()) {
        // Told once: every refresh would fail alike.
        if (!readFailureShown)
            ShowWarning("Unable to read the change log:\n\n" + Utils::Join(changeManager->GetErrors(), "\n"));
        readFailureShown = true;
        // Cleared so that the next Refresh judges its own read and not this one.
        changeManager->ClearErrors();
    }
    gridMediator->BeginUpdate();
    // The mediator counts the title row as row 0, hence one row more than there are changes: three
    // changes need four rows and fill rows 1 to 3. Without changes only the titles remain.
    gridMediator->SetRowCount(static_cast<int>(changes.size()) + 1);
    for (std::size_t index = 0; index < changes.size(); ++index) {
        const int row = static_cast<int>(index) + 1;
        for (int column = 0; column < ChangeColumnCount; ++column) {
            const std::string text = GetChangeCellText(changes[index], column);
            gridMediator->SetCell(column, row, text);
            // The table widget does not count the title row, so the first change is row 1 for the
            // mediator but item row 0 here. Word wrap is off, so the tooltip is the way to read a
            // text that is wider than its column. QTableWidget answers null for a cell without an
            // item, hence the test.
            if (QTableWidgetItem* item = ChangesGrid->item(row - 1, column))
                item->setToolTip(QString::fromStdString(text));
        }
    }
    gridMediator->EndUpdate();
}

void TChangeManagerForm::VersionChange() { Refresh(); }

void TChangeManagerForm::Version2Change() { Refresh(); }

void TChangeManagerForm::ShowVersion2Click()
{
    Version2->setEnabled(ShowVersion2->isChecked());
    Refresh();
}

void TChangeManagerForm::ReportsButtonClick()
{
    const ChangeVersions versions = GetVersions();
    const std::string path = GetChangesReportPath(reportsFolder, projectName, versions);
    // The folder has to be there before the report is written into it.
    Utils::EnsureFolder(reportsFolder);
    std::unique_ptr<App::ReportWriter> writer = App::ReportWriterFactory::CreateGnosticePDFWriter(path);
    // A viewer that still holds an earlier report of the same path can make the write fail, hence
    // the question in the message. The file is opened for the user only after a successful write.
    if (!WriteChangesReport(*writer, projectName, versions, changes)) {
        ShowError("Failed to write report - file still open?\n\n" + Utils::Join(writer->GetErrors(), "\n"));
        return;
    }
    Utils::ShellOpenFile(path);
}

void TChangeManagerForm::CloseButtonClick() { close(); }

TChangeManagerForm* ShowChangeLog(QWidget* owner, const std::vector<int>& versions, const std::string& reportsFolder,
                                  const std::string& preplotDBPath, const std::string& projectName)
{
    // Nobody has to delete the form: it goes when it is closed, or with the owner if that is
    // destroyed first.
    auto* form = new TChangeManagerForm(owner, versions, reportsFolder, preplotDBPath, projectName);
    PlaceFormRightOf(form, owner, 0, 0);
    form->show();
    return form;
}

}  // namespace Gui
