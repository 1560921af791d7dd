/*
 * Builds the options dialog from a copy of the settings and keeps the edits in its widgets. Every
 * way of closing passes through done, which asks FormCloseQuery; once OK was pressed that runs the
 * checks, and a failed one keeps the dialog open. The accepted flag, set by the two buttons,
 * decides both whether the checks run and whether ShowSettings hands out the values. One edit
 * takes effect inside the checks themselves: a new place for the settings file moves the file at
 * once. The other values reach the caller through GetValues or StoreSettings.
 */
#include "gui/main/admin/qt/SettingsForm.h"

#include "app/FileUtils.h"
#include "app/IniSettings.h"
#include "domain/project/data/Settings.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/WinParmsMediator.h"
#include "gui/main/setup/qt/TApplicationSettingsFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace Gui {

namespace {

constexpr int ClientWidth = 684;
constexpr int ClientHeight = 523;
constexpr int ApplicationPanelHeight = 193;
constexpr int PanelMargin = 20;
constexpr int EditWidth = 420;
constexpr int BrowseButtonSize = 25;

// An empty path counts as missing. The error_code overload answers false instead of throwing when
// the path cannot be examined, for example on a share that is out of reach.
bool FolderExists(const std::string& folder)
{
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

QLineEdit* FolderEdit(QWidget* parent, const char* name, const std::string& text)
{
    auto* edit = new QLineEdit(QString::fromStdString(text), parent);
    edit->setObjectName(name);
    edit->setMinimumWidth(EditWidth);
    return edit;
}

QPushButton* BrowseButton(QWidget* parent)
{
    auto* button = new QPushButton("...", parent);
    button->setFixedSize(BrowseButtonSize, BrowseButtonSize);
    return button;
}

// Hands the edit's present text to the folder dialog; when no folder is chosen the edit keeps that
// text.
void Browse(QLineEdit* edit, const char* title)
{
    if (const auto folder = ChooseFolder(title, edit->text().toStdString()))
        edit->setText(QString::fromStdString(*folder));
}

}  // namespace

TSettingsForm::TSettingsForm(QWidget* owner, bool multiuserModeMayBeSwitchedOff, const KorvatelSettings& given)
    : QDialog(owner), multiuserModeMayBeSwitchedOff(multiuserModeMayBeSwitchedOff)
{
    // The box says where the settings file is, whatever its key says (a file
    // copied into the user's folder keeps the key it had beside the program);
    // the key only while neither folder holds one.
    KorvatelSettings settings = given;
    // The user's folder is asked first, so a file there decides when both folders hold one.
    const std::string fileName = App::GetSettingsFileName();
    if (std::filesystem::is_regular_file(Utils::CombinePath(App::GetUserSettingsFolder(), fileName)))
        settings.UseAppDataPath = true;
    else if (std::filesystem::is_regular_file(Utils::CombinePath(Utils::GetProgramFolder(), fileName)))
        settings.UseAppDataPath = false;
    setWindowTitle("Options");
    resize(ClientWidth, ClientHeight);

    ApplicationSettingsPanel = new QWidget(this);
    ApplicationSettingsPanel->setObjectName("ApplicationSettingsPanel");
    ApplicationSettingsPanel->setFixedHeight(ApplicationPanelHeight);
    auto* panelLayout = new QVBoxLayout(ApplicationSettingsPanel);
    panelLayout->setContentsMargins(PanelMargin, PanelMargin, PanelMargin, PanelMargin);
    // Gets the corrected copy rather than the given settings, so that the frame starts with the
    // place where the file really is.
    ApplicationSettingsFrame = new TApplicationSettingsFrame(this, std::string(), false, true, settings,
                                                             ApplicationSettingsPanel);

    auto* projectOptions = new QGroupBox("Project Options", this);
    MasterProjectDir = FolderEdit(projectOptions, "MasterProjectDir", settings.MasterProjectsDir);
    BrowseMasterProjectDirButton = BrowseButton(projectOptions);
    TemplatesDir = FolderEdit(projectOptions, "TemplatesDir", settings.TemplatesDir);
    BrowseTemplatesDirButton = BrowseButton(projectOptions);
    auto* projectGrid = new QGridLayout(projectOptions);
    projectGrid->addWidget(new QLabel("Master projects folder:", projectOptions), 0, 0);
    projectGrid->addWidget(MasterProjectDir, 0, 1);
    projectGrid->addWidget(BrowseMasterProjectDirButton, 0, 2);
    projectGrid->addWidget(new QLabel("Project templates folder:", projectOptions), 1, 0);
    projectGrid->addWidget(TemplatesDir, 1, 1);
    projectGrid->addWidget(BrowseTemplatesDirButton, 1, 2);
    projectGrid->setColumnStretch(1, 1);

    auto* multiuserOptions = new QGroupBox("Multiuser Options", this);
    MultiuserMode = new QCheckBox("Enable multiuser features", multiuserOptions);
    MultiuserMode->setChecked(settings.MultiuserMode);
    MultiuserDBDirLabel = new QLabel("Multiuser database folder:", multiuserOptions);
    MultiuserDBDir = FolderEdit(multiuserOptions, "MultiuserDBDir", settings.MultiuserDBDir);
    BrowseMultiuserDBDirButton = BrowseButton(multiuserOptions);
    auto* multiuserGrid = new QGridLayout(multiuserOptions);
    multiuserGrid->addWidget(MultiuserMode, 0, 0, 1, 3);
    multiuserGrid->addWidget(MultiuserDBDirLabel, 1, 0);
    multiuserGrid->addWidget(MultiuserDBDir, 1, 1);
    multiuserGrid->addWidget(BrowseMultiuserDBDirButton, 1, 2);
    multiuserGrid->setColumnStretch(1, 1);

    OKBtn = new QPushButton("OK", this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ApplicationSettingsPanel);
    layout->addWidget(projectOptions);
    layout->addWidget(multiuserOptions);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(BrowseMasterProjectDirButton, &QPushButton::clicked, this, [this] { BrowseMasterProjectDirButtonClick(); });
    connect(BrowseTemplatesDirButton, &QPushButton::clicked, this, [this] { BrowseTemplatesDirButtonClick(); });
    connect(BrowseMultiuserDBDirButton, &QPushButton::clicked, this, [this] { BrowseMultiuserDBDirButtonClick(); });
    // clicked is emitted for the user's clicks but not for setChecked, so neither the setChecked
    // above nor the one in MultiuserModeClick calls the handler.
    connect(MultiuserMode, &QCheckBox::clicked, this, [this] { MultiuserModeClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });

    placement = std::make_unique<WinParmsMediator>(this, "Settings");
    placement->SetMinimumSizeToCurrent();
    // The place that FormCloseQuery compares with. It comes from the corrected copy: if the given
    // value was false but the file lies in the user's folder, true is remembered, and leaving the
    // box alone moves nothing.
    useAppDataPathAtOpening = settings.UseAppDataPath;
    // Until here MultiuserModeClick would have returned at once; from now on it acts.
    loading = false;
    ShowMultiuserFolder(MultiuserMode->isChecked());
}

// Defined here, where WinParmsMediator is complete, as the unique_ptr to it requires.
TSettingsForm::~TSettingsForm() = default;

// Hiding leaves the text in the edit, so GetValues still returns the folder while the mode is off,
// and switching the mode on again shows it unchanged.
void TSettingsForm::ShowMultiuserFolder(bool show)
{
    MultiuserDBDirLabel->setVisible(show);
    MultiuserDBDir->setVisible(show);
    BrowseMultiuserDBDirButton->setVisible(show);
}

// Reads the widgets as they stand at the moment of the call and checks nothing; the checks belong
// to FormCloseQuery.
SettingsFormValues TSettingsForm::GetValues()
{
    SettingsFormValues values;
    values.Application = ApplicationSettingsFrame->GetSettings();
    values.MasterProjectsDir = MasterProjectDir->text().toStdString();
    values.TemplatesDir = TemplatesDir->text().toStdString();
    values.MultiuserMode = MultiuserMode->isChecked();
    values.MultiuserDBDir = MultiuserDBDir->text().toStdString();
    return values;
}

void TSettingsForm::StoreSettings(App::Settings& settings) { GetValues().StoreInto(settings.settings); }

void TSettingsForm::BrowseMasterProjectDirButtonClick() { Browse(MasterProjectDir, "Select Master Project Folder"); }

void TSettingsForm::BrowseTemplatesDirButtonClick() { Browse(TemplatesDir, "Select Project Templates Folder"); }

void TSettingsForm::BrowseMultiuserDBDirButtonClick() { Browse(MultiuserDBDir, "Select Multiuser Database Folder"); }

void TSettingsForm::MultiuserModeClick()
{
    if (loading)
        return;
    // The box has already changed when clicked arrives, so isChecked gives the new state.
    // Switching on is allowed at any time, switching off only when the caller of the constructor
    // permitted it.
    if (MultiuserMode->isChecked() || multiuserModeMayBeSwitchedOff) {
        ShowMultiuserFolder(MultiuserMode->isChecked());
        return;
    }
    // Puts the tick back. The folder row was not hidden on this path, so it needs no update.
    MultiuserMode->setChecked(true);
    ShowWarning("You cannot switch off multiuser mode while you have a multiuser project open.");
}

// Runs all the checks instead of stopping at the first failure, so that the user sees every
// problem at one attempt: a missing databases folder and a missing templates folder give two
// messages and one false. It shows messages and may move the settings file, so it must not be
// called merely to ask about the state.
bool TSettingsForm::FormCloseQuery()
{
    // After Cancel the edits are dropped, so a wrong folder among them must not hold the form
    // open.
    if (!accepted)
        return true;
    bool canClose = true;
    const App::ApplicationSettings application = ApplicationSettingsFrame->GetSettings();
    // The databases folder matters only while its option is on; with the option off, an empty or
    // outdated path passes.
    if (application.ShowDatabasesPath && !FolderExists(application.DatabasesPath)) {
        ShowError("Unable to find databases folder:\n\n" + application.DatabasesPath);
        canClose = false;
    }
    if (application.UseAppDataPath != useAppDataPathAtOpening) {
        // Moved at once; a later failing check does not move it back.
        if (App::RelocateSettingsFile(application.UseAppDataPath)) {
            // Remembers the new place, so that another OK, after some other check failed, does not
            // move the file again. If the user switches the box back before that, the values
            // differ once more and the file is moved back.
            useAppDataPathAtOpening = application.UseAppDataPath;
        } else {
            // The folder that was to receive the file, for the message. The remembered place stays
            // as it was, so the next OK tries the move again if the box is left as it is.
            const std::string folder =
                application.UseAppDataPath ? App::GetUserSettingsFolder() : Utils::GetProgramFolder();
            ShowError("Unable to write the settings file to\n\n" + folder +
                      "\n\nThe settings file stays where it is.");
            canClose = false;
        }
    }
    const std::string templates = TemplatesDir->text().toStdString();
    // Needed whatever the other options say; an empty text fails as well.
    if (!FolderExists(templates)) {
        ShowError("Unable to find project templates folder:\n\n" + templates);
        canClose = false;
    }
    const std::string multiuserFolder = MultiuserDBDir->text().toStdString();
    // With the mode off the folder row is hidden, so an outdated path in it must not block OK.
    if (MultiuserMode->isChecked() && !FolderExists(multiuserFolder)) {
        ShowError("Unable to find multiuser database folder:\n\n" + multiuserFolder);
        canClose = false;
    }
    return canClose;
}

void TSettingsForm::OKBtnClick()
{
    // Has to be set before accept, which leads through done to FormCloseQuery: with the flag still
    // false the checks would be skipped and the form would close.
    accepted = true;
    accept();
}

void TSettingsForm::CancelBtnClick()
{
    // An earlier OK that failed a check has left the flag true; without this line Cancel would run
    // the checks again and the form might refuse to close.
    accepted = false;
    reject();
}

// Every way of closing comes here: the buttons, Escape and the close box (which
// leave the accepted flag as the last button set it).
void TSettingsForm::done(int result)
{
    if (FormCloseQuery())
        QDialog::done(result);
}

bool ShowSettings(QWidget* owner, const KorvatelSettings& settings, bool multiuserModeMayBeSwitchedOff,
                  SettingsFormValues& values)
{
    // values is written only when the answer is true, so after a cancel the caller's object is as
    // it was.
    TSettingsForm form(owner, multiuserModeMayBeSwitchedOff, settings);
    CentreFormOver(&form, owner, 0, 0);
    form.exec();
    if (!form.WasAccepted())
        return false;
    // The form is closed but not yet destroyed, so its widgets can still be read.
    values = form.GetValues();
    return true;
}

}  // namespace Gui
