/*
 * Looks up, shows and downloads a newer version of the product. A check and a download share one
 * worker thread member, so either starts only when neither runs, and the worker posts its results
 * to the GUI thread, where the widgets and the plain flags are touched. A check fills m_Query and
 * enables Update; the download then takes its address and digest from there. The closing events
 * clear the flags and, once the owner has released the form, let it delete itself when it is no
 * longer visible.
 */
#include "gui/main/online/qt/WebUpdateForm.h"

#include "app/AppUtils.h"
#include "app/StringUtils.h"
#include "app/GuiDispatcher.h"
#include "app/VersionInfo.h"
#include "gui/common/Prompter.h"
#include "gui/common/qt/ApplicationIcon.h"
#include "gui/common/qt/FormUtils.h"
#include "gui/common/qt/ProgressBarMediator.h"
#include "gui/common/qt/StatusBarMediator.h"
#include "gui/common/dialogs/qt/LogViewFrame.h"
#include "gui/main/online/UpdateCheck.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <filesystem>
#include <optional>

namespace Gui {

namespace {

// Lower-case hexadecimal SHA-256 of the file; empty when it cannot be read.
std::string FileSHA256(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the open device to its end in pieces, so a large file is hashed without being
    // held in memory.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex().toStdString();
}

// How a download ended, handed to the GUI thread.
struct DownloadOutcome {
    // Set only for a verified file; when errorText is empty as well, the download was cancelled
    // and nothing is reported.
    std::string path;
    std::string errorText;
    // The error box's code; none for a failed checksum.
    std::optional<long> errorCode;
};

// Runs on the worker thread, so hashing a large download does not freeze the window. Cancelled is
// looked at first: a stopped transfer ends silently, whatever else the download reports.
DownloadOutcome Verify(const App::UpdateDownload& download, const std::string& digest)
{
    DownloadOutcome outcome;
    if (download.Cancelled)
        return outcome;
    if (!download.ErrorText.empty()) {
        outcome.errorText = download.ErrorText;
        outcome.errorCode = download.Http.ErrorCode();
        return outcome;
    }
    // The comparison is exact, so digest has to be lower-case hexadecimal like the result of
    // FileSHA256.
    if (FileSHA256(download.Path) != digest) {
        std::error_code error;
        // The error_code overload does not throw on a file system error; an exception leaving the
        // worker's function would end the program.
        std::filesystem::remove(download.Path, error);
        outcome.errorText = "The downloaded file does not match its SHA-256 checksum and was deleted:\n\n" + download.Path;
        return outcome;
    }
    outcome.path = download.Path;
    return outcome;
}

}  // namespace

TWebUpdateForm::TWebUpdateForm(QWidget* owner, const App::UpdateSiteConfig& config)
    : QDialog(owner), m_Config(config)
{
    setWindowTitle("Vorn Web Update");
    resize(480, 440);

    Logo = new QLabel(this);
    Logo->setObjectName("Logo");
    Logo->setPixmap(ApplicationIcon().pixmap(48, 48));
    Logo->setFixedSize(48, 48);
    ProductName = new QLabel(QString::fromStdString(config.ProductName), this);
    QFont bold = ProductName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    ProductName->setFont(bold);
    CurrentVersionCaption = new QLabel("Current Version:", this);
    CurrentVersion = new QLabel(QString::fromStdString(config.RunningVersion), this);
    NewVersionStatus = new QLabel(this);
    NewVersion = new QLabel(this);
    WhatsNewCaption = new QLabel("What's New:", this);
    WhatsNewPanel = new QWidget(this);
    PerformUpdateButton = new QPushButton("Update", this);
    CancelButton = new QPushButton("Cancel", this);
    CloseButton = new QPushButton("Close", this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);

    auto* header = new QHBoxLayout;
    header->addWidget(Logo);
    header->addWidget(ProductName, 1);
    auto* versions = new QGridLayout;
    versions->addWidget(CurrentVersionCaption, 0, 0);
    versions->addWidget(CurrentVersion, 0, 1);
    versions->addWidget(NewVersionStatus, 1, 0);
    versions->addWidget(NewVersion, 1, 1);
    versions->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(PerformUpdateButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(CloseButton);
    auto* body = new QVBoxLayout;
    body->addLayout(header);
    body->addLayout(versions);
    body->addWidget(WhatsNewCaption);
    body->addWidget(WhatsNewPanel, 1);
    body->addWidget(ProgressBar);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    // Only the outer layout loses its margins, so the status bar reaches the dialog's edges while
    // body keeps its own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* content = new QWidget(this);
    content->setLayout(body);
    layout->addWidget(content, 1);
    layout->addWidget(StatusBar);

    if (owner != nullptr)
        PlaceFormRelativeTo(this, owner, 20, 60);
    // Only PerformUpdateButtonClick enables Cancel; a running check cannot be cancelled from the
    // form.
    CancelButton->setEnabled(false);
    WhatsNew = new TLogViewFrame(WhatsNewPanel, {}, "What's New");
    WhatsNew->SetWordWrap(true);
    WhatsNew->AutoScroll = false;
    // The mediators work on widgets made above, so they come after them. ShowNewVersionState then
    // writes the texts for a query not yet asked and disables Update.
    m_Progress = std::make_unique<ProgressBarMediator>(ProgressBar);
    m_Status = std::make_unique<StatusBarMediator>(StatusBar, 1);
    ShowNewVersionState();

    connect(PerformUpdateButton, &QPushButton::clicked, this, [this] { PerformUpdateButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
}

TWebUpdateForm::~TWebUpdateForm()
{
    // Set before the join, or the worker would run to its natural end first. The join comes before
    // the members go, because the worker reads them through this and because destroying a joinable
    // std::thread ends the program.
    m_Stopping = true;
    Join();
}

void TWebUpdateForm::Join()
{
    if (m_Worker.joinable())
        m_Worker.join();
}

void TWebUpdateForm::CheckForUpdate(std::function<void(const App::UpdateQuery& query)> answer)
{
    // While a check or a download runs, the request is dropped and answer is not called.
    if (m_Checking || m_Transferring)
        return;
    // Both flags are cleared by the worker's last event, so a thread still joinable here is about
    // to end and the wait is short. Assigning to a joinable std::thread would end the program.
    Join();
    m_Checking = true;
    QPointer<TWebUpdateForm> self(this);
    // Only the worker uses this, and the destructor waits for the worker; the posted event can run
    // after the form has gone and so goes through self.
    m_Worker = std::thread([this, self, config = m_Config, answer = std::move(answer)] {
        App::UpdateQuery query = App::QueryUpdateSite(config, [this] { return m_Stopping.load(); }, config.Limits);
        App::Post([self, query = std::move(query), answer] {
            if (!self)
                return;
            // Cleared before answer runs, since answer may show this form modally and Update
            // ignores clicks while a check is marked as running.
            self->m_Checking = false;
            self->ShowCheckResult(query);
            if (answer)
                answer(query);
            // answer may wait for the user and the form may be deleted meanwhile, so self is
            // tested again.
            if (self)
                self->FreeIfReleased();
        });
    });
}

void TWebUpdateForm::ShowCheckResult(const App::UpdateQuery& query)
{
    // Stored before ShowNewVersionState, which reads the version and the error text from it.
    m_Query = query;
    m_NewVersionAvailable = query.NewVersion;
    ShowNewVersionState();
    // Each blank line inside the error text becomes one space in the status panel.
    if (!query.ErrorText.empty())
        m_Status->SetFirstPanelText(Utils::ReplaceAll(query.ErrorText, "\n\n", " "));
    else
        m_Status->ClearFirstPanel();
    if (!query.WhatsNew.empty())
        WebUpdateDownloadedWhatsNew(query.WhatsNew);
}

void TWebUpdateForm::ShowNewVersionState()
{
    if (m_NewVersionAvailable) {
        NewVersionStatus->setText("A new version is available:");
        NewVersion->setText(QString::fromStdString(Utils::FormatVersionNumber(m_Query.Control.Version)));
    } else {
        // Only a control file that was read can say there is none.
        NewVersionStatus->setText(m_Query.ErrorText.empty() ? "No new version is available" : "The update check failed");
        NewVersion->clear();
    }
    PerformUpdateButton->setEnabled(m_NewVersionAvailable);
}

int TWebUpdateForm::WebUpdateDownloadedWhatsNew(const std::vector<std::string>& lines)
{
    if (!m_Busy) {
        WhatsNew->Clear();
        for (const std::string& line : App::SelectWhatsNewLines(lines, m_Config.RunningVersion))
            WhatsNew->AddLine(line);
        WhatsNew->ScrollToTop();
    }
    return 1;
}

void TWebUpdateForm::PerformUpdateButtonClick()
{
    // m_Busy alone would not do here: Cancel clears it while the worker may still be running, and
    // Join would then block the GUI thread.
    if (!m_NewVersionAvailable || m_Checking || m_Transferring)
        return;
    Join();
    PerformUpdateButton->setEnabled(false);
    CloseButton->setEnabled(false);
    CancelButton->setEnabled(true);
    m_Busy = true;
    m_Transferring = true;
    // Reset before the worker starts, or an earlier Cancel would stop this download at its first
    // progress question.
    m_CancelRequested = false;
    m_Progress->SetValue(0);
    Download();
}

void TWebUpdateForm::Download()
{
    // Copied for the worker, as ShowCheckResult could replace m_Query on the GUI thread meanwhile.
    const App::UpdateControlFile control = m_Query.Control;
    const std::string folder = m_Config.DownloadFolder.empty() ? App::GetDownloadFolder() : m_Config.DownloadFolder;
    const std::string name = App::GetDownloadFileName(control.Download, m_Config.ProductName + "-" + control.Version);
    QPointer<TWebUpdateForm> self(this);
    m_Worker = std::thread([this, self, control, folder, name] {
        // No percentage equals -1, so the first call posts an event even at 0 percent.
        int shownPercent = -1;
        const App::UpdateDownload download = App::DownloadUpdateFile(
            control.Download, folder, name, [&](std::uint64_t position, std::uint64_t size) {
                if (WebUpdateProgressCancel())
                    return false;
                // One event per percent, not one per received piece.
                const int percent = size == 0 ? 0 : static_cast<int>(position * 100 / size);
                // With a size of 200000, the positions 2000 to 3999 all give 1 percent and lead to
                // one event.
                if (percent != shownPercent) {
                    shownPercent = percent;
                    App::Post([self, name, size, position] {
                        if (self)
                            self->WebUpdateFileProgress(name, size, position);
                    });
                }
                return true;
            });
        const DownloadOutcome outcome = Verify(download, control.SHA256);
        App::Post([self, outcome, folder] {
            if (!self)
                return;
            // A failed transfer carries a code, a checksum mismatch only its text, and a cancelled
            // download neither, so that one goes straight to the done event.
            if (outcome.errorCode)
                self->WebUpdateStatus(outcome.errorText, *outcome.errorCode);
            else if (!outcome.errorText.empty())
                ShowError(outcome.errorText);
            if (!outcome.path.empty()) {
                self->m_DownloadedFile = outcome.path;
                Utils::ShellOpenDocument(folder);
            }
            // Tested again in case the form was deleted while an error box was open.
            if (self)
                self->WebUpdateThreadUpdateDone();
        });
    });
}

void TWebUpdateForm::WebUpdateFileProgress(const std::string& fileName, std::uint64_t size, std::uint64_t position)
{
    // Events posted before Cancel can still arrive after it and must not move the bar any more.
    if (!m_Busy)
        return;
    m_Progress->SetValue(size == 0 ? 0 : static_cast<int>(position * 100 / size));
    m_Status->SetFirstPanelText("Downloading file: " + fileName);
}

void TWebUpdateForm::WebUpdateStatus(const std::string& text, long errorCode)
{
    ShowError(text + ", error code " + std::to_string(errorCode));
}

// Runs after success, failure and cancelling alike. m_Transferring has to be cleared before
// FreeIfReleased, which keeps the form as long as it is set.
void TWebUpdateForm::WebUpdateThreadUpdateDone()
{
    PerformUpdateButton->setEnabled(true);
    CloseButton->setEnabled(true);
    CancelButton->setEnabled(false);
    m_Status->ClearFirstPanel();
    m_Progress->Complete();
    m_Busy = false;
    m_Transferring = false;
    FreeIfReleased();
}

void TWebUpdateForm::CancelButtonClick()
{
    if (!m_Busy)
        return;
    // Only asks for the stop: the worker sees the flag at its next progress question, and the
    // buttons keep their state until WebUpdateThreadUpdateDone. A click after the last question no
    // longer stops the download.
    m_CancelRequested = true;
    m_Busy = false;
}

void TWebUpdateForm::CloseButtonClick()
{
    // close() sends the close event, in which a released form frees itself.
    close();
}

void TWebUpdateForm::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    // deleteLater is used because this handler still runs inside the form. If a worker runs, the
    // form stays, and the worker's last event frees it through FreeIfReleased.
    if (event->isAccepted() && m_Released && !m_Checking && !m_Transferring)
        deleteLater();
}

void TWebUpdateForm::ReleaseWhenIdle()
{
    m_Released = true;
    FreeIfReleased();
}

void TWebUpdateForm::FreeIfReleased()
{
    // A visible form is left to closeEvent. The callers are the form's own methods, so the
    // deletion has to wait for the event loop.
    if (m_Released && !m_Checking && !m_Transferring && !isVisible())
        deleteLater();
}

}  // namespace Gui
