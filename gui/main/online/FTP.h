#pragma once
// The file-transfer client that uploads project archives to the support server:
// plain FTP (binary, passive, no TLS) or SFTP, both on libcurl.
//
// A transfer runs on a worker thread of its own; its progress and its one end
// notice reach the observer through the GUI dispatcher's Post, so BeginUpload
// returns at once and the GUI thread never waits for the network.

#include "app/ModuleErrorHandler.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace App {

// The operation an end notice tells of, and the one under way (0 when idle).
enum FTPOperation { ftpNone = 0, ftpUpload = 1, ftpRename = 2, ftpDelete = 3, ftpListDir = 5 };
// How it ended.
enum FTPResult { ftpSuccess = 1, ftpFailed = 2, ftpDisconnected = 4 };

struct FTPConnectionDetails {
    int ConnectionType = 1;  // 0 plain FTP, 1 SFTP; any other value makes no client
    int Account = 2;         // stored connection profile 0 or 1; 2 uses the record's own values
    std::string Host;
    int Port = 22;
    std::string User;
    std::string Password;
    // SFTP: the server key's SHA-256 fingerprint in base64 (as ssh-keygen -l prints
    // it after "SHA256:"); the only key accepted.
    std::string HostKey;
};

class FTPObserver {
public:
    // Progress of the current file, 0 to 100.
    virtual void TransferProgress(int percent) = 0;
    // An operation ended, with its FTPOperation and FTPResult codes.
    virtual void TransferFinished(int operation, int result) = 0;

protected:
    ~FTPObserver() = default;
};

// Where the stored connection profiles come from. The program's one reads
// section ONLINE of the settings file and the password from the secret store.
class FTPProfileSource {
public:
    // Fills host, user and host key of a stored profile; false when that profile
    // is not configured.
    virtual bool GetProfile(int account, FTPConnectionDetails& details) = 0;
    // The profile's password, or false when none could be had (the user declined).
    virtual bool GetPassword(const FTPConnectionDetails& details, std::string& password) = 0;
    // The server refused the password: it is not offered again this session. True
    // when it came from the desktop's Secret Service (the next one is then asked for).
    virtual bool PasswordRefused(const FTPConnectionDetails& details) = 0;

protected:
    ~FTPProfileSource() = default;
};

// The profile source every client uses; null restores the program's own.
void SetFTPProfileSource(FTPProfileSource* source);
FTPProfileSource& GetFTPProfileSource();

// current × 100 / total in 64-bit arithmetic, 0 when total is not above 0, at most 100.
int TransferPercent(std::int64_t current, std::int64_t total);
// Every carriage return and line feed replaced by one blank.
std::string OneLine(const std::string& text);
// A remote name the client refuses: empty, or holding a control character, "/" or
// a double quote, or for SFTP a backslash (its quoted commands cannot carry one).
// Gives the reason, or empty when the name is fine.
std::string CheckRemoteName(const std::string& name, bool sftp = false);

class CurlSession;

class FTP : public ModuleErrorHandler {
public:
    // Caller owns; null for a connection type other than 0 and 1.
    static FTP* Create(const FTPConnectionDetails& details, FTPObserver* observer);
    // A client for a stored profile (SFTP, port 22); null for account 2.
    static FTP* CreateForAccount(int account, FTPObserver* observer);

    virtual ~FTP();
    FTP(const FTP&) = delete;
    FTP& operator=(const FTP&) = delete;

    // Disconnects, fills a stored profile's values into the record, then takes it.
    void Configure(FTPConnectionDetails& details);
    // Uploads the file under the remote name, overwriting once the file is there
    // whole (it travels under a CurlSession::PartName of its own until then); the
    // result is what the server then holds (see CurlSession::Upload). Ends with
    // exactly one TransferFinished (ftpUpload, ...); the warnings of a success name
    // what it left on the server beside its file, and why it is unconfirmed
    // when it is (IsPlacingUnconfirmed).
    void Upload(const std::string& localPath, const std::string& remoteName);
    // Ends the transfer under way, which then reports (upload, disconnected);
    // one whose file is already on the server stops before it takes its name,
    // the errors saying what the server holds, or, when the final rename was
    // already sent, ends as that rename did.
    void Abort();
    // The last upload succeeded where the server could not show that no other
    // upload of the name was under way, or what its file of the name held.
    bool IsPlacingUnconfirmed() const { return placingUnconfirmed_; }

