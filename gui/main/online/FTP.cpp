/*
 * Uploads, lists, renames and deletes files on an FTP or SFTP server through one CurlSession.
 * Upload and ListDir check their input on the caller's thread, then hand the transfer to a worker
 * thread; its progress and result come back as posted notices, which update the client and tell
 * the observer. UploadFile, renames and deletes run on the calling thread instead. The session
 * serves one thread at a time, so whatever uses it outside the worker first joins the worker. A
 * shared atomic flag, abort_, is read by the progress callbacks to end a transfer. Notices hold a
 * shared link rather than the client, so they may outlive it.
 */
#include "gui/main/online/FTP.h"

#include "app/FileUtils.h"
#include "app/GuiDispatcher.h"
#include "gui/main/online/CurlSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <filesystem>

namespace App {

namespace {

constexpr const char* ConnectError = "Unable to connect, please check the connection parameters";

std::string ErrorText(const CurlSession::Result& result)
{
    return "Error " + std::to_string(result.code) + ": " + result.message;
}

// Accounts 0 and 1 take host, user, host key and password from the profile source; other accounts
// use the details as given.
bool IsStoredProfile(int account) { return account == 0 || account == 1; }

}  // namespace

// What a notice posted by the worker needs to reach its client: null once the
// client is gone, so that a late notice is dropped.
struct FTP::Link {
    // Held by a notice while it calls the observer. It is recursive so that an observer deleting
    // the client from within that call can lock it again in the destructor, on the same thread.
    std::recursive_mutex mutex;
    FTP* client = nullptr;
};

// Rounds down, so 100 appears only once everything is sent: 999 of 1000 bytes gives 99. An unknown
// or zero total gives 0, which also keeps the division away from zero.
int TransferPercent(std::int64_t current, std::int64_t total)
{
    if (total <= 0 || current <= 0)
        return 0;
    if (current >= total)
        return 100;
    return static_cast<int>(current * 100 / total);
}

// Replaces each CR and LF by a blank of its own, so the length stays the same and "a\r\nb" gets
// two blanks.
std::string OneLine(const std::string& text)
{
    std::string line = text;
    for (char& c : line)
        if (c == '\r' || c == '\n')
            c = ' ';
    return line;
}

// An empty answer means the name is usable; otherwise it is the reason for refusing it. Names end
// up inside protocol commands: a line break would end an FTP command early, a double quote would
// close the quoted SFTP argument, and a slash would lead out of the login folder.
std::string CheckRemoteName(const std::string& name, bool sftp)
{
    if (name.empty())
        return "empty remote file name";
    for (const char c : name) {
        // Without the cast, bytes from 0x80 up, as in UTF-8 names, would be negative where char is
        // signed and be refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/' || c == '"')
            return "invalid remote file name: " + OneLine(name);
        // In a quoted SFTP command libcurl reads a backslash as an escape, so the name would not
        // arrive as written.
        if (sftp && c == '\\')
            return "invalid remote file name: " + OneLine(name) + " (SFTP takes no backslash in a name)";
    }
    return {};
}

// Gives null for a connection type other than 0 (FTP) or 1 (SFTP). The object comes from a plain
// new, so the receiver has to delete it.
FTP* FTP::Create(const FTPConnectionDetails& details, FTPObserver* observer)
{
    FTP* client = nullptr;
    if (details.ConnectionType == 0)
        client = new BasicFTP(observer);
    else if (details.ConnectionType == 1)
        client = new SFTP(observer);
    else
        return nullptr;
    // Configure writes the profile's values into its argument, hence a copy of the caller's const
    // details.
    FTPConnectionDetails configured = details;
    client->Configure(configured);
    return client;
}

FTP* FTP::CreateForAccount(int account, FTPObserver* observer)
{
    if (account == 2)
        return nullptr;
    FTPConnectionDetails details;
    details.Account = account;
    return Create(details, observer);
}

FTP::FTP(FTPObserver* observer)
    : observer_(observer), session_(std::make_unique<CurlSession>()), link_(std::make_shared<Link>())
{
    link_->client = this;
}

// The order matters. Clearing the link first lets a notice already running finish and makes later
// ones drop out. The lock must be released before the join, since a notice run directly on the
// worker needs the same mutex and would otherwise never return.
FTP::~FTP()
{
    {
        std::lock_guard lock(link_->mutex);
        link_->client = nullptr;
    }
    observer_ = nullptr;
    abort_ = true;
    JoinWorker();
}

bool FTP::IsSFTP() const { return details_.ConnectionType == 1; }

// Changes its argument: for a stored profile the host, user, host key and port are overwritten.
// When the profile cannot be read the first three become empty, so IsConfigured then answers
// false.
void FTP::Configure(FTPConnectionDetails& details)
{
    Disconnect();
    if (IsStoredProfile(details.Account)) {
        FTPConnectionDetails profile = details;
        if (!GetFTPProfileSource().GetProfile(details.Account, profile))
            profile.Host = profile.User = profile.HostKey = {};
        details.Host = profile.Host;
        details.User = profile.User;
        details.HostKey = profile.HostKey;
        details.Password.clear();  // fetched when first needed
        // The profiles are SSH ones; plain FTP keeps its own port.
        details.Port = details.ConnectionType == 1 ? 22 : 21;
    }
    SetConnectionDetails(details);
}

// A missing password does not count here, as it may still be fetched later. SFTP also needs the
// host key.
bool FTP::IsConfigured() const
{
    return !details_.Host.empty() && !details_.User.empty() && (!IsSFTP() || !details_.HostKey.empty());
}

// The join comes first because the worker reads the details and the session without a lock.
void FTP::SetConnectionDetails(const FTPConnectionDetails& details)
{
    JoinWorker();
    details_ = details;
    session_->SetDetails(details_);
}

// True means there is no reason to stop, not that a password is present: other accounts, an
// already known password and an empty host all pass. An empty password from the source counts as
// none given. The session got its details earlier, so it must be given them again with the
// password.
bool FTP::ResolvePassword()
{
    if (!IsStoredProfile(details_.Account) || !details_.Password.empty() || details_.Host.empty())
        return true;
    std::string password;
    if (!GetFTPProfileSource().GetPassword(details_, password) || password.empty()) {
        AddError(ConnectError);
        AddError("No password was given for " + details_.User + " at " + details_.Host);
        return false;
    }
    details_.Password = password;
    session_->SetDetails(details_);
    return true;
}

// Waits for a running worker, then keeps an existing connection. A failure adds two errors, the
// general one and then libcurl's code and message.
bool FTP::Connect()
{
    JoinWorker();
    if (session_->IsConnected())
        return true;
    if (!ResolvePassword())
        return false;
    const CurlSession::Result result = session_->Connect([this](std::int64_t, std::int64_t) { return !abort_; });
    if (result.Ok())
        return true;
    AddError(ConnectError);
    AddError(ErrorText(result));
    return false;
}

// The flag makes a running transfer stop soon, so the join is short; the session is closed only
// after the worker has let go of it.
void FTP::Disconnect()
{
    if (worker_.joinable())
        abort_ = true;
    JoinWorker();
    session_->Close();
}

bool FTP::IsConnected() const { return session_->IsConnected(); }

void FTP::Abort()
{
    if (worker_.joinable())
        abort_ = true;  // the transfer's progress check ends it
    else
        session_->Close();
}

// A failed check is told to the observer from inside this call, before it returns, and no worker
// starts. Errors and warnings of the previous upload are cleared only after its worker has been
// joined.
void FTP::Upload(const std::string& localPath, const std::string& remoteName)
{
    JoinWorker();
    ClearErrors();
    ClearWarnings();
    storedPasswordRefused_ = false;
    placingUnconfirmed_ = false;
    currentOperation_ = ftpUpload;
    std::error_code error;
    if (!std::filesystem::is_regular_file(localPath, error)) {
        AddError("Cannot find file: \n    " + localPath);
        NotifyFinished(ftpUpload, ftpFailed);
        return;
    }
    fileSize_ = Utils::GetFileSize(localPath);
    if (const std::string refused = CheckRemoteName(remoteName, IsSFTP()); !refused.empty()) {
        AddError(refused);
        NotifyFinished(ftpUpload, ftpFailed);
        return;
    }
    if (!ResolvePassword()) {
        NotifyFinished(ftpUpload, ftpFailed);
        return;
    }
    // A token of its own for each upload, drawn before its worker starts.
    uploadToken_ = CurlSession::NewUploadToken();
    partName_ = CurlSession::PartName(remoteName, uploadToken_);
    BeginUpload(localPath, remoteName);
}

// The operation must be set before the worker starts, because progress notices are dropped while
// it is anything but ftpUpload.
void FTP::BeginUpload(const std::string& localPath, const std::string& remoteName)
{
    currentOperation_ = ftpUpload;
    StartWorker(&FTP::UploadWork, localPath, remoteName);
}

void FTP::ListDir()
{
    JoinWorker();
    ClearErrors();
    storedPasswordRefused_ = false;
    currentOperation_ = ftpListDir;
    if (!ResolvePassword()) {
        NotifyFinished(ftpListDir, ftpFailed);
        return;
    }
    StartWorker(&FTP::ListWork, {}, {});
}

// The flag is cleared after the join: earlier, it could lift an abort still meant for the old
// worker. The join also leaves worker_ empty, as assigning to a joinable std::thread ends the
// program.
void FTP::StartWorker(void (FTP::*work)(std::string, std::string), std::string first, std::string second)
{
    JoinWorker();
    abort_ = false;
    worker_ = std::thread(work, this, std::move(first), std::move(second));
}

// A thread cannot join itself, so the worker detaches when it gets here through its own notice.
// Either way worker_ is no longer joinable afterwards.
void FTP::JoinWorker()
{
    if (!worker_.joinable())
        return;
    // A notice run at once on the worker (no GUI dispatcher) may start the next step.
    if (worker_.get_id() == std::this_thread::get_id())
        worker_.detach();
    else
        worker_.join();
}

namespace {

// The worker's account of one request, handed to the GUI thread.
struct Outcome {
    // Starts as success, and the work functions go on to the transfer only while it stays so.
    int result = ftpSuccess;
    StringList errors;
    bool passwordRefused = false;
    // What a successful upload left on the server beside its file.
    StringList warnings;
    // Placed where the server could not show it safe (the warnings say why).
    bool unconfirmed = false;
};

// An abort gives ftpDisconnected without error texts, since the user asked for it. Only libcurl's
// login refusal marks the password as refused; a wrong host key or an unreachable server does not.
Outcome ConnectOutcome(const CurlSession::Result& result, bool aborted)
{
    Outcome outcome;
    if (aborted) {
        outcome.result = ftpDisconnected;
        return outcome;
    }
    outcome.result = ftpFailed;
    outcome.errors = {ConnectError, ErrorText(result)};
    if (const std::string key = CurlSession::RefusedKeyFingerprint(result); !key.empty())
        outcome.errors.push_back("Server host key: " + key);
    outcome.passwordRefused = result.code == CURLE_LOGIN_DENIED;
    return outcome;
}

}  // namespace

// Runs on the worker: opens the file, connects if needed, uploads, then posts the outcome. The
// observer and the error lists are left to the notices.
void FTP::UploadWork(std::string localPath, std::string remoteName)
{
    PostProgress(0);
    int lastPercent = 0;
    const CurlSession::ProgressFunction progress = [this, &lastPercent](std::int64_t current, std::int64_t total) {
        const int percent = TransferPercent(current, total);
        // Posts only when the whole percentage changes: of 1000 bytes, 505 posts 50, 509 nothing,
        // 510 posts 51. The value 100 is held back until the upload is in place; the session also
        // calls this with current equal to total between the placing steps, where only the abort
        // answer counts.
        if (percent != lastPercent && percent < 100) {
            lastPercent = percent;
            PostProgress(percent);
        }
        return !abort_;
    };
    Outcome outcome;
    std::FILE* file = Utils::OpenCFile(localPath, "rb");
    if (!file) {
        outcome.result = ftpFailed;
        outcome.errors = {"Cannot open file: " + localPath};
    } else if (!session_->IsConnected()) {
        const CurlSession::Result connected = session_->Connect(progress);
        if (!connected.Ok())
            outcome = ConnectOutcome(connected, abort_);
    }
    if (file && outcome.result == ftpSuccess) {
        const CurlSession::Result sent =
            session_->Upload(file, Utils::GetOpenFileSize(file), remoteName, uploadToken_, progress);
        if (!sent.Ok()) {
            // A user's abort and a broken connection both end as ftpDisconnected. After an abort,
            // text is passed on only if the whole file had reached the server, when the user must
            // learn what it holds now.
            outcome.result = abort_ || sent.IsDisconnect() ? ftpDisconnected : ftpFailed;
            if (!abort_)
                outcome.errors = {ErrorText(sent)};
            else if (sent.reachedServer)
                outcome.errors = {sent.message};  // what the server holds after the abort
        } else {
            outcome.warnings = sent.notes;
            outcome.unconfirmed = sent.unconfirmed;
        }
    }
    Utils::CloseCFile(file);
    if (outcome.result != ftpSuccess)
        session_->Close();
    else
        PostProgress(100);
    // The last thing the worker does: the notice may already start the next upload.
    PostFinished(ftpUpload, outcome.result, std::move(outcome.errors), {}, outcome.passwordRefused,
                 std::move(outcome.warnings), outcome.unconfirmed);
}

// The unnamed strings are there to fit StartWorker's signature. It lists the server's root, not
// the login folder.
void FTP::ListWork(std::string, std::string)
{
    Outcome outcome;
    StringList names;
    const CurlSession::ProgressFunction progress = [this](std::int64_t, std::int64_t) { return !abort_; };
    if (!session_->IsConnected()) {
        const CurlSession::Result connected = session_->Connect(progress);
        if (!connected.Ok())
            outcome = ConnectOutcome(connected, abort_);
    }
    if (outcome.result == ftpSuccess) {
        const CurlSession::Result listed = session_->ListNames("/", names);
        if (!listed.Ok())
            outcome = {abort_ ? ftpDisconnected : ftpFailed, {ErrorText(listed)}, false};
    }
    PostFinished(ftpListDir, outcome.result, std::move(outcome.errors), std::move(names), outcome.passwordRefused);
}

// Captures the link, never the client itself. The operation check drops progress that arrives
// after the finish notice has reset it.
void FTP::PostProgress(int percent)
{
    Post([link = link_, percent] {
        std::lock_guard lock(link->mutex);
        FTP* client = link->client;
        if (client && client->observer_ && client->currentOperation_ == ftpUpload)
            client->observer_->TransferProgress(percent);
    });
}

// Errors, warnings and names are stored before NotifyFinished, so the observer can read them from
// its callback. After a failed listing the earlier name list stays.
void FTP::PostFinished(int operation, int result, StringList errors, StringList names, bool passwordRefused,
                       StringList warnings, bool unconfirmed)
{
    Post([link = link_, operation, result, errors = std::move(errors), names = std::move(names), passwordRefused,
          warnings = std::move(warnings), unconfirmed] {
        std::lock_guard lock(link->mutex);
        FTP* client = link->client;
        if (!client)
            return;
        client->AddErrors(errors);
        client->AddWarnings(warnings);
        client->placingUnconfirmed_ = operation == ftpUpload && result == ftpSuccess && unconfirmed;
        if (operation == ftpListDir && result == ftpSuccess)
            client->nameList_ = names;
        client->storedPasswordRefused_ = false;
        if (passwordRefused) {
            // The user must know which password failed: one kept in the Secret Service is not typed again.
            if (GetFTPProfileSource().PasswordRefused(client->details_)) {
                client->storedPasswordRefused_ = true;
                client->AddError("The password for " + client->details_.User + " at " + client->details_.Host +
                                 " came from the Secret Service; enter the password to try again.");
            }
            // ResolvePassword keeps a password it already has, so the refused one must go for the
            // next attempt to ask the source again. For other accounts the given password stays.
            if (IsStoredProfile(client->details_.Account))
                client->details_.Password.clear();
        }
        client->NotifyFinished(operation, result);
    });
}

// The operation is reset before the observer is called, because the observer may start the next
// one and its value must not be overwritten. The client is not touched after that call.
void FTP::NotifyFinished(int operation, int result)
{
    currentOperation_ = ftpNone;
    if (observer_)
        observer_->TransferFinished(operation, result);
}

// Callers must go by the return value: after a success errorText may still hold the notes, joined
// as "first; second".
bool FTP::UploadFile(const std::string& localPath, const std::string& remoteName, std::string& errorText)
{
    errorText.clear();
    if (const std::string refused = CheckRemoteName(remoteName, IsSFTP()); !refused.empty()) {
        errorText = refused;
        return false;
    }
    std::FILE* file = Utils::OpenCFile(localPath, "rb");
    if (!file) {
        errorText = "Cannot find file: " + localPath;
        return false;
    }
    bool ok = Connect();
    if (!ok) {
        errorText = OneLine(GetErrorText());
    } else {
        // Connect has joined the worker by now, so clearing the flag cannot lift an abort meant
        // for it.
        abort_ = false;
        const CurlSession::Result sent =
            session_->Upload(file, Utils::GetOpenFileSize(file), remoteName, CurlSession::NewUploadToken(),
                             [this](std::int64_t, std::int64_t) { return !abort_; });
        ok = sent.Ok();
        // A success may still have left something on the server: said likewise.
        errorText = sent.message;
        for (const std::string& note : sent.notes)
            errorText += (errorText.empty() ? "" : "; ") + note;
    }
    Utils::CloseCFile(file);
    return ok;
}

// Sends the commands as they are; the callers check the names in them first.
bool FTP::RunQuote(const StringList& commands, std::string& errorText)
{
    errorText.clear();
    if (!Connect()) {
        errorText = OneLine(GetErrorText());
        return false;
    }
    const CurlSession::Result result = session_->Quote(commands);
    errorText = result.message;
    return result.Ok();
}

namespace {

// Both names fit a quote command, else the reason.
bool CheckQuoteNames(std::initializer_list<const std::string*> names, bool sftp, std::string& errorText)
{
    // Stops at the first bad name, leaving its reason in errorText; when all pass, errorText ends
    // up empty.
    for (const std::string* name : names) {
        errorText = CheckRemoteName(*name, sftp);
        if (!errorText.empty())
            return false;
    }
    return true;
}

}  // namespace

std::string BasicFTP::GetCurrentDir()
{
    if (!Connect())
        return {};
    return Session().EntryPath();
}

// The overwrite flag is ignored: whether RNTO replaces a taken name is the server's decision. Both
// commands go in one request, as RNTO has to follow its RNFR directly.
bool BasicFTP::Rename(const std::string& oldName, const std::string& newName, bool, std::string& errorText)
{
    if (!CheckQuoteNames({&oldName, &newName}, false, errorText) || !RunQuote({"RNFR " + oldName, "RNTO " + newName}, errorText))
        return false;
    NotifyFinished(ftpRename, ftpSuccess);
    return true;
}

bool BasicFTP::Delete(const std::string& remoteName, std::string& errorText)
{
    if (!CheckQuoteNames({&remoteName}, false, errorText) || !RunQuote({"DELE " + remoteName}, errorText))
        return false;
    NotifyFinished(ftpDelete, ftpSuccess);
    return true;
}

// Without overwrite the login folder is listed first, and a listing that fails stops the rename,
// as the name could not be shown to be free. Renaming a file to its own name is then refused too.
bool SFTP::Rename(const std::string& oldName, const std::string& newName, bool overwrite, std::string& errorText)
{
    if (!CheckQuoteNames({&oldName, &newName}, true, errorText))
        return false;
    if (!overwrite) {
        // The SFTP rename replaces a file of the new name; without the flag it must not.
        if (!Connect()) {
            errorText = OneLine(GetErrorText());
            return false;
        }
        StringList names;
        const CurlSession::Result listed = Session().ListNames("", names);
        if (!listed.Ok()) {
            errorText = listed.message;
            return false;
        }
        if (std::find(names.begin(), names.end(), newName) != names.end()) {
            errorText = "File already exists: " + newName;
            return false;
        }
    }
    // The quotes keep a name with blanks in one argument: rename "a b" "c".
    return RunQuote({"rename \"" + oldName + "\" \"" + newName + "\""}, errorText);
}

bool SFTP::Delete(const std::string& remoteName, std::string& errorText)
{
    return CheckQuoteNames({&remoteName}, true, errorText) && RunQuote({"rm \"" + remoteName + "\""}, errorText);
}

}  // namespace App
