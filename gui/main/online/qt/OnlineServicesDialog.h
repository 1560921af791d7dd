#pragma once
// Help > Online Services: packs the open project into a zip archive and uploads
// archives to the support server (first tab), or unpacks an archive into a
// folder with its project pointed at the unpacked input files (second tab).
// A log pane records every step; a progress bar follows packing, unpacking and
// uploading. Uploads run on the client's worker; the dialog stays busy (and
// refuses to close) until the last end notice or an abort.

#include "app/Zip.h"
#include "gui/main/controller/MainFormDialogs.h"
#include "gui/main/online/FTP.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Logger;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabBar;

namespace Gui {

class ProgressBarMediator;
class QtPasswordAsker;
class TLogViewFrame;

// Logged when Compress Current Project packs the saved files over edits left unsaved (No).
inline constexpr const char* UnsavedEditsLeftOutText =
    "The project's unsaved edits are not in the zip file: it holds the project as last saved.";

class TOnlineServicesDialog : public QDialog, public App::ZlibObserver, public App::FTPObserver {
public:
    // Makes the upload client; the program's is App::FTP::CreateForAccount(1, observer).
    using ClientFactory = std::function<std::unique_ptr<App::FTP>(App::FTPObserver* observer)>;

    TOnlineServicesDialog(QWidget* owner, const OnlineServicesDialogParms& parms, ClientFactory makeClient = {});
    ~TOnlineServicesDialog() override;

    // The typed company name made a valid file name.
    std::string GetCompanyName() const;
    // The project the last unpacking found, when "Auto open" is checked.
    bool GetProjectToOpen(std::string& path) const;
    bool IsBusy() const { return m_Busy; }

    // App::ZlibObserver
    void OnProgress(int percent) override;
    void OnFinished() override;
    // While unpacking: lets the window (and its Cancel button) answer now and then.
    bool IsCancelled() override;
    // App::FTPObserver
    void TransferProgress(int percent) override;
    void TransferFinished(int operation, int result) override;

    void ModeTabSetChange();
    void CompressProjectButtonClick();
    void UploadFilesButtonClick();
    void AbortButtonClick();
    void OpenUploadDirButtonClick();
    void SelectCompressedProjectButtonClick();
    void SelectTargetDirButtonClick();
    void UncompressButtonClick();
    // Stops the unpacking under way; nothing of the archive is kept.
    void CancelUncompressButtonClick();
    void OpenTargetFolderButtonClick();
    void CloseButtonClick();
    // Escape and Close: refused while busy.
    void reject() override;

    QTabBar* ModeTabSet = nullptr;
    QWidget* CompressPanel = nullptr;
    QLineEdit* CompanyName = nullptr;
    QPushButton* CompressProjectButton = nullptr;
    QPushButton* UploadFilesButton = nullptr;
    QPushButton* OpenUploadDirButton = nullptr;
    QPushButton* AbortButton = nullptr;
    QCheckBox* AutoUpload = nullptr;
    QCheckBox* IncludeDBFile = nullptr;
    QCheckBox* IncludeOutputFiles = nullptr;
    QWidget* UncompressPanel = nullptr;
    QLineEdit* CompressedProject = nullptr;
    QPushButton* SelectCompressedProjectButton = nullptr;
    QLineEdit* TargetDir = nullptr;
    QPushButton* SelectTargetDirButton = nullptr;
    QPushButton* UncompressButton = nullptr;
    QCheckBox* AutoOpen = nullptr;
    QPushButton* OpenTargetFolderButton = nullptr;
    QPushButton* CancelUncompressButton = nullptr;
    QWidget* LogPanel = nullptr;
    TLogViewFrame* LogFrame = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* CloseButton = nullptr;

protected:
    // FormCloseQuery: no closing while busy.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void EnterBusy(bool withAbort);
    void LeaveBusy();
    // Creates the folder when missing; false after the error box.
    bool EnsureFolderExists(const std::string& path);
    void StartUploads(const std::vector<std::string>& files);
    void UploadQueuedFile();
    void EndUploads();
    // Lets the window repaint while packing or unpacking runs in a handler.
    void ProcessPendingEvents();

    OnlineServicesDialogParms m_Parms;
    std::unique_ptr<QtPasswordAsker> m_PasswordAsker;
    std::unique_ptr<Logger> m_Logger;
    std::unique_ptr<ProgressBarMediator> m_ProgressBar;
    std::unique_ptr<App::FTP> m_Client;
    bool m_Busy = false;
    bool m_AbortRequested = false;
    // "Abort file transfer?" is open; a transfer that ends meanwhile closes it.
    bool m_AbortAsked = false;
    std::vector<std::string> m_UploadQueue;
    size_t m_UploadIndex = 0;
    std::string m_LastArchive;
    std::string m_ProjectToOpen;
    bool m_TargetChosen = false;
    bool m_Unpacking = false;
    bool m_CancelRequested = false;
    std::int64_t m_LastEventsMs = 0;
};

// The dialog for the dialog host: shown modally over the owner; the company
// name typed and the project to open when it closes.
OnlineServicesDialogResult ShowOnlineServicesDialog(QWidget* owner, const OnlineServicesDialogParms& parms);

// The text shown when the upload server is not configured in the settings file.
std::string UploadNotConfiguredText(const std::string& settingsPath);
// The closing box of an upload; an empty address leaves it out.
std::string UploadClosingText(const std::string& supportEmail);

}  // namespace Gui