    // True when the record names a server (and, for SFTP, its key) to connect to.
    bool IsConfigured() const;
    const FTPConnectionDetails& GetConnectionDetails() const { return details_; }
    const StringList& GetNameList() const { return nameList_; }
    int GetCurrentOperation() const { return currentOperation_; }
    std::int64_t GetFileSize() const { return fileSize_; }
    // The part file the last upload travels under until the server holds all of it.
    const std::string& GetPartName() const { return partName_; }
    // The last operation failed because the server refused the password the
    // desktop's Secret Service holds; the next one asks for it instead.
    bool WasStoredPasswordRefused() const { return storedPasswordRefused_; }

    virtual void SetConnectionDetails(const FTPConnectionDetails& details);
    virtual void SetNonBlocking(bool) {}
    // Connects and logs in on the calling thread; false adds the connect error.
    virtual bool Connect();
    virtual void Disconnect();
    virtual bool IsConnected() const;
    virtual std::string GetCurrentDir() = 0;
    // Lists "/" into the name list on the worker; ends with (ftpListDir, ...).
    virtual void ListDir();
    // Starts the upload on the worker and returns.
    virtual void BeginUpload(const std::string& localPath, const std::string& remoteName);
    // Uploads on the calling thread.
    virtual bool UploadFile(const std::string& localPath, const std::string& remoteName, std::string& errorText);
    virtual bool Rename(const std::string& oldName, const std::string& newName, bool overwrite,
                        std::string& errorText) = 0;
    virtual bool Delete(const std::string& remoteName, std::string& errorText) = 0;

protected:
    explicit FTP(FTPObserver* observer);

    // Sets the operation to idle, then tells the observer.
    void NotifyFinished(int operation, int result);
    void SetStoredPasswordRefused(bool refused) { storedPasswordRefused_ = refused; }
    void SetPlacingUnconfirmed(bool unconfirmed) { placingUnconfirmed_ = unconfirmed; }
    // Runs quote commands on the calling thread; errorText gets the one-line error.
    bool RunQuote(const StringList& commands, std::string& errorText);
    bool IsSFTP() const;
    CurlSession& Session() { return *session_; }

private:
    struct Link;
    // Runs work on the worker thread after the one before has ended.
    void StartWorker(void (FTP::*work)(std::string, std::string), std::string first, std::string second);
    void JoinWorker();
    void UploadWork(std::string localPath, std::string remoteName);
    void ListWork(std::string, std::string);
    // Fetches a stored profile's password on the calling thread; false adds the connect error.
    bool ResolvePassword();
    // Hands a notice from the worker to the GUI thread; dropped once the client is gone.
    void PostProgress(int percent);
    void PostFinished(int operation, int result, StringList errors, StringList names, bool passwordRefused,
                      StringList warnings = {}, bool unconfirmed = false);

    FTPObserver* observer_;
    std::unique_ptr<CurlSession> session_;
    FTPConnectionDetails details_;
    std::int64_t fileSize_ = 0;
    // The token of the upload under way, drawn before its worker starts.
    std::string uploadToken_;
    std::string partName_;
    int currentOperation_ = ftpNone;
    bool storedPasswordRefused_ = false;
    bool placingUnconfirmed_ = false;
    StringList nameList_;
    std::atomic<bool> abort_{false};
    std::shared_ptr<Link> link_;
    std::thread worker_;
};

class BasicFTP final : public FTP {
public:
    explicit BasicFTP(FTPObserver* observer) : FTP(observer) {}
    // The folder the login starts in, as the server names it.
    std::string GetCurrentDir() override;
    bool Rename(const std::string& oldName, const std::string& newName, bool overwrite,
                std::string& errorText) override;
    bool Delete(const std::string& remoteName, std::string& errorText) override;
};

class SFTP final : public FTP {
public:
    explicit SFTP(FTPObserver* observer) : FTP(observer) {}
    std::string GetCurrentDir() override { return "/"; }
    bool Rename(const std::string& oldName, const std::string& newName, bool overwrite,
                std::string& errorText) override;
    bool Delete(const std::string& remoteName, std::string& errorText) override;
};

}  // namespace App
