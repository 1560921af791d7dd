#pragma once
// "Vorn Web Update": the running and the newest version of the product, what is new
// since the running version, and the download of the update. The site is asked on a
// worker thread and the download runs on one; their events reach the form on the
// GUI thread through the installed dispatcher's Post (a QtGuiDispatcher in the
// program). A download is checked against its SHA-256 and then shown in its folder:
// nothing downloaded is ever installed or run.

#include "gui/main/online/UpdateService.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace Gui {

class ProgressBarMediator;
class StatusBarMediator;
class TLogViewFrame;

class TWebUpdateForm : public QDialog {
public:
    // Placed 20 right of and 60 below the owner, no new version known yet.
    TWebUpdateForm(QWidget* owner, const App::UpdateSiteConfig& config);
    // Stops a running check or download and waits for its thread.
    ~TWebUpdateForm() override;

    // Asks the site on a worker thread. The answer shows in the form first, then
    // reaches the callback on the GUI thread: NewVersion when a newer version is
    // there; a failed check (an unreachable site with the cause, a control file that
    // could not be read or is bad) has its ErrorText.
    void CheckForUpdate(std::function<void(const App::UpdateQuery& query)> answer);
    bool IsChecking() const { return m_Checking; }
    // Shows the answer of a check: the new-version state, a failure's text in the
    // status bar, and the what's-new lines.
    void ShowCheckResult(const App::UpdateQuery& query);
    // An update is being downloaded.
    bool IsBusy() const { return m_Busy; }
    bool IsNewVersionAvailable() const { return m_NewVersionAvailable; }
    // The last verified download; empty until one succeeded.
    const std::string& GetDownloadedFile() const { return m_DownloadedFile; }

    // The owner gives the form up: from now on it deletes itself once no check or
    // download runs and it is closed (at once when that is so already).
    void ReleaseWhenIdle();

    void PerformUpdateButtonClick();
    void CancelButtonClick();
    void CloseButtonClick();

    // The transfer events, on the GUI thread.
    // Percent of position / size (0 for size 0) and "Downloading file: " + the name.
    void WebUpdateFileProgress(const std::string& fileName, std::uint64_t size, std::uint64_t position);
    // The error box: the text, ", error code " and the code.
    void WebUpdateStatus(const std::string& text, long errorCode);
    void WebUpdateThreadUpdateDone();
    // Unless busy, the lines newer than the running version replace the pane's text,
    // scrolled to its top. Always 1.
    int WebUpdateDownloadedWhatsNew(const std::vector<std::string>& lines);
    // The transfer's question whether to stop; asked on the worker thread.
    bool WebUpdateProgressCancel() const { return m_CancelRequested || m_Stopping; }

    QLabel* Logo = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* CurrentVersionCaption = nullptr;
    QLabel* CurrentVersion = nullptr;
    QLabel* NewVersionStatus = nullptr;
    QLabel* NewVersion = nullptr;
    QLabel* WhatsNewCaption = nullptr;
    QWidget* WhatsNewPanel = nullptr;
    TLogViewFrame* WhatsNew = nullptr;
    QPushButton* PerformUpdateButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowNewVersionState();
    void Download();
    // Waits for the worker thread, which has ended or is ending.
    void Join();
    void FreeIfReleased();

    App::UpdateSiteConfig m_Config;
    App::UpdateQuery m_Query;
    std::unique_ptr<ProgressBarMediator> m_Progress;
    std::unique_ptr<StatusBarMediator> m_Status;
    bool m_NewVersionAvailable = false;
    bool m_Busy = false;
    bool m_Checking = false;
    // A download runs (Cancel clears busy at once; this stays until the done event).
    bool m_Transferring = false;
    bool m_Released = false;
    std::string m_DownloadedFile;
    std::atomic<bool> m_CancelRequested{false};
    std::atomic<bool> m_Stopping{false};
    std::thread m_Worker;
};

}  // namespace Gui
