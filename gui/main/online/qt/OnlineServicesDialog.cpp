/*
 * Runs a dialog that packs project files into a zip, uploads zips one at a time and unpacks a zip
 * into a folder. Packing and unpacking run inside the button's handler and call back through
 * OnProgress and IsCancelled, while an upload outlives its handler and reports through
 * TransferProgress and TransferFinished. TransferFinished drives the queue: it starts the next
 * file, repeats the current one or ends the batch. EnterBusy and LeaveBusy bracket each job, and
 * m_Busy keeps the window open meanwhile. An empty m_UploadQueue means no upload is under way, so
 * late notices and answers are ignored.
 */
#include "gui/main/online/qt/OnlineServicesDialog.h"

#include "app/AppUtils.h"
#include "app/FileUtils.h"
#include "app/IniSettings.h"
#include "app/Logger.h"
#include "app/StringUtils.h"
#include "domain/project/data/Settings.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/ProgressBarMediator.h"
#include "gui/common/dialogs/qt/LogViewFrame.h"
#include "gui/main/online/ProjectArchive.h"
#include "gui/main/online/qt/PasswordBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <filesystem>

namespace Gui {

namespace {

constexpr const char* Separator = "----------------------------------------";
constexpr const char* EditHint = "Helps to identify zip files on the server";
// Covers the fixed words and the space after the colon, but no digit, so it holds for any
// percentage. It has to change together with ProgressLine.
constexpr int ProgressMatchLength = 10;  // "Progress: "

// The button is made without a parent. The grid is already installed on its panel, so addWidget
// hands the button to that panel, which then deletes it.
QPushButton* AddButton(QGridLayout* grid, const char* text, int row, int column)
{
    auto* button = new QPushButton(text);
    grid->addWidget(button, row, column);
    return button;
}

QCheckBox* AddCheck(QGridLayout* grid, const char* text, bool checked, int row, int column)
{
    auto* check = new QCheckBox(text);
    check->setChecked(checked);
    grid->addWidget(check, row, column);
    return check;
}

std::string ProgressLine(int percent) { return "Progress: " + std::to_string(percent) + "%"; }

}  // namespace

std::string UploadNotConfiguredText(const std::string& settingsPath)
{
    return "The upload server is not configured.\n\nSet UploadHost, UploadUser and UploadHostKey in section ONLINE "
           "of:\n\n" +
           settingsPath;
}

// With an empty address the sentence still reads whole: "Please email technical support to advise
// of the file upload."
std::string UploadClosingText(const std::string& supportEmail)
{
    const std::string whom = supportEmail.empty() ? "technical support" : supportEmail;
    return "Please email " + whom +
           " to advise of the file upload.\n\nInclude brief details of the issue and the name of the project.";
}

// The order matters: the controls come first because the logger and the progress bar are attached
// to them, and the client comes after both because its notices write to them. An empty makeClient
// selects the program's own account client.
TOnlineServicesDialog::TOnlineServicesDialog(QWidget* owner, const OnlineServicesDialogParms& parms,
                                             ClientFactory makeClient)
    : QDialog(owner), m_Parms(parms), m_PasswordAsker(std::make_unique<QtPasswordAsker>(this))
{
    setWindowTitle("Online Services");
    BuildControls();
    m_Logger = std::make_unique<Logger>(false);
    m_Logger->AddLogViewFrame(LogFrame);
    m_ProgressBar = std::make_unique<ProgressBarMediator>(ProgressBar);
    if (makeClient)
        m_Client = makeClient(this);
    else
        m_Client.reset(App::FTP::CreateForAccount(1, this));
    CompanyName->setText(QString::fromStdString(m_Parms.CompanyName));
    ModeTabSet->setCurrentIndex(0);
    // Called by hand because the tab bar is already at index 0 after its first addTab, so
    // setCurrentIndex(0) emits no signal and both panels would stay visible.
    ModeTabSetChange();
    // m_Busy is still false here, so this only puts the buttons into their idle state and does not
    // complete the bar.
    LeaveBusy();
    m_ProgressBar->Reset();
}

TOnlineServicesDialog::~TOnlineServicesDialog()
{
    // The client first: it ends and joins its worker, whose late notices are dropped.
    m_Client.reset();
    // The logger writes to LogFrame, a child widget that lives until the QDialog base is
    // destroyed, so the logger has to go before that.
    m_Logger.reset();
}

// Creates the widgets, lays them out and connects them last, so that the currentChanged signal of
// the first addTab reaches no handler while the panels do not exist yet. The layouts give the
// parentless widgets their parents, and with them their owner.
void TOnlineServicesDialog::BuildControls()
{
    ModeTabSet = new QTabBar;
    ModeTabSet->addTab("Compress Project");
    ModeTabSet->addTab("Uncompress Project");
    ModeTabSet->setExpanding(false);

    CompressPanel = new QWidget;
    auto* compress = new QGridLayout(CompressPanel);
    compress->addWidget(new QLabel("Company name:"), 0, 0);
    CompanyName = new QLineEdit;
    compress->addWidget(CompanyName, 0, 1, 1, 2);
    CompressProjectButton = AddButton(compress, "Compress Current Project", 1, 0);
    AutoUpload = AddCheck(compress, "Auto upload", false, 1, 1);
    IncludeDBFile = AddCheck(compress, "Include DB file", true, 1, 2);
    UploadFilesButton = AddButton(compress, "Upload Files", 2, 0);
    IncludeOutputFiles = AddCheck(compress, "Include output files", false, 2, 1);
    OpenUploadDirButton = AddButton(compress, "Open Upload Folder", 3, 0);
    AbortButton = AddButton(compress, "Abort File Transfer", 4, 0);
    AbortButton->setEnabled(false);

    UncompressPanel = new QWidget;
    auto* uncompress = new QGridLayout(UncompressPanel);
    uncompress->addWidget(new QLabel("Compressed project:"), 0, 0);
    CompressedProject = new QLineEdit;
    uncompress->addWidget(CompressedProject, 0, 1);
    SelectCompressedProjectButton = AddButton(uncompress, "...", 0, 2);
    uncompress->addWidget(new QLabel("Uncompress to:"), 1, 0);
    TargetDir = new QLineEdit;
    uncompress->addWidget(TargetDir, 1, 1);
    SelectTargetDirButton = AddButton(uncompress, "...", 1, 2);
    UncompressButton = AddButton(uncompress, "Uncompress Project", 2, 0);
    AutoOpen = AddCheck(uncompress, "Auto open", false, 2, 1);
    OpenTargetFolderButton = AddButton(uncompress, "Open Target Folder", 3, 0);
    CancelUncompressButton = AddButton(uncompress, "Cancel Uncompress", 4, 0);
    CancelUncompressButton->setEnabled(false);
    for (QPushButton* dots : {SelectCompressedProjectButton, SelectTargetDirButton})
        dots->setFixedWidth(32);
    for (QLineEdit* edit : {CompanyName, CompressedProject, TargetDir})
        edit->setToolTip(EditHint);

    LogPanel = new QWidget;
    LogPanel->setMinimumSize(560, 220);
    LogFrame = new TLogViewFrame(LogPanel, {}, "Online Services");
    ProgressBar = new QProgressBar;
    ProgressBar->setTextVisible(false);
    CloseButton = new QPushButton("Close");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ModeTabSet);
    layout->addWidget(CompressPanel);
    layout->addWidget(UncompressPanel);
    // The stretch factor of 1 gives the log the extra height when the window grows.
    layout->addWidget(LogPanel, 1);
    layout->addWidget(ProgressBar);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);

    connect(ModeTabSet, &QTabBar::currentChanged, this, [this] { ModeTabSetChange(); });
    connect(CompressProjectButton, &QPushButton::clicked, this, [this] { CompressProjectButtonClick(); });
    connect(UploadFilesButton, &QPushButton::clicked, this, [this] { UploadFilesButtonClick(); });
    connect(AbortButton, &QPushButton::clicked, this, [this] { AbortButtonClick(); });
    connect(OpenUploadDirButton, &QPushButton::clicked, this, [this] { OpenUploadDirButtonClick(); });
    connect(SelectCompressedProjectButton, &QPushButton::clicked, this,
            [this] { SelectCompressedProjectButtonClick(); });
    connect(SelectTargetDirButton, &QPushButton::clicked, this, [this] { SelectTargetDirButtonClick(); });
    connect(UncompressButton, &QPushButton::clicked, this, [this] { UncompressButtonClick(); });
    connect(OpenTargetFolderButton, &QPushButton::clicked, this, [this] { OpenTargetFolderButtonClick(); });
    connect(CancelUncompressButton, &QPushButton::clicked, this, [this] { CancelUncompressButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
}

// Cleaned on each call, so the archive name and the name returned to the caller come from the same
// rule, while the edit keeps what the user typed.
std::string TOnlineServicesDialog::GetCompanyName() const
{
    return Utils::MakeValidFileName(CompanyName->text().toStdString());
}

// path is written even when the answer is false, so a caller has to heed the result or clear the
// path itself, as ShowOnlineServicesDialog does.
bool TOnlineServicesDialog::GetProjectToOpen(std::string& path) const
{
    path = m_ProjectToOpen;
    return AutoOpen->isChecked() && !m_ProjectToOpen.empty();
}

void TOnlineServicesDialog::ModeTabSetChange()
{
    CompressPanel->setVisible(ModeTabSet->currentIndex() == 0);
    UncompressPanel->setVisible(ModeTabSet->currentIndex() == 1);
}

// Called once for a whole batch of uploads, not for each file, so an abort request holds until the
// batch has ended. withAbort is true for uploads only; packing cannot be stopped, and unpacking
// has its own cancel button.
void TOnlineServicesDialog::EnterBusy(bool withAbort)
{
    m_ProgressBar->SetValue(0);
    for (QWidget* control :
         std::initializer_list<QWidget*>{ModeTabSet, CompressProjectButton, UploadFilesButton, UncompressButton, CloseButton})
        control->setEnabled(false);
    AbortButton->setEnabled(withAbort);
    m_Busy = true;
    m_AbortRequested = false;
    LogFrame->ScrollToEnd();
}

void TOnlineServicesDialog::LeaveBusy()
{
    // Only a job that was running fills the bar. A caller that wants it empty after a failure has
    // to reset it afterwards, as UncompressButtonClick does.
    if (m_Busy)
        m_ProgressBar->Complete();
    for (QWidget* control :
         std::initializer_list<QWidget*>{ModeTabSet, CompressProjectButton, UploadFilesButton, UncompressButton, CloseButton})
        control->setEnabled(true);
    AbortButton->setEnabled(false);
    m_Busy = false;
}

// The window's close button arrives here and Escape goes straight to reject(), so both test
// m_Busy. Without the test the window could be closed during unpacking, when IsCancelled lets
// clicks through.
void TOnlineServicesDialog::closeEvent(QCloseEvent* event)
{
    if (m_Busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TOnlineServicesDialog::reject()
{
    if (!m_Busy)
        QDialog::reject();
}

void TOnlineServicesDialog::CloseButtonClick() { reject(); }

// An empty path fails without a box, so a caller that wants to tell the user about it must do so
// itself. The second test makes sure that a folder, not a file of that name, is there; the
// error_code form keeps it from throwing.
bool TOnlineServicesDialog::EnsureFolderExists(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    if (Utils::EnsureFolder(path) && std::filesystem::is_directory(path, error))
        return true;
    ShowError("Unable to create directory:\n\n" + path);
    return false;
}

// User input is held back, not lost: Qt delivers it at a later processing of events that admits
// it. Thus a click cannot start another action in the middle of a progress notice.
void TOnlineServicesDialog::ProcessPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Called while packing or unpacking holds the GUI thread, so the bar and the log line would not
// repaint without the event processing at the end.
void TOnlineServicesDialog::OnProgress(int percent)
{
    m_ProgressBar->SetValue(percent);
    m_Logger->UpdateLine(ProgressLine(percent), ProgressMatchLength);
    ProcessPendingEvents();
}

void TOnlineServicesDialog::OnFinished() { m_ProgressBar->Complete(); }

bool TOnlineServicesDialog::IsCancelled()
{
    // Packing asks too, but gets false at once and no events are processed for it here.
    if (!m_Unpacking)
        return false;
    // The clicks too, so that Cancel Uncompress is heard; a few times a second.
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    // With the last round at 1000 ms, a call at 1049 passes by and one at 1050 processes events.
    // The stamp starts at 0, so the first call gets through.
    if (now - m_LastEventsMs >= 50) {
        m_LastEventsMs = now;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // A click on Cancel Uncompress is handled inside processEvents above, so the same call can
    // already answer true.
    return m_CancelRequested;
}

void TOnlineServicesDialog::CancelUncompressButtonClick()
{
    if (m_Unpacking)
        m_CancelRequested = true;
}

// Checks the name, lets the project be prepared, packs, then uploads if wanted. Each refusal
// returns before EnterBusy, so there is no busy state to undo.
void TOnlineServicesDialog::CompressProjectButtonClick()
{
    const std::string company = GetCompanyName();
    // Tests the cleaned name, since that is the one that becomes part of the archive's name.
    if (company.empty()) {
        ShowWarning("Please enter a company name.");
        return;
    }
    // The project's unsaved edits asked about first (Yes saves them), without the hourglass.
    const CompressPreparation prepared =
        m_Parms.PrepareProject ? m_Parms.PrepareProject(m_Parms) : CompressPreparation::Pack;
    if (prepared == CompressPreparation::Cancel)
        return;
    const TWaitCursor wait;
    if (!EnsureFolderExists(m_Parms.UploadFolder)) {
        ShowWarning("Unable to create upload directory:\n\n" + m_Parms.UploadFolder);
        return;
    }
    EnterBusy(false);
    const std::string archive =
        Utils::CombinePath(m_Parms.UploadFolder, ProjectArchiveName(company, m_Parms.ProjectName));
    m_Logger->Write(Separator);
    m_Logger->Write("");
    m_Logger->Write("Compressing project file to zip file:\n    " + archive);
    if (prepared == CompressPreparation::PackSavedFiles)
        m_Logger->Write(UnsavedEditsLeftOutText);

    ProjectPackList files;
    files.ProjectFiles = m_Parms.ProjectFileList;
    files.InputFiles = m_Parms.InputFileList;
    if (IncludeDBFile->isChecked())
        files.DatabasePath = m_Parms.DatabasePath;
    if (IncludeOutputFiles->isChecked())
        files.OutputFolders = m_Parms.OutputFolders;
    ProjectPacker packer(this);
    const bool packed = packer.Pack(files, m_Parms.UploadFolder, archive);
    // Ends the busy state before any box opens and before StartUploads, which enters it anew with
    // Abort enabled.
    LeaveBusy();
    if (packed) {
        m_LastArchive = archive;
        m_Logger->Write("Zip file successfully created.");
    } else {
        for (const std::string& error : packer.GetErrors())
            m_Logger->Write(App::OneLine(error));
        // A file that could not be copied or named is told; a failure writing the archive is the archive's.
        if (packer.ArchiveFailed())
            m_Logger->Write("Unable to create zipfile.");
        // The box gets one text and the log gets them all. If two files could not be copied and
        // the archive itself did not fail, the box shows the first error; with no error recorded
        // it falls back to the general text.
        ShowError(packer.ArchiveFailed() || packer.GetErrors().empty() ? "Unable to create zipfile."
                                                                        : packer.GetErrors().front());
    }
    m_Logger->Write("");
    // Needs a successful pack, so a failed one never sends an archive left from an earlier run.
    if (packed && AutoUpload->isChecked())
        StartUploads({archive});
}

void TOnlineServicesDialog::UploadFilesButtonClick()
{
    if (!EnsureFolderExists(m_Parms.UploadFolder))
        return;
    FileChooserParms chooser;
    chooser.Title = "Upload Zip Files";
    chooser.Filters = {"Archives (*.zip)"};
    chooser.DefaultSuffix = "zip";
    // Offers the archive last packed in this dialog; the path is empty until a packing has
    // succeeded.
    chooser.Path = m_LastArchive;
    chooser.DefaultFolder = m_Parms.UploadFolder;
    chooser.MultiSelect = true;
    const std::vector<std::string> files = ChooseOpenFiles(chooser);
    if (files.empty())
        return;
    const TWaitCursor wait;
    StartUploads(files);
}

// Starts the first file and returns; the others are started from TransferFinished. The list is
// copied into m_UploadQueue because the caller's own is gone by then. The configuration is checked
// before EnterBusy, so a refusal leaves the dialog idle.
void TOnlineServicesDialog::StartUploads(const std::vector<std::string>& files)
{
    if (!m_Client || !m_Client->IsConfigured()) {
        ShowError(UploadNotConfiguredText(App::GetDefaultSettingsPath()));
        return;
    }
    m_UploadQueue = files;
    EnterBusy(true);
    m_UploadIndex = 0;
    UploadQueuedFile();
}

// Needs m_UploadIndex to be within the queue. It serves the first file, each following one and a
// repeat after a refused password, and leaves the busy state as it is. The remote name is the bare
// file name, so no local folder is sent as part of it.
void TOnlineServicesDialog::UploadQueuedFile()
{
    const std::string& local = m_UploadQueue[m_UploadIndex];
    const std::string remote = Utils::GetFileName(local);
    m_Logger->Write(Separator);
    m_Logger->Write("");
    m_Logger->Write("Uploading file:");
    m_Logger->Write(local, 4);
    m_Logger->Write("to:");
    m_Logger->Write(remote, 4);
    // The queue and the index must be set by now, as the notices that follow read both.
    m_Client->Upload(local, remote);
    // The part file of its own, should a broken upload leave it on the server.
    if (m_Client->GetCurrentOperation() == App::ftpUpload && !m_Client->GetPartName().empty())
        m_Logger->Write("as " + m_Client->GetPartName() + " until the server holds all of it", 4);
}

void TOnlineServicesDialog::EndUploads()
{
    // The question about a transfer that has ended is no longer asked: its box goes as the No.
    if (m_AbortAsked)
        if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            question->reject();
    // Emptying the queue is what makes later notices return early and what AbortButtonClick tests
    // once its question has closed.
    m_UploadQueue.clear();
    m_UploadIndex = 0;
    LeaveBusy();
}

void TOnlineServicesDialog::TransferProgress(int percent)
{
    if (m_UploadQueue.empty())
        return;
    const int count = static_cast<int>(m_UploadQueue.size());
    // Each file gets an equal share of the bar. With three files, the second at 50 percent gives 1
    // * 100 / 3 + 50 / 3 = 33 + 16 = 49. Integer division lets the last file end at 99; LeaveBusy
    // completes the bar.
    const int overall = static_cast<int>(m_UploadIndex) * 100 / count + percent / count;
    m_ProgressBar->SetValue(overall);
    m_Logger->UpdateLine(ProgressLine(overall), ProgressMatchLength);
}

// Decides what follows a transfer: an abort ends the batch, a success moves on to the next file or
// finishes, a refused stored password repeats the same file, and any other failure ends the batch
// with the remaining files unsent.
void TOnlineServicesDialog::TransferFinished(int, int result)
{
    if (m_UploadQueue.empty())
        return;
    // Taken before the index moves on or EndUploads empties the queue.
    const std::string remote = Utils::GetFileName(m_UploadQueue[m_UploadIndex]);
    // Tested before the result, so that an aborted file is neither reported as a failure nor tried
    // again, and no further file starts.
    if (m_AbortRequested) {
        if (result == App::ftpSuccess) {
            // The abort came while the upload took its name: the server holds it.
            m_Logger->Write("The abort came after the upload had taken its name: the server holds it as " + remote +
                            (m_Client->IsPlacingUnconfirmed() ? " (not confirmed)." : "."));
            for (const std::string& left : m_Client->GetWarnings())
                m_Logger->Write("Note: " + left + ".");
        } else {
            m_Logger->Write("User aborted upload.");
            // An upload already on the server says what the server holds.
            if (const std::string held = Utils::Trim(App::OneLine(m_Client->GetErrorText())); !held.empty())
                m_Logger->Write(held);
        }
        EndUploads();
    } else if (result == App::ftpSuccess) {
        if (m_Client->IsPlacingUnconfirmed())
            m_Logger->Write("Upload placed as " + remote + ", not confirmed:");
        else
            m_Logger->Write("Upload complete.");
        // What the upload left on the server beside the archive, and what the server would not show.
        for (const std::string& left : m_Client->GetWarnings())
            m_Logger->Write("Note: " + left + ".");
        // The warnings and the confirmation state are read before the connection is dropped, and
        // the next file begins after it.
        m_Client->Disconnect();
        ++m_UploadIndex;
        if (m_UploadIndex < m_UploadQueue.size()) {
            m_Logger->Write("");
            UploadQueuedFile();
            // Returns without EndUploads, so the dialog stays busy between two files.
            return;
        }
        // The busy state ends before the closing box opens, since the box waits for the user and
        // the transfer is already over.
        EndUploads();
        activateWindow();
        std::string supportEmail;
        {
            // The inner scope ends the settings object before the box opens, so it is not held
            // while the user reads.
            const App::Settings settings;
            supportEmail = settings.settings.SupportEmail;
        }
        ShowInformation(UploadClosingText(supportEmail));
    } else {
        // Server answers are shown as plain text on one line.
        const std::string text = "Upload failed: " + Utils::Trim(App::OneLine(m_Client->GetErrorText()));
        m_Logger->Write(text);
        if (m_Client->WasStoredPasswordRefused()) {
            // The Secret Service's password was refused: said, then the same file
            // again with the password box's answer (kept until the program ends).
            ShowError(text);
            m_Logger->Write("");
            // m_UploadIndex has not moved, so this sends the same file again and the files already
            // done are not repeated.
            UploadQueuedFile();
            return;
        }
        EndUploads();
        ShowError(text);
    }
    // Reached when the batch has ended; the two paths that start another upload write their own
    // blank line and return.
    m_Logger->Write("");
}

// The transfer goes on while the question is open. If one file ends and the next starts meanwhile,
// the box stays, and a Yes then stops the file now running.
void TOnlineServicesDialog::AbortButtonClick()
{
    m_AbortAsked = true;
    const int answer = ShowInformation("Abort file transfer?", ButtonsYesNo);
    m_AbortAsked = false;
    // A Yes after the transfer ended by itself has nothing left to stop.
    if (answer != ResultYes || m_UploadQueue.empty())
        return;
    // Set before Abort, because TransferFinished reads it to tell an abort from a failure. The
    // queue is left alone here; TransferFinished empties it when the end notice comes.
    m_AbortRequested = true;
    m_Client->Abort();
}

void TOnlineServicesDialog::OpenUploadDirButtonClick()
{
    if (EnsureFolderExists(m_Parms.UploadFolder))
        Utils::ShellOpenFile(m_Parms.UploadFolder);
}

void TOnlineServicesDialog::OpenTargetFolderButtonClick()
{
    const std::string folder = TargetDir->text().toStdString();
    // An empty edit does nothing at all, since EnsureFolderExists refuses an empty path without a
    // box.
    if (EnsureFolderExists(folder))
        Utils::ShellOpenFile(folder);
}

void TOnlineServicesDialog::SelectCompressedProjectButtonClick()
{
    FileChooserParms chooser;
    chooser.Title = "Select Compressed Project File";
    chooser.Filters = {"Archives (*.zip)"};
    chooser.DefaultSuffix = "zip";
    chooser.DefaultFolder = m_Parms.ProjectsFolder;
    const std::optional<std::string> file = ChooseOpenFile(chooser);
    if (!file)
        return;
    CompressedProject->setText(QString::fromStdString(*file));
    // Until a folder has been picked with the target button, each chosen archive proposes one of
    // its own name in the projects folder: Line5.zip proposes the subfolder Line5.
    if (!m_TargetChosen)
        TargetDir->setText(QString::fromStdString(
            Utils::CombinePath(m_Parms.ProjectsFolder, Utils::GetFileNameWithoutExtension(*file))));
}

void TOnlineServicesDialog::SelectTargetDirButtonClick()
{
    const std::optional<std::string> folder = ChooseFolder("Select Target Folder", m_Parms.ProjectsFolder);
    if (!folder)
        return;
    TargetDir->setText(QString::fromStdString(*folder));
    m_TargetChosen = true;
}

// Makes the target folder, asks about overwriting, unpacks while Cancel can be clicked, then
// reports. The paths are read once at the start, so the whole run works with the same two.
void TOnlineServicesDialog::UncompressButtonClick()
{
    const std::string archive = CompressedProject->text().toStdString();
    const std::string target = TargetDir->text().toStdString();
    // The folders made for the target ("new/sub" of "new/sub/target" too) go again
    // when nothing is unpacked into them.
    const std::vector<std::string> madeFolders = Utils::MissingFolders(target);
    if (!EnsureFolderExists(target)) {
        Utils::RemoveEmptyFolders(madeFolders);
        return;
    }
    m_ProjectToOpen.clear();
    bool overwrite = false;
    // Asked only when at least one file would be replaced. A No does not end the run here: the
    // unpacker is still called, with overwrite false.
    if (const int existing = ProjectUnpacker::CountExistingFiles(archive, target); existing > 0)
        overwrite = ShowWarning("The target folder already holds " + std::to_string(existing) +
                                    " of the archive's files.\n\nOverwrite them?",
                                ButtonsYesNo) == ResultYes;
    EnterBusy(false);
    // Only Cancel Uncompress answers while the archive is written.
    const std::initializer_list<QWidget*> choosers{CompressedProject, TargetDir, SelectCompressedProjectButton,
                                                   SelectTargetDirButton, OpenTargetFolderButton, AutoOpen};
    for (QWidget* control : choosers)
        control->setEnabled(false);
    CancelUncompressButton->setEnabled(true);
    // From here on IsCancelled processes clicks. The request of an earlier run is cleared now
    // rather than at the end, because the code after the unpacking still reads it.
    m_Unpacking = true;
    m_CancelRequested = false;
    m_Logger->Write("Uncompressing:\n    " + archive + "\nTo:\n    " + target);
    ProjectUnpacker unpacker(this);
    const bool unpacked = unpacker.Unpack(archive, target, overwrite);
    m_Unpacking = false;
    CancelUncompressButton->setEnabled(false);
    for (QWidget* control : choosers)
        control->setEnabled(true);
    for (const std::string& name : unpacker.GetExtractedNames())
        m_Logger->Write("Extracted file: " + name);
    for (const std::string& error : unpacker.GetErrors())
        m_Logger->Write(App::OneLine(error));
    // Replaces the earlier result whatever the outcome, so the caller is never handed the project
    // of a previous unpacking.
    m_ProjectToOpen = unpacker.GetProjectFile();
    LeaveBusy();
    // A full bar tells a finished unpacking: a cancelled or refused one shows none.
    if (!unpacked)
        m_ProgressBar->Reset();
    // Leaves early only if nothing was extracted. A failure that did extract files goes on to the
    // notes about outside inputs and to the opening.
    if (!unpacked && unpacker.GetExtractedNames().empty()) {
        // A refused or cancelled unpacking leaves no folder of its own either.
        Utils::RemoveEmptyFolders(madeFolders);
        // The box shows the last error, as all of them are in the log already. A cancelled run
        // gets no box, since the user asked for it.
        const std::string reason = unpacker.GetErrors().empty() ? std::string() : unpacker.GetErrors().back();
        if (!m_CancelRequested && !reason.empty())
            ShowError(reason);
        m_Logger->Write("");
        return;
    }
    if (!unpacker.GetOutsideInputs().empty()) {
        const std::string text = OutsideInputsText(target, unpacker.GetOutsideInputs());
        m_Logger->Write(text);
        ShowWarning(text);
    }
    if (AutoOpen->isChecked()) {
        if (!m_ProjectToOpen.empty()) {
            m_Logger->Write("Opening project file:\n    " + m_ProjectToOpen);
            // Ends exec() once this handler has returned. The dialog object still exists until
            // ShowOnlineServicesDialog has read its results, so the log line below is fine.
            accept();
        } else {
            ShowWarning("Unable to find project file from contents of zip, project will not be opened.");
        }
    }
    m_Logger->Write("");
}

// The result of exec() is not used: the values are read however the dialog was closed. If a
// project was unpacked with Auto open unchecked and the box is checked before Close, the project
// is still handed over for opening.
OnlineServicesDialogResult ShowOnlineServicesDialog(QWidget* owner, const OnlineServicesDialogParms& parms)
{
    TOnlineServicesDialog dialog(owner, parms);
    dialog.exec();
    OnlineServicesDialogResult result;
    result.CompanyName = dialog.GetCompanyName();
    dialog.GetProjectToOpen(result.ProjectToOpen);
    // GetProjectToOpen fills the path even with Auto open unchecked, so it is emptied here; an
    // empty path tells the caller to open nothing.
    if (!dialog.AutoOpen->isChecked())
        result.ProjectToOpen.clear();
    return result;
}

}  // namespace Gui
